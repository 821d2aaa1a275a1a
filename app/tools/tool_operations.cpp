/*
 * Implements the basic IO and count-entities modes, the general usage and the help of all modes,
 * and a writer of ascii tetrahedra. Each mode runs the same way: startTool prints the launch line
 * and usage, then a ToolRun scans argv for the mode's options. The run checks unknown, required
 * and valueless options, parses the values and reads the "-in" mesh. Basic IO stages its output in
 * the run's output group, and finish() commits it; count entities only prints counts and writes
 * nothing. writeTetrahedraAscii checks every argument before it opens a file, and names that file
 * only when commit succeeds.
 */
#include "app/tools/tool_operations.h"

#include "app/tools/tool_conventions.h"
#include "app/tools/tools.h"

#include "lummsh/core/core.h"
#include "lummsh/editing/editing.h"

#include <climits>
#include <cmath>
#include <cstdint>

void usageBasicIO() {
  printToolLines(
      {"  The format is lumoq4 -in xxx.mesh[b] (-dr dim axe -out xxx -ascii)",
       "  where -in    is required to define the input mesh files",
       "        -dr    is optional to define the dimension read (force dimension) dim = [2|3] axe = [1|2|3] ",
       "               example -dr 2 1 : 3d input mesh -> 2d mesh where 3d [x y z] --> [y z] for the 2d "
       "mesh ",
       "               example -dr 3 1 : 2d input mesh -> 3d mesh where 2d [x y] --> [0 x y] for the 3d "
       "mesh ",
       "               if dim and input mesh dimension are equal ==> no effect",
       "        -out   is optional to define the output mesh file",
       "        -ascii is optional to set ascii output (binary by default otherwise)", "  "});
}

// Returns LUM_TOOL_OK once the output is committed, otherwise LUM_TOOL_FAILED; below three
// arguments only the usage is printed.
int runBasicIO(int argc, char **argv, int *readFlags) {
  if (!startTool("  Launching the basic IO mode", argc, 3, usageBasicIO)) return LUM_TOOL_FAILED;
  ToolRun run(argc, argv, readFlags, {"-in", "-out", "-dr", "-ascii"});
  // Set before the mesh is read, so that the read records the keywords the written mesh will not
  // hold; printNotKept then lists them.
  run.writesTheMeshesRead();
  // outNamesAFile refuses an "-out" such as ".mesh" that would leave a hidden file named by its
  // extension alone.
  if (!run.optionsKnown() || !run.requiredPresent({"-in"}, " \n") ||
      !run.valuesPresent({{"-in", 1}, {"-out", 1}}) || !run.outNamesAFile({".mesh"}))
    return LUM_TOOL_FAILED;
  // Both values of -dr are checked before anything is read.
  if (run.has("-dr") && run.at("-dr") + 1 >= argc) {
    lum_Printf("Argument missing for -dr option, please check your command \n");
    return LUM_TOOL_FAILED;
  }
  // Without -dr both stay 0, so the dimension change below is skipped.
  int dim = 0, axis = 0;
  // Each value must be a whole number: "-dr 2 x" stops here with a message naming -dr.
  if (run.has("-dr") && (!parseToolInteger(run.value("-dr"), "-dr", &dim) ||
                         !parseToolInteger(run.value("-dr", 1), "-dr", &axis)))
    return LUM_TOOL_FAILED;
  // Composed before reading; "-in a.mesh" without -out gives "a.o.meshb", or "a.o.mesh" with
  // -ascii.
  const std::string output = run.outputMeshName(".o");

  LumObjectPtr object = run.newObject();
  if (!object) return LUM_TOOL_FAILED;
  // loadMesh prints nothing itself and remembers the input, so the output may not replace it.
  const int code = run.loadMesh(object.get(), run.value("-in"));
  // LUM_TOOL_NO_VERTEX, for a file that holds no vertex, also ends here with its own message.
  if (code != LUM_SUCCESS) {
    run.printLoadFailure(code);
    return LUM_TOOL_FAILED;
  }
  // The dimension changes before the read is reported: 2 drops an axis (the third only stops z from being
  // written), 3 inserts a zero coordinate.
  if ((dim == 2 || dim == 3) && dim != object->dim) {
    object->dim = dim;
    if (dim == 2 && (axis == 1 || axis == 2)) lum_RemoveAxis(object.get(), axis);
    if (dim == 3) lum_AddAxis(object.get(), axis);
  }
  // After a successful load the status detail holds the name of the file read.
  lum_Printf("  %%%% %s OPENED\n", lum_ShownName(run.status()->detail).c_str());
  lum_PrintMeshInfo(object.get(), run.status());
  run.printNotKept();
  // The file is only staged here; it takes its name when finish() commits the group.
  if (!run.writeMesh(object.get(), output)) return LUM_TOOL_FAILED;
  // Returns a failure when the staged output cannot take its name.
  return run.finish("  Thank you for using the basic IO mode of Lumoq 4");
}

void usageCountEntities() {
  printToolLines({"  The format is lumoq4 -countentities -in xxx.mesh[b] -typ Typ (-ref Refs)",
                  "  where -in    is required to define the input mesh files",
                  "        -typ   is required to define the type ",
                  "        -ref   is optional to define the list if references ", "  ",
                  "  Example of list: -ref 1,2-4,8 (without any space) to consider 1, 2 to 4 and 8",
                  "  Example of list: -ref '3 6 8 9 10' ", "  "});
  fflush(stdout);
}

// Returns LUM_TOOL_BAD_TYPE for an unknown -typ name and LUM_TOOL_OK after printing the counts; no
// output is written, so finish() is not called.
int runCountEntities(int argc, char **argv, int *readFlags) {
  if (!startTool("  Launching count entities mode ", argc, 3, usageCountEntities)) return LUM_TOOL_FAILED;
  ToolRun run(argc, argv, readFlags, {"-in", "-typ", "-ref"});
  if (!run.optionsKnown() || !run.requiredPresent({"-in"}) || !run.requiredPresent({"-typ"}, " \n") ||
      !run.valuesPresent({{"-in", 1}, {"-typ", 1}, {"-ref", 1}}))
    return LUM_TOOL_FAILED;
  // lum_Str2Typ signals an unknown type name with -1.
  const int typ = lum_Str2Typ(run.value("-typ"));
  if (typ == -1) return LUM_TOOL_BAD_TYPE;
  ToolRanges ranges;
  // The list is parsed before the mesh is read, so a malformed -ref fails without a read.
  if (run.has("-ref") && !parseToolRanges(run.value("-ref"), "-ref", &ranges)) return LUM_TOOL_FAILED;
  LumObjectPtr object = run.openInputMesh();
  if (!object) return LUM_TOOL_FAILED;
  // A range costs only the references the elements carry, however wide it is written.
  std::vector<int> refs = expandToolReferenceRanges(ranges, toolKindReferences(object.get(), typ), "-ref");
  // Ranges that hold no reference of the mesh count none (an empty list would count them all): the first
  // value of the first range, absent from the mesh, stands for them.
  if (!ranges.empty() && refs.empty()) refs.push_back(ranges.front().first);
  // Without -ref the size is 0 and every reference is counted. For example, "-ref 5-7" on a mesh
  // whose references are 1 and 2 passes the single value 5, so that reference counts none.
  lum_CountEntitiesByRef(object.get(), typ, static_cast<int>(refs.size()), refs.data());
  lum_Printf("  Thank you for using the count entitites mode of Lumoq 4\n");
  return LUM_TOOL_OK;
}

namespace {

// A line of the general usage: the option, then its text after the colon.
struct UsageLine {
  // Printed as " option padded to 21 columns :text" by usageGeneral.
  const char *option, *text;
};

// A tool of the help of all modes: its title, then its usage.
struct ToolHelp {
  // A complete heading of the form "-option: description", printed on its own line before the
  // usage.
  const char *title;
  void (*usage)();
};

// clang-format off
const UsageLine kGeneralUsage[] = {
    {"-addcorners", " add corners (that belong to at least 3 surface ids (2 edge ids) in 3D (resp. 2D)) "},
    {"-addlistcorners", " add list of points as corners "},
    {"-addedges", " add missing edges in a 2D mesh "},
    {"-capping", " capping (intersection between volume elements and a plane) "},
    {"-changeref", " change references of elements "},
    {"-checksurf", " surface reconstruction "},
    {"-concatenate", " concatenate several meshes into one "},
    {"-concatenatesol", " concatenate several solutions files into one "},
    {"-countentities", " count entities "},
    {"-duplicate", " duplicate meshes "},
    {"-extractfields", " extract solutions fields "},
    {"-extr", " surface extraction (with a plane) "},
    {"-h / -help", " detailed help of all modes "},
    {"-mergevertices", " merge duplicated vertices "},
    {"-minimesh", " minimesh "},
    {"-plotline", " plot over line (extraction over a segment) "},
    {"-rad", " radial distance (slice with a cylinder)"},
    {"-rotate", " rotate mesh (from angle, axis and center) "},
    {"-transform", " transform mesh (scaling, translation) "},
};

// helpAllModes prints these in array order, each title followed by its usage function's output.
const ToolHelp kToolHelps[] = {
    {"-addcorners: add corners (that belong to at least 3 surface ids (2 edge ids) in 3D (resp. 2D))", usageAddCorners},
    {"-addlistcorners: add list of points as corners", usageAddListCorners},
    {"-addedges: add missing edges in a 2D mesh", usageAddEdges},
    {"-capping: capping (intersection between volume elements and a plane)", usageCapping},
    {"-changeref: change references of elements", usageChangeRef},
    {"-checksurf: surface reconstruction (add missing surfaces to the mesh/solution files)", usageCheckSurf},
    {"-concatenate: concatenate several meshes into one ", usageConcatenate},
    {"-concatenatesol: concatenate several solutions files into one ", usageConcatenateSol},
    {"-countentities: count entities ", usageCountEntities},
    {"-extractfields: extract solutions fields", usageExtractFields},
    {"-duplicate: duplication of meshes (rotations/concatenations)", usageDuplicate},
    {"-extr: surface extraction (with a plane)", usageExtr},
    {"-mergevertices: merge duplicated vertices in a mesh (based on libSpx)", usageMergeVertices},
    {"-minimesh: minimesh around an entity to a given level", usageMiniMesh},
    {"-plotline: plotline (extraction over a segment)", usagePlotLine},
    {"-rad: radial distance (slice with a cylinder)", usageRadialDistance},
    {"-rotate: rotate mesh (from angle, axis and center)", usageRotate},
    {"-transform: transform mesh (scaling, translation)", usageTransform},
};
// clang-format on

} // namespace

// The "%-21s" width lines the colons up for options of up to 21 characters.
void usageGeneral() {
  lum_Printf("  Usage : \n");
  lum_Printf(" -in                  : basic operations with no read (-nr) \n");
  for (const UsageLine &line : kGeneralUsage) lum_Printf(" %-21s:%s\n", line.option, line.text);
  lum_Printf(" \n");
  lum_Printf("  Operations planned: \n");
  lum_Printf("   basic operations with no write (-nw) or removal of entities (-rm) \n");
  lum_Printf("   operations between fields that compute a new field \n");
  lum_Printf("   removal of invalid elements \n");
  lum_Printf("   removal of elements with a negative reference \n");
  lum_Printf(" \n");
  lum_Printf("  Thank you for using lumpp\n");
  lum_Printf(" \n");
}

// Help is a deliberate success, so the exit code is 0.
int helpAllModes() {
  for (const ToolHelp &tool : kToolHelps) {
    lum_Printf("%s\n", tool.title);
    tool.usage();
  }
  lum_Printf("  Thank you for using lumpp\n \n");
  return 0;
}

// *n tetrahedra, each with its own 4 vertices whose 3 coordinates are read consecutively from *crd
// (12 doubles per tetrahedron); vertices are never shared, and every vertex and tetrahedron gets
// reference 1. Returns 0, or LUM_TOOL_FAILED after a message.
int writeTetrahedraAscii(const char *name, const int *n, const double *const *crd) {
  // A null name is shown as an empty string in the messages.
  const char *shown = name ? name : "";
  lum_Printf("write mesh: %s\n", shown);
  // Arguments that give no tetrahedra are refused before the file is touched: they would write an empty
  // mesh, or coordinates the readers refuse.
  if (!n || (*n > 0 && (!crd || !*crd))) {
    lum_Printf("Error writing file %s: no tetrahedra given\n", shown);
    return LUM_TOOL_FAILED;
  }
  const int count = *n;
  // A negative count has no meaning; it is refused before any coordinate is read.
  if (count < 0) {
    lum_Printf("Error writing file %s: a negative number of tetrahedra (%d)\n", shown, count);
    return LUM_TOOL_FAILED;
  }
  // Four vertices per tetrahedron, counted in an int.
  if (count > INT_MAX / 4) {
    lum_Printf("Error writing file %s: %d tetrahedra are more than a mesh file holds\n", shown, count);
    return LUM_TOOL_FAILED;
  }
  // Every coordinate is checked before the file is opened, so a non-finite value leaves no file.
  // The index is 64-bit because 3 * v can exceed the range of int.
  for (int64_t v = 0; v < 4 * static_cast<int64_t>(count); v++)
    if (!std::isfinite((*crd)[3 * v]) || !std::isfinite((*crd)[3 * v + 1]) ||
        !std::isfinite((*crd)[3 * v + 2])) {
      lum_Printf("Error writing file %s: vertex %lld has a coordinate that is not finite\n", shown,
                 static_cast<long long>(v + 1));
      return LUM_TOOL_FAILED;
    }
  LumReplacingFile file(name ? name : "");
  if (!file.get()) {
    lum_Printf("%s\n", lum_FileFailure("Error opening file!", shown, file.error()).c_str());
    return LUM_TOOL_FAILED;
  }
  // The chain of prints stops at the first failure, because each later print is guarded by ok.
  bool ok = file.print("MeshVersionFormatted 2\n  \nDimension\n3\n\nVertices \n%d \n", 4 * count);
  // "%.17g" writes enough digits for every double to read back to the same value.
  for (int64_t v = 0; ok && v < 4 * static_cast<int64_t>(count); v++)
    ok = file.print("%.17g %.17g %.17g %d \n", (*crd)[3 * v], (*crd)[3 * v + 1], (*crd)[3 * v + 2], 1);
  ok = ok && file.print("\nTetrahedra \n%d \n", count);
  // Tetrahedron k uses vertices 4k-3 to 4k (1-based): k = 1 gives 1 2 3 4 and k = 2 gives 5 6 7 8.
  for (int k = 1; ok && k <= count; k++)
    ok = file.print("%d %d %d %d 1  \n", 4 * k - 3, 4 * k - 2, 4 * k - 1, 4 * k);
  ok = ok && file.print("\nEnd \n\n");
  // The file is committed only when every print succeeded.
  if (!ok || !file.commit()) {
    lum_Printf("%s\n", lum_FileFailure("Error writing file", name, file.error()).c_str());
    return LUM_TOOL_FAILED;
  }
  return 0;
}
