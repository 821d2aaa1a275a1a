# Debian packages the build and the tests need; sourced by run.sh and test.sh.
LUM_PACKAGES=(cmake ninja-build g++ python3 qtbase5-dev libfreetype-dev libstb-dev
  liblapack-dev libblas-dev libgtest-dev libbenchmark-dev xvfb xauth libgl1-mesa-dri
  mesa-utils ccache clang libclang-rt-14-dev libgmp-dev)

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

# Configures and builds one build folder; extra arguments go to cmake.
lum_build() {
  local dir=$1
  shift
  cmake -S . -B "$dir" -G Ninja "$@" >/dev/null
  cmake --build "$dir" -j"$(nproc)"
}

# Starts Xvfb when no display is set; exports DISPLAY.
lum_start_display() {
  [ -n "${DISPLAY:-}" ] && return 0
  local n
  for n in $(seq 90 120); do
    [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ] || break
  done
  Xvfb ":$n" -screen 0 1600x1200x24 -nolisten tcp >/dev/null 2>&1 &
  LUM_XVFB_PID=$!
  trap 'kill $LUM_XVFB_PID 2>/dev/null || true' EXIT
  for _ in $(seq 1 50); do
    [ -e "/tmp/.X11-unix/X$n" ] && break
    sleep 0.1
  done
  export DISPLAY=":$n"
}
