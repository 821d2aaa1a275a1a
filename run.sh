#!/usr/bin/env bash
# Installs what is missing, builds, and runs the program on the example mesh.
set -euo pipefail
cd "$(dirname "$0")"
source tools/deps.sh

lum_install_missing
lum_build build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DLUM_BUILD_TESTS=OFF -DLUM_BUILD_BENCH=OFF
source tools/run_example.sh
