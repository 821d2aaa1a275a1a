// Repairs and annotations of one mesh: merging close vertices (-mergevertices), boundary edges (-addedges),
// corners where references meet (-addcorners) or given by number (-addlistcorners), and new references for
// the elements of chosen references (-changeref). The runners do the writing, so that every write is checked.
#include "app/tools/tool_conventions.h"
#include "app/tools/tools.h"

#include "lummsh/core/core.h"
#include "lummsh/editing/editing.h"
#include "lummsh/io/mesh_io.h"

#include <algorithm>

namespace {

const char *const kOutputLines[] = {
    "        -out   is optional to define the output mesh file",
    "        -ascii is optional to set ascii output (binary by default otherwise)"};

// The fixed texts of one tool.
struct MeshRepair {
  const char *launch, *farewell, *option;
  void (*usage)();
};

// The checked write, the statistics when the operation did not print them, the farewell.
int finish(ToolRun &run, LumObject *object, const std::string &mesh, const MeshRepair &tool, bool printInfo) {
  if (!run.writeMesh(object, mesh, printInfo)) return LUM_TOOL_FAILED;
  return run.finish(tool.farewell);
}

const MeshRepair kMerge = {"  Launching the merge of duplicated vertices ",
                           "  Thank you for using the merge of duplicated vertices of Lumoq 4",
                           "-mergevertices", usageMergeVertices};
const MeshRepair kEdges = {"  Launching the addition of edges ",
                           "  Thank you for using the addition of edges of Lumoq 4", "-addedges",
                           usageAddEdges};
const MeshRepair kCorners = {"  Launching the addition of corners ",
                             "  Thank you for using the addition of corners of Lumoq 4", "-addcorners",
                             usageAddCorners};
const MeshRepair kListCorners = {"  Launching the addition of list of points as corners ",
                                 "  Thank you for using the addition of list of points as corners of Lumoq 4",
                                 "-addlistcorners", usageAddListCorners};
const MeshRepair kChangeRef = {"  Launching the references modification",
                               "  Thank you for using the references modification of Lumoq 4", "-changeref",
                               usageChangeRef};

// The references of the elements of a kind that fall in the ranges, in the order of the ranges, each once.
std::vector<int> presentReferences(const LumObject *object, int typ, const ToolRanges &ranges) {
  const std::vector<int> refs = toolKindReferences(object, typ);
  std::vector<int> listed;
  std::vector<char> taken(refs.size(), 0);
  for (auto [first, last] : ranges)
    for (auto it = std::lower_bound(refs.begin(), refs.end(), first); it != refs.end() && *it <= last; ++it)
      if (!taken[it - refs.begin()]) {
        taken[it - refs.begin()] = 1;
        listed.push_back(*it);
      }
  return listed;
}

} // namespace

void usageMergeVertices() {
  printToolLines({"  The format is lumoq4 -mergevertices -in xxx.mesh[b] (-dist d -out xxx -ascii)",
                  "  where -in    is required to define the input mesh files", kOutputLines[0],
                  "        -dist  is optional to define the distance (0 by default)", kOutputLines[1], "  "});
}

void usageAddEdges() {
  printToolLines({"  The format is lumoq4 -addedges -in xxx.mesh[b] (-out xxx -ascii)",
                  "  where -in    is required to define the input mesh files", kOutputLines[0],
                  kOutputLines[1], "  "});
}

void usageAddCorners() {
  printToolLines({"  The format is lumoq4 -addcorners -in xxx.mesh[b] (-out xxx -ascii)",
                  "  where -in    is required to define the input mesh files", kOutputLines[0],
                  kOutputLines[1], "  "});
}

void usageAddListCorners() {
  printToolLines({"  The format is lumoq4 -addlistcorners -in xxx.mesh[b] (-out xxx -ascii)",
                  "  where -in    is required to define the input mesh files",
                  "        -idx   is required to define the list of corners", kOutputLines[0],
                  kOutputLines[1], "  ",
                  "  Example of list: -idx 1,2-4,8 (without any space) to consider 1, 2 to 4 and 8",
                  "  Example of list: -idx '3 6 8 9 10\u2019", "  "});
}

void usageChangeRef() {
  printToolLines(
      {"  The format is lumoq4 -changeref -in xxx.mesh[b] -typ Typ -from xxx -to xxx (-out xxx -ascii)",
       "  where -in    is required to define the input mesh files",
       "        -typ   is required to define the type of element",
       "        -from  is required to define the list of input references",
       "        -to    is required to define the output reference", kOutputLines[0], kOutputLines[1], "  ",
       "  Example of list: -from 1,2-10,150 (without any space) to change references 1, 2 to 10 and 150",
       "  Example of list: -from '3 6 8 9 10' "});
  char *types = GetAvailableTypesList();
  lum_Printf("  Available types: %s\n", types ? types : "");
  free(types);
  printToolLines({"  "});
}

namespace {

// What a repair did: write the mesh (with or without the statistics, which some operations print), leave it
// unwritten, or fail.
enum class Repaired { Write, WriteWithInfo, NoWrite, Failed };

// The run of the tools that take one mesh and options "-in", "-out", "-ascii" (and "-dist").
template <typename Operation>
int runMeshRepair(int argc, char **argv, int *readFlags, const MeshRepair &tool, bool withDistance,
                  Operation operate) {
  if (!startTool(tool.launch, argc, 3, tool.usage)) return LUM_TOOL_FAILED;
  ToolRun run = withDistance ? ToolRun(argc, argv, readFlags, {"-in", "-out", "-dist", "-ascii"})
                             : ToolRun(argc, argv, readFlags, {"-in", "-out", "-ascii"});
  run.writesTheMeshesRead();
  if (!run.optionsKnown() || !run.requiredPresent({"-in"}, withDistance ? " \n" : "\n") ||
      !run.valuesPresent({{"-in", 1}, {"-out", 1}, {"-dist", 1}}) || !run.outNamesAFile({".mesh"}))
    return LUM_TOOL_FAILED;
  std::string mesh = run.outputMeshName(toolSuffix(tool.option));
  LumObjectPtr object = run.openInputMesh();
  if (!object || !run.outputAllowed(mesh)) return LUM_TOOL_FAILED;
  switch (operate(run, object.get())) {
  case Repaired::Failed:
    return LUM_TOOL_FAILED;
  case Repaired::NoWrite:
    return run.finish(tool.farewell);
  case Repaired::Write:
    return finish(run, object.get(), mesh, tool, false);
  case Repaired::WriteWithInfo:
    break;
  }
  return finish(run, object.get(), mesh, tool, true);
}

} // namespace

int runMergeVertices(int argc, char **argv, int *readFlags) {
  return runMeshRepair(argc, argv, readFlags, kMerge, true, [](ToolRun &run, LumObject *object) {
    double dist = 0;
    if (run.has("-dist") && !run.reals("-dist", 1, &dist)) return Repaired::Failed;
    // The operation prints its counts and the statistics; nothing is written when no vertex merged.
    return mergeVertices(object, nullptr, dist) < 1 ? Repaired::NoWrite : Repaired::Write;
  });
}

int runAddEdges(int argc, char **argv, int *readFlags) {
  return runMeshRepair(argc, argv, readFlags, kEdges, false, [](ToolRun &, LumObject *object) {
    // The boundary is made of the sides of triangles and quadrilaterals of degree 1.
    if (!ToolRun::meshHasKinds(object, {LUM_TYP_TRI, LUM_TYP_QUA})) return Repaired::Failed;
    return lum_AddBoundaryEdges(object, nullptr) == LUM_SUCCESS ? Repaired::WriteWithInfo : Repaired::Failed;
  });
}

int runAddCorners(int argc, char **argv, int *readFlags) {
  // Another dimension than 2 or 3 is left alone and nothing is written.
  return runMeshRepair(argc, argv, readFlags, kCorners, false, [](ToolRun &, LumObject *object) {
    return lum_DetectCorners(object, nullptr) == LUM_SUCCESS ? Repaired::WriteWithInfo : Repaired::NoWrite;
  });
}

int runAddListCorners(int argc, char **argv, int *readFlags) {
  if (!startTool(kListCorners.launch, argc, 3, kListCorners.usage)) return LUM_TOOL_FAILED;
  ToolRun run(argc, argv, readFlags, {"-in", "-idx", "-out", "-ascii"});
  run.writesTheMeshesRead();
  ToolRanges ranges;
  int code = LUM_TOOL_OK;
  if (!run.indexList(&ranges, &code)) return code;
  if (!run.outNamesAFile({".mesh"})) return LUM_TOOL_FAILED;
  std::string mesh = run.outputMeshName(toolSuffix(kListCorners.option));
  LumObjectPtr object = run.openInputMesh();
  if (!object || !run.outputAllowed(mesh)) return LUM_TOOL_FAILED;
  // Ranges are expanded once the vertex count is known: none reaches beyond the last vertex.
  std::vector<int> list = expandToolRanges(ranges, object->Ver.nbr, "-idx");
  printGivenValues(list);
  if (lum_AddCorners(object.get(), static_cast<int>(list.size()), list.data()) == -1)
    lum_Printf(" Error during add list corners \n");
  return finish(run, object.get(), mesh, kListCorners, false);
}

int runChangeRef(int argc, char **argv, int *readFlags) {
  if (!startTool(kChangeRef.launch, argc, 3, kChangeRef.usage)) return LUM_TOOL_FAILED;
  ToolRun run(argc, argv, readFlags, {"-in", "-out", "-typ", "-from", "-to", "-ascii"});
  run.writesTheMeshesRead();
  if (!run.optionsKnown() || !run.requiredPresent({"-in", "-typ", "-from", "-to"}) ||
      !run.valuesPresent({{"-in", 1}, {"-out", 1}, {"-typ", 1}, {"-from", 1}, {"-to", 1}}) ||
      !run.outNamesAFile({".mesh"}))
    return LUM_TOOL_FAILED;
  int typ = lum_Str2Typ(run.value("-typ"));
  if (typ == -1) return LUM_TOOL_BAD_TYPE;
  int newRef = 0;
  ToolRanges ranges;
  if (!parseToolInteger(run.value("-to"), "-to", &newRef) ||
      !parseToolRanges(run.value("-from"), "-from", &ranges))
    return LUM_TOOL_FAILED;
  std::string mesh = run.outputMeshName(toolSuffix(kChangeRef.option));
  LumObjectPtr object = run.openInputMesh();
  if (!object || !run.outputAllowed(mesh)) return LUM_TOOL_FAILED;
  // Only references the elements carry are listed: a wide range costs no more than the elements.
  std::vector<int> refs = presentReferences(object.get(), typ, ranges);
  lum_Printf("  List of references to modify: ");
  for (int ref : refs) lum_Printf("%d ", ref);
  lum_Printf("\n");
  if (!refs.empty() &&
      lum_ModifyObjRefsByRef(object.get(), typ, static_cast<int>(refs.size()), refs.data(), newRef) != 0)
    lum_Printf(" Error during ref modifications \n");
  return finish(run, object.get(), mesh, kChangeRef, false);
}
