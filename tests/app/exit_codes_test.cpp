// The exit codes of every mode, run as the built executable on small files: an option without its value, the
// mode without its arguments, an unknown option and a run that writes nothing fail with 1 and write no file;
// a run that does its work exits with 0. The window and batch cells need a display (Xvfb in ./test.sh).
#include "run_lumoq4.h"
#include "running_lumoq4.h"
#include "tools/tool_fixtures.h"

#include "app/mode_table.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <thread>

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

// When no mesh of "-in" can be shown, "-0" has nothing to set up and fails with 1; without it the windows
// stay open and the event loop runs, so that File > Open can bring a mesh: the windows answer the close
// request and the run ends with 0.
struct NothingShownRow {
  const char *meshes;
  std::vector<std::string> titles;
};

// clang-format off
const NothingShownRow kNothingShown[] = {
    {"missing.mesh", {"[1] missing.mesh"}},
    {"gmsh.mesh", {"[1] gmsh.mesh"}},             // refused by the reader
    {"novertex.mesh", {"[1] novertex.mesh"}},     // read, but without a vertex
    {"missing.mesh novertex.mesh", {"[1] missing.mesh", "[2] novertex.mesh"}},
};
// clang-format on

TEST_F(ExitCodes, WindowsStayOpenWhenNoMeshCanBeShown) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
  std::ofstream(file("novertex.mesh")) << "MeshVersionFormatted 2\nDimension 3\nTriangles\n0\nEnd\n";
  const std::string env = "LIBGL_ALWAYS_SOFTWARE=1 XDG_CONFIG_HOME='" + config_ + "'";
  DisplayWindows display;
  ASSERT_TRUE(display.connected());
  for (const NothingShownRow &row : kNothingShown) {
    SCOPED_TRACE(row.meshes);
    const std::string args = std::string("-in ") + row.meshes;
    const Lumoq4Run zero = runLumoq4(args + " -0", env, dir_.string());
    EXPECT_EQ(zero.exitCode, 1) << zero.out;
    EXPECT_NE(zero.out.find("  ERROR: no mesh to show \n"), std::string::npos) << zero.out;

    RunningLumoq4 run(args, env, dir_.string());
    ASSERT_TRUE(
        run.waitForOutput("  No mesh to show: please use File > Open to open a mesh / solution \n", 120))
        << run.out();
    std::vector<std::string> titles, expected = row.titles;
    std::sort(expected.begin(), expected.end());
    for (int wait = 0; wait < 600 && titles != expected; wait++) {
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
      titles = display.titlesOf(run.pid());
      std::sort(titles.begin(), titles.end());
    }
    EXPECT_EQ(titles, expected);
    EXPECT_TRUE(run.running());
    EXPECT_EQ(display.closeWindowsOf(run.pid()), static_cast<int>(expected.size()));
    EXPECT_EQ(run.finish(120), 0) << run.out();
  }
}

// ---- What the command-line tools refuse, and the files a run leaves ----
// Each row runs one tool in a fresh folder of small fixtures: its exit code, a message it prints, and the
// exact files it adds. A failed run adds nothing and changes no fixture: a tool's outputs appear together or
// not at all (a folder in place of one output makes that write fail).

struct ToolOutputRow {
  const char *what;
  std::string args;
  int code;
  std::string said;
  std::vector<std::string> added;        // files the run adds beside the fixtures
  std::vector<std::string> folders = {}; // made before the run, in place of an output
  std::string planes = "";               // text of an extra plane file, "<name>:<text>"
  // Links made before the run, in order: "<name>><target>" a symbolic link, "<name>=<file>" a hard link.
  std::vector<std::string> links = {};
  std::vector<std::string> replaced = {}; // files of the fixtures that the run writes over
  std::string shell = "";                 // run by the shell before the program ("ulimit -f 0 && ")
};

class ToolOutputs : public testing::Test {
protected:
  void SetUp() override {
    char pattern[] = "/tmp/lum_tool_outputs_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
  }
  void TearDown() override { fs::remove_all(dir_); }

  // Every entry: a file's content, "/" for a folder, "-> <target>" for a symbolic link.
  static std::map<std::string, std::string> contents(const fs::path &dir) {
    std::map<std::string, std::string> files;
    for (const auto &entry : fs::recursive_directory_iterator(dir))
      files[entry.path().lexically_relative(dir).string()] =
          entry.is_symlink()        ? "-> " + fs::read_symlink(entry.path()).string()
          : entry.is_regular_file() ? readText(entry.path())
                                    : "/";
    return files;
  }

  void check(const ToolOutputRow &row) {
    SCOPED_TRACE(std::string(row.what) + ": lumoq4 " + row.args);
    const fs::path dir = dir_ / std::to_string(runs_++);
    fs::create_directories(dir);
    writeToolRunInputs(dir);
    for (const std::string &folder : row.folders) fs::create_directories(dir / folder);
    if (!row.planes.empty()) {
      const size_t colon = row.planes.find(':');
      std::ofstream(dir / row.planes.substr(0, colon)) << row.planes.substr(colon + 1);
    }
    for (const std::string &link : row.links) {
      const size_t at = link.find_first_of(">=");
      const std::string name = link.substr(0, at), target = link.substr(at + 1);
      if (link[at] == '>')
        fs::create_symlink(target, dir / name);
      else
        fs::create_hard_link(dir / target, dir / name);
    }
    const std::map<std::string, std::string> before = contents(dir);
    const Lumoq4Run run = runLumoq4(row.args, "-u DISPLAY", dir.string(), row.shell);
    EXPECT_EQ(run.exitCode, row.code) << run.out;
    EXPECT_NE(run.out.find(row.said), std::string::npos) << row.said << "\n" << run.out;
    std::map<std::string, std::string> after = contents(dir);
    std::vector<std::string> added;
    for (const auto &[name, text] : after)
      if (!before.count(name)) added.push_back(name);
    EXPECT_EQ(added, row.added) << run.out;
    for (const auto &[name, text] : before) {
      if (std::count(row.replaced.begin(), row.replaced.end(), name))
        EXPECT_NE(after[name], text) << name << " not written";
      else
        EXPECT_EQ(after[name], text) << name << " changed";
    }
  }

  fs::path dir_;
  int runs_ = 0;
};

TEST_F(ToolOutputs, RefusedRunsWriteNothingAndFinishedRunsWriteEveryOutput) {
  const std::string notFinite = " gives coordinates that are not finite: nothing written \n";
  const std::string triangle =
      "wing.mesh:MeshVersionFormatted 2\nDimension 2\nVertices\n3\n0 0 0\n1 0 0\n0 1 0\n"
      "Triangles\n1\n1 2 3 0\nEnd\n";
  auto solutionRefused = [&](const std::string &name) {
    return " lum_WriteSolution failed error   2 : Cannot open solution file " + name +
           ": not a regular file\n";
  };
  // clang-format off
  const ToolOutputRow rows[] = {
      // Outputs that name an input.
      {"-extr whose table is its own plane file", "-extr -in cube.mesh -dat sol_0.dat", 1,
       "  ERROR: the output sol_0.dat would overwrite the input sol_0.dat \n", {}, {},
       "sol_0.dat:CutPlaneEquation 1 1 0 0 -0.5\nReference 1 1 1\n"},
      {"-extr whose table is a link to its solution", "-extr -in cube.mesh -dat planes.dat -out cut", 1,
       "  ERROR: the output cut_0.dat would overwrite the input cube.sol \n", {}, {}, "", {"cut_0.dat>cube.sol"}},
      // Plane files that give no plane.
      {"-extr with a folder as plane file", "-extr -in cube.mesh -dat folder", 1,
       "  ## ERROR: folder is a directory", {}, {"folder"}},
      {"-extr with a plane file of no keyword", "-extr -in cube.mesh -dat junk.dat", 1,
       "  ERROR: no cut plane could be read from junk.dat: nothing written \n", {}, {},
       "junk.dat:some words and 1 2 3\n"},
      {"-extr with plane and reference counts that disagree", "-extr -in cube.mesh -dat two.dat", 1,
       "ERROR: the number of cut plane is different in the definition in the references \n", {}, {},
       "two.dat:CutPlaneEquation 2 1 0 0 -0.5 0 1 0 -0.5\nReference 1 1 1\n"},
      {"-extr whose planes all fail to read", "-extr -in cube.mesh -dat bad.dat", 1,
       "  ERROR: no cut plane could be read from bad.dat: nothing written \n", {}, {},
       "bad.dat:CutPlaneEquation 1 1 0 x -0.5\nReference 1 1 1\n"},
      {"-extr writes its table and its edge mesh", "-extr -in cube.mesh -dat planes.dat", 0,
       "  Writing mesh of edges: edges.mesh\n", {"edges.mesh", "sol_0.dat"}},
      {"-extr whose edge mesh cannot be written leaves no table", "-extr -in cube.mesh -dat planes.dat", 1,
       "Error opening file! edges.mesh: not a regular file\n", {}, {"edges.mesh"}},
      // Values refused before anything is read.
      {"-normalsveredg with a reference list that is no list", "-normalsveredg -in square.mesh -ref abc", 1,
       "  ERROR: invalid value abc for -ref \n", {}},
      {"-rad with a negative distance", "-rad -in cube.mesh -axis 0 0 1 -cent 0 0 0 -dist -1", 1,
       "  ERROR: -dist -1 is negative: the distance to the axis is 0 or more \n", {}},
      {"-concatenatesol with one file before -out", "-concatenatesol -in cube.sol -out c", 1,
       "Argument missing, please check your command \n", {}},
      {"-out naming a folder", "-transform -in cube.mesh -out sub/", 1, "  ERROR: -out sub/ names no file \n",
       {}, {"sub"}},
      {"-out naming the current folder", "-addcorners -in cube.mesh -out .", 1,
       "  ERROR: -out . names no file \n", {}},
      {"-out that is an extension alone", "-checksurf -in cube.mesh -out .mesh", 1,
       "  ERROR: -out .mesh names no file \n", {}},
      {"-out naming a folder for plane tables", "-extr -in cube.mesh -dat planes.dat -out sub/", 1,
       "  ERROR: -out sub/ names no file \n", {}, {"sub"}},
      // Sections that cut nothing.
      {"-capping with a plane that misses the mesh", "-capping -in cube.mesh -plane 0 0 1 -5", 1,
       "  ERROR: the plane cuts no volume element: nothing written \n", {}},
      {"-capping with a plane whose distances overflow", "-capping -in cube.mesh -plane 1e308 1e308 1e308 -1.5e308",
       1, "  ERROR: the section has coordinates that are not finite: nothing written \n", {}},
      {"-rad with a cylinder that misses the mesh", "-rad -in cube.mesh -axis 0 0 1 -cent 5 5 0 -dist 1", 1,
       "  ERROR: the cylinder cuts no volume element: nothing written \n", {}},
      // Coordinates that would overflow, named by the step that overflows.
      {"-transform scaling beyond the largest double", "-transform -in cube.mesh -sca 10 10 10 -sca 1e308 1 1",
       1, "  ERROR: -sca 1e308 1 1" + notFinite, {}},
      {"-transform scaling what a translation made huge", "-transform -in cube.mesh -tra 1.7e308 0 0 -sca 2 1 1",
       1, "  ERROR: -sca 2 1 1" + notFinite, {}},
      {"-transform translating beyond the largest double",
       "-transform -in cube.mesh -tra 0 0 -1.797e308 -tra 0 0 -1e308", 1, "  ERROR: -tra 0 0 -1e308" + notFinite,
       {}},
      {"-transform to huge but finite coordinates", "-transform -in cube.mesh -sca 1e300 1 1 -out big", 0,
       "  %% Mesh written in big.meshb\n", {"big.meshb"}},
      {"-rotate about a centre far away", "-rotate -in cube.mesh -axis 0 0 1 -cent 1.7e308 0 0 -angle 180", 1,
       "  ERROR: the rotation about -cent 1.7e308 0 0" + notFinite, {}},
      {"-duplicate about a centre far away", "-duplicate -in cube.mesh -axis 0 0 1 -cent 1.7e308 0 0 -angle 90 180",
       1, "  ERROR: the rotation about -cent 1.7e308 0 0" + notFinite, {}},
      // Every output or none: a folder in place of the last one takes the others with it.
      {"-duplicate", "-duplicate -in cube.mesh -axis 0 0 1 -cent 0 0 0 -angle 90", 1,
       solutionRefused("cube.merge.solb"), {}, {"cube.merge.solb"}},
      {"-concatenate", "-concatenate -in cube.mesh cube.mesh", 1, solutionRefused("cube.merge.solb"), {},
       {"cube.merge.solb"}},
      {"-capping", "-capping -in cube.mesh -plane 0 0 1 -0.5", 1, solutionRefused("cube.capping.solb"), {},
       {"cube.capping.solb"}},
      {"-checksurf", "-checksurf -in cube.mesh", 1, solutionRefused("cube.surfOK.solb"), {},
       {"cube.surfOK.solb"}},
      {"-convert", "-convert -in wing.cgns", 1, solutionRefused("wing.solb"), {}, {"wing.solb"}},
      {"-convert -checksurf", "-convert -in wing.cgns -checksurf", 1, solutionRefused("wing.solb"), {},
       {"wing.solb"}},
      // Each input of -convert on its own: one that fails writes nothing of its own and is named, the others
      // are written, and the run fails.
      {"-convert of two files of which one cannot be read", "-convert -in wing.cgns missing.cgns", 1,
       "  ERROR: 1 of 2 inputs could not be converted: missing.cgns \n", {"wing.meshb", "wing.solb"}},
      {"-convert with an unreadable middle input", "-convert -in wing.cgns bad.cgns tail.cgns", 1,
       "  ERROR: 1 of 3 inputs could not be converted: bad.cgns \n", {"tail.meshb", "wing.meshb", "wing.solb"},
       {}, "bad.cgns.mesh:not a mesh\n", {"tail.cgns.mesh>cube.mesh"}},
      {"-convert of an input whose solution is refused", "-convert -in wing.cgns", 1,
       "  ERROR: 1 of 1 inputs could not be converted: wing.cgns \n", {}, {},
       "wing.cgns.sol:MeshVersionFormatted 2\nDimension 3\nSolAtVertices\n8\n1 1\n1\nEnd\n"},
      {"-convert -checksurf of an input whose solution is refused", "-convert -in wing.cgns -checksurf", 1,
       "  ERROR: 1 of 1 inputs could not be converted: wing.cgns \n", {}, {}, "wing.cgns.sol:SolAtVertices 8\n"},
      {"-convert of an input without a solution file writes its mesh alone", "-convert -in tail.cgns", 0,
       "  %% Mesh written in tail.meshb\n", {"tail.meshb"}, {}, "", {"tail.cgns.mesh>cube.mesh"}},
      // Every argument that is no input is named with the reason, and the inputs are converted.
      {"-convert with an argument of another extension", "-convert -in wing.cgns foo.mesh", 0,
       "  %% WARNING: foo.mesh is not read: the inputs of -convert are named xxx.cgns \n",
       {"wing.meshb", "wing.solb"}},
      {"-convert with an input's name in capitals", "-convert -in WING.CGNS wing.cgns", 0,
       "  %% WARNING: WING.CGNS is not read: the inputs of -convert are named xxx.cgns, in lower case \n",
       {"wing.meshb", "wing.solb"}},
      {"-convert with an argument that begins with a dash", "-convert -in wing.cgns -5.cgns", 0,
       "  %% WARNING: -5.cgns is not read: it begins with '-' and is no option of -convert \n",
       {"wing.meshb", "wing.solb"}},
      // An argument that would not show on one line as itself is named quoted.
      {"-convert with an empty argument, a blank one and one holding a line end",
       "-convert -in wing.cgns '' ' ' 'foo\nbar'", 0,
       "  %% WARNING: \"\" is not read: the inputs of -convert are named xxx.cgns \n"
       "  %% WARNING: \" \" is not read: the inputs of -convert are named xxx.cgns \n"
       "  %% WARNING: \"foo\\nbar\" is not read: the inputs of -convert are named xxx.cgns \n",
       {"wing.meshb", "wing.solb"}},
      {"-convert of an input whose name holds a line end", "-convert -in 'a\nb.cgns'", 1,
       "  ERROR: 1 of 1 inputs could not be converted: \"a\\nb.cgns\" \n", {}},
      {"-convert with no input, an argument named", "-convert -in foo.mesh -ascii", 1,
       "  %% WARNING: foo.mesh is not read: the inputs of -convert are named xxx.cgns \n"
       "  ERROR: no input named xxx.cgns: nothing converted \n", {}},
      // An input named again is converted once.
      {"-convert of one input named twice", "-convert -in wing.cgns wing.cgns", 0,
       "  wing.cgns is named twice: converted once \n", {"wing.meshb", "wing.solb"}},
      {"-convert of one input named again from its folder", "-convert -in wing.cgns ./wing.cgns", 0,
       "  ./wing.cgns names the input wing.cgns again: converted once \n", {"wing.meshb", "wing.solb"}},
      {"-convert of one input named again through a folder and back", "-convert -in sub/../wing.cgns wing.cgns",
       0, "  wing.cgns names the input sub/../wing.cgns again: converted once \n", {"wing.meshb", "wing.solb"},
       {"sub"}},
      {"-convert of one input named again through a folder link", "-convert -in wing.cgns here/wing.cgns", 0,
       "  here/wing.cgns names the input wing.cgns again: converted once \n", {"wing.meshb", "wing.solb"}, {}, "",
       {"here>."}},
      // Outputs are renamed into place: a file that is also a hard link of an input keeps the input whole.
      {"-convert whose output is a hard link of a later input", "-convert -in wing.cgns tail.cgns", 0,
       "  %% Mesh written in tail.meshb\n", {"tail.meshb", "wing.solb"}, {}, "",
       {"tail.cgns.mesh=cube.mesh", "wing.meshb=tail.cgns.mesh"}, {"wing.meshb"}},
      {"-convert whose two outputs are hard links of one file", "-convert -in wing.cgns tail.cgns", 0,
       "  %% Mesh written in tail.meshb\n", {"wing.solb"}, {}, "",
       {"tail.cgns.mesh>cube.mesh", "wing.meshb=planes.dat", "tail.meshb=planes.dat"}, {"tail.meshb", "wing.meshb"}},
      // A tool's output that is a hard link of its input replaces that link alone; the input keeps its file.
      // Its input's own name stays refused, whatever other names the file has.
      {"-transform whose -out is a hard link of its input", "-transform -in cube.mesh -sca 2 2 2 -out copy.mesh -ascii",
       0, "  %% Mesh written in copy.mesh\n", {}, {}, "", {"copy.mesh=cube.mesh"}, {"copy.mesh"}},
      {"-transform whose -out is its input, which has a hard link", "-transform -in cube.mesh -out cube.mesh -ascii",
       1, "  ERROR: the output cube.mesh would overwrite the input cube.mesh \n", {}, {}, "",
       {"copy.mesh=cube.mesh"}},
      // Inputs that collide are refused before anything is written; the others are converted.
      {"-convert of two inputs with one output", "-convert -in wing.cgns wing.cgns2", 1,
       "  ERROR: the inputs wing.cgns and wing.cgns2 both write wing.meshb \n", {}, {}, "",
       {"wing.cgns2.mesh>square.mesh"}},
      {"-convert whose output is a later input through a link", "-convert -in wing.cgns x.cgns -ascii", 1,
       "  ERROR: the output wing.mesh would overwrite the input x.cgns.mesh \n", {}, {}, triangle,
       {"x.cgns.mesh>wing.mesh"}},
      {"-convert of two inputs with one output beside a third", "-convert -in wing.cgns wing.cgns2 tail.cgns", 1,
       "  ERROR: 2 of 3 inputs could not be converted: wing.cgns wing.cgns2 \n", {"tail.meshb"}, {}, "",
       {"wing.cgns2.mesh>square.mesh", "tail.cgns.mesh>cube.mesh"}},
      {"-convert whose output is another input beside a third", "-convert -in tail.cgns wing.cgns x.cgns -ascii", 1,
       "  ERROR: 2 of 3 inputs could not be converted: wing.cgns x.cgns \n", {"tail.mesh"}, {}, triangle,
       {"x.cgns.mesh>wing.mesh", "tail.cgns.mesh>cube.mesh"}},
      {"-convert of a file with its solution", "-convert -in wing.cgns", 0,
       "  %% Solution written in wing.solb\n", {"wing.meshb", "wing.solb"}},
      // A keyword of entities in several sections is read whole; the keywords with lines that the output
      // will not hold are named.
      {"-convert of a mesh whose triangles are in three sections", "-convert -in split.cgns", 0,
       "  Number Of Edges                            2 \n  Number Of Triangles                        3 \n",
       {"split.meshb"}, {},
       "split.cgns.mesh:MeshVersionFormatted 2\nDimension 3\nVertices\n5\n0 0 0 0\n1 0 0 0\n1 1 0 0\n0 1 0 0\n"
       "0.5 0.5 1 0\nEdges\n1\n1 2 7\nTriangles\n1\n1 2 5 1\nTriangles\n1\n2 3 5 2\nEdges\n1\n3 4 8\n"
       "Triangles\n1\n3 4 5 3\nEnd\n"},
      {"-convert of a remeshed mesh with required vertices and tangents", "-convert -in remeshed.cgns", 0,
       "  %% RequiredVertices: 2 lines not kept\n  %% Tangents: 1 line not kept\n"
       "  %% TangentAtVertices: 1 line not kept\n",
       {"remeshed.meshb"}, {},
       "remeshed.cgns.mesh:MeshVersionFormatted 2\nDimension 3\nVertices\n4\n0 0 0 1\n1 0 0 1\n0 1 0 1\n"
       "0 0 1 1\nTetrahedra\n1\n1 2 3 4 1\nEdges\n1\n1 2 5\nRidges\n1\n1\nRequiredVertices\n2\n1\n2\n"
       "Tangents\n1\n1 0 0\nTangentAtVertices\n1\n1 1\nEnd\n"},
      {"-convert of a 2-D mesh with its sub-domains", "-convert -in planar.cgns -ascii", 0,
       "  %% SubDomainFromGeom: 1 line not kept\n", {"planar.mesh"}, {},
       "planar.cgns.mesh:MeshVersionFormatted 1\nDimension 2\nVertices\n3\n0 0 1\n1 0 1\n0 1 1\n"
       "Triangles\n1\n1 2 3 4\nSubDomainFromGeom\n1\n3 1 4\nEnd\n"},
      {"-normalsveredg", "-normalsveredg -in square.mesh -ref 1", 1,
       "Error opening file! normals.mesh: not a regular file\n", {},
       {"normals.mesh"}},
      // Runs that find nothing to write say why and fail; planes that find nothing beside others that do
      // leave the tables written.
      {"-extr whose plane cuts none of its references", "-extr -in cube.mesh -dat none.dat", 1,
       "  ERROR: no plane cuts a triangle of its references: nothing written \n", {}, {},
       "none.dat:CutPlaneEquation 1 1 0 0 -0.5\nReference 1 1 77\n"},
      {"-extr whose second plane misses the mesh", "-extr -in cube.mesh -dat two.dat", 0,
       "No point found for plane 1 \n", {"edges.mesh", "sol_0.dat"}, {},
       "two.dat:CutPlaneEquation 2 1 0 0 -0.5 1 0 0 -5\nReference 2 1 1 1 1\n"},
      {"-normalsveredg of a reference no edge has", "-normalsveredg -in square.mesh -ref 77", 1,
       "  ERROR: no edge has the references asked: nothing written \n", {}},
      {"-normalsveredg whose normals cancel at every vertex", "-normalsveredg -in pin.mesh -ref 5", 1,
       "  ERROR: the normals cancel at every vertex: nothing written \n", {}, {},
       "pin.mesh:MeshVersionFormatted 2\nDimension 2\nVertices\n2\n0 0 0\n1 0 0\nEdges\n2\n1 2 5\n2 1 5\nEnd\n"},
      // A mesh that holds no vertex (its keywords in lower case are not found) is refused.
      {"-transform of a mesh without vertex", "-transform -in low.mesh -sca 2 2 2", 1,
       "  ERROR: low.mesh holds no vertex \n", {}, {},
       "low.mesh:MeshVersionFormatted 2\nDimension 3\nvertices\n1\n0 0 0 1\nEnd\n"},
      // A file of no keyword at all is no mesh; one of old Mac text (lone CR line ends) reads as any other;
      // a real where an integer is expected refuses the file, naming the record.
      {"-transform of a file that holds no keyword", "-transform -in bare.mesh -sca 2 2 2", 1,
       " lum_OpenMesh failed error   2 : Error while reading mesh file bare.mesh: it holds no keyword\n", {}, {},
       "bare.mesh:MeshVersionFormatted 2\nDimension 3\n"},
      {"-transform of a mesh of lone CR line ends", "-transform -in mac.mesh -sca 2 2 2 -out big", 0,
       "  %% Mesh written in big.meshb\n", {"big.meshb"}, {},
       "mac.mesh:MeshVersionFormatted 2\rDimension 3\rVertices\r4\r0 0 0 1\r1 0 0 1\r0 1 0 1\r0 0 1 1\r"
       "Tetrahedra\r1\r1 2 3 4 1\rEnd\r"},
      {"-transform of a mesh with a real as a reference", "-transform -in glued.mesh -sca 2 2 2", 1,
       " lum_OpenMesh failed error   2 : Error while reading Vertices in mesh file glued.mesh: record 2 holds "
       "\"7.25\", a real number where an integer is expected\n", {}, {},
       "glued.mesh:MeshVersionFormatted 2\nDimension 3\nVertices\n4\n0 0 0 1\n1 0 0\n7.25 1 0 1\n0 0 1 1\n"
       "Tetrahedra\n1\n1 2 3 4 1\nEnd\n"},
      {"-normalsveredg writes both files", "-normalsveredg -in square.mesh -ref 1", 0,
       "  Writing mesh of normals from vertices of edges: normals.mesh\n",
       {"normals.mesh", "normals_vertices_edges.dat"}},
      // An output that is a symbolic link is written where the link leads, the link kept, also when the file
      // it names is not made yet; a link that leads to no file that can be made is refused before any work.
      {"-transform whose output links to a file not made yet", "-transform -in cube.mesh -sca 2 2 2 -out out.meshb",
       0, "  %% Mesh written in out.meshb\n", {"real.meshb"}, {}, "", {"out.meshb>real.meshb"}},
      {"-extr whose table links into another folder", "-extr -in cube.mesh -dat planes.dat", 0,
       "  Writing mesh of edges: edges.mesh\n", {"edges.mesh", "tables/sol_0.dat"}, {"tables"}, "",
       {"sol_0.dat>tables/sol_0.dat"}},
      {"-duplicate whose solution is a link to itself", "-duplicate -in cube.mesh -axis 0 0 1 -cent 0 0 0 -angle 90",
       1, "  ERROR: the output cube.merge.solb could not be written: Too many levels of symbolic links \n", {}, {},
       "", {"cube.merge.solb>cube.merge.solb"}},
      {"-plotline whose edge mesh links into a missing folder", "-plotline -in square.mesh -p1 0 .5 0 -p2 1 .5 0", 1,
       "  ERROR: the output edges.mesh could not be written: No such file or directory \n", {}, {}, "",
       {"edges.mesh>gone/edges.mesh"}},
      // A file that cannot be made is named with the system's reason.
      {"-transform into a missing folder", "-transform -in cube.mesh -sca 2 2 2 -out gone/x", 1,
       " lum_WriteMeshLibRmfio failed error   2 : Cannot open mesh file gone/x.meshb: No such file or directory\n",
       {}},
      {"-plotline into a missing folder", "-plotline -in cube.mesh -p1 -0.5 0.2 0.3 -p2 1.5 0.8 0.7 -out gone/line",
       1, "Error opening file! gone/line.dat: No such file or directory\n", {}},
  };
  // clang-format on
  for (const ToolOutputRow &row : rows) check(row);
}

// Past a file-size limit every tool that writes fails, naming the file and the system's reason, and leaves
// every file as it was.
TEST_F(ToolOutputs, AFileSizeLimitIsNamedByEveryToolThatWrites) {
  const std::string limit = "ulimit -f 0 && ", tooLarge = std::string(": ") + strerror(EFBIG);
  auto mesh = [&](const std::string &name) {
    return " lum_WriteMeshLibRmfio failed error   2 : Error while writing Vertices in mesh file " + name +
           tooLarge + "\n";
  };
  auto solution = [&](const std::string &name) {
    return " lum_WriteSolution failed error   2 : Error while writing SolAtVertices in solution file " +
           name + tooLarge + "\n";
  };
  auto table = [&](const std::string &name) { return "Error opening file! " + name + tooLarge + "\n"; };
  // clang-format off
  const ToolOutputRow rows[] = {
      {"-addcorners", "-addcorners -in cube.mesh", 1, mesh("cube.c.meshb"), {}, {}, "", {}, {}, limit},
      {"-addlistcorners", "-addlistcorners -in cube.mesh -idx 1,2", 1, mesh("cube.c.meshb"), {}, {}, "", {}, {}, limit},
      {"-addedges", "-addedges -in cube.mesh", 1, mesh("cube.e.meshb"), {}, {}, "", {}, {}, limit},
      {"-capping", "-capping -in cube.mesh -plane 0 0 1 -0.5", 1, mesh("cube.capping.meshb"), {}, {}, "", {}, {}, limit},
      {"-changeref", "-changeref -in cube.mesh -typ Tet -from 1 -to 2", 1, mesh("cube.r.meshb"), {}, {}, "", {}, {},
       limit},
      {"-checksurf", "-checksurf -in cube.mesh", 1, mesh("cube.surfOK.meshb"), {}, {}, "", {}, {}, limit},
      {"-concatenate", "-concatenate -in cube.mesh cube.mesh", 1, mesh("cube.merge.meshb"), {}, {}, "", {}, {}, limit},
      {"-concatenatesol", "-concatenatesol -in cube.sol cube.sol", 1, solution("cube.merge.solb"), {}, {}, "", {}, {},
       limit},
      {"-convert", "-convert -in wing.cgns", 1, mesh("wing.meshb"), {}, {}, "", {}, {}, limit},
      {"-duplicate", "-duplicate -in cube.mesh -axis 0 0 1 -cent 0 0 0 -angle 90", 1, mesh("cube.merge.meshb"), {},
       {}, "", {}, {}, limit},
      {"-extractfields", "-extractfields -in cube.sol -idx 1", 1, solution("cube.o.solb"), {}, {}, "", {}, {}, limit},
      {"-extr", "-extr -in cube.mesh -dat planes.dat", 1, table("sol_0.dat"), {}, {}, "", {}, {}, limit},
      {"-mergevertices", "-mergevertices -in cube.mesh -dist 2", 1, mesh("cube.merge.meshb"), {}, {}, "", {}, {}, limit},
      {"-minimesh", "-minimesh -in cube.mesh -typ Tet -num 1 -lvl 1", 1, mesh("cube.o.meshb"), {}, {}, "", {}, {},
       limit},
      {"-normalsveredg", "-normalsveredg -in square.mesh -ref 1", 1, table("normals_vertices_edges.dat"), {}, {},
       "", {}, {}, limit},
      {"-plotline", "-plotline -in cube.mesh -p1 -0.5 0.2 0.3 -p2 1.5 0.8 0.7", 1, table("cube.dat"), {}, {}, "",
       {}, {}, limit},
      {"-rad", "-rad -in cube.mesh -axis 0 0 1 -cent 0 0 0 -dist 0.5", 1, mesh("cube.rad.meshb"), {}, {}, "", {}, {},
       limit},
      {"-rotate", "-rotate -in cube.mesh -axis 0 0 1 -cent 0 0 0 -angle 90", 1, mesh("cube.merge.meshb"), {}, {},
       "", {}, {}, limit},
      {"-transform", "-transform -in cube.mesh -sca 2 2 2", 1, mesh("cube.o.meshb"), {}, {}, "", {}, {}, limit},
      {"-solana", "-solana -in cube.mesh -test", 1, "Error while writing the solution d test.sol" + tooLarge + " \n",
       {}, {}, "", {}, {}, limit},
  };
  // clang-format on
  for (const ToolOutputRow &row : rows) check(row);
}

} // namespace
