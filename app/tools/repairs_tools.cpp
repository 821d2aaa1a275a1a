#include "app/tools/tool_conventions.h"
#include "app/tools/tools.h"

#include "lummsh/core/core.h"

int runMergeVertices(int, char **, int *) {
  lum_Printf("%s\n", "  Launching the merge of duplicated vertices ");
  return LUM_TOOL_OK;
}
void usageMergeVertices() {}

int runAddEdges(int, char **, int *) {
  lum_Printf("%s\n", "  Launching the addition of edges ");
  return LUM_TOOL_OK;
}
void usageAddEdges() {}

int runAddCorners(int, char **, int *) {
  lum_Printf("%s\n", "  Launching the addition of corners ");
  return LUM_TOOL_OK;
}
void usageAddCorners() {}

int runAddListCorners(int, char **, int *) {
  lum_Printf("%s\n", "  Launching the addition of list of points as corners ");
  return LUM_TOOL_OK;
}
void usageAddListCorners() {}

int runChangeRef(int, char **, int *) {
  lum_Printf("%s\n", "  Launching the references modification");
  return LUM_TOOL_OK;
}
void usageChangeRef() {}
