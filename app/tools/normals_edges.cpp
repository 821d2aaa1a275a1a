// The normals generator (-normalsveredg): unit normals at the vertices of the edges of given references.
#include "app/tools/tool_conventions.h"
#include "app/tools/tools_two.h"

#include "lummsh/editing/editing.h"

#include <cstdlib>
#include <memory>

int runNormalsVerEdg(int argc, char **argv, void (*usage)()) {
  lum_Printf("  Launching the normals at edges vertices generator\n");
  if (usage) usage();
  ToolRun run(argc, argv, nullptr, {"-in", "-ref", "-dist", "-out"});
  if (!run.optionsKnown() || !run.requiredPresent({"-in", "-ref"}) ||
      !run.valuesPresent({{"-ref", 1}, {"-in", 1}, {"-dist", 1}, {"-out", 1}}))
    return LUM_TOOL_FAILED;
  int nbrRefs = 0;
  std::unique_ptr<int, decltype(&free)> refs(ParseIntRangeList(run.value("-ref"), &nbrRefs), &free);
  if (!refs) nbrRefs = 0;
  double d = 1.0;
  if (run.has("-dist") && !parseToolReal(run.value("-dist"), "-dist", &d)) return LUM_TOOL_FAILED;
  const std::string mesh = run.value("-in");
  const std::string out =
      (run.has("-out") ? cutFileNameAt(run.value("-out"), ".dat") : cutFileNameAt(mesh, ".mesh")) + ".dat";

  LumObjectPtr object = run.openInputMesh();
  if (!object) return LUM_TOOL_FAILED;
  if (!run.outputsAllowed({"normals_vertices_edges.dat", "normals.mesh"})) return LUM_TOOL_FAILED;
  if (ExtrNormalsFromEdgesAtVertices2D(object.get(), nbrRefs, refs.get(), d, out.c_str()) == LUM_FILE_ERROR)
    return LUM_TOOL_FAILED;
  lum_Printf("  Thank you for using the normals at edges vertices generator of Lumoq 4\n");
  return LUM_TOOL_OK;
}
