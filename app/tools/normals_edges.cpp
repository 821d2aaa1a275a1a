// The normals generator (-normalsveredg): unit normals at the vertices of the edges of given references.
#include "app/tools/tool_conventions.h"
#include "app/tools/tools_two.h"

#include "lummsh/editing/editing.h"

#include <algorithm>
#include <vector>

namespace {
// The references of the edges of every degree, sorted, without repeats.
std::vector<int> edgeReferences(const LumObject *object) {
  std::vector<int> refs;
  for (const LumEntityArrays *edges : {&object->Edg, &object->EdgP2, &object->EdgP3, &object->EdgP4})
    if (edges->ref)
      for (int e = 1; e <= edges->nbr; e++) refs.push_back(edges->ref[e]);
  std::sort(refs.begin(), refs.end());
  refs.erase(std::unique(refs.begin(), refs.end()), refs.end());
  return refs;
}
} // namespace

int runNormalsVerEdg(int argc, char **argv, void (*usage)()) {
  lum_Printf("  Launching the normals at edges vertices generator\n");
  if (usage) usage();
  ToolRun run(argc, argv, nullptr, {"-in", "-ref", "-dist", "-out"});
  if (!run.optionsKnown() || !run.requiredPresent({"-in", "-ref"}) ||
      !run.valuesPresent({{"-ref", 1}, {"-in", 1}, {"-dist", 1}, {"-out", 1}}))
    return LUM_TOOL_FAILED;
  ToolRanges ranges;
  if (!parseToolRanges(run.value("-ref"), "-ref", &ranges)) return LUM_TOOL_FAILED;
  double d = 1.0;
  if (run.has("-dist") && !parseToolReal(run.value("-dist"), "-dist", &d)) return LUM_TOOL_FAILED;
  const std::string mesh = run.value("-in");
  const std::string out =
      (run.has("-out") ? cutFileNameAt(run.value("-out"), ".dat") : cutFileNameAt(mesh, ".mesh")) + ".dat";

  LumObjectPtr object = run.openInputMesh();
  if (!object) return LUM_TOOL_FAILED;
  if (!run.outputsAllowed({"normals_vertices_edges.dat", "normals.mesh"})) return LUM_TOOL_FAILED;
  // A range costs only the references the edges carry, however wide it is written.
  std::vector<int> refs = expandToolReferenceRanges(ranges, edgeReferences(object.get()), "-ref");
  if (ExtrNormalsFromEdgesAtVertices2D(object.get(), static_cast<int>(refs.size()), refs.data(), d,
                                       out.c_str(), &run.outputs()) != 0)
    return LUM_TOOL_FAILED;
  return run.finish("  Thank you for using the normals at edges vertices generator of Lumoq 4");
}
