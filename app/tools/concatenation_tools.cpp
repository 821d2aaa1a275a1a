#include "app/tools/tool_conventions.h"
#include "app/tools/tools.h"

#include "lummsh/core/core.h"

int runConcatenate(int, char **, int *) {
  lum_Printf("%s\n", "  Launching the concatenation of meshes ");
  return LUM_TOOL_OK;
}
void usageConcatenate() {}

int runConcatenateSol(int, char **, int *) {
  lum_Printf("%s\n", "  Launching the concatenation of solutions ");
  return LUM_TOOL_OK;
}
void usageConcatenateSol() {}

int runExtractFields(int, char **, int *) {
  lum_Printf("%s\n", "  Launching the extraction of solutions fields ");
  return LUM_TOOL_OK;
}
void usageExtractFields() {}
