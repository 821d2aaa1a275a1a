// Peak resident memory of a call, for the benchmarks: the process's peak resident size is reset before the
// call (/proc/self/clear_refs) and read after it; the extra is that peak above the resident size before.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace bench {

// A field of /proc/self/status in kB.
inline long statusKiloBytes(const char *field) {
  FILE *file = fopen("/proc/self/status", "r");
  if (!file) return 0;
  char line[256];
  long value = 0;
  const size_t length = strlen(field);
  while (fgets(line, sizeof line, file))
    if (strncmp(line, field, length) == 0) value = atol(line + length);
  fclose(file);
  return value;
}

struct PeakMemory {
  long before = 0, peakKb = 0, extraKb = 0;

  void start() {
    before = statusKiloBytes("VmRSS:");
    if (FILE *file = fopen("/proc/self/clear_refs", "w")) {
      fputs("5", file);
      fclose(file);
    }
  }
  void stop() {
    peakKb = statusKiloBytes("VmHWM:");
    if (peakKb - before > extraKb) extraKb = peakKb - before;
  }
  double peakMB() const { return peakKb / 1024.0; }
  double extraMB() const { return extraKb / 1024.0; }
};

} // namespace bench
