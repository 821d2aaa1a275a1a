// Every file of the fuzz corpus through every tool that reads a mesh or a solution, run as a user runs them:
// the lumoq4 executable (or the one LUMOQ4_EXE names, such as a sanitizer build), in a private folder holding
// the file as the tool's input. A tool that reads a mesh is given the file as its mesh and a copy of it as
// its solution (the mesh's name with the solution extension, which the tools read when no -sol is given);
// when the run opens that copy, the tool runs again without it, so that a file that is no solution still
// reaches the tool's work. Each run ends with exit code 0 or 1, never on a signal (nor on a sanitizer's
// report), leaves its inputs as they were and writes nothing outside its folder (nor in the corpus folder).
// A run that succeeds prints no error line and leaves beside its inputs the files it announced and no other,
// each of which reads back and holds what the tool writes (a mesh opens with vertices and the elements of
// the tool, a solution opens with its mesh, a table has its header and rows, one at least not all NaN); a run
// that fails leaves no new file (-convert, which keeps the outputs of the inputs that did not fail, has one
// input here). And each tool reaches its work, a run that exits 0 with outputs that read back, on at least as
// many corpus files as its floor in the table of tools says.
#include "../run_lumoq4.h"
#include "file_fixtures.h"
#include "lummsh/io/mesh_io.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <sys/inotify.h>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The elements that each mesh output of a tool holds beside its vertices: those of every element kind of
// its input mesh (the tools that carry the meshes they read), elements of a kind of its input mesh when it
// has elements (a part of it), or elements of one of the kinds listed (a section, lines).
struct OutputElements {
  enum Rule { EveryInputKind, AnInputKind, AListedKind } rule = EveryInputKind;
  std::vector<EntTyp> kinds = {};
};

struct CorpusTool {
  const char *name;
  // The arguments; {mesh} and {sol} stand for the inputs, the corpus file under the tool's stem with the
  // mesh and the solution extension of its encoding. The tools that name {sol} read solutions only.
  std::string args;
  // The tool's floor: the fewest corpus files on which it must reach its work, a run that exits 0 leaving
  // outputs that all read back. It is a minimum, the count of today's corpus: a file added can only raise
  // the count, and a count below it means that the tool, or a reader before it, no longer does its work.
  int floor;
  OutputElements elements = {};
  const char *stem = "in";
  // Files written under a name of the tool's own, each with the line that announces it.
  std::vector<std::pair<std::string, std::string>> fixedOutputs = {};
  friend void PrintTo(const CorpusTool &tool, std::ostream *out) { *out << tool.args; }
};

const std::vector<CorpusTool> &corpusTools() {
  const OutputElements kSection = {OutputElements::AListedKind, {LUM_TYP_TRI, LUM_TYP_QUA}};
  const OutputElements kLines = {OutputElements::AListedKind, {LUM_TYP_EDG}};
  // Named, as the others: GCC 12 takes an empty brace list here for a vector it may destroy uninitialized.
  const OutputElements kEveryInputKind = {};
  static const std::vector<CorpusTool> tools = {
      {"addcorners", "-addcorners -in {mesh}", 29},
      {"addlistcorners", "-addlistcorners -in {mesh} -idx 1", 29},
      {"addedges", "-addedges -in {mesh}", 6},
      {"capping", "-capping -in {mesh} -plane 0 0 1 -0.5", 19, kSection},
      {"changeref", "-changeref -in {mesh} -typ Tet -from 1 -to 2", 29},
      {"checksurf", "-checksurf -in {mesh}", 29},
      {"concatenate", "-concatenate -in {mesh} {mesh}", 29},
      {"concatenatesol", "-concatenatesol -in {sol} {sol}", 13},
      {"convert", "-convert -in in.cgns", 29, kEveryInputKind, "in.cgns"},
      {"duplicate", "-duplicate -in {mesh} -axis 0 0 1 -cent 0 0 0 -angle 90", 29},
      {"extractfields", "-extractfields -in {sol} -idx 1", 13},
      {"extr", "-extr -in {mesh} -dat planes.dat", 2, kLines},
      {"mergevertices", "-mergevertices -in {mesh} -dist 2", 29},
      {"minimesh", "-minimesh -in {mesh} -typ Ver -num 1 -lvl 1", 29, {OutputElements::AnInputKind}},
      {"normalsveredg",
       "-normalsveredg -in {mesh} -ref 1",
       3,
       kLines,
       "in",
       {{"normals_vertices_edges.dat", "  Writing mesh of normals from vertices of edges: normals.mesh\n"}}},
      {"plotline", "-plotline -in {mesh} -p1 -0.5 0.2 0.3 -p2 1.5 0.8 0.7", 19, kLines},
      {"rad", "-rad -in {mesh} -axis 0 0 1 -cent 0 0 0 -dist 0.5", 19, kSection},
      {"rotate", "-rotate -in {mesh} -axis 0 0 1 -cent 0 0 0 -angle 90", 29},
      {"transform", "-transform -in {mesh} -sca 2 2 2", 29},
      {"solana",
       "-solana -in {mesh} -test",
       29,
       kEveryInputKind,
       "in",
       {{"test.sol", "Now write the solution \n"}}},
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

// The first line of `out` that says an error ("ERROR", as the tools print it), "" when none does.
std::string errorLine(const std::string &out) {
  const size_t at = out.find("ERROR");
  if (at == std::string::npos) return "";
  const size_t start = out.rfind('\n', at) + 1; // 0 when the error is on the first line
  return out.substr(start, out.find('\n', at) - start);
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

// Runs `program` (an executable and its first words) followed by `args` in `dir`, without DISPLAY, with the
// folder that holds `dir` as its temporary folder (TMPDIR), standard error included, within two minutes.
Lumoq4ChildRun runIn(const std::vector<std::string> &program, const std::vector<std::string> &args,
                     const fs::path &dir) {
  std::vector<std::string> all = program;
  all.insert(all.end(), args.begin(), args.end());
  std::vector<char *> argv, envp;
  for (std::string &word : all) argv.push_back(word.data());
  argv.push_back(nullptr);
  std::string temporary = "TMPDIR=" + dir.parent_path().string();
  for (char **variable = environ; *variable; variable++)
    if (strncmp(*variable, "DISPLAY=", 8) != 0 && strncmp(*variable, "TMPDIR=", 7) != 0)
      envp.push_back(*variable);
  envp.push_back(temporary.data());
  envp.push_back(nullptr);
  return runChildWithin(120, [&] {
    dup2(STDOUT_FILENO, STDERR_FILENO);
    if (chdir(dir.c_str()) == 0) execve(argv[0], argv.data(), envp.data());
  });
}

// What keeps the table `text` from reading back, "" when nothing does: its header, a line "# " naming the
// columns, then at least one row, each of as many numbers as the first (rows of NaN part the chains), one at
// least not all NaN, every line ended.
std::string tableFault(const std::string &text) {
  if (text.rfind("# ", 0) != 0) return "no header line";
  size_t start = text.find('\n'), columns = 0;
  int rows = 0;
  bool allNaN = true;
  for (size_t end = start; start != std::string::npos && ++start < text.size(); start = end) {
    end = text.find('\n', start);
    const std::string row = "row " + std::to_string(rows + 1);
    if (end == std::string::npos) return row + " is cut (no line end)";
    std::istringstream line(text.substr(start, end - start));
    size_t numbers = 0;
    for (std::string word; line >> word; numbers++) {
      char *stop = nullptr;
      const double number = std::strtod(word.c_str(), &stop);
      if (stop == word.c_str() || *stop) return row + " holds \"" + word + "\", no number";
      allNaN = allNaN && std::isnan(number);
    }
    if (rows++ == 0) columns = numbers;
    if (numbers == 0 || numbers != columns)
      return row + " has " + std::to_string(numbers) + " numbers, row 1 " + std::to_string(columns);
  }
  if (start == std::string::npos) return "the header line is cut";
  return rows == 0 ? "no row" : allNaN ? "every row is NaN" : "";
}

// What keeps `mesh`, an output of a tool that writes `elements`, from holding what the tool writes, "" when
// nothing does: vertices, and the elements of the rule, `input` being the tool's input mesh (empty when it
// does not open).
std::string meshContentFault(const LumObject *mesh, const OutputElements &elements, const LumObject *input) {
  if (mesh->Ver.nbr <= 0) return "it holds no vertex";
  std::string missing;
  bool holdsOne = false;
  for (const LumKind &kind : lumElementKinds()) {
    const bool wanted = elements.rule == OutputElements::AListedKind
                            ? std::count(elements.kinds.begin(), elements.kinds.end(), kind.typ) > 0
                            : lum_Arrays(input, kind).nbr > 0;
    if (!wanted) continue;
    if (lum_Arrays(mesh, kind).nbr > 0)
      holdsOne = true;
    else
      missing += std::string(missing.empty() ? "" : ", ") + "no " + kind.plural;
  }
  if (elements.rule == OutputElements::EveryInputKind)
    return missing.empty() ? "" : "it holds " + missing + ", which its input holds";
  if (holdsOne || missing.empty()) return "";
  return elements.rule == OutputElements::AnInputKind ? "it holds no element of its input's kinds"
                                                      : "it holds " + missing;
}

// What keeps the output `name` of a run in `dir` from reading back through the mesh side's readers with
// what its tool writes, "" when nothing does: a mesh opens whole (without the warning that it may be
// truncated) and holds vertices and the elements of the tool's rule `elements`; a solution opens with its
// mesh, the run's output mesh of the same stem, else the run's input mesh `inputMesh`, and whole too (the
// reader refuses one without a field); where the input mesh does not open with vertices (the tools that
// read solutions only are given no mesh, and a corpus file may hold none), the solution's vertex fields are
// read alone, as those tools read theirs. A table (.dat) reads as tableFault says.
std::string readBackFault(const fs::path &dir, const std::string &name, const std::set<std::string> &outputs,
                          const std::string &inputMesh, const OutputElements &elements) {
  const fs::path path = dir / name;
  const std::string extension = path.extension();
  if (extension == ".dat") return tableFault(readBytes(path));
  const bool solution = extension == ".sol" || extension == ".solb";
  if (!solution && extension != ".mesh" && extension != ".meshb") return "";
  std::string mesh = solution ? inputMesh : name;
  for (const char *meshExtension : {".meshb", ".mesh"})
    if (solution && outputs.count(path.stem().string() + meshExtension))
      mesh = path.stem().string() + meshExtension;

  auto newObject = [] {
    LumObject *object = nullptr;
    lum_NewInterface(&object);
    return LumObjectPtr(object);
  };
  LumObjectPtr object = newObject(), input = newObject();
  LumStatus status{};
  testing::internal::CaptureStdout();
  int code = lum_OpenMesh(object.get(), (dir / mesh).c_str(), &status);
  const bool meshOpened = code == LUM_SUCCESS && (!solution || object->Ver.nbr > 0);
  if (solution && meshOpened) code = lum_OpenSolution(object.get(), path.c_str(), &status);
  if (solution && !meshOpened) {
    const int first = 1;
    code = lum_OpenSolutionFields(newObject().get(), path.c_str(), 1, &first, &status);
  }
  LumStatus inputStatus{};
  if (!solution && elements.rule != OutputElements::AListedKind &&
      lum_OpenMesh(input.get(), (dir / inputMesh).c_str(), &inputStatus) != LUM_SUCCESS)
    input = newObject();
  const std::string said = testing::internal::GetCapturedStdout();
  if (code != LUM_SUCCESS) return (solution && meshOpened ? "with " + mesh + ": " : "") + status.message;
  if (said.find("no End keyword in " + path.string() + ":") != std::string::npos) return said;
  return solution ? "" : meshContentFault(object.get(), elements, input.get());
}

// One run of a tool on a corpus file: what is wrong with it (nothing when it passes), whether the tool
// opened the copy of the file given as its solution, and whether it reached its work: exit code 0 with
// outputs that all read back.
struct CorpusRun {
  std::vector<std::string> faults;
  bool openedSolution = false;
  bool reachedWork = false;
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

  // The tool opening its solution: a watch on the copy, read once the run has ended. Where no watch can be
  // made (other programs of the user may have spent the system's inotify instances or watches), the tool is
  // taken to have opened it, so that the run without it still comes.
  const int watch = withSolution ? inotify_init1(IN_NONBLOCK | IN_CLOEXEC) : -1;
  const bool watched = watch >= 0 && inotify_add_watch(watch, (dir / sol).c_str(), IN_OPEN) >= 0;
  const std::vector<std::string> args = words(tool.args, mesh, sol);
  const Lumoq4ChildRun run = runIn(program, args, dir);
  CorpusRun result;
  char event[sizeof(inotify_event) + NAME_MAX + 1];
  result.openedSolution = withSolution && (!watched || read(watch, event, sizeof event) > 0);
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
  const std::string error = errorLine(run.out);
  if (run.exitCode == 0 && !error.empty()) fault("exit code 0 after an error line \"" + error + "\"");

  std::set<std::string> announced = announcedFiles(run.out);
  for (const auto &[name, announcement] : tool.fixedOutputs)
    if (run.out.find(announcement) != std::string::npos) announced.insert(name);
  std::set<std::string> left;
  for (const auto &entry : fs::directory_iterator(dir)) left.insert(entry.path().filename().string());
  for (const auto &[name, content] : inputs)
    if (!left.count(name) || readBytes(dir / name) != content) fault(name + ", an input, was changed");
  for (const std::string &name : left)
    if (!inputs.count(name) && !announced.count(name)) fault(name + " was not announced");
  // The folder that holds the run's folder, which is also the run's temporary folder, holds nothing else
  // (what another run left there is removed, so that it is told once).
  for (const auto &entry : fs::directory_iterator(dir.parent_path()))
    if (entry.path().filename() != dir.filename()) {
      fault(entry.path().filename().string() + " was written outside the run's folder, beside it");
      fs::remove_all(entry.path());
    }
  if (run.exitCode == 0) {
    std::set<std::string> outputs;
    for (const std::string &name : announced)
      if (!left.count(name))
        fault(name + " was announced and is missing");
      else if (!inputs.count(name))
        outputs.insert(name);
    result.reachedWork = !outputs.empty() && error.empty();
    for (const std::string &name : outputs) {
      const std::string why = readBackFault(dir, name, outputs, mesh, tool.elements);
      if (!why.empty()) fault(name + " does not read back: " + why), result.reachedWork = false;
    }
  } else {
    for (const std::string &name : left)
      if (!inputs.count(name)) fault(name + " is left by a run that failed");
  }
  fs::remove_all(dir);
  return result;
}

// `tool` run by `program` on `file`, in a folder made under `folder`: with the copy as the solution, then
// without it when the tool opened it (a solution tool without its solution only says that it is missing).
// The file reaches the tool's work when either run does.
CorpusRun runOnCorpusFile(const std::vector<std::string> &program, const CorpusTool &tool,
                          const fs::path &file, const ScratchDir &folder) {
  const fs::path dir = folder / file.filename().string();
  CorpusRun run = runOnFile(program, tool, file, dir, true);
  const bool readsMesh = tool.args.find("{sol}") == std::string::npos;
  if (run.openedSolution && readsMesh) {
    const CorpusRun alone = runOnFile(program, tool, file, dir, false);
    run.faults.insert(run.faults.end(), alone.faults.begin(), alone.faults.end());
    run.reachedWork = run.reachedWork || alone.reachedWork;
  }
  return run;
}

// The entries of the folders that hold the files of `corpus`, each with its bytes ("" for a folder).
std::map<fs::path, std::string> corpusFolders(const std::vector<fs::path> &corpus) {
  std::set<fs::path> folders;
  for (const fs::path &file : corpus) folders.insert(file.parent_path());
  std::map<fs::path, std::string> entries;
  for (const fs::path &folder : folders)
    for (const auto &entry : fs::directory_iterator(folder))
      entries[entry.path()] = entry.is_regular_file() ? readBytes(entry.path()) : "";
  return entries;
}

// The faults of `tool` run by `program` on the files of `corpus`, one when the runs changed the corpus
// folder, and one when fewer files than the tool's floor reach its work.
std::vector<std::string> corpusFaults(const std::vector<std::string> &program, const CorpusTool &tool,
                                      const std::vector<fs::path> &corpus = corpusFiles()) {
  const ScratchDir folder; // the runs' folders, removed with everything in them
  if (corpus.empty()) return {"no corpus file"};
  const std::map<fs::path, std::string> before = corpusFolders(corpus);
  std::vector<std::string> faults;
  int reached = 0;
  for (const fs::path &file : corpus) {
    const CorpusRun run = runOnCorpusFile(program, tool, file, folder);
    faults.insert(faults.end(), run.faults.begin(), run.faults.end());
    reached += run.reachedWork;
  }
  const std::map<fs::path, std::string> after = corpusFolders(corpus);
  for (const auto &[path, bytes] : after)
    if (!before.count(path) || before.at(path) != bytes)
      faults.push_back("the corpus folder changed: " + path.filename().string() + " was " +
                       (before.count(path) ? "changed" : "added"));
  for (const auto &[path, bytes] : before)
    if (!after.count(path))
      faults.push_back("the corpus folder changed: " + path.filename().string() + " was removed");
  const std::string count =
      std::string(tool.name) + " reaches its work (exit code 0, outputs that read back) on " +
      std::to_string(reached) + " of " + std::to_string(corpus.size()) + " corpus files";
  std::cout << count << ", its floor " << tool.floor << "\n";
  if (reached < tool.floor)
    faults.push_back(count + ", fewer than its floor of " + std::to_string(tool.floor));
  return faults;
}

const CorpusTool &corpusTool(const std::string &name) {
  const std::vector<CorpusTool> &tools = corpusTools();
  return *std::find_if(tools.begin(), tools.end(), [&](const CorpusTool &tool) { return tool.name == name; });
}

} // namespace

class FuzzCorpusRuns : public testing::TestWithParam<CorpusTool> {};

TEST_P(FuzzCorpusRuns, EndWithoutSignalLeaveOnlyAnnouncedFilesAndReachTheirWork) {
  sanitizerReportsExitWith86();
  for (const std::string &fault : corpusFaults({lumoq4Executable()}, GetParam())) ADD_FAILURE() << fault;
}

INSTANTIATE_TEST_SUITE_P(Tools, FuzzCorpusRuns, testing::ValuesIn(corpusTools()),
                         [](const testing::TestParamInfo<CorpusTool> &info) {
                           return std::string(info.param.name);
                         });

// The checks of the corpus runs, on stand-ins of lumoq4 (shell scripts run in its place) that play a tool
// (-rad unless named) and end as a faulty tool would, or as a sound one.
struct CorpusStandIn {
  const char *name;
  // The script; {corpus} stands for the folder of the corpus files it plays on (copies of them).
  std::string script;
  // Words of the faults the checks must find, none for a sound stand-in.
  std::vector<std::string> found;
  // Where the stand-in plays: on one corpus file when each of its runs shows its fault, on the whole corpus
  // when it is sound or when only the floor catches it.
  bool wholeCorpus = false;
  const char *tool = "rad";
  friend void PrintTo(const CorpusStandIn &standIn, std::ostream *out) { *out << standIn.script; }
};

// A mesh file in.o.mesh holding `content` (printf's text) between its header and its end, announced.
std::string writesMesh(const std::string &content) {
  return "echo '  %% Mesh written in in.o.mesh'; printf 'MeshVersionFormatted 2\\nDimension 3\\n" + content +
         "End\\n' > in.o.mesh; ";
}

// Outputs that read back: a mesh of one triangle (what -rad writes), a field on its vertices and a table of
// two chains, each announced.
const std::string kWritesMesh =
    writesMesh("Vertices\\n3\\n0 0 0 0\\n1 0 0 0\\n0 1 0 0\\nTriangles\\n1\\n1 2 3 1\\n");
const std::string kWritesOutputs =
    kWritesMesh + "echo '  %% Solution written in in.o.sol'; printf 'MeshVersionFormatted "
                  "2\\nDimension 3\\nSolAtVertices\\n3\\n1 1\\n0.5\\n1\\n2\\nEnd\\n' > in.o.sol; "
                  "echo '  Writing in.dat '; printf '# X Sol\\n0 1  \\nNaN NaN  \\n1 2  \\n' > in.dat; ";

const char *const kTetMesh = LUM_SOURCE_DIR "/tests/fuzz/corpus/tet.mesh";

class FuzzCorpusChecks : public testing::TestWithParam<CorpusStandIn> {};

TEST_P(FuzzCorpusChecks, FindTheFaultsOfARun) {
  const CorpusStandIn &standIn = GetParam();
  const ScratchDir folder;
  // The stand-in plays on copies of the corpus files, so that one which writes in their folder leaves the
  // corpus as it is.
  const fs::path copies = folder / "corpus";
  fs::create_directory(copies);
  std::vector<fs::path> corpus;
  for (const fs::path &file : standIn.wholeCorpus ? corpusFiles() : std::vector<fs::path>{kTetMesh}) {
    fs::copy_file(file, copies / file.filename());
    corpus.push_back(copies / file.filename());
  }
  std::string script = standIn.script;
  for (size_t at; (at = script.find("{corpus}")) != std::string::npos;)
    script.replace(at, 8, copies.string());
  writeBytes(folder / "lumoq4.sh", script);
  const std::vector<std::string> faults =
      corpusFaults({"/bin/sh", folder / "lumoq4.sh"}, corpusTool(standIn.tool), corpus);
  std::string text;
  for (const std::string &fault : faults) text += fault + "\n";
  if (standIn.found.empty()) {
    EXPECT_EQ(text, "");
  }
  for (const std::string &found : standIn.found)
    EXPECT_NE(text.find(found), std::string::npos) << found << " in:\n" << text;
}

INSTANTIATE_TEST_SUITE_P(
    StandIns, FuzzCorpusChecks,
    testing::Values(
        CorpusStandIn{"WritesWhatItAnnounces", kWritesOutputs, {}, true},
        // Fails on the binary files, still reaching its work on enough of the others.
        CorpusStandIn{"FailsLeavingNothing",
                      "[ -e in.meshb ] && { echo '  ERROR: no vertex'; exit 1; }; " + kWritesOutputs,
                      {},
                      true},
        CorpusStandIn{"FailsLeavingItsFile", kWritesMesh + "exit 1", {"is left by a run that failed"}},
        CorpusStandIn{"FailsLeavingAFileItDidNotName", ": > in.o.meshb; exit 1", {"was not announced"}},
        CorpusStandIn{"LeavesAFileItDidNotName", kWritesOutputs + ": > in.o.meshb", {"was not announced"}},
        CorpusStandIn{"NamesAFileItDoesNotLeave",
                      kWritesOutputs + "echo '  %% Mesh written in in.o.meshb'",
                      {"was announced and is missing"}},
        // A fault that shows only where the tool finds no solution.
        CorpusStandIn{"FailsWithoutItsSolutionLeavingItsFile",
                      "cat in.sol >/dev/null 2>&1 && { " + kWritesOutputs + "exit 0; }; " + kWritesMesh +
                          "exit 1",
                      {"is left by a run that failed"}},
        CorpusStandIn{
            "ChangesItsInput", kWritesOutputs + "echo > in.mesh", {"in.mesh, an input, was changed"}},
        CorpusStandIn{"EndsOnASignal", "kill -SEGV $$", {"ended on signal 11"}},
        CorpusStandIn{"ExitsWith2", "exit 2", {"exit code 2"}},
        CorpusStandIn{"ExitsWithASanitizersCode", "exit 86", {"exit code 86"}},
        // A tool that does nothing passes every run, and falls below its floor.
        CorpusStandIn{"ExitsWritingNothing", "exit 0", {"on 0 of", "fewer than its floor"}, true},
        // Outputs that do not read back: the mesh, the field and the table cut to 7 bytes, a field longer
        // than its mesh, a table without rows.
        CorpusStandIn{"CutsItsOutputsTo7Bytes",
                      kWritesOutputs + "truncate -s 7 in.o.mesh in.o.sol in.dat",
                      {"in.o.mesh does not read back", "in.o.sol does not read back",
                       "in.dat does not read back: the header line is cut"}},
        CorpusStandIn{"WritesAFieldLongerThanItsMesh",
                      kWritesMesh +
                          "echo '  %% Solution written in in.o.sol'; printf 'MeshVersionFormatted "
                          "2\\nDimension 3\\nSolAtVertices\\n4\\n1 1\\n0.5\\n1\\n2\\n3\\nEnd\\n' > in.o.sol",
                      {"in.o.sol does not read back"}},
        CorpusStandIn{"WritesATableWithoutRows",
                      kWritesMesh + "echo '  Writing in.dat '; echo '# X Sol' > in.dat",
                      {"in.dat does not read back: no row"}},
        // Outputs that read back and hold nothing: a mesh without vertices, one without the elements the tool
        // writes, without a kind of its input or without any element of its input, a table whose one row is
        // NaN.
        CorpusStandIn{"WritesAMeshWithoutVertices",
                      writesMesh(""),
                      {"in.o.mesh does not read back: it holds no vertex"}},
        CorpusStandIn{"WritesVerticesWithoutElements",
                      writesMesh("Vertices\\n1\\n0 0 0 0\\n"),
                      {"in.o.mesh does not read back: it holds no Triangles, no Quadrilaterals"}},
        CorpusStandIn{"DropsAKindOfItsInput",
                      kWritesMesh,
                      {"in.o.mesh does not read back: it holds no Edges, no Tetrahedra"},
                      false,
                      "transform"},
        CorpusStandIn{"WritesNoElementOfItsInput",
                      writesMesh("Vertices\\n1\\n0 0 0 0\\n"),
                      {"in.o.mesh does not read back: it holds no element of its input's kinds"},
                      false,
                      "minimesh"},
        CorpusStandIn{"WritesATableOfNaN",
                      kWritesMesh + "echo '  Writing in.dat '; printf '# X Sol\\nNaN NaN\\n' > in.dat",
                      {"in.dat does not read back: every row is NaN"}},
        // A run that succeeds after an error line.
        CorpusStandIn{"ExitsWith0AfterAnError",
                      kWritesOutputs + "echo '  ERROR: the output could not be written'",
                      {"exit code 0 after an error"}},
        // Files written outside the run's folder: beside it, in the temporary folder the run is given, in the
        // folder of the corpus files.
        CorpusStandIn{"WritesBesideItsFolder",
                      kWritesOutputs + ": > ../in.o.mesh",
                      {"in.o.mesh was written outside the run's folder"}},
        CorpusStandIn{"WritesInItsTemporaryFolder",
                      kWritesOutputs + ": > \"${TMPDIR:-/tmp}/lum_corpus_stray\"",
                      {"lum_corpus_stray was written outside the run's folder"}},
        CorpusStandIn{"WritesInTheCorpusFolder",
                      kWritesOutputs + ": > {corpus}/in.o.mesh",
                      {"the corpus folder changed: in.o.mesh was added"}}),
    [](const testing::TestParamInfo<CorpusStandIn> &info) { return std::string(info.param.name); });
