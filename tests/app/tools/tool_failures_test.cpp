// Every tool on inputs it cannot read, and with an output that names one of its inputs: a message, exit
// code 1, and no file written.
#include "tool_fixtures.h"

namespace {

// One parameter of the suite: a label used as the test name, the runner, and its arguments without
// the program name.
struct ToolCall {
  const char *name;
  Runner runner;
  std::vector<std::string> args;
};

const std::vector<ToolCall> &toolCalls() {
  // A function-local static, so ValuesIn gets a vector that outlives the suite. Every call reads
  // cube6.meshb or cube6.solb as written by writeCube("cube6", true).
  static const std::vector<ToolCall> calls = {
      {"checksurf", runCheckSurf, {"-checksurf", "-in", "cube6.meshb"}},
      {"minimesh", runMiniMesh, {"-minimesh", "-in", "cube6.meshb", "-typ", "Ver", "-num", "1", "-lvl", "1"}},
      {"capping", runCapping, {"-capping", "-in", "cube6.meshb", "-plane", "0", "0", "1", "-0.5"}},
      {"rad",
       runRadialDistance,
       {"-rad", "-in", "cube6.meshb", "-axis", "0", "0", "1", "-cent", "0", "0", "0", "-dist", "0.5"}},
      {"transform", runTransform, {"-transform", "-in", "cube6.meshb", "-sca", "2", "2", "2"}},
      {"rotate",
       runRotate,
       {"-rotate", "-in", "cube6.meshb", "-axis", "0", "0", "1", "-cent", "0", "0", "0", "-angle", "90"}},
      {"duplicate",
       runDuplicate,
       {"-duplicate", "-in", "cube6.meshb", "-axis", "0", "0", "1", "-cent", "0", "0", "0", "-angle", "90"}},
      {"concatenate", runConcatenate, {"-concatenate", "-in", "cube6.meshb", "cube6.meshb"}},
      {"concatenatesol", runConcatenateSol, {"-concatenatesol", "-in", "cube6.solb", "cube6.solb"}},
      {"extractfields", runExtractFields, {"-extractfields", "-in", "cube6.solb", "-idx", "1"}},
      {"mergevertices", runMergeVertices, {"-mergevertices", "-in", "cube6.meshb", "-dist", "2"}},
      {"addedges", runAddEdges, {"-addedges", "-in", "cube6.meshb"}},
      {"addcorners", runAddCorners, {"-addcorners", "-in", "cube6.meshb"}},
      {"addlistcorners", runAddListCorners, {"-addlistcorners", "-in", "cube6.meshb", "-idx", "5"}},
      {"changeref",
       runChangeRef,
       {"-changeref", "-in", "cube6.meshb", "-typ", "Tet", "-from", "1", "-to", "2"}},
  };
  // The same vector is returned on every call.
  return calls;
}

// The "-out" value that names the tool's own input.
std::string outputNamingInput(const ToolCall &call) {
  // args[2] is the -in value. cube6.solb contains ".sol" and is a solution input, while
  // cube6.meshb does not, so mesh tools get the mesh name.
  return call.args[2].find(".sol") != std::string::npos ? "cube6.solb" : "cube6.meshb";
}

} // namespace

class ToolFailures : public ToolTest, public testing::WithParamInterface<ToolCall> {};

TEST_P(ToolFailures, RunsOnTheIntactCube) {
  writeCube("cube6", true);
  ToolResult r = runTool(GetParam().runner, GetParam().args);
  EXPECT_EQ(r.code, 0) << r.output;
  // More than the two inputs in the folder shows the call wrote its output, so the other tests
  // fail for the reason they name.
  EXPECT_GT(files().size(), 2u) << r.output;
}

TEST_P(ToolFailures, TruncatedInputStopsWithExitCodeOne) {
  writeCube("cube6", true);
  // Both inputs are cut to their first half, so every tool meets an unreadable file, whichever of
  // the two it reads.
  truncateFile(path("cube6.meshb"));
  truncateFile(path("cube6.solb"));
  ToolResult r = runTool(GetParam().runner, GetParam().args);
  EXPECT_EQ(r.code, 1) << r.output;
  // "failed error" is the reader's failure line in the report.
  EXPECT_NE(r.output.find("failed error"), std::string::npos) << r.output;
  EXPECT_EQ(files(), (std::vector<std::string>{"cube6.meshb", "cube6.solb"}));
}

TEST_P(ToolFailures, OutputNamingTheInputIsRefused) {
  writeCube("cube6", true);
  std::string mesh = readText(path("cube6.meshb")), sol = readText(path("cube6.solb"));
  std::vector<std::string> args = GetParam().args;
  // -out goes after the other options; the last occurrence wins, so it is the name the tool sees.
  args.insert(args.end(), {"-out", outputNamingInput(GetParam())});
  ToolResult r = runTool(GetParam().runner, args);
  EXPECT_EQ(r.code, 1) << r.output;
  EXPECT_NE(r.output.find("would overwrite the input"), std::string::npos) << r.output;
  EXPECT_EQ(files(), (std::vector<std::string>{"cube6.meshb", "cube6.solb"}));
  EXPECT_EQ(readText(path("cube6.meshb")), mesh);
  EXPECT_EQ(readText(path("cube6.solb")), sol);
}

INSTANTIATE_TEST_SUITE_P(EveryTool, ToolFailures, testing::ValuesIn(toolCalls()),
                         [](const testing::TestParamInfo<ToolCall> &info) {
                           // The label becomes the test name, so each label must be unique and
                           // usable as a name.
                           return std::string(info.param.name);
                         });
