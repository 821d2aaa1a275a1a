// What every tool shares: its usage, a run on the intact cube, and the refusals: an input it cannot read, an
// output that names one of its inputs, an output it cannot write (a message, exit code 1, no file written).
#include "tool_fixtures.h"

namespace {

struct ToolCall {
  const char *name;
  Runner runner;
  std::vector<std::string> args;
  bool surface = false;       // the tool works on surface elements: the cube gets its bottom face
  bool writesTheMesh = false; // its output mesh carries the entities of the mesh it reads
};

const std::vector<ToolCall> &toolCalls() {
  static const std::vector<ToolCall> calls = {
      {"checksurf", runCheckSurf, {"-checksurf", "-in", "cube6.meshb"}, false, true},
      {"minimesh", runMiniMesh, {"-minimesh", "-in", "cube6.meshb", "-typ", "Ver", "-num", "1", "-lvl", "1"}},
      {"capping", runCapping, {"-capping", "-in", "cube6.meshb", "-plane", "0", "0", "1", "-0.5"}},
      {"rad",
       runRadialDistance,
       {"-rad", "-in", "cube6.meshb", "-axis", "0", "0", "1", "-cent", "0", "0", "0", "-dist", "0.5"}},
      {"transform", runTransform, {"-transform", "-in", "cube6.meshb", "-sca", "2", "2", "2"}, false, true},
      {"rotate",
       runRotate,
       {"-rotate", "-in", "cube6.meshb", "-axis", "0", "0", "1", "-cent", "0", "0", "0", "-angle", "90"},
       false,
       true},
      {"duplicate",
       runDuplicate,
       {"-duplicate", "-in", "cube6.meshb", "-axis", "0", "0", "1", "-cent", "0", "0", "0", "-angle", "90"},
       false,
       true},
      {"concatenate", runConcatenate, {"-concatenate", "-in", "cube6.meshb", "cube6.meshb"}, false, true},
      {"concatenatesol", runConcatenateSol, {"-concatenatesol", "-in", "cube6.solb", "cube6.solb"}},
      {"extractfields", runExtractFields, {"-extractfields", "-in", "cube6.solb", "-idx", "1"}},
      {"mergevertices",
       runMergeVertices,
       {"-mergevertices", "-in", "cube6.meshb", "-dist", "2"},
       false,
       true},
      {"addedges", runAddEdges, {"-addedges", "-in", "cube6.meshb"}, true, true},
      {"addcorners", runAddCorners, {"-addcorners", "-in", "cube6.meshb"}, false, true},
      {"addlistcorners",
       runAddListCorners,
       {"-addlistcorners", "-in", "cube6.meshb", "-idx", "5"},
       false,
       true},
      {"changeref",
       runChangeRef,
       {"-changeref", "-in", "cube6.meshb", "-typ", "Tet", "-from", "1", "-to", "2"},
       false,
       true},
  };
  return calls;
}

// The "-out" value that names the tool's own input.
std::string outputNamingInput(const ToolCall &call) {
  return call.args[2].find(".sol") != std::string::npos ? "cube6.solb" : "cube6.meshb";
}

} // namespace

class EveryTool : public ToolTest, public testing::WithParamInterface<ToolCall> {};

TEST_P(EveryTool, RunsOnTheIntactCube) {
  writeCube("cube6", true, GetParam().surface);
  ToolResult r = runTool(GetParam().runner, GetParam().args);
  EXPECT_EQ(r.code, 0) << r.output;
  EXPECT_GT(files().size(), 2u) << r.output;
}

TEST_P(EveryTool, TruncatedInputStopsWithExitCodeOne) {
  writeCube("cube6", true, GetParam().surface);
  truncateFile(path("cube6.meshb"));
  truncateFile(path("cube6.solb"));
  ToolResult r = runTool(GetParam().runner, GetParam().args);
  EXPECT_EQ(r.code, 1) << r.output;
  EXPECT_NE(r.output.find("failed error"), std::string::npos) << r.output;
  EXPECT_EQ(files(), (std::vector<std::string>{"cube6.meshb", "cube6.solb"}));
}

TEST_P(EveryTool, OutputNamingTheInputIsRefused) {
  writeCube("cube6", true, GetParam().surface);
  std::string mesh = readText(path("cube6.meshb")), sol = readText(path("cube6.solb"));
  std::vector<std::string> args = GetParam().args;
  args.insert(args.end(), {"-out", outputNamingInput(GetParam())});
  ToolResult r = runTool(GetParam().runner, args);
  EXPECT_EQ(r.code, 1) << r.output;
  EXPECT_NE(r.output.find("would overwrite the input"), std::string::npos) << r.output;
  EXPECT_EQ(files(), (std::vector<std::string>{"cube6.meshb", "cube6.solb"}));
  EXPECT_EQ(readText(path("cube6.meshb")), mesh);
  EXPECT_EQ(readText(path("cube6.solb")), sol);
}

TEST_P(EveryTool, OutputThatCannotBeWrittenIsAFailure) {
  writeCube("cube6", true, GetParam().surface);
  std::vector<std::string> args = GetParam().args;
  args.insert(args.end(), {"-out", "missing-folder/x"});
  ToolResult r = runTool(GetParam().runner, args);
  EXPECT_EQ(r.code, 1) << r.output;
  EXPECT_NE(r.output.find("failed error"), std::string::npos) << r.output;
  EXPECT_EQ(files(), (std::vector<std::string>{"cube6.meshb", "cube6.solb"}));
}

// A mesh whose keywords are not found (written in lower case) reads with no vertex: the tool refuses it as it
// refuses a mesh it cannot read, also as the second mesh of a concatenation.
TEST_P(EveryTool, MeshWithoutVertexIsRefused) {
  std::vector<std::string> args = GetParam().args;
  const auto input = std::find(args.rbegin(), args.rend(), "cube6.meshb");
  if (input == args.rend()) GTEST_SKIP() << "the tool reads no mesh";
  writeCube("cube6", true, GetParam().surface);
  std::ofstream(path("low.mesh")) << "MeshVersionFormatted 2\nDimension 3\nvertices\n1\n0 0 0 1\nEnd\n";
  *input = "low.mesh";
  ToolResult r = runTool(GetParam().runner, args);
  EXPECT_EQ(r.code, 1) << r.output;
  EXPECT_NE(r.output.find("  ERROR: low.mesh holds no vertex \n"), std::string::npos) << r.output;
  EXPECT_EQ(files(), (std::vector<std::string>{"cube6.meshb", "cube6.solb", "low.mesh"}));
}

// A tool whose output mesh carries the mesh it reads names, after the statistics of each file read, every
// keyword with lines that its output will not hold, once per file (also when it reads the file twice); the
// other tools name none. Solution keywords may stand in a mesh file too (a vertex field, a curved edge
// field).
TEST_P(EveryTool, NamesTheKeywordsItsOutputDoesNotHold) {
  std::vector<std::string> args = GetParam().args;
  if (std::find(args.begin(), args.end(), "cube6.meshb") == args.end())
    GTEST_SKIP() << "the tool reads no mesh";
  writeCube("cube6", true, GetParam().surface);
  const std::vector<Point> v = cubeVertices();
  writeMeshText(path("more.mesh"), v, cubeTets(v),
                GetParam().surface ? std::vector<Tri>{{1, 2, 3, 1}, {1, 3, 4, 1}} : std::vector<Tri>{});
  std::string text = readText(path("more.mesh"));
  text.insert(text.rfind("End\n"), "RequiredVertices\n2\n1\n7\nSubDomainFromGeom\n1\n3 1 1\nTetrahedra\n0\n"
                                   "SolAtVertices\n8\n1 1\n1\n2\n3\n4\n5\n6\n7\n8\n"
                                   "HOSolAtEdgesP1\n1\n1 1\n1 2\n0.5 1.5\n");
  std::ofstream(path("more.mesh")) << text;
  std::replace(args.begin(), args.end(), std::string("cube6.meshb"), std::string("more.mesh"));
  ToolResult r = runTool(GetParam().runner, args);
  EXPECT_EQ(r.code, 0) << r.output;
  auto times = [&](const std::string &line) {
    int n = 0;
    for (size_t at = r.output.find(line); at != std::string::npos; at = r.output.find(line, at + 1)) n++;
    return n;
  };
  const int expected = GetParam().writesTheMesh ? 1 : 0;
  EXPECT_EQ(times("  %% RequiredVertices: 2 lines not kept\n"), expected) << r.output;
  EXPECT_EQ(times("  %% SubDomainFromGeom: 1 line not kept\n"), expected) << r.output;
  EXPECT_EQ(times("  %% SolAtVertices: 8 lines not kept\n"), expected) << r.output;
  EXPECT_EQ(times("  %% HOSolAtEdgesP1: 1 line not kept\n"), expected) << r.output;
  EXPECT_EQ(times("not kept"), 4 * expected) << r.output;
}

// Alone on the line, the option prints the launch line, the error and the usage, and fails; the usage lines
// put "is" in one column.
TEST_P(EveryTool, TooFewArgumentsPrintTheUsage) {
  const std::string option = GetParam().args[0];
  ToolResult r = runTool(GetParam().runner, {option});
  EXPECT_EQ(r.code, 1);
  std::vector<std::string> lines;
  for (size_t start = 0, end; (end = r.output.find('\n', start)) != std::string::npos; start = end + 1)
    lines.push_back(r.output.substr(start, end - start));
  ASSERT_GE(lines.size(), 5u) << r.output;
  EXPECT_EQ(lines[0].rfind("  Launching the ", 0), 0u) << lines[0];
  EXPECT_EQ(lines[1], "  ERROR: missing arguments");
  EXPECT_EQ(lines[2].rfind("  The format is lumoq4 " + option + " -in ", 0), 0u) << lines[2];
  EXPECT_EQ(lines[3].rfind("  where -in ", 0), 0u) << lines[3];
  size_t column = lines[3].find(" is ");
  for (size_t i = 4; i < lines.size() && lines[i].rfind("        -", 0) == 0; i++)
    EXPECT_EQ(lines[i].find(" is "), column) << lines[i];
  EXPECT_EQ(lines.back(), "  ");
}

INSTANTIATE_TEST_SUITE_P(Tools, EveryTool, testing::ValuesIn(toolCalls()),
                         [](const testing::TestParamInfo<ToolCall> &info) {
                           return std::string(info.param.name);
                         });

using OutputFiles = ToolTest;

// The files each tool writes with "-ascii" or a given "-out": the mesh follows "-ascii", the solution
// follows it only where the tool says so.
TEST_F(OutputFiles, NamesOnDisk) {
  struct Case {
    Runner runner;
    std::vector<std::string> args;
    std::vector<std::string> written;
  };
  const std::string cube = "cube6.meshb";
  const Case cases[] = {
      {runCapping,
       {"-capping", "-in", cube, "-plane", "0", "0", "1", "-0.5", "-ascii"},
       {"cube6.capping.mesh", "cube6.capping.solb"}},
      {runDuplicate,
       {"-duplicate", "-in", cube, "-axis", "0", "0", "1", "-cent", "0", "0", "0", "-angle", "90", "-ascii"},
       {"cube6.merge.mesh", "cube6.merge.solb"}},
      {runConcatenate,
       {"-concatenate", "-in", cube, cube, "-ascii"},
       {"cube6.merge.mesh", "cube6.merge.solb"}},
      {runCheckSurf, {"-checksurf", "-in", cube, "-ascii"}, {"cube6.surfOK.mesh", "cube6.surfOK.sol"}},
      {runCheckSurf,
       {"-checksurf", "-in", cube, "-sol", "cube6.solb"},
       {"cube6.surfOK.meshb", "cube6.surfOK.solb"}},
      {runTransform, {"-transform", "-in", cube, "-ascii"}, {"cube6.o.mesh"}},
      {runExtractFields, {"-extractfields", "-in", "cube6.solb", "-idx", "1", "-ascii"}, {"cube6.o.sol"}},
      {runConcatenateSol,
       {"-concatenatesol", "-in", "cube6.solb", "cube6.solb", "-out", "res.sol"},
       {"res.sol"}},
      {runConcatenateSol,
       {"-concatenatesol", "-in", "cube6.solb", "cube6.solb", "-out", "res"},
       {"res.solb"}},
  };
  writeCube("cube6", true);
  for (const Case &c : cases) {
    ToolResult r = runTool(c.runner, c.args);
    EXPECT_EQ(r.code, 0) << r.output;
    std::vector<std::string> expected = c.written;
    expected.insert(expected.end(), {"cube6.meshb", "cube6.solb"});
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(files(), expected) << testing::PrintToString(c.args);
    for (const std::string &name : c.written) std::filesystem::remove(path(name));
  }
}
