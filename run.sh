#!/usr/bin/env bash
# Installs what is missing, builds, and runs the program on the example mesh.
set -euo pipefail
cd "$(dirname "$0")"
source tools/deps.sh

lum_install_missing
# A first build leaves tests and benchmarks out; an existing build folder keeps its choices (a folder
# ./test.sh configured stays ready for ctest).
if [ -f build/CMakeCache.txt ]; then
  lum_build build
else
  lum_build build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DLUM_BUILD_TESTS=OFF -DLUM_BUILD_BENCH=OFF
fi
source tools/run_example.sh
