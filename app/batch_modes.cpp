// The batch rendering modes.
#include "app/batch_modes.h"

#include "app/tools/tool_conventions.h"
#include "lummsh/core/core.h"
#include "lummsh/io/mesh_io.h"
#include "scene/picture_files.h"
#include "viewer/parameter_file.h"

#include <new>
#include <sys/stat.h>

std::vector<std::string> lumListFields(const std::string &line) {
  std::vector<std::string> fields;
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) i++;
    size_t end = i;
    while (end < line.size() && line[end] != ' ' && line[end] != '\t' && line[end] != '\r') end++;
    if (end > i) fields.push_back(line.substr(i, end - i));
    i = end;
  }
  return fields;
}

std::string lumMeshLoadFailure(LumMeshLoad load, const std::string &mesh, const std::string &solution,
                               const std::string &parameterFile) {
  if (load == LumMeshLoad::ParameterRefused)
    return "the parameter file " + parameterFile + " of the mesh " + mesh + " holds a refused value";
  return "the mesh " + mesh + " or the solution " + solution + " cannot be read";
}

namespace {

bool fileExists(const std::string &name) {
  struct stat info;
  return stat(name.c_str(), &info) == 0;
}

struct ListLine {
  int number; // from 1, blank lines counted
  std::vector<std::string> fields;
};

// The lines of the list holding at least one field; false when the list cannot be opened. A line longer than
// the list bound, or more lines than a list may hold, stop the reading there with a message and set
// *refused: the lines before are still run, and the run fails.
bool readList(const std::string &name, std::vector<ListLine> &lines, bool *refused) {
  LumTextFile list(lum_OpenTextFile(name.c_str()));
  if (!list) return false;
  std::string line;
  for (size_t number = 1;; number++) {
    const LumLineRead read = lum_ReadTextLine(list.get(), line);
    if (read == LumLineRead::End) break;
    if (read == LumLineRead::TooLong || number > LUM_MAX_LIST_LINES) {
      if (read == LumLineRead::TooLong)
        lum_Printf(
            "  ## ERROR: line %zu of %s is longer than %zu characters: the rest of the list is refused\n",
            number, name.c_str(), LUM_MAX_LIST_LINE);
      else
        lum_Printf("  ## ERROR: %s has more than %zu lines: the rest of the list is refused\n", name.c_str(),
                   LUM_MAX_LIST_LINES);
      *refused = true;
      break;
    }
    std::vector<std::string> fields = lumListFields(line);
    if (!fields.empty()) lines.push_back({static_cast<int>(number), std::move(fields)});
  }
  return true;
}

// The files a run reads, with the names their readers also try: no picture may replace one of them.
class InputFiles {
public:
  void add(const std::string &name) { names_.push_back(name); }
  // A mesh and the parameter files read with it: its own, or the default one.
  void addMesh(const std::string &name) {
    for (const char *extension : {"", ".meshb", ".mesh"}) add(name + extension);
    add(lum_ParameterFileName(name));
    add("default.lumoq");
  }
  void addSolution(const std::string &name) {
    const std::string base = cutFileNameAt(name, ".mesh");
    for (const char *extension : {"", ".solb", ".sol"}) add(base + extension);
  }
  // The input that `picture` names, or null.
  const std::string *replacedBy(const std::string &picture) const {
    for (const std::string &name : names_)
      if (name == picture || lum_SameFile(name.c_str(), picture.c_str())) return &name;
    return nullptr;
  }

private:
  std::vector<std::string> names_;
};

// The outcome of every line of one run.
class LineTally {
public:
  LineTally(LumBatchViewer &viewer, const std::string &list, bool refused)
      : viewer_(viewer), list_(list), refused_(refused) {}
  void fail(const ListLine &line, const std::string &why) {
    lum_Printf("  ERROR: line %d of %s: %s: no picture written \n", line.number, list_.c_str(), why.c_str());
    failed_++;
  }
  // Runs the work of one line; a line that runs out of memory fails and the run goes on. False then. A line
  // whose picture could not be made for want of memory leaves the window at the size it had before the
  // line: the size its state file asked for would fail every later line that names none.
  template <typename Work> bool run(const ListLine &line, Work work) {
    const LumWindowSize before = viewer_.windowSize();
    outOfMemory_ = false;
    bool ran = true;
    try {
      work();
    } catch (const std::bad_alloc &) {
      fail(line, "not enough memory");
      outOfMemory_ = true;
      ran = false;
    }
    if (outOfMemory_ && viewer_.windowSize() != before) viewer_.resizeWindow(before);
    return ran;
  }
  // Renders and saves the line's picture unless it would replace an input.
  bool shoot(const InputFiles &inputs, const ListLine &line, const std::string &image) {
    const std::string picture = lumPictureFile(image).name;
    if (const std::string *input = inputs.replacedBy(picture)) {
      fail(line, "the picture " + picture + " would overwrite the input " + *input);
      return false;
    }
    viewer_.drawFrame();
    const LumPictureResult shot = viewer_.requestScreenshot(image);
    if (shot != LumPictureResult::Written) {
      outOfMemory_ = shot == LumPictureResult::NoMemory;
      fail(line, "the picture " + picture + " cannot be written");
      return false;
    }
    written_++;
    return true;
  }
  int result() const {
    if (failed_) lum_Printf("  ERROR: %d line(s) of %s failed \n", failed_, list_.c_str());
    if (failed_ || refused_) return LUM_BATCH_FAILED;
    if (!written_) {
      lum_Printf("  ERROR: %s names no picture to write \n", list_.c_str());
      return LUM_BATCH_FAILED;
    }
    return LUM_BATCH_DONE;
  }

private:
  LumBatchViewer &viewer_;
  const std::string &list_;
  bool refused_;             // the list was cut at its bounds
  bool outOfMemory_ = false; // the line run last could not make its picture for want of memory
  int failed_ = 0, written_ = 0;
};

} // namespace

int launchMovieMode(LumBatchViewer &viewer, const std::string &stateName, const std::string &listName,
                    bool stateRequired) {
  const double start = viewer.elapsedSeconds();
  lum_Printf("  Launching movie frames generator\n\n");
  std::vector<ListLine> lines;
  bool refused = false;
  if (!readList(listName, lines, &refused)) {
    lum_Printf("  no file lumoq.movie found \n");
    lum_Printf("  Please specify your sequence of meshes and solution in a file named \"lumoq.movie\" \n");
    return LUM_BATCH_NO_LIST;
  }
  InputFiles inputs;
  inputs.add(listName);
  inputs.add(stateName);
  for (const ListLine &line : lines) {
    inputs.addMesh(line.fields[0]);
    inputs.addSolution(line.fields.size() > 1 ? line.fields[1] : line.fields[0]);
  }
  LineTally tally(viewer, listName, refused);
  const bool stateRead = stateRequired || fileExists(stateName);
  for (const ListLine &line : lines) {
    const std::vector<std::string> &f = line.fields;
    const std::string &mesh = f[0];
    const std::string &solution = f.size() > 1 ? f[1] : f[0];
    const std::string &image = f.size() > 2 ? f[2] : solution;
    tally.run(line, [&] {
      viewer.clearScene();
      const LumMeshLoad load = viewer.displayMesh(mesh, solution);
      if (load != LumMeshLoad::Shown)
        tally.fail(line, lumMeshLoadFailure(load, mesh, solution, viewer.parameterFile()));
      else if (!viewer.readStateFile(stateName) && stateRead)
        tally.fail(line, "the state file " + stateName + " cannot be read");
      else if (!viewer.applyRequestedWarp())
        tally.fail(line,
                   lumMeshLoadFailure(LumMeshLoad::ParameterRefused, mesh, solution, viewer.parameterFile()));
      else
        tally.shoot(inputs, line, image);
    });
  }
  lum_Printf("  Total time to launch the movie mode %5.2f s \n", viewer.elapsedSeconds() - start);
  return tally.result();
}

int launchSequenceMode(LumBatchViewer &viewer, const std::string &listName,
                       const std::vector<std::string> &shownFiles) {
  const double start = viewer.elapsedSeconds();
  lum_Printf("  opening %s file \n", listName.c_str());
  std::vector<ListLine> lines;
  bool refused = false;
  const bool opened = readList(listName, lines, &refused);
  lum_Printf("  Launching the sequence state generator\n\n");
  if (!opened) {
    lum_Printf("  no file %s found \n", listName.c_str());
    lum_Printf("  Please specify your sequence of meshes and solution in a file named \"lumoq.seq\" \n");
    return LUM_BATCH_NO_LIST;
  }
  InputFiles inputs;
  inputs.add(listName);
  for (const std::string &name : shownFiles) inputs.add(name);
  for (const ListLine &line : lines) inputs.add(line.fields[0]);
  LineTally tally(viewer, listName, refused);
  for (const ListLine &line : lines) {
    const std::vector<std::string> &f = line.fields;
    tally.run(line, [&] {
      if (!viewer.readStateFile(f[0])) {
        tally.fail(line, "the state file " + f[0] + " cannot be read");
        return;
      }
      viewer.updateContext();
      tally.shoot(inputs, line, f.size() > 1 ? f[1] : f[0]);
    });
  }
  lum_Printf("  Total time to launch the sequence mode %5.2f s \n", viewer.elapsedSeconds() - start);
  return tally.result();
}

int launchImagesGenerator(LumBatchViewer &viewer, const std::string &listName) {
  const double start = viewer.elapsedSeconds();
  lum_Printf("  opening %s file \n", listName.c_str());
  std::vector<ListLine> lines;
  bool refused = false;
  if (!readList(listName, lines, &refused)) {
    lum_Printf("  no file %s found \n", listName.c_str());
    return LUM_BATCH_NO_LIST;
  }
  lum_Printf("  Launching the images generator\n\n");
  InputFiles inputs;
  inputs.add(listName);
  for (const ListLine &line : lines) {
    if (line.fields.size() < 4) continue;
    inputs.addMesh(line.fields[0]);
    inputs.addSolution(line.fields[1]);
    inputs.add(line.fields[2]);
  }
  LineTally tally(viewer, listName, refused);
  // The names of the line drawn last, whose mesh, solution and state the viewer shows. Before the first line,
  // and after a line that failed in any way, they are a single blank, which no field can equal: the next
  // line loads everything it names, as if nothing were loaded.
  struct Loaded {
    std::string mesh = " ", solution = " ", state = " ";
  };
  Loaded last;
  for (const ListLine &line : lines) {
    const Loaded previous = last;
    last = Loaded();
    const std::vector<std::string> &f = line.fields;
    if (f.size() < 4) {
      tally.fail(line, std::to_string(f.size()) +
                           " field(s) where a line names a mesh, a solution, a state file and a picture");
      continue;
    }
    const std::string &mesh = f[0], &solution = f[1], &state = f[2], &image = f[3];
    tally.run(line, [&] {
      std::string why;
      if (mesh != previous.mesh) {
        viewer.clearScene();
        const LumMeshLoad load = viewer.displayMesh(mesh, solution);
        if (load != LumMeshLoad::Shown)
          why = lumMeshLoadFailure(load, mesh, solution, viewer.parameterFile());
        else if (!viewer.readStateFile(state))
          why = "the state file " + state + " cannot be read";
        else if (!viewer.applyRequestedWarp())
          why = lumMeshLoadFailure(LumMeshLoad::ParameterRefused, mesh, solution, viewer.parameterFile());
      } else {
        if (solution != previous.solution && !viewer.loadSolution(solution))
          why = "the solution " + solution + " cannot be read";
        else if (state != previous.state && !viewer.readStateFile(state))
          why = "the state file " + state + " cannot be read";
      }
      if (!why.empty())
        tally.fail(line, why);
      else if (tally.shoot(inputs, line, image))
        last = {mesh, solution, state};
    });
  }
  lum_Printf("  Total time to launch the images generator %5.2f s \n", viewer.elapsedSeconds() - start);
  return tally.result();
}
