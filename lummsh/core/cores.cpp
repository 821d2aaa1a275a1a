/*
 * Estimates how many cores are left idle by subtracting the one-minute load average from the
 * hardware thread count, unless LUM_IDLE_CORES overrides it.
 */
#include "lummsh/core/cores.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <thread>

int lum_IdleCores() {
  if (const char *forced = std::getenv("LUM_IDLE_CORES")) {
    char *end = nullptr;
    const long n = std::strtol(forced, &end, 10);
    // Only a fully numeric positive value counts, capped at 1024: "12" gives 12, while "0" or
    // "12x" falls through to the estimate.
    if (end != forced && *end == '\0' && n > 0) return static_cast<int>(std::min(n, 1024L));
  }
  const int cores = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
  double load = 0.0;
  if (getloadavg(&load, 1) != 1) return cores;
  // For example, 8 cores with load 2.3 give 8 - 3 = 5, and a load of 9 clamps to 1.
  return std::clamp(cores - static_cast<int>(std::ceil(load)), 1, cores);
}
