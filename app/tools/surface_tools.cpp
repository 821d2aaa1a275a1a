// Surface reconstruction (-checksurf) and mini-mesh (-minimesh): both end in the surface completion of the
// mesh library and write the completed mesh, and the solution when there is one to write.
#include "app/tools/tool_conventions.h"
#include "app/tools/tools.h"

#include "lummsh/editing/editing.h"
#include "lummsh/topology/topology.h"

namespace {

struct SurfaceNames {
  std::string mesh, solution;
};

// With "-out" both bases are its value cut at ".mesh"; otherwise the mesh base is the input cut at ".mesh"
// and the solution base the solution name cut at ".mesh" (or ".sol"), each followed by the suffix.
SurfaceNames surfaceNames(const ToolRun &run, const char *suffix) {
  bool ascii = run.has("-ascii");
  std::string meshBase, solBase;
  if (run.has("-out")) {
    meshBase = solBase = cutFileNameAt(run.value("-out"), ".mesh");
  } else {
    std::string sol = run.has("-sol") ? run.value("-sol") : run.value("-in");
    meshBase = cutFileNameAt(run.value("-in"), ".mesh") + suffix;
    solBase = cutFileNameAt(sol, fileNameHolds(sol, ".mesh") ? ".mesh" : ".sol") + suffix;
  }
  return {meshBase + (ascii ? ".mesh" : ".meshb"), solBase + (ascii ? ".sol" : ".solb")};
}

// The solution of "-sol", else of "-in": 1 read, 0 none, -1 a file that cannot be read.
int readToolSolution(ToolRun &run, LumObject *object) {
  return run.readSolution(object, run.has("-sol") ? run.value("-sol") : run.value("-in"), run.has("-sol"));
}

} // namespace

void usageCheckSurf() {
  printToolLines({"  The format is lumoq4 -checksurf -in xxx.mesh[b] (-sol xxx.sol[b] -out xxx -ascii)",
                  "  where -in    is required to define the input mesh files",
                  "        -sol   is optional to define the input solution files",
                  "        -out   is optional to define the output mesh/sol files",
                  "        -ascii is optional to set ascii output (binary by default otherwise)", "  "});
}

int runCheckSurf(int argc, char **argv, int *readFlags) {
  if (!startTool("  Launching the surface reconstruction mode ", argc, 4, usageCheckSurf))
    return LUM_TOOL_FAILED;
  ToolRun run(argc, argv, readFlags, {"-in", "-sol", "-out", "-ascii"});
  run.writesTheMeshesRead();
  if (!run.optionsKnown() || !run.requiredPresent({"-in"}) ||
      !run.valuesPresent({{"-in", 1}, {"-sol", 1}, {"-out", 1}}) || !run.outNamesAFile({".mesh"}))
    return LUM_TOOL_FAILED;
  SurfaceNames names = surfaceNames(run, toolSuffix("-checksurf"));
  LumObjectPtr object = run.openInputMesh();
  if (!object) return LUM_TOOL_FAILED;
  int solution = readToolSolution(run, object.get());
  if (solution < 0) return LUM_TOOL_FAILED;
  if (!solution) names.solution.clear();
  if (!run.outputsAllowed({names.mesh, names.solution})) return LUM_TOOL_FAILED;

  checksurfMesh(object.get(), names.mesh.c_str(), nullptr, 0, 0);
  return run.writeAndFinish(object.get(), names.mesh, names.solution,
                            "  Thank you for using the surface reconstruction mode of Lumoq 4");
}

void usageMiniMesh() {
  printToolLines(
      {"  The format is lumoq4 -minimesh -in xxx.mesh[b] -typ Typ -num Num -lvl Lvl (-sol xxx.sol[b] -out "
       "xxx -ascii)",
       "  where -in    is required to define the input mesh files",
       "        -typ   is required to define the type of element",
       "        -num   is required to define the index of initial element or vertex",
       "        -lvl   is required to define the level of minimesh",
       "        -sol   is optional to define the input solution files",
       "        -out   is optional to define the output mesh file",
       "        -ascii is optional to set ascii output (binary by default otherwise)", "  "});
}

int runMiniMesh(int argc, char **argv, int *readFlags) {
  if (!startTool("  Launching the minimesh ", argc, 3, usageMiniMesh)) return LUM_TOOL_FAILED;
  ToolRun run(argc, argv, readFlags, {"-in", "-sol", "-typ", "-num", "-lvl", "-out", "-ascii"});
  if (!run.optionsKnown() || !run.requiredPresent({"-in", "-typ", "-num", "-lvl"}, " \n") ||
      !run.valuesPresent({{"-in", 1}, {"-typ", 1}, {"-num", 1}, {"-lvl", 1}, {"-sol", 1}, {"-out", 1}}) ||
      !run.outNamesAFile({".mesh"}))
    return LUM_TOOL_FAILED;
  int level = 0, index = 0;
  if (!parseToolInteger(run.value("-lvl"), "-lvl", &level) ||
      !parseToolInteger(run.value("-num"), "-num", &index))
    return LUM_TOOL_FAILED;
  int typ = lum_Str2Typ(run.value("-typ"));
  if (typ == -1) return LUM_TOOL_BAD_TYPE;
  if (level < 1) level = 1;

  SurfaceNames names = surfaceNames(run, toolSuffix("-minimesh"));
  LumObjectPtr object = run.openInputMesh();
  if (!object) return LUM_TOOL_FAILED;
  int solution = readToolSolution(run, object.get());
  if (solution < 0) return LUM_TOOL_FAILED;
  if (!run.outputsAllowed({names.mesh, solution ? names.solution : ""})) return LUM_TOOL_FAILED;

  // The level array the extraction makes stays with its caller.
  struct Levels {
    LumObject *object;
    ~Levels() { lum_FreeMiniMeshLevels(object); }
  } levels{object.get()};
  if (lum_ExtractMiniMesh(object.get(), typ, index, level, run.status()) != LUM_SUCCESS) {
    lum_Printf("  ERROR: %s", run.status()->message);
    return LUM_TOOL_FAILED;
  }
  checksurfMesh(object.get(), names.mesh.c_str(), solution ? names.solution.c_str() : nullptr, 0, 0);
  // Vertex fields alone give no solution file: only element fields made by the completion do.
  bool elementFields = solution && lum_GetMaxNumberOfElementSolutions(object.get()) >= 1;
  return run.writeAndFinish(object.get(), names.mesh, elementFields ? names.solution : "",
                            "  Thank you for using the minimesh mode of Lumoq 4");
}
