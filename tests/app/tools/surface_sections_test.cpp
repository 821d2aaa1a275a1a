/*
 * Runs the surface tools (-checksurf and -minimesh) and the section tools (-capping and -rad) on
 * the six-tetrahedron unit cube and its vertex fields, u = x + y + z and the vector (x, y, z). The
 * checks cover exit codes, report text, output names, coordinates of the section points and the
 * field values interpolated at them. Argument errors must leave the folder with only its two
 * inputs.
 */
#include "tool_fixtures.h"

#include <cmath>

using SurfaceTools = ToolTest;

TEST_F(SurfaceTools, CheckSurfCompletesTheCubeSkinAndItsSolution) {
  writeCube();
  ToolResult r = runTool(runCheckSurf, {"-checksurf", "-in", "cube6.mesh"});
  EXPECT_EQ(r.code, 0) << r.output;
  // Position 0 means the report begins with this line, with nothing printed before it.
  EXPECT_EQ(r.output.find("  Launching the surface reconstruction mode \n"), 0u) << r.output;
  EXPECT_NE(r.output.find("  Thank you for using the surface reconstruction mode of Lumoq 4\n"),
            std::string::npos);
  LumObjectPtr mesh = readMesh(path("cube6.surfOK.meshb"));
  // The cube has six faces of two triangles each, which gives 12, and the 6 tetrahedra are kept.
  EXPECT_EQ(mesh->Tri.nbr, 12);
  EXPECT_EQ(mesh->Tet.nbr, 6);
  ASSERT_TRUE(exists("cube6.surfOK.solb"));
  readSolution(mesh.get(), path("cube6.surfOK.solb"));
  // Vertex 7 is (1,1,1), so u = 1 + 1 + 1 = 3.
  EXPECT_DOUBLE_EQ(vertexValue(mesh.get(), 1, 7), 3.0);
}

TEST_F(SurfaceTools, CheckSurfNamesBothOutputsAfterOut) {
  writeCube();
  ToolResult r = runTool(runCheckSurf, {"-checksurf", "-in", "cube6.mesh", "-out", "b.mesh", "-ascii"});
  EXPECT_EQ(r.code, 0) << r.output;
  // With -out, the solution takes the same base name, and -ascii does not make it binary here.
  EXPECT_TRUE(exists("b.mesh"));
  EXPECT_TRUE(exists("b.sol"));
}

TEST_F(SurfaceTools, CheckSurfNeedsTwoArgumentsAfterItsOption) {
  // -in with no value stops the run before any file is read. The report must open with the launch
  // line, the error and the format help, in that order.
  ToolResult r = runTool(runCheckSurf, {"-checksurf", "-in"});
  EXPECT_EQ(r.code, 1);
  EXPECT_EQ(
      r.output.find("  Launching the surface reconstruction mode \n  ERROR: missing arguments\n  The format"),
      0u)
      << r.output;
}

TEST_F(SurfaceTools, MiniMeshRefusesAnUnknownTypeAndAMissingEntity) {
  writeCube();
  ToolResult r =
      runTool(runMiniMesh, {"-minimesh", "-in", "cube6.mesh", "-typ", "Xyz", "-num", "1", "-lvl", "1"});
  // The unknown type is echoed back with code 2.
  EXPECT_EQ(r.code, 2) << r.output;
  EXPECT_NE(r.output.find("Xyz"), std::string::npos) << r.output;
  r = runTool(runMiniMesh, {"-minimesh", "-in", "cube6.mesh", "-typ", "Tet", "-num", "7", "-lvl", "1"});
  // The cube has tetrahedra 1 to 6 only, so number 7 gives code 1.
  EXPECT_EQ(r.code, 1) << r.output;
  // Neither refusal writes a file.
  EXPECT_EQ(files(), (std::vector<std::string>{"cube6.mesh", "cube6.sol"}));
}

TEST_F(SurfaceTools, MiniMeshAroundAVertexKeepsItsBall) {
  writeCube();
  // Vertex 2 lies on three tetrahedra only; level 1 keeps the elements made of the vertices of its ball.
  ToolResult r =
      runTool(runMiniMesh, {"-minimesh", "-in", "cube6.mesh", "-typ", "Ver", "-num", "2.6", "-lvl", "0.5"});
  EXPECT_EQ(r.code, 0) << r.output;
  LumObjectPtr mesh = readMesh(path("cube6.o.meshb"));
  EXPECT_EQ(mesh->Ver.nbr, 8);
  EXPECT_GE(mesh->Tri.nbr, 4);
  EXPECT_FALSE(exists("cube6.o.solb")) << "vertex fields alone give no solution file";
}

using SectionTools = ToolTest;

TEST_F(SectionTools, CappingCutsAtTheHalfHeightWithInterpolatedFields) {
  writeCube();
  // The plane 0x + 0y + 1z - 0.5 = 0 is z = 0.5, which halves the cube.
  ToolResult r = runTool(runCapping, {"-capping", "-in", "cube6.mesh", "-plane", "0", "0", "1", "-0.5"});
  EXPECT_EQ(r.code, 0) << r.output;
  LumObjectPtr mesh = readMesh(path("cube6.capping.meshb"));
  ASSERT_GT(mesh->Ver.nbr, 0);
  ASSERT_TRUE(exists("cube6.capping.solb"));
  readSolution(mesh.get(), path("cube6.capping.solb"));
  for (int v = 1; v <= mesh->Ver.nbr; v++) {
    Point p = vertexAt(mesh.get(), v);
    EXPECT_NEAR(p[2], 0.5, 1e-12) << v;
    // Both fields are linear in x, y and z, so interpolating along a cut edge is exact: at z =
    // 0.5, u = x + y + 0.5.
    EXPECT_NEAR(vertexValue(mesh.get(), 1, v), p[0] + p[1] + 0.5, 1e-12) << v;
    // Component 0 of the second field, the vector, is x itself.
    EXPECT_NEAR(vertexValue(mesh.get(), 2, v, 0), p[0], 1e-12) << v;
  }
}

TEST_F(SectionTools, CappingPlaneArgumentsAreChecked) {
  writeCube();
  struct Case {
    std::vector<std::string> plane;
    int code;
    const char *message;
  };
  // The cases are: three values instead of four, a non-numeric value, and a normal of length zero.
  const Case cases[] = {
      {{"0", "0", "1"}, 1, "Argument missing, please check your command \n"},
      {{"0", "0", "abc", "1"}, 1, "  ERROR: invalid value abc for -plane \n"},
      {{"0", "0", "0", "1"}, 1, "  ERROR: -plane 0 0 0 1 has no normal \n"},
  };
  for (const Case &c : cases) {
    std::vector<std::string> args = {"-capping", "-in", "cube6.mesh", "-plane"};
    args.insert(args.end(), c.plane.begin(), c.plane.end());
    ToolResult r = runTool(runCapping, args);
    EXPECT_EQ(r.code, c.code) << r.output;
    EXPECT_NE(r.output.find(c.message), std::string::npos) << r.output;
    // No case writes an output beside cube6.mesh and cube6.sol.
    EXPECT_EQ(files().size(), 2u);
  }
}

TEST_F(SectionTools, RadialDistanceNormalisesTheAxisAndRefusesAZeroOne) {
  writeCube();
  // The axis is z through the origin and the radius is 0.5, so the section is the cylinder x^2 +
  // y^2 = 0.25.
  ToolResult r = runTool(runRadialDistance, {"-rad", "-in", "cube6.mesh", "-axis", "0", "0", "2", "-cent",
                                             "0", "0", "0", "-dist", "0.5"});
  EXPECT_EQ(r.code, 0) << r.output;
  // The report line echoes the axis components 0 0 2 as given.
  EXPECT_NE(r.output.find("  Normalized Axis parameters: 0 0 2 \n"), std::string::npos) << r.output;
  // Every cut edge runs out from the axis, so the section points lie on the cylinder itself.
  LumObjectPtr mesh = readMesh(path("cube6.rad.meshb"));
  ASSERT_GT(mesh->Ver.nbr, 0) << r.output;
  for (int v = 1; v <= mesh->Ver.nbr; v++) {
    Point p = vertexAt(mesh.get(), v);
    // The distance to the z axis is hypot(x, y), which must equal the radius 0.5.
    EXPECT_NEAR(std::hypot(p[0], p[1]), 0.5, 1e-9) << v;
  }
  r = runTool(runRadialDistance, {"-rad", "-in", "cube6.mesh", "-axis", "0", "0", "0", "-cent", "0", "0", "0",
                                  "-dist", "1", "-out", "z"});
  // A zero axis gives code 1, and z.meshb is never created.
  EXPECT_EQ(r.code, 1) << r.output;
  EXPECT_FALSE(exists("z.meshb"));
}
