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

lum_sanitizer_checks() {
  lum_tsan_parallel_loops
}
