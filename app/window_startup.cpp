// The start-ups of lumoq4 that need a window.
#include "app/window_startup.h"

#include "lummsh/core/core.h"

int lumRunWindowStart(const LumStartRequest &, int, char **) {
  lum_Printf("  ERROR: the main window is not available in this build of Lumoq 4\n");
  return 1;
}
