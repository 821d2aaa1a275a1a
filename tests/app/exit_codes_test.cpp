// The exit codes of every mode, run as the built executable on small files: an option without its value, the
// mode without its arguments, an unknown option and a run that writes nothing fail with 1 and write no file;
// a run that does its work exits with 0. The window and batch cells need a display (Xvfb in ./test.sh).
#include "run_lumoq4.h"
#include "tools/tool_fixtures.h"

#include "app/mode_table.h"

#include <cstdlib>
#include <filesystem>
#include <set>

namespace {

namespace fs = std::filesystem;

struct ModeRow {
  const char *option;
  // Each a command line after the program name; "@sub " first runs it in the folder sub.
  const char *missingValue, *noArguments, *unknownOption, *nothingWritten, *success;
  int nothingCode = 1; // 0 for a deliberate no-op
};

// clang-format off
const ModeRow kRows[] = {
    {"-in", "-in cube.mesh -state", "-in", "-in cube.mesh -0 -bogus", "-in missing.mesh -0", "-in cube.mesh -0"},
    // Every mesh failed (one missing, one the reader refuses), or only some of them.
    {"-in", nullptr, nullptr, nullptr, "-in missing.mesh gmsh.mesh -0", "-in missing.mesh cube.mesh -0"},
    {"-seq", "-seq -in cube.mesh -nameseq", "-seq", "-seq -in cube.mesh -bogus",
     "-seq -in cube.mesh -nameseq empty.txt", "-seq -in cube.mesh -nameseq states.seq"},
    {"-movie", "-movie -state", "-movie", "-movie -bogus", "@empty -movie", "@movie -movie -state ../v.state"},
    {"-images", "-images list.txt -images", "-images", "-images list.txt -bogus", "-images empty.txt",
     "-images list.txt"},
    // The batch modes whose every mesh failed.
    {"-seq", nullptr, nullptr, nullptr, "-seq -in missing.mesh -nameseq states.seq", nullptr},
    {"-movie", nullptr, nullptr, nullptr, "@lost -movie", nullptr},
    {"-images", nullptr, nullptr, nullptr, "-images lost.txt", nullptr},
    {"-addcorners", "-addcorners -in cube.mesh -out", "-addcorners", "-addcorners -in cube.mesh -bogus",
     "-addcorners -in missing.mesh", "-addcorners -in cube.mesh"},
    {"-addlistcorners", "-addlistcorners -in cube.mesh -idx", "-addlistcorners",
     "-addlistcorners -in cube.mesh -idx 1 -bogus", "-addlistcorners -in missing.mesh -idx 1",
     "-addlistcorners -in cube.mesh -idx 1,2"},
    {"-addedges", "-addedges -in cube.mesh -out", "-addedges", "-addedges -in cube.mesh -Out x",
     "-addedges -in p2.mesh", "-addedges -in cube.mesh"},
    {"-capping", "-capping -in cube.mesh -plane 0 0 1", "-capping", "-capping -in cube.mesh -plane 0 0 1 -0.5 -bogus",
     "-capping -in p2.mesh -plane 0 0 1 -0.5", "-capping -in cube.mesh -plane 0 0 1 -0.5"},
    {"-changeref", "-changeref -in cube.mesh -typ Tet -from 1 -to", "-changeref",
     "-changeref -in cube.mesh -typ Tet -from 1 -to 2 -bogus", "-changeref -in missing.mesh -typ Tet -from 1 -to 2",
     "-changeref -in cube.mesh -typ Tet -from 1 -to 2"},
    {"-checksurf", "-checksurf -in cube.mesh -out", "-checksurf", "-checksurf -in cube.mesh -bogus",
     "-checksurf -in missing.mesh", "-checksurf -in cube.mesh"},
    {"-concatenate", "-concatenate -in cube.mesh cube.mesh -out", "-concatenate",
     "-concatenate -in cube.mesh cube.mesh -bogus", "-concatenate -in missing.mesh missing.mesh",
     "-concatenate -in cube.mesh cube.mesh"},
    {"-concatenatesol", "-concatenatesol -in cube.sol cube.sol -out", "-concatenatesol",
     "-concatenatesol -in cube.sol cube.sol -bogus", "-concatenatesol -in missing.sol missing.sol",
     "-concatenatesol -in cube.sol cube.sol"},
    {"-convert", "-convert -in", "-convert", "-convert -in wing.cgns -bogus", "-convert -in cube.mesh",
     "-convert -in wing.cgns"},
    {"-duplicate", "-duplicate -in cube.mesh -axis 0 0 1 -cent 0 0 0 -angle", "-duplicate",
     "-duplicate -in cube.mesh -axis 0 0 1 -cent 0 0 0 -angle 90 -bogus",
     "-duplicate -in missing.mesh -axis 0 0 1 -cent 0 0 0 -angle 90",
     "-duplicate -in cube.mesh -axis 0 0 1 -cent 0 0 0 -angle 90"},
    {"-extractfields", "-extractfields -in cube.sol -idx", "-extractfields", "-extractfields -in cube.sol -idx 1 -bogus",
     "-extractfields -in missing.sol -idx 1", "-extractfields -in cube.sol -idx 1"},
    {"-extr", "-extr -in cube.mesh -dat", "-extr", "-extr -in cube.mesh -dat planes.dat -bogus",
     "-extr -in p2.mesh -dat planes.dat", "-extr -in cube.mesh -dat planes.dat"},
    {"-mergevertices", "-mergevertices -in cube.mesh -dist", "-mergevertices", "-mergevertices -in cube.mesh -bogus",
     "-mergevertices -in cube.mesh", "-mergevertices -in cube.mesh -dist 2", 0},
    {"-minimesh", "-minimesh -in cube.mesh -typ Tet -num 1 -lvl", "-minimesh",
     "-minimesh -in cube.mesh -typ Tet -num 1 -lvl 1 -bogus", "-minimesh -in missing.mesh -typ Tet -num 1 -lvl 1",
     "-minimesh -in cube.mesh -typ Tet -num 1 -lvl 1"},
    {"-normalsveredg", "-normalsveredg -in square.mesh -ref", "-normalsveredg",
     "-normalsveredg -in square.mesh -ref 1 -bogus", "-normalsveredg -in missing.mesh -ref 1",
     "-normalsveredg -in square.mesh -ref 1"},
    {"-plotline", "-plotline -in cube.mesh -p1 0 0", "-plotline", "-plotline -in cube.mesh -p1 0 0 0 -p2 1 1 1 -bogus",
     "-plotline -in p2.mesh -p1 0.1 0.2 0.3 -p2 0.9 0.8 0.7", "-plotline -in cube.mesh -p1 -0.5 0.2 0.3 -p2 1.5 0.8 0.7"},
    {"-rad", "-rad -in cube.mesh -axis 0 0 1 -cent 0 0 0 -dist", "-rad",
     "-rad -in cube.mesh -axis 0 0 1 -cent 0 0 0 -dist 0.5 -bogus", "-rad -in p2.mesh -axis 0 0 1 -cent 0 0 0 -dist 0.5",
     "-rad -in cube.mesh -axis 0 0 1 -cent 0 0 0 -dist 0.5"},
    {"-rotate", "-rotate -in cube.mesh -axis 0 0 1 -cent 0 0 0 -angle", "-rotate",
     "-rotate -in cube.mesh -axis 0 0 1 -cent 0 0 0 -angle 90 -bogus",
     "-rotate -in missing.mesh -axis 0 0 1 -cent 0 0 0 -angle 90", "-rotate -in cube.mesh -axis 0 0 1 -cent 0 0 0 -angle 90"},
    {"-transform", "-transform -in cube.mesh -sca 2 2", "-transform", "-transform -in cube.mesh -sca 2 2 2 -bogus",
     "-transform -in missing.mesh -sca 2 2 2", "-transform -in cube.mesh -sca 2 2 2"},
    {"-solana", "-solana -in cube.mesh -out", "-solana", "-solana -in cube.mesh -bogus", "-solana -in cube.mesh -out x",
     "-solana -in cube.mesh -test"},
    // Plot over line with nothing to sample: P1 = P2, a segment that misses the mesh, one that ends inside the
    // element it starts in; a flat mesh of triangles stored with three coordinates is sampled.
    {"-plotline", nullptr, nullptr, nullptr, "-plotline -in cube.mesh -p1 0.5 0.5 0.5 -p2 0.5 0.5 0.5", nullptr},
    {"-plotline", nullptr, nullptr, nullptr, "-plotline -in cube.mesh -p1 2 2 2 -p2 3 3 3", nullptr},
    {"-plotline", nullptr, nullptr, nullptr, "-plotline -in cube.mesh -p1 0.5 0.4 0.3 -p2 0.5 0.41 0.31",
     "-plotline -in flat.mesh -p1 -1 0.5 0 -p2 2 0.5 0"},
};
// clang-format on

bool needsDisplay(const std::string &option) {
  return option == "-in" || option == "-seq" || option == "-movie" || option == "-images";
}

std::set<std::string> filesUnder(const fs::path &dir) {
  std::set<std::string> names;
  for (const auto &entry : fs::recursive_directory_iterator(dir)) names.insert(entry.path().string());
  return names;
}

class ExitCodes : public testing::Test {
protected:
  void SetUp() override {
    char pattern[] = "/tmp/lum_exit_codes_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
    const std::vector<Point> v = cubeVertices();
    writeMeshText(file("cube.mesh"), v, cubeTets(v), {{1, 2, 3, 1}, {1, 3, 4, 1}});
    writeSolText(file("cube.sol"), v);
    writeMeshText(file("wing.cgns.mesh"), v, cubeTets(v));
    writeSquareText(file("square.mesh"));
    // The unit square's two triangles stored with three coordinates, as Gmsh writes them.
    writeMeshText(file("flat.mesh"), {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, {},
                  {{1, 2, 3, 1}, {1, 3, 4, 1}});
    // Curved elements only: two P2 triangles and no element of degree 1.
    std::ofstream(file("p2.mesh")) << "MeshVersionFormatted 2\nDimension 3\nVertices\n9\n"
                                      "0 0 0 0\n1 0 0 0\n1 1 0 0\n0 1 0 0\n0.5 0 0 0\n0.5 0.5 0 0\n"
                                      "0 0.5 0 0\n1 0.5 0 0\n0.5 1 0 0\n"
                                      "TrianglesP2\n2\n1 2 3 5 8 6 1\n1 3 4 6 9 7 1\nEnd\n";
    // Cubic edges under the linear keyword, as Gmsh writes them: refused by the reader.
    std::ofstream(file("gmsh.mesh"))
        << "MeshVersionFormatted 2\nDimension 3\nVertices\n4\n"
           "0 0 0 1\n1 0 0 1\n0.33 0 0 1\n0.67 0 0 1\nEdges\n1\n1 2 3 4 1\nEnd\n";
    std::ofstream(file("planes.dat")) << "CutPlaneEquation 1 1 0 0 -0.5\nReference 1 1 1\n";
    std::ofstream(file("v.state")) << "End\n";
    std::ofstream(file("empty.txt")) << "\n";
    std::ofstream(file("states.seq")) << "v.state seq.png\n";
    std::ofstream(file("list.txt")) << "cube.mesh cube.sol v.state list.png\n";
    std::ofstream(file("lost.txt")) << "missing.mesh missing.sol v.state lost.png\n";
    fs::create_directories(file("movie"));
    fs::create_directories(file("empty"));
    fs::create_directories(file("lost"));
    std::ofstream(file("lost/lumoq.movie")) << "../missing.mesh ../missing.sol lost.png\n";
    std::ofstream(file("movie/lumoq.movie")) << "../cube.mesh ../cube.sol movie.png\n";
    std::ofstream(file("empty/lumoq.movie")) << "\n";
    if (std::getenv("DISPLAY")) {
      char config[] = "/tmp/lum_config_XXXXXX";
      ASSERT_NE(mkdtemp(config), nullptr);
      config_ = config;
    }
  }
  void TearDown() override {
    fs::remove_all(dir_);
    if (!config_.empty()) fs::remove_all(config_);
  }
  std::string file(const std::string &name) const { return (dir_ / name).string(); }

  // Runs one cell; checks its exit code and whether it wrote a file, then removes what it wrote.
  void check(const ModeRow &row, const char *cell, const char *what, int code, bool writes) {
    if (!cell) return;
    std::string args = cell, sub = ".";
    if (args[0] == '@') {
      sub = args.substr(1, args.find(' ') - 1);
      args = args.substr(args.find(' ') + 1);
    }
    SCOPED_TRACE(std::string(what) + ": lumoq4 " + args);
    const bool display = std::getenv("DISPLAY") != nullptr;
    if (needsDisplay(row.option) && !display && (code == 0 || writes || std::string(what) == "nothing"))
      return;
    const std::string env =
        display ? "LIBGL_ALWAYS_SOFTWARE=1 XDG_CONFIG_HOME='" + config_ + "'" : "-u DISPLAY";
    const std::set<std::string> before = filesUnder(dir_);
    const Lumoq4Run run = runLumoq4(args, env, (dir_ / sub).string());
    EXPECT_EQ(run.exitCode, code) << run.out;
    const std::set<std::string> after = filesUnder(dir_);
    std::vector<std::string> written;
    for (const std::string &name : after)
      if (!before.count(name)) written.push_back(name);
    EXPECT_EQ(!written.empty(), writes) << testing::PrintToString(written) << run.out;
    for (const std::string &name : written) fs::remove(name);
  }

  fs::path dir_;
  std::string config_;
};

TEST_F(ExitCodes, EveryModeFailsOnUserErrorsAndSucceedsOnItsWork) {
  // Every mode of the table has its row.
  std::set<std::string> covered;
  for (const ModeRow &row : kRows) covered.insert(row.option);
  for (const LumMode &mode : lumModes()) EXPECT_TRUE(covered.count(mode.option)) << mode.option;

  for (const ModeRow &row : kRows) {
    SCOPED_TRACE(row.option);
    check(row, row.missingValue, "missing value", 1, false);
    check(row, row.noArguments, "no arguments", 1, false);
    check(row, row.unknownOption, "unknown option", 1, false);
    check(row, row.nothingWritten, "nothing", row.nothingCode, false);
    // The window start-up writes nothing: it sets up its window and exits.
    check(row, row.success, "success", 0, std::string(row.option) != "-in");
  }
}

} // namespace
