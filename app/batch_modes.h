// The batch rendering modes: a plain text list names, line by line, what to show and the image to save.
//   movie:    "lumoq.movie", lines "mesh [solution [image]]", one state file applied to every line;
//   sequence: a list of "state [image]" applied to the mesh already shown;
//   images:   lines "mesh solution state image", reloading only what changed from the previous line when
//             that line was drawn: after a line that failed, the next one loads everything it names.
// Fields are separated by blanks or tabs. A list is a regular file of lines of at most LUM_MAX_LIST_LINE
// characters and at most LUM_MAX_LIST_LINES lines: a longer line or more lines stop the reading there with a
// message, and the run fails. The modes run to completion on one viewer, seen through LumBatchViewer so that
// they do not depend on the window classes; no event loop runs meanwhile.
//
// Every line is accounted for: a line whose mesh, solution or state cannot be read (a state or parameter
// file that holds no text, or a value of the view in it that was refused: a camera value, a plane, a box or
// a warp that cannot be drawn, a window size the device cannot draw), whose picture would overwrite one of
// the run's input files (a mesh, solution, state, parameter file or the list itself), whose picture cannot
// be made or written (no memory for it, full disk), or an images line of fewer than four fields, prints why,
// writes no picture, and the run goes on with the next line. Anything else a state or parameter file holds
// follows the files' own rules (skipped, warned about, clamped) and the picture is taken. The result says
// whether the run did all it was asked: LUM_BATCH_DONE, LUM_BATCH_FAILED (a line failed, the list was cut at
// its bounds, or it names no picture), LUM_BATCH_NO_LIST (the list cannot be opened; the window's menu shows
// its message box then).
//
// A window size a line's state file asks for stays for the lines after it, which draw at that size unless
// they name another one. A line whose picture cannot be made at the size asked (not enough memory) puts the
// window back to the size it had before that line: the lines after it are drawn.
#pragma once

#include <string>
#include <vector>

constexpr int LUM_BATCH_DONE = 0;
constexpr int LUM_BATCH_FAILED = 1;
constexpr int LUM_BATCH_NO_LIST = 2;

// What became of a mesh and its solution.
enum class LumMeshLoad {
  Shown,
  // The mesh cannot be read, or the solution cannot be read while it is named apart from the mesh or a file
  // of the names derived from the mesh name exists.
  Unreadable,
  ParameterRefused, // shown, but its parameter file held no text or a value of the view that was refused
};

// The window's size in pixels, which is the pictures' size.
struct LumWindowSize {
  int width = 0, height = 0;
  bool operator==(const LumWindowSize &o) const { return width == o.width && height == o.height; }
  bool operator!=(const LumWindowSize &o) const { return !(*this == o); }
};

// What became of a picture asked for.
enum class LumPictureResult {
  Written,
  NoMemory,   // not enough memory to make it at the window's size
  NotWritten, // not written whole (full disk, file-size limit, missing folder)
};

// Why a line whose mesh was not shown writes no picture; `parameterFile` is the parameter file read.
std::string lumMeshLoadFailure(LumMeshLoad load, const std::string &mesh, const std::string &solution,
                               const std::string &parameterFile);

// The viewer operations the batch modes use.
class LumBatchViewer {
public:
  virtual ~LumBatchViewer() = default;
  virtual void clearScene() = 0;
  // View reset.
  virtual LumMeshLoad displayMesh(const std::string &mesh, const std::string &solution) = 0;
  // The parameter file the last displayMesh read; empty when none was found.
  virtual std::string parameterFile() = 0;
  // Verbose; false when the state file cannot be read or a value of it was refused.
  virtual bool readStateFile(const std::string &state) = 0;
  // False when the warp the parameter file asked for was refused.
  virtual bool applyRequestedWarp() = 0;
  // False when the solution cannot be read.
  virtual bool loadSolution(const std::string &solution) = 0;
  virtual void updateContext() = 0;
  // Draws a frame at once (no event loop runs in the batch modes).
  virtual void drawFrame() = 0;
  virtual LumPictureResult requestScreenshot(const std::string &image) = 0;
  virtual LumWindowSize windowSize() = 0;
  // As a state file's WindowSize does.
  virtual void resizeWindow(LumWindowSize size) = 0;
  // Seconds since the viewer's start-up timer started.
  virtual double elapsedSeconds() = 0;
};

// The blank- or tab-separated fields of one line.
std::vector<std::string> lumListFields(const std::string &line);

// `stateRequired` (movie mode): the state file was named by the user, so a line fails without it; the
// default state file may be absent, but when it exists it must be read whole. `shownFiles` (sequence mode):
// the mesh and solution files the viewer shows, which no picture may replace.
int launchMovieMode(LumBatchViewer &viewer, const std::string &stateName,
                    const std::string &listName = "lumoq.movie", bool stateRequired = false);
int launchSequenceMode(LumBatchViewer &viewer, const std::string &listName,
                       const std::vector<std::string> &shownFiles = {});
int launchImagesGenerator(LumBatchViewer &viewer, const std::string &listName);
