#include "app/tools/tool_conventions.h"
#include "app/tools/tools.h"

#include "lummsh/core/core.h"

int runCapping(int, char **, int *) {
  lum_Printf("%s\n", "  Launching the capping mode ");
  return LUM_TOOL_OK;
}
void usageCapping() {}

int runRadialDistance(int, char **, int *) {
  lum_Printf("%s\n", "  Launching the radial distance mode ");
  return LUM_TOOL_OK;
}
void usageRadialDistance() {}
