// The batch rendering modes: a plain text list names, line by line, what to show and the image to save.
//   movie:    "lumoq.movie", lines "mesh [solution [image]]", one state file applied to every line;
//   sequence: a list of "state [image]" applied to the mesh already shown;
//   images:   lines "mesh solution state image", reloading only what changed from the previous line.
// Fields are separated by blanks or tabs. A list is a regular file of lines of at most LUM_MAX_LIST_LINE
// characters and at most LUM_MAX_LIST_LINES lines: a longer line or more lines stop the mode there with a
// message. The modes run on one viewer, seen through LumBatchViewer so that they do not depend on the window
// classes; no event loop runs meanwhile. A list that cannot be opened or is refused is reported on the
// console and the mode returns 1; the window's menu shows its message box itself when it gets that result.
#pragma once

#include <string>
#include <vector>

// The viewer operations the batch modes use.
class LumBatchViewer {
public:
  virtual ~LumBatchViewer() = default;
  virtual void clearScene() = 0;
  virtual void displayMesh(const std::string &mesh, const std::string &solution) = 0; // view reset
  virtual void readStateFile(const std::string &state) = 0;                           // verbose
  virtual void applyRequestedWarp() = 0;
  virtual void loadSolution(const std::string &solution) = 0;
  virtual void updateContext() = 0;
  virtual void renderNow() = 0;
  virtual void requestScreenshot(const std::string &image) = 0;
  // Seconds since the viewer's start-up timer started.
  virtual double elapsedSeconds() = 0;
};

// The blank- or tab-separated fields of one line.
std::vector<std::string> lumListFields(const std::string &line);

// Each returns 0, or 1 when the list cannot be opened or is refused.
int launchMovieMode(LumBatchViewer &viewer, const std::string &stateName,
                    const std::string &listName = "lumoq.movie");
int launchSequenceMode(LumBatchViewer &viewer, const std::string &listName);
int launchImagesGenerator(LumBatchViewer &viewer, const std::string &listName);
