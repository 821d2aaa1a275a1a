// The conversion and analytic solution modes, and the tool operations without an option.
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

TEST_F(ModeTools, TetrahedraWriterNumbersTheVerticesOfEachTetrahedron) {
  std::vector<double> crd;
  for (int v = 0; v < 8; v++) crd.insert(crd.end(), {0.5 * v, v % 2 * 1.0, v / 4 * 1.0});
  const double *data = crd.data();
  const int n = 2;
  testing::internal::CaptureStdout();
  EXPECT_EQ(writeTetrahedraAscii(path("tets.mesh").c_str(), &n, &data), 0);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "write mesh: " + path("tets.mesh") + "\n");
  const std::string text = readText(path("tets.mesh"));
  EXPECT_NE(text.find("Tetrahedra \n2 \n1 2 3 4 1  \n5 6 7 8 1  \n"), std::string::npos) << text;
  LumObjectPtr mesh = readMesh(path("tets.mesh"));
  EXPECT_EQ(mesh->Ver.nbr, 8);
  EXPECT_EQ(mesh->Tet.nbr, 2);
  testing::internal::CaptureStdout();
  EXPECT_EQ(writeTetrahedraAscii(path("no/such/dir.mesh").c_str(), &n, &data), 1);
  EXPECT_NE(testing::internal::GetCapturedStdout().find("Error opening file!"), std::string::npos);
}

TEST_F(ModeTools, BasicIOKeepsOrChangesTheDimension) {
  writeCube();
  ToolResult r = runTool(runBasicIO, {"-in", "cube6.mesh", "-ascii"});
  EXPECT_EQ(r.code, 0) << r.output;
  LumObjectPtr same = readMesh(path("cube6.o.mesh"));
  EXPECT_EQ(same->dim, 3);
  EXPECT_EQ(same->Tet.nbr, 6);
  for (int v = 1; v <= 8; v++) EXPECT_EQ(vertexAt(same.get(), v), cubeVertices()[v - 1]);

  r = runTool(runBasicIO, {"-in", "cube6.mesh", "-dr", "2", "3", "-out", "flat"});
  EXPECT_EQ(r.code, 0) << r.output;
  LumObjectPtr flat = readMesh(path("flat.meshb"));
  EXPECT_EQ(flat->dim, 2);
  EXPECT_EQ(vertexAt(flat.get(), 7), (Point{1, 1, 0}));

  r = runTool(runBasicIO, {"-in", "cube6.mesh", "-dr", "2"});
  const std::string missing = "Argument missing for -dr option, please check your command \n";
  EXPECT_EQ(r.output.substr(r.output.size() - missing.size()), missing);
  EXPECT_FALSE(exists("cube6.o.meshb"));
}

TEST_F(ModeTools, CountEntitiesListsReferencesAndRefusesAnUnknownType) {
  writeCube();
  ToolResult r = runTool(runCountEntities, {"-countentities", "-in", "cube6.mesh", "-typ", "Tet"});
  EXPECT_EQ(r.code, 0) << r.output;
  EXPECT_NE(r.output.find("Reference      1 :         6 elements \n"), std::string::npos) << r.output;
  r = runTool(runCountEntities, {"-countentities", "-in", "cube6.mesh", "-typ", "Xyz"});
  EXPECT_EQ(r.code, 2);
  r = runTool(runCountEntities, {"-countentities", "-in", "cube6.mesh"});
  EXPECT_NE(r.output.find("  ERROR: -typ is missing \n"), std::string::npos);
}

TEST(ToolHelp, GeneralUsageAndHelpListTheTools) {
  testing::internal::CaptureStdout();
  usageGeneral();
  std::string out = testing::internal::GetCapturedStdout();
  EXPECT_NE(out.find(" -in                  : basic operations with no read (-nr) \n"), std::string::npos);
  EXPECT_NE(out.find(" -checksurf           : surface reconstruction \n"), std::string::npos) << out;
  EXPECT_NE(out.find(" -h / -help           : detailed help of all modes \n"), std::string::npos) << out;
  testing::internal::CaptureStdout();
  helpAllModes();
  out = testing::internal::GetCapturedStdout();
  EXPECT_LT(out.find("-extractfields: extract"), out.find("-duplicate: duplication"));
  EXPECT_NE(out.find("-plotline: plotline (extraction over a segment)\n  The format is lumoq4 -plotline"),
            std::string::npos);
  const std::string farewell = "  Thank you for using lumpp\n \n";
  EXPECT_EQ(out.substr(out.size() - farewell.size()), farewell);
}
