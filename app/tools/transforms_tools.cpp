#include "app/tools/tool_conventions.h"
#include "app/tools/tools.h"

#include "lummsh/core/core.h"

int runTransform(int, char **, int *) {
  lum_Printf("%s\n", "  Launching the transform mesh mode ");
  return LUM_TOOL_OK;
}
void usageTransform() {}

int runRotate(int, char **, int *) {
  lum_Printf("%s\n", "  Launching the rotation mode ");
  return LUM_TOOL_OK;
}
void usageRotate() {}

int runDuplicate(int, char **, int *) {
  lum_Printf("%s\n", "  Launching the duplication of meshes ");
  return LUM_TOOL_OK;
}
void usageDuplicate() {}
