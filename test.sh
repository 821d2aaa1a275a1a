#!/usr/bin/env bash
# Installs what is missing, builds, and runs the whole test suite.
set -euo pipefail
cd "$(dirname "$0")"
source tools/deps.sh

lum_install_missing
lum_build build -DCMAKE_BUILD_TYPE=RelWithDebInfo "${LUM_TEST_FLAGS[@]}" -DLUM_BUILD_TESTS=ON -DLUM_BUILD_BENCH=ON
lum_start_display
export LIBGL_ALWAYS_SOFTWARE=1
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-xcb}
# The fuzz corpus runs through the tools of the build without the GUI below, whose lumoq4 starts faster, and
# of the sanitizer build (tools/sanitizer_checks.sh).
ctest --test-dir build --output-on-failure -j"$(nproc)" --timeout 600 -E 'FuzzCorpusRuns'

# The command line without the GUI: the tools, their tests and lumoq4 build and pass with LUM_BUILD_GUI=OFF (the
# mesh side is compiled with the same flags as above, so the compiler cache serves it).
lum_build build-nogui --target lumoq4 test_tools -- -DCMAKE_BUILD_TYPE=RelWithDebInfo "${LUM_TEST_FLAGS[@]}" \
  -DLUM_BUILD_TESTS=ON -DLUM_BUILD_BENCH=OFF -DLUM_BUILD_GUI=OFF
ctest --test-dir build-nogui --output-on-failure -j"$(nproc)" --timeout 600 -L 'tools|cli'

# Sanitizer passes over the tests that need them.
source tools/sanitizer_checks.sh
lum_sanitizer_checks
