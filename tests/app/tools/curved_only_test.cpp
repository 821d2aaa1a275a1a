// The tools that handle elements of degree 1 only, on meshes that hold none: they say which kinds they handle
// and which the mesh has, write nothing and fail.
#include "tool_fixtures.h"

namespace {

using CurvedOnly = ToolTest;

TEST_F(CurvedOnly, ToolsSayWhichKindsTheyHandle) {
  // Two curved P2 triangles in the plane z = 0, and the same in 2-D.
  const std::string nodes = "9\n0 0 0 0\n1 0 0 0\n1 1 0 0\n0 1 0 0\n0.5 0 0 0\n0.5 0.5 0 0\n0 0.5 0 0\n"
                            "1 0.5 0 0\n0.5 1 0 0\n";
  const std::string elements = "TrianglesP2\n2\n1 2 3 5 8 6 1\n1 3 4 6 9 7 1\nEnd\n";
  std::ofstream(path("p2.mesh")) << "MeshVersionFormatted 2\nDimension 3\nVertices\n" << nodes << elements;
  // In 2-D the vertex lines are "x y ref".
  std::ofstream(path("p2flat.mesh"))
      << "MeshVersionFormatted 2\nDimension 2\nVertices\n9\n0 0 0\n1 0 0\n1 1 0\n"
         "0 1 0\n0.5 0 0\n0.5 0.5 0\n0 0.5 0\n1 0.5 0\n0.5 1 0\n"
      << elements;
  std::ofstream(path("planes.dat")) << "CutPlaneEquation 1 1 0 0 -0.5\nReference 1 1 1\n";
  struct Case {
    Runner runner;
    std::vector<std::string> args;
    const char *handled;
  };
  const Case cases[] = {
      {runCapping,
       {"-capping", "-in", "p2.mesh", "-plane", "0", "0", "1", "0"},
       "Tetrahedra Pyramids Prisms Hexahedra"},
      {runRadialDistance,
       {"-rad", "-in", "p2.mesh", "-axis", "0", "0", "1", "-cent", "0", "0", "0", "-dist", "0.5"},
       "Tetrahedra Pyramids Prisms Hexahedra"},
      {runExtr, {"-extr", "-in", "p2.mesh", "-dat", "planes.dat"}, "Triangles"},
      // Stored with three coordinates: tetrahedra, or planar elements at one z.
      {runPlotLine,
       {"-plotline", "-in", "p2.mesh", "-p1", "0", "0", "0", "-p2", "1", "1", "0"},
       "Tetrahedra, or Triangles Quadrilaterals whose vertices share one z"},
      {runPlotLine,
       {"-plotline", "-in", "p2flat.mesh", "-p1", "0", "0", "0", "-p2", "1", "1", "0"},
       "Triangles Quadrilaterals"},
      {runAddEdges, {"-addedges", "-in", "p2.mesh"}, "Triangles Quadrilaterals"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.args));
    ToolResult r = runTool(c.runner, c.args);
    EXPECT_EQ(r.code, 1) << r.output;
    EXPECT_NE(r.output.find("  ERROR: nothing to do: this tool handles only (degree 1) " +
                            std::string(c.handled) + " \n  The mesh has P2-Triangles \n"),
              std::string::npos)
        << r.output;
    EXPECT_EQ(r.output.find("Thank you"), std::string::npos);
    EXPECT_EQ(files(), (std::vector<std::string>{"p2.mesh", "p2flat.mesh", "planes.dat"}));
  }
}

} // namespace
