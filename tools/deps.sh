# Debian packages the build and the tests need; sourced by run.sh and test.sh.
LUM_PACKAGES=(cmake ninja-build g++ python3 qtbase5-dev libfreetype-dev libstb-dev
  liblapack-dev libblas-dev libgtest-dev libbenchmark-dev xvfb xauth libgl1-mesa-dri
  mesa-utils ccache clang libclang-rt-14-dev libgmp-dev dosfstools fusefat)

# Installs the packages that are missing, and only when something is missing.
lum_install_missing() {
  local missing=()
  for p in "${LUM_PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing: ${missing[*]}"
  local sudo=()
  [ "$(id -u)" -ne 0 ] && sudo=(sudo)
  "${sudo[@]}" apt-get update
  DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y "${missing[@]}"
}

# Paths inside the source tree are hashed relative to it and the build folder is left out of the hash, so the
# compiler cache serves a fresh clone in a new folder, and a second build folder with the same flags.
export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=true

# The test builds keep line tables only: enough for a sanitizer's or a debugger's stack, much quicker to
# compile and link than full debug information.
LUM_TEST_FLAGS=("-DCMAKE_C_FLAGS_RELWITHDEBINFO=-O2 -g1 -DNDEBUG" "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O2 -g1 -DNDEBUG")

# Configures and builds one build folder: lum_build dir [--target t ...] [-- cmake arguments]. Without "--" every
# argument after the folder goes to cmake and every target is built.
lum_build() {
  local dir=$1
  shift
  local targets=()
  if [ "${1:-}" = --target ]; then
    shift
    while [ $# -gt 0 ] && [ "$1" != -- ]; do
      targets+=("$1")
      shift
    done
  fi
  [ "${1:-}" = -- ] && shift
  cmake -S . -B "$dir" -G Ninja "$@" >/dev/null
  if [ ${#targets[@]} -gt 0 ]; then
    cmake --build "$dir" -j"$(nproc)" --target "${targets[@]}"
  else
    cmake --build "$dir" -j"$(nproc)"
  fi
}

# Starts Xvfb when no display is set; exports DISPLAY.
lum_start_display() {
  [ -n "${DISPLAY:-}" ] && return 0
  local n
  for n in $(seq 90 120); do
    [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ] || break
  done
  # -noreset: the server otherwise resets whenever its last client leaves, and a test connecting at that moment
  # is refused ("could not connect to display").
  Xvfb ":$n" -screen 0 1600x1200x24 -nolisten tcp -noreset >/dev/null 2>&1 &
  LUM_XVFB_PID=$!
  trap 'kill $LUM_XVFB_PID 2>/dev/null || true' EXIT
  for _ in $(seq 1 50); do
    [ -e "/tmp/.X11-unix/X$n" ] && break
    sleep 0.1
  done
  export DISPLAY=":$n"
}
