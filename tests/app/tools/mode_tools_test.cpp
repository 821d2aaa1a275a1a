// The conversion and analytic solution modes.
#include "app/tools/tools_two.h"
#include "tool_fixtures.h"

#include "lummsh/editing/editing.h"

#include <cmath>
#include <fstream>

using ModeTools = ToolTest;

namespace {

Runner convert = [](int argc, char **argv, int *) { return runConvert(argc, argv, nullptr); };
Runner solana = [](int argc, char **argv, int *) { return runSolana(argc, argv, nullptr); };

// A keyword file holding the cube's tetrahedra and its vertex solution, under a name of the other format.
void writeMeshWithSolution(const std::string &name) {
  std::vector<Point> v = cubeVertices();
  writeMeshText(name + ".mesh", v, cubeTets(v));
  writeSolText(name + ".sol", v);
  LumObjectPtr object = readMesh(name + ".mesh");
  readSolution(object.get(), name + ".sol");
  LumStatus status{};
  ASSERT_EQ(lum_WriteMesh(object.get(), (name + ".meshb").c_str(), &status), LUM_SUCCESS);
  ASSERT_EQ(lum_WriteSolution(object.get(), (name + ".solb").c_str(), -1, &status), LUM_SUCCESS);
}

} // namespace

TEST_F(ModeTools, ConvertWritesTheMeshAndABinarySolution) {
  // The readers take "wing.cgns" for the files wing.cgns.meshb and wing.cgns.solb.
  writeMeshWithSolution(path("wing.cgns"));
  std::filesystem::remove(path("wing.cgns.mesh"));
  std::filesystem::remove(path("wing.cgns.sol"));
  ToolResult r = runTool(convert, {"-convert", "-in", "wing.cgns", "-ascii"});
  EXPECT_EQ(r.code, 0) << r.output;
  EXPECT_NE(r.output.find("Output will be in ascii format \nCase of cgns file: wing.cgns\n"),
            std::string::npos)
      << r.output;
  EXPECT_NE(r.output.find("  Thank you for using the convert mode of Lumoq 4\n"), std::string::npos);
  LumObjectPtr mesh = readMesh(path("wing.mesh"));
  EXPECT_EQ(mesh->Tet.nbr, 6);
  readSolution(mesh.get(), path("wing.solb"));
  EXPECT_DOUBLE_EQ(vertexValue(mesh.get(), 1, 7), 3.0);

  r = runTool(convert, {"-convert", "-in", "wing.cgns", "-ascii", "-checksurf"});
  EXPECT_EQ(r.code, 0) << r.output;
  EXPECT_NE(r.output.find("Surface reconstruction mode will be used \n"), std::string::npos);
  mesh = readMesh(path("wing.mesh"));
  EXPECT_EQ(mesh->Tri.nbr, 12);
  EXPECT_TRUE(exists("wing.sol"));
}

TEST_F(ModeTools, ConvertOfAnUnreadableInputWritesNothingAndFails) {
  std::ofstream(path("bad.cgns")) << "not a mesh";
  ToolResult r = runTool(convert, {"-convert", "bad.cgns", "-ascii"});
  EXPECT_EQ(r.code, 1) << r.output;
  EXPECT_EQ(files(), (std::vector<std::string>{"bad.cgns"}));
}

TEST_F(ModeTools, SolanaWritesOneTestValuePerVertex) {
  writeCube();
  ToolResult r = runTool(solana, {"-solana", "-in", "cube6.mesh", "-test"});
  EXPECT_EQ(r.code, 0) << r.output;
  EXPECT_NE(r.output.find("  Thank you for using the solution generator mode of Lumoq 4\n"),
            std::string::npos);
  LumObjectPtr mesh = readMesh(path("cube6.mesh"));
  readSolution(mesh.get(), path("test.sol"));
  ASSERT_EQ(vertexFieldCount(mesh.get()), 1);
  EXPECT_EQ(mesh->Ver.sol->nbrEnt, 8);
  for (int v = 1; v <= 8; v++) {
    Point p = vertexAt(mesh.get(), v);
    EXPECT_NEAR(vertexValue(mesh.get(), 1, v), AnalyticTest(p[0], p[1], p[2], 1.0), 1e-12);
  }
  std::filesystem::remove(path("test.sol"));
  std::filesystem::create_directory(path("test.sol"));
  r = runTool(solana, {"-solana", "-in", "cube6.mesh", "-test"});
  EXPECT_EQ(r.code, 1) << r.output;
  EXPECT_NE(r.output.find("Error while writing the solution d \n"), std::string::npos) << r.output;
  r = runTool(solana, {"-solana", "-in"});
  EXPECT_EQ(r.output, "  ERROR: missing arguments\n");
  r = runTool(solana, {"-solana", "-out", "a.sol", "-test"});
  EXPECT_EQ(r.output, "  ERROR: -in is missing\n");
}
