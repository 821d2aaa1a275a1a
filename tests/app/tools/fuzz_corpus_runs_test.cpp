// Every file of the fuzz corpus through every tool that reads a mesh or a solution, run as a user runs them:
// the lumoq4 executable (or the one LUMOQ4_EXE names, such as a sanitizer build), in a private folder holding
// a copy of the file as the tool's mesh and as its solution. Each run ends with exit code 0 or 1, never on a
// signal (nor on a sanitizer's report), and leaves beside its inputs only the files it announced (all of
// them, when it succeeds).
#include "../run_lumoq4.h"
#include "file_fixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct CorpusTool {
  const char *name;
  // The arguments; {mesh} and {sol} stand for the inputs, the corpus file under the tool's stem with the
  // mesh and the solution extension of its encoding.
  std::string args;
  const char *stem = "in";
  // Files written under a name of the tool's own, each with the line that announces it.
  std::vector<std::pair<std::string, std::string>> fixedOutputs = {};
};

const std::vector<CorpusTool> &corpusTools() {
  static const std::vector<CorpusTool> tools = {
      {"addcorners", "-addcorners -in {mesh}"},
      {"addlistcorners", "-addlistcorners -in {mesh} -idx 1"},
      {"addedges", "-addedges -in {mesh}"},
      {"capping", "-capping -in {mesh} -plane 0 0 1 -0.5"},
      {"changeref", "-changeref -in {mesh} -typ Tet -from 1 -to 2"},
      {"checksurf", "-checksurf -in {mesh}"},
      {"concatenate", "-concatenate -in {mesh} {mesh}"},
      {"concatenatesol", "-concatenatesol -in {sol} {sol}"},
      {"convert", "-convert -in in.cgns", "in.cgns"},
      {"duplicate", "-duplicate -in {mesh} -axis 0 0 1 -cent 0 0 0 -angle 90"},
      {"extractfields", "-extractfields -in {sol} -idx 1"},
      {"extr", "-extr -in {mesh} -dat planes.dat"},
      {"mergevertices", "-mergevertices -in {mesh} -dist 2"},
      {"minimesh", "-minimesh -in {mesh} -typ Ver -num 1 -lvl 1"},
      {"normalsveredg",
       "-normalsveredg -in {mesh} -ref 1",
       "in",
       {{"normals_vertices_edges.dat", "  Writing mesh of normals from vertices of edges: normals.mesh\n"}}},
      {"plotline", "-plotline -in {mesh} -p1 -0.5 0.2 0.3 -p2 1.5 0.8 0.7"},
      {"rad", "-rad -in {mesh} -axis 0 0 1 -cent 0 0 0 -dist 0.5"},
      {"rotate", "-rotate -in {mesh} -axis 0 0 1 -cent 0 0 0 -angle 90"},
      {"transform", "-transform -in {mesh} -sca 2 2 2"},
      {"solana", "-solana -in {mesh} -test", "in", {{"test.sol", "Now write the solution \n"}}},
  };
  return tools;
}

// The words of a tool's arguments, its inputs named.
std::vector<std::string> words(const std::string &args, const std::string &mesh, const std::string &sol) {
  std::vector<std::string> words;
  size_t start = 0;
  for (size_t end; start < args.size(); start = end + 1) {
    end = std::min(args.find(' ', start), args.size());
    const std::string word = args.substr(start, end - start);
    words.push_back(word == "{mesh}" ? mesh : word == "{sol}" ? sol : word);
  }
  return words;
}

// The files a run's output says it writes.
std::set<std::string> announcedFiles(const std::string &out) {
  static const std::regex announcements[] = {
      std::regex(R"(^  %% (?:Mesh|Solution) written in (.+)$)"),
      std::regex(R"(^Writing (.+) for plane \d+ $)"),
      std::regex(R"(^  Writing mesh of [a-z ]+: (.+)$)"),
      std::regex(R"(^ *Writing (\S+) $)"),
  };
  std::set<std::string> files;
  size_t start = 0;
  for (size_t end; (end = out.find('\n', start)) != std::string::npos; start = end + 1) {
    const std::string line = out.substr(start, end - start);
    std::smatch match;
    for (const std::regex &announcement : announcements)
      if (std::regex_match(line, match, announcement))
        files.insert(fs::path(match[1].str()).lexically_normal());
  }
  return files;
}

std::vector<fs::path> corpusFiles() {
  std::vector<fs::path> files;
  for (const auto &entry : fs::directory_iterator(LUM_SOURCE_DIR "/tests/fuzz/corpus"))
    if (entry.is_regular_file()) files.push_back(entry.path());
  std::sort(files.begin(), files.end());
  return files;
}

// A sanitizer build of lumoq4 ends a run whose check fails with exit code 86, where its default, 1, would
// pass for a tool's own failure; options the environment gives come after, and win.
void sanitizerReportsExitWith86() {
  static const bool set = [] {
    for (const char *variable : {"ASAN_OPTIONS", "UBSAN_OPTIONS"}) {
      const char *given = getenv(variable);
      setenv(variable, ("exitcode=86:" + std::string(given ? given : "")).c_str(), 1);
    }
    return true;
  }();
  (void)set;
}

} // namespace

class FuzzCorpusRuns : public testing::TestWithParam<CorpusTool> {};

TEST_P(FuzzCorpusRuns, EndWithoutSignalAndLeaveOnlyAnnouncedFiles) {
  const CorpusTool &tool = GetParam();
  sanitizerReportsExitWith86();
  const ScratchDir folder; // the runs' folders, removed with everything in them
  const std::vector<fs::path> corpus = corpusFiles();
  ASSERT_FALSE(corpus.empty());
  for (const fs::path &file : corpus) {
    const bool binary = file.extension() == ".meshb";
    const std::string mesh = tool.stem + std::string(binary ? ".meshb" : ".mesh");
    const std::string sol = tool.stem + std::string(binary ? ".solb" : ".sol");
    const fs::path dir = folder / file.filename().string();
    fs::create_directory(dir);
    fs::copy_file(file, dir / mesh);
    fs::copy_file(file, dir / sol);
    std::ofstream(dir / "planes.dat") << "CutPlaneEquation 1 1 0 0 -0.5\nReference 1 1 1\n";
    const std::set<std::string> inputs = {mesh, sol, "planes.dat"};
    const std::vector<std::string> args = words(tool.args, mesh, sol);

    const Lumoq4ChildRun run = runLumoq4Words(120, args, dir.string());
    const std::string what = file.filename().string() + ": lumoq4 " + tool.args + "\n" + run.out;
    EXPECT_FALSE(run.timedOut) << what;
    EXPECT_EQ(run.signal, 0) << what;
    EXPECT_TRUE(run.exitCode == 0 || run.exitCode == 1) << "exit code " << run.exitCode << ", " << what;

    std::set<std::string> announced = announcedFiles(run.out);
    for (const auto &[name, announcement] : tool.fixedOutputs)
      if (run.out.find(announcement) != std::string::npos) announced.insert(name);
    std::set<std::string> left;
    for (const auto &entry : fs::directory_iterator(dir)) left.insert(entry.path().filename().string());
    for (const std::string &name : left)
      EXPECT_TRUE(inputs.count(name) || announced.count(name)) << name << " was not announced, " << what;
    if (run.exitCode == 0) {
      for (const std::string &name : announced)
        EXPECT_TRUE(left.count(name)) << name << " was announced and is missing, " << what;
    }
    fs::remove_all(dir);
  }
}

INSTANTIATE_TEST_SUITE_P(Tools, FuzzCorpusRuns, testing::ValuesIn(corpusTools()),
                         [](const testing::TestParamInfo<CorpusTool> &info) {
                           return std::string(info.param.name);
                         });
