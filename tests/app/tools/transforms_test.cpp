/*
 * Runs the transform, rotate and duplicate tools in-process through runTool on the cube that
 * writeCube puts in the test folder, then reads the written mesh and solution back to check
 * coordinates, element counts and field values. Each test checks the exit code and searches the
 * captured output for exact messages, so the wording and trailing spaces of those messages are
 * part of what is tested. The default output names seen here are cube6.o.meshb for transform and
 * cube6.merge.meshb for rotate and duplicate; -out replaces them.
 */
#include "tool_fixtures.h"

#include <memory>

using TransformTools = ToolTest;

// Vertex 2 starts at x = 1. Scaling then translating gives 1 → 2 → 3, translating then scaling
// gives 1 → 2 → 4, and no step leaves it at 1.
TEST_F(TransformTools, ScalingAndTranslationApplyInTheOrderGiven) {
  writeCube();
  struct Case {
    std::vector<std::string> steps;
    double x1; // image of x = 1
  };
  const Case cases[] = {{{"-sca", "2", "2", "2", "-tra", "1", "0", "0"}, 3.0},
                        {{"-tra", "1", "0", "0", "-sca", "2", "2", "2"}, 4.0},
                        {{}, 1.0}};
  for (const Case &c : cases) {
    std::vector<std::string> args = {"-transform", "-in", "cube6.mesh"};
    // The steps follow the input name in the case's own order, so the tool receives them exactly
    // as listed.
    args.insert(args.end(), c.steps.begin(), c.steps.end());
    ToolResult r = runTool(runTransform, args);
    EXPECT_EQ(r.code, 0) << r.output;
    LumObjectPtr mesh = readMesh(path("cube6.o.meshb"));
    ASSERT_EQ(mesh->Ver.nbr, 8);
    EXPECT_DOUBLE_EQ(vertexAt(mesh.get(), 2)[0], c.x1) << testing::PrintToString(c.steps);
    // Vertex 1 sits at x = 0, one unit left of vertex 2, and a factor-2 scale in either order
    // doubles that gap to 2. For scale-then-translate, 0 → 0 → 1 = 3 − 2.
    EXPECT_DOUBLE_EQ(vertexAt(mesh.get(), 1)[0], c.x1 - (c.steps.empty() ? 1 : 2));
  }
}

TEST_F(TransformTools, ValuesThatAreNotNumbersAreRefusedNamingTheOption) {
  writeCube();
  ToolResult r = runTool(runTransform, {"-transform", "-in", "cube6.mesh", "-sca", "abc", "1", "1"});
  EXPECT_EQ(r.code, 1);
  // A non-numeric value for -sca is refused with code 1, and the message names both the value and
  // the option.
  EXPECT_NE(r.output.find("  ERROR: invalid value abc for -sca \n"), std::string::npos) << r.output;
  // Giving -tra two numbers instead of three counts as a missing argument, not as a bad value.
  r = runTool(runTransform, {"-transform", "-in", "cube6.mesh", "-tra", "1", "0"});
  EXPECT_EQ(r.code, 1);
  EXPECT_NE(r.output.find("Argument missing, please check your command \n"), std::string::npos);
  // Neither refused run may leave an output mesh behind.
  EXPECT_FALSE(exists("cube6.o.meshb"));
}

TEST_F(TransformTools, RotateQuarterTurnAboutZ) {
  writeCube();
  // A quarter turn anticlockwise about +z through the origin sends vertex 2 from (1, 0, 0) to (0,
  // 1, 0). The angle is also printed in radians: π/2 ≈ 1.5708.
  ToolResult r = runTool(runRotate, {"-rotate", "-in", "cube6.mesh", "-axis", "0", "0", "1", "-cent", "0",
                                     "0", "0", "-angle", "90"});
  EXPECT_EQ(r.code, 0) << r.output;
  EXPECT_NE(r.output.find("Angle (degree): 90\nAngle (radian): 1.5708\n"), std::string::npos) << r.output;
  LumObjectPtr mesh = readMesh(path("cube6.merge.meshb"));
  Point p = vertexAt(mesh.get(), 2);
  EXPECT_NEAR(p[0], 0, 1e-9);
  EXPECT_NEAR(p[1], 1, 1e-9);
  EXPECT_NEAR(p[2], 0, 1e-9);
}

TEST_F(TransformTools, RotateNormalisesTheAxisAndTurnsTheOtherWayForNegativeAngles) {
  writeCube();
  // An axis of (0, 0, 2) must act like (0, 0, 1), so only the sign of the angle changes the result
  // compared with the previous test.
  ToolResult r = runTool(runRotate, {"-rotate", "-in", "cube6.mesh", "-axis", "0", "0", "2", "-cent", "0",
                                     "0", "0", "-angle", "-90", "-out", "turned"});
  EXPECT_EQ(r.code, 0) << r.output;
  EXPECT_NE(r.output.find("  Normalized Axis parameters: 0 0 2 \n"), std::string::npos) << r.output;
  Point p = vertexAt(readMesh(path("turned.meshb")).get(), 2);
  // Turning −90° about +z sends vertex 2 from (1, 0, 0) to (0, −1, 0).
  EXPECT_NEAR(p[1], -1, 1e-9);
  // A zero axis cannot be normalised, so the run must fail with code 1 and write no file.
  r = runTool(runRotate, {"-rotate", "-in", "cube6.mesh", "-axis", "0", "0", "0", "-cent", "0", "0", "0",
                          "-angle", "90", "-out", "zero"});
  EXPECT_EQ(r.code, 1);
  EXPECT_FALSE(exists("zero.meshb"));
}

TEST_F(TransformTools, DuplicateCountsEveryNumberAfterAngle) {
  writeCube();
  struct Case {
    std::vector<std::string> angles;
    int count;
  };
  // The third case puts -out after the angles. Counting stops at the option, so only 2 angles
  // count, and the output keeps the default name.
  const Case cases[] = {
      {{"90", "180", "270"}, 3}, {{"-90", "90"}, 2}, {{"30", "-60", "-out", "cube6.merge"}, 2}};
  for (const Case &c : cases) {
    std::vector<std::string> args = {"-duplicate", "-in",   "cube6.mesh", "-axis", "0", "0",
                                     "1",          "-cent", "0",          "0",     "0", "-angle"};
    args.insert(args.end(), c.angles.begin(), c.angles.end());
    ToolResult r = runTool(runDuplicate, args);
    EXPECT_EQ(r.code, 0) << r.output;
    EXPECT_NE(r.output.find("NbrAngles " + std::to_string(c.count) + " \n"), std::string::npos) << r.output;
    LumObjectPtr mesh = readMesh(path("cube6.merge.meshb"));
    // The mesh holds the original plus one copy per angle. With 3 angles that is 8 × 4 = 32
    // vertices and 6 × 4 = 24 tetrahedra.
    EXPECT_EQ(mesh->Ver.nbr, 8 * (c.count + 1));
    EXPECT_EQ(mesh->Tet.nbr, 6 * (c.count + 1));
    readSolution(mesh.get(), path("cube6.merge.solb"));
    // The vector field turns with the copies; the scalar stays with its vertex.
    int v = 8 + 2; // vertex 2 of the first copy
    // Field 1 must read 1.0 at the copied vertex. The x and y components of field 2 must equal
    // that copy's rotated coordinates, whatever the case's angles.
    EXPECT_DOUBLE_EQ(vertexValue(mesh.get(), 1, v), 1.0);
    Point p = vertexAt(mesh.get(), v);
    EXPECT_NEAR(vertexValue(mesh.get(), 2, v, 0), p[0], 1e-9);
    EXPECT_NEAR(vertexValue(mesh.get(), 2, v, 1), p[1], 1e-9);
  }
}

TEST_F(TransformTools, DuplicateWithAngleLastIsAnArgumentError) {
  writeCube();
  ToolResult r = runTool(runDuplicate, {"-duplicate", "-in", "cube6.mesh", "-axis", "0", "0", "1", "-cent",
                                        "0", "0", "0", "-angle"});
  EXPECT_EQ(r.code, 1);
  // With -angle last, a count of 0 is printed just before the missing-argument message.
  EXPECT_NE(r.output.find("NbrAngles 0 \nArgument missing, please check your command \n"), std::string::npos)
      << r.output;
  // Exactly two files must remain in the folder after the refused run, so the tool adds neither a
  // mesh nor a solution.
  EXPECT_EQ(files().size(), 2u);
}

TEST_F(TransformTools, ReadFlagsChooseTheKeywordsRead) {
  writeCube();
  // NewKeywordReadFlags returns an array the test owns and must release with free, which the
  // unique_ptr does at scope exit.
  std::unique_ptr<int, decltype(&free)> flags(NewKeywordReadFlags(), &free);
  // Clearing the RmfTetrahedra entry makes the reader skip tetrahedra, so the written mesh keeps
  // its 8 vertices but holds no tetrahedron.
  flags.get()[RmfTetrahedra] = 0;
  ToolResult r = runTool(runTransform, {"-transform", "-in", "cube6.mesh"}, flags.get());
  EXPECT_EQ(r.code, 0) << r.output;
  LumObjectPtr mesh = readMesh(path("cube6.o.meshb"));
  EXPECT_EQ(mesh->Ver.nbr, 8);
  EXPECT_EQ(mesh->Tet.nbr, 0);
  // runTool receives the flags by pointer, and the entry must still be 0 afterwards, so the tool
  // must leave the caller's array as it was.
  EXPECT_EQ(flags.get()[RmfTetrahedra], 0) << "the caller's flags stay as they were";
}
