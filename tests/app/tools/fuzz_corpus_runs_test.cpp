// Every file of the fuzz corpus through every tool that reads a mesh or a solution, run as a user runs them:
// the lumoq4 executable (or the one LUMOQ4_EXE names, such as a sanitizer build), in a private folder holding
// the file as the tool's input. A tool that reads a mesh is given the file as its mesh and a copy of it as
// its solution (the mesh's name with the solution extension, which the tools read when no -sol is given);
// when the run opens that copy, the tool runs again without it, so that a file that is no solution still
// reaches the tool's work. Each run ends with exit code 0 or 1, never on a signal (nor on a sanitizer's
// report), and leaves its inputs as they were. A run that succeeds leaves beside them the files it announced
// and no other; a run that fails leaves no new file (-convert, which keeps the outputs of the inputs that did
// not fail, has one input here).
#include "../run_lumoq4.h"
#include "file_fixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <sys/inotify.h>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct CorpusTool {
  const char *name;
  // The arguments; {mesh} and {sol} stand for the inputs, the corpus file under the tool's stem with the
  // mesh and the solution extension of its encoding. The tools that name {sol} read solutions only.
  std::string args;
  const char *stem = "in";
  // Files written under a name of the tool's own, each with the line that announces it.
  std::vector<std::pair<std::string, std::string>> fixedOutputs = {};
  friend void PrintTo(const CorpusTool &tool, std::ostream *out) { *out << tool.args; }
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

const char *const kPlanes = "CutPlaneEquation 1 1 0 0 -0.5\nReference 1 1 1\n";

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

// Runs `program` (an executable and its first words) followed by `args` in `dir`, without DISPLAY, standard
// error included, within two minutes.
Lumoq4ChildRun runIn(const std::vector<std::string> &program, const std::vector<std::string> &args,
                     const fs::path &dir) {
  std::vector<std::string> all = program;
  all.insert(all.end(), args.begin(), args.end());
  std::vector<char *> argv, envp;
  for (std::string &word : all) argv.push_back(word.data());
  argv.push_back(nullptr);
  for (char **variable = environ; *variable; variable++)
    if (strncmp(*variable, "DISPLAY=", 8) != 0) envp.push_back(*variable);
  envp.push_back(nullptr);
  return runChildWithin(120, [&] {
    dup2(STDOUT_FILENO, STDERR_FILENO);
    if (chdir(dir.c_str()) == 0) execve(argv[0], argv.data(), envp.data());
  });
}

// One run of a tool on a corpus file: what is wrong with it (nothing when it passes), and whether the tool
// opened the copy of the file given as its solution.
struct CorpusRun {
  std::vector<std::string> faults;
  bool openedSolution = false;
};

// Runs `tool` by `program` on `file` in the new folder `dir` (removed after), with the copy of the file as
// the solution when `withSolution`.
CorpusRun runOnFile(const std::vector<std::string> &program, const CorpusTool &tool, const fs::path &file,
                    const fs::path &dir, bool withSolution) {
  const bool binary = file.extension() == ".meshb";
  const std::string mesh = tool.stem + std::string(binary ? ".meshb" : ".mesh");
  const std::string sol = tool.stem + std::string(binary ? ".solb" : ".sol");
  const std::string bytes = readBytes(file);
  fs::create_directory(dir);
  std::map<std::string, std::string> inputs = {{mesh, bytes}, {"planes.dat", kPlanes}};
  if (withSolution) inputs[sol] = bytes;
  for (const auto &[name, content] : inputs) writeBytes(dir / name, content);

  // The tool opening its solution: a watch on the copy, read once the run has ended.
  const int watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  if (withSolution && watch >= 0) inotify_add_watch(watch, (dir / sol).c_str(), IN_OPEN);
  const std::vector<std::string> args = words(tool.args, mesh, sol);
  const Lumoq4ChildRun run = runIn(program, args, dir);
  CorpusRun result;
  char event[sizeof(inotify_event) + NAME_MAX + 1];
  result.openedSolution = watch >= 0 && read(watch, event, sizeof event) > 0;
  if (watch >= 0) close(watch);

  auto fault = [&](const std::string &what) {
    std::string line = "lumoq4";
    for (const std::string &word : args) line += " " + word;
    result.faults.push_back(file.filename().string() + (withSolution ? " (also as " + sol + ")" : "") + ": " +
                            what + "; " + line + "\n" + run.out);
  };
  if (run.timedOut) fault("no end within two minutes");
  if (run.signal != 0) fault("ended on signal " + std::to_string(run.signal));
  if (!run.timedOut && run.signal == 0 && run.exitCode != 0 && run.exitCode != 1)
    fault("exit code " + std::to_string(run.exitCode));

  std::set<std::string> announced = announcedFiles(run.out);
  for (const auto &[name, announcement] : tool.fixedOutputs)
    if (run.out.find(announcement) != std::string::npos) announced.insert(name);
  std::set<std::string> left;
  for (const auto &entry : fs::directory_iterator(dir)) left.insert(entry.path().filename().string());
  for (const auto &[name, content] : inputs)
    if (!left.count(name) || readBytes(dir / name) != content) fault(name + ", an input, was changed");
  for (const std::string &name : left)
    if (!inputs.count(name) && !announced.count(name)) fault(name + " was not announced");
  if (run.exitCode == 0) {
    for (const std::string &name : announced)
      if (!left.count(name)) fault(name + " was announced and is missing");
  } else {
    for (const std::string &name : left)
      if (!inputs.count(name)) fault(name + " is left by a run that failed");
  }
  fs::remove_all(dir);
  return result;
}

// The faults of `tool` run by `program` on `file`, in a folder made under `folder`: with the copy as the
// solution, then without it when the tool opened it (a solution tool without its solution only says that it
// is missing).
std::vector<std::string> corpusFaults(const std::vector<std::string> &program, const CorpusTool &tool,
                                      const fs::path &file, const ScratchDir &folder) {
  const fs::path dir = folder / file.filename().string();
  CorpusRun run = runOnFile(program, tool, file, dir, true);
  const bool readsMesh = tool.args.find("{sol}") == std::string::npos;
  if (run.openedSolution && readsMesh) {
    const std::vector<std::string> alone = runOnFile(program, tool, file, dir, false).faults;
    run.faults.insert(run.faults.end(), alone.begin(), alone.end());
  }
  return run.faults;
}

} // namespace

class FuzzCorpusRuns : public testing::TestWithParam<CorpusTool> {};

TEST_P(FuzzCorpusRuns, EndWithoutSignalAndLeaveOnlyAnnouncedFiles) {
  sanitizerReportsExitWith86();
  const ScratchDir folder; // the runs' folders, removed with everything in them
  const std::vector<fs::path> corpus = corpusFiles();
  ASSERT_FALSE(corpus.empty());
  for (const fs::path &file : corpus)
    for (const std::string &fault : corpusFaults({lumoq4Executable()}, GetParam(), file, folder))
      ADD_FAILURE() << fault;
}

INSTANTIATE_TEST_SUITE_P(Tools, FuzzCorpusRuns, testing::ValuesIn(corpusTools()),
                         [](const testing::TestParamInfo<CorpusTool> &info) {
                           return std::string(info.param.name);
                         });

// The checks of the corpus runs, on stand-ins of lumoq4 (shell scripts run in its place) that end as a faulty
// tool would, or as a sound one.
struct CorpusStandIn {
  const char *name;
  const char *script;
  bool faulty;
  friend void PrintTo(const CorpusStandIn &standIn, std::ostream *out) { *out << standIn.script; }
};

class FuzzCorpusChecks : public testing::TestWithParam<CorpusStandIn> {};

TEST_P(FuzzCorpusChecks, FindTheFaultsOfARun) {
  const CorpusStandIn &standIn = GetParam();
  const ScratchDir folder;
  writeBytes(folder / "lumoq4.sh", standIn.script);
  const CorpusTool transform = {"transform", "-transform -in {mesh} -sca 2 2 2"};
  const fs::path tet = LUM_SOURCE_DIR "/tests/fuzz/corpus/tet.mesh";
  const std::vector<std::string> faults =
      corpusFaults({"/bin/sh", folder / "lumoq4.sh"}, transform, tet, folder);
  std::string text;
  for (const std::string &fault : faults) text += fault + "\n";
  EXPECT_EQ(!faults.empty(), standIn.faulty) << text;
}

INSTANTIATE_TEST_SUITE_P(
    StandIns, FuzzCorpusChecks,
    testing::Values(CorpusStandIn{"WritesWhatItAnnounces",
                                  "echo '  %% Mesh written in in.o.meshb'; : > in.o.meshb", false},
                    CorpusStandIn{"FailsLeavingNothing", "echo '  ERROR: no vertex'; exit 1", false},
                    CorpusStandIn{"FailsLeavingItsFile",
                                  "echo '  %% Mesh written in in.o.meshb'; : > in.o.meshb; exit 1", true},
                    CorpusStandIn{"FailsLeavingAFileItDidNotName", ": > in.o.meshb; exit 1", true},
                    CorpusStandIn{"LeavesAFileItDidNotName", ": > in.o.meshb", true},
                    CorpusStandIn{"NamesAFileItDoesNotLeave", "echo '  %% Mesh written in in.o.meshb'", true},
                    // A fault that shows only where the tool finds no solution.
                    CorpusStandIn{
                        "FailsWithoutItsSolutionLeavingItsFile",
                        "cat in.sol >/dev/null 2>&1 && exit 0; echo '  %% Mesh written in in.o.meshb'; "
                        ": > in.o.meshb; exit 1",
                        true},
                    CorpusStandIn{"ChangesItsInput", "echo > in.mesh", true},
                    CorpusStandIn{"EndsOnASignal", "kill -SEGV $$", true},
                    CorpusStandIn{"ExitsWith2", "exit 2", true},
                    CorpusStandIn{"ExitsWithASanitizersCode", "exit 86", true}),
    [](const testing::TestParamInfo<CorpusStandIn> &info) { return std::string(info.param.name); });
