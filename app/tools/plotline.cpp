// Plot over line (-plotline): the vertex fields sampled along a segment, written as a table.
#include "app/tools/tool_conventions.h"
#include "app/tools/tools.h"

#include "lummsh/editing/editing.h"

#include <string>

void usagePlotLine() {
  printToolLines({"  The format is lumoq4 -plotline -in xxx.mesh[b] -p1 x1 y1 z1 -p2 x1 y1 z1 (-sol "
                  "xxx.sol[b] -out xxx)",
                  "  where -in  is required to define the input mesh files",
                  "        -p1  is required to define the point 1 coordinates: x1 y1 z1 ",
                  "        -p2  is required to define the point 2 coordinates: x2 y2 z2 ",
                  "        -sol is optional to define the input solution files",
                  "        -out is optional to define the output file", "  "});
}

int runPlotLine(int argc, char **argv, int *readFlags) {
  if (!startTool("  Launching the Plot over Line mode ", argc, 3, usagePlotLine)) return LUM_TOOL_FAILED;
  ToolRun run(argc, argv, readFlags, {"-in", "-sol", "-out", "-p1", "-p2"});
  if (!run.optionsKnown() || !run.requiredPresent({"-in"}) ||
      !run.valuesPresent({{"-in", 1}, {"-sol", 1}, {"-out", 1}, {"-p1", 3}, {"-p2", 3}}) ||
      !run.requiredPresent({"-p1", "-p2"}))
    return LUM_TOOL_FAILED;
  double P1[3], P2[3];
  if (!run.reals("-p1", 3, P1) || !run.reals("-p2", 3, P2)) return LUM_TOOL_FAILED;
  const std::string mesh = run.value("-in");
  const std::string table =
      (run.has("-out") ? cutFileNameAt(run.value("-out"), ".dat") : cutFileNameAt(mesh, ".mesh")) + ".dat";

  LumObjectPtr object = run.openInputMesh();
  if (!object) return LUM_TOOL_FAILED;
  if (run.readSolution(object.get(), run.has("-sol") ? run.value("-sol") : mesh, run.has("-sol")) < 0)
    return LUM_TOOL_FAILED;
  // Planar meshes are sampled through their triangles and quadrilaterals of degree 1 (also when stored with
  // three coordinates at one z), volume meshes through their tetrahedra.
  std::string refusal;
  if (lum_LineSamplingOf(object.get(), &refusal) == LumLineSampling::None) {
    lum_Printf("%s", refusal.c_str());
    return LUM_TOOL_FAILED;
  }
  // Points so far out that placing the mesh along the segment overflows single precision (the rule of a cut
  // plane's values) would sample nothing: the option is named with its values as typed.
  const char *overflow = "";
  if (const int far = lum_LinePointsOverflow(object.get(), P1, P2, &overflow)) {
    std::string named;
    for (const char *option : {"-p1", "-p2"}) {
      if (!(far & (option[2] == '1' ? 1 : 2))) continue;
      if (!named.empty()) named += " and ";
      named += option;
      for (int k = 0; k < 3; k++) named += std::string(" ") + run.value(option, k);
    }
    lum_Printf("  ERROR: %s: %s: nothing written \n", named.c_str(), overflow);
    return LUM_TOOL_FAILED;
  }
  if (!run.outputsAllowed({table, "edges.mesh"})) return LUM_TOOL_FAILED;
  // Nothing to sample between P1 and P2, or a failed write: the reason is printed and nothing is written.
  if (PlotOverLine(object.get(), P1, P2, table.c_str()) != 0) return LUM_TOOL_FAILED;
  lum_Printf("  Thank you for using the plot over line mode of Lumoq 4\n");
  return LUM_TOOL_OK;
}
