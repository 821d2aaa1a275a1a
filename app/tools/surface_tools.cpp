#include "app/tools/tool_conventions.h"
#include "app/tools/tools.h"

#include "lummsh/core/core.h"

int runCheckSurf(int, char **, int *) {
  lum_Printf("%s\n", "  Launching the surface reconstruction mode ");
  return LUM_TOOL_OK;
}
void usageCheckSurf() {}

int runMiniMesh(int, char **, int *) {
  lum_Printf("%s\n", "  Launching the minimesh ");
  return LUM_TOOL_OK;
}
void usageMiniMesh() {}
