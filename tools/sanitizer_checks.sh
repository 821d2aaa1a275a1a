# Sanitizer builds run by test.sh after the main suite: each adds its own step here.

# The parallel-loop tests, and the mesh-side tests that split long reads, conversions and cuts between threads
# (their own program, test_lummsh_threads), once more under ThreadSanitizer in a build folder of their own.
# LUM_IDLE_CORES makes the splits use threads however busy the machine is.
lum_tsan_parallel_loops() {
  echo "ThreadSanitizer: parallel loops, threaded reads and conversions"
  lum_build build-tsan --target test_parallel test_lummsh_threads -- -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    "${LUM_TEST_FLAGS[@]}" -DLUM_SANITIZE=thread -DLUM_BUILD_BENCH=OFF -DLUM_BUILD_GUI=OFF
  # Address-space randomisation off: ThreadSanitizer cannot map its shadow with the widest settings.
  local norandom=()
  setarch "$(uname -m)" -R true 2>/dev/null && norandom=(setarch "$(uname -m)" -R)
  TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1" \
    "${norandom[@]}" build-tsan/tests/test_parallel
  LUM_IDLE_CORES=4 TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1" "${norandom[@]}" \
    build-tsan/tests/test_lummsh_threads --gtest_brief=1 \
    --gtest_filter='BlockTransfer.*:LagrangeToBezier.*:CutLists.*'
}

# One clang build with AddressSanitizer, UndefinedBehaviorSanitizer and libFuzzer's coverage serves three
# passes: the mesh-side tests (leaks included), the command-line tools on the fuzz corpus and the fuzzing of
# the file readers. -O1 keeps it quick to build.
lum_build_asan() {
  CC=clang CXX=clang++ lum_build build-asan --target test_lummsh lumoq4 fuzz_mesh_files fuzz_text_files -- \
    -DCMAKE_BUILD_TYPE=Release "-DCMAKE_C_FLAGS_RELEASE=-O1 -g1" "-DCMAKE_CXX_FLAGS_RELEASE=-O1 -g1" \
    -DCMAKE_C_FLAGS=-fno-sanitize-recover=undefined -DCMAKE_CXX_FLAGS=-fno-sanitize-recover=undefined \
    -DLUM_SANITIZE=address,undefined,fuzzer-no-link -DLUM_FUZZ=ON -DLUM_BUILD_BENCH=OFF -DLUM_BUILD_GUI=OFF
}

lum_asan_mesh_side() {
  echo "AddressSanitizer: mesh-side tests"
  ASAN_OPTIONS="detect_leaks=1" UBSAN_OPTIONS="halt_on_error=1 print_stacktrace=1" \
    build-asan/tests/test_lummsh --gtest_brief=1
}

# Every tool that reads a mesh or a solution, built with the sanitizers, on every file of tests/fuzz/corpus: the
# corpus test of the main build runs this lumoq4 (LUMOQ4_EXE), which must end each run with exit code 0 or 1
# (a sanitizer's report ends it with 86) and leave only the files the run announced.
lum_asan_tools_on_corpus() {
  echo "AddressSanitizer: the tools on the fuzz corpus"
  LUMOQ4_EXE="$PWD/build-asan/app/lumoq4" ASAN_OPTIONS="detect_leaks=1" \
    UBSAN_OPTIONS="halt_on_error=1 print_stacktrace=1" \
    ctest --test-dir build --output-on-failure -j"$(nproc)" -R 'FuzzCorpusRuns'
}

# The mesh and solution readers under libFuzzer for a bounded time, from the seed corpus of tests/fuzz/corpus
# (copied: new inputs stay in the build folder).
lum_fuzz_mesh_files() {
  echo "libFuzzer: mesh-file readers"
  rm -rf build-asan/corpus && mkdir -p build-asan/corpus && cp tests/fuzz/corpus/* build-asan/corpus/
  ASAN_OPTIONS=detect_leaks=1:allocator_may_return_null=1 \
    build-asan/tests/fuzz/fuzz_mesh_files -max_total_time="${LUM_FUZZ_SECONDS:-60}" -timeout=10 \
    -rss_limit_mb=2048 -max_len=4096 -print_final_stats=1 -artifact_prefix=build-asan/ build-asan/corpus
}

# The text readers (state, parameter, list and plane files, range lists) the same way, from the seed corpus of
# tests/fuzz/text_corpus. The target works in a private folder of its own (the plane extraction writes into the
# working folder), so its corpus and artifacts are given by absolute paths.
lum_fuzz_text_files() {
  echo "libFuzzer: text readers"
  local out="$PWD/build-asan"
  rm -rf "$out/text_corpus" && mkdir -p "$out/text_corpus" && cp tests/fuzz/text_corpus/* "$out/text_corpus/"
  ASAN_OPTIONS=detect_leaks=1:allocator_may_return_null=1 \
    "$out/tests/fuzz/fuzz_text_files" -max_total_time="${LUM_FUZZ_SECONDS:-60}" -timeout=10 \
    -rss_limit_mb=2048 -max_len=4096 -print_final_stats=1 -artifact_prefix="$out/text-" "$out/text_corpus"
}

lum_sanitizer_checks() {
  lum_tsan_parallel_loops
  lum_build_asan
  lum_asan_mesh_side
  lum_asan_tools_on_corpus
  lum_fuzz_mesh_files
  lum_fuzz_text_files
}
