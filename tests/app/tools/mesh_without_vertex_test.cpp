// A mesh read whole that holds no vertex (its keywords in lower case are not found) is refused by the modes
// that read a mesh of their own: a message names the file, nothing is written and the run fails. (The tools
// of the shared table are checked in every_tool_test.cpp.)
#include "app/tools/tool_operations.h"
#include "app/tools/tools_two.h"
#include "tool_fixtures.h"

namespace {

Runner convert = [](int argc, char **argv, int *) { return runConvert(argc, argv, nullptr); };
Runner solana = [](int argc, char **argv, int *) { return runSolana(argc, argv, nullptr); };
Runner normals = [](int argc, char **argv, int *) { return runNormalsVerEdg(argc, argv, nullptr); };

struct ModeRow {
  const char *what;
  Runner runner;
  std::vector<std::string> args;
  const char *said;
};

} // namespace

using MeshWithoutVertex = ToolTest;

TEST_F(MeshWithoutVertex, EveryModeRefusesItAndWritesNothing) {
  const char *noVertex = "MeshVersionFormatted 2\nDimension 3\nvertices\n1\n0 0 0 1\nEnd\n";
  std::ofstream(path("low.mesh")) << noVertex;
  std::ofstream(path("low.cgns.mesh")) << noVertex;
  std::ofstream(path("planes.dat")) << "CutPlaneEquation 1 1 0 0 -0.5\nReference 1 1 1\n";
  const std::vector<std::string> fixtures = files();
  // clang-format off
  const ModeRow rows[] = {
      {"convert", convert, {"-convert", "-in", "low.cgns"}, "  ERROR: low.cgns.mesh holds no vertex \n"},
      {"analytic solution", solana, {"-solana", "-in", "low.mesh", "-test"}, "  ERROR: low.mesh holds no vertex \n"},
      {"plane extraction", runExtr, {"-extr", "-in", "low.mesh", "-dat", "planes.dat"},
       "  ERROR: low.mesh holds no vertex \n"},
      {"plot over line", runPlotLine, {"-plotline", "-in", "low.mesh", "-p1", "0", "0", "0", "-p2", "1", "1", "1"},
       "  ERROR: low.mesh holds no vertex \n"},
      {"edge normals", normals, {"-normalsveredg", "-in", "low.mesh", "-ref", "1"},
       "  ERROR: low.mesh holds no vertex \n"},
      {"basic read and write", runBasicIO, {"-in", "low.mesh"}, "  ERROR: low.mesh holds no vertex \n"},
      {"count per reference", runCountEntities, {"-countentities", "-in", "low.mesh", "-typ", "Tri"},
       "  ERROR: low.mesh holds no vertex \n"},
  };
  // clang-format on
  for (const ModeRow &row : rows) {
    SCOPED_TRACE(row.what);
    ToolResult r = runTool(row.runner, row.args);
    EXPECT_EQ(r.code, 1) << r.output;
    EXPECT_NE(r.output.find(row.said), std::string::npos) << r.output;
    EXPECT_EQ(files(), fixtures);
  }
}
