# Sanitizer builds run by test.sh after the main suite: each adds its own step here.

# The parallel-loop tests once more under ThreadSanitizer, in a build folder of their own.
lum_tsan_parallel_loops() {
  echo "ThreadSanitizer: parallel-loop tests"
  cmake -S . -B build-tsan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DLUM_SANITIZE=thread \
    -DLUM_BUILD_BENCH=OFF -DLUM_BUILD_GUI=OFF >/dev/null
  cmake --build build-tsan -j"$(nproc)" --target test_lummsh
  # Address-space randomisation off: ThreadSanitizer cannot map its shadow with the widest settings.
  local norandom=()
  setarch "$(uname -m)" -R true 2>/dev/null && norandom=(setarch "$(uname -m)" -R)
  TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1" \
    "${norandom[@]}" build-tsan/tests/test_lummsh --gtest_filter='Parallel*'
}

# The mesh-object tests once more under AddressSanitizer and UndefinedBehaviorSanitizer, leaks included.
lum_asan_mesh_object() {
  echo "AddressSanitizer: mesh object tests"
  cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DLUM_SANITIZE=address,undefined \
    -DLUM_BUILD_BENCH=OFF -DLUM_BUILD_GUI=OFF >/dev/null
  cmake --build build-asan -j"$(nproc)" --target test_lummsh
  local suites='Status*:MeshObject*:EntityAccess*:TypeCodes*:SolutionRecords*:HashTable*:IntList*:DoubleList*'
  suites+=':NodeOrderings*:LatticePositions*:ElementFaces*:LocalNumbering*:DegreeElevation*:SolutionAccess*'
  suites+=':DerivedValues*:SolutionInventory*:ReferenceLists*:ReferenceGrouping*:BoundingBox*:MeshSummary*'
  suites+=':ObjectCopy*:ObjectAppend*'
  suites+=':SolutionReader*:SolutionFieldsReader*:SolutionTwoFilesReader*:SolutionWriter*:NodePositionConversion*'
  suites+=':FaceSets*:VolumeFaceReports*:ReferenceSurfaceMeshes*:SurfaceReconstruction*:SurfaceLinks*:SurfaceSolutions*:SurfaceCheck*'
  ASAN_OPTIONS="detect_leaks=1" UBSAN_OPTIONS="halt_on_error=1 print_stacktrace=1" \
    build-asan/tests/test_lummsh --gtest_filter="$suites"
}

# The file-library tests under AddressSanitizer and UndefinedBehaviorSanitizer (the build of the step above).
lum_asan_mesh_files() {
  echo "AddressSanitizer: mesh-file tests"
  cmake --build build-asan -j"$(nproc)" --target test_lummsh
  local suites='KeywordFormat*:KeywordFile*:BlockTransfer*:LineTransfer*:PolygonTables*:ByReference*'
  suites+=':NumberingQuality*:MeshFiles*:PolygonTessellation*:SurfaceImport*'
  ASAN_OPTIONS="detect_leaks=1" UBSAN_OPTIONS="halt_on_error=1 print_stacktrace=1" \
    build-asan/tests/test_lummsh --gtest_filter="$suites"
}

# The mesh-file readers under libFuzzer with AddressSanitizer and UndefinedBehaviorSanitizer (clang), for a
# bounded time from the seed corpus of tests/fuzz/corpus (copied: new inputs stay in the build folder).
lum_fuzz_mesh_files() {
  echo "libFuzzer: mesh-file readers"
  CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DLUM_SANITIZE=address,undefined,fuzzer-no-link -DLUM_FUZZ=ON -DLUM_BUILD_BENCH=OFF -DLUM_BUILD_GUI=OFF \
    -DCMAKE_C_FLAGS=-fno-sanitize-recover=undefined -DCMAKE_CXX_FLAGS=-fno-sanitize-recover=undefined >/dev/null
  cmake --build build-fuzz -j"$(nproc)" --target fuzz_mesh_files
  rm -rf build-fuzz/corpus && mkdir -p build-fuzz/corpus && cp tests/fuzz/corpus/* build-fuzz/corpus/
  ASAN_OPTIONS=detect_leaks=1:allocator_may_return_null=1 \
    build-fuzz/tests/fuzz/fuzz_mesh_files -max_total_time="${LUM_FUZZ_SECONDS:-60}" -timeout=10 \
    -rss_limit_mb=2048 -max_len=4096 -print_final_stats=1 -artifact_prefix=build-fuzz/ build-fuzz/corpus
}

lum_sanitizer_checks() {
  lum_tsan_parallel_loops
  lum_asan_mesh_object
  lum_asan_mesh_files
  lum_fuzz_mesh_files
}
