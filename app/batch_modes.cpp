// The batch rendering modes.
#include "app/batch_modes.h"

#include "lummsh/core/core.h"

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

namespace {

// Runs `perLine` on the fields of every line holding at least one, then prints the time line. A line longer
// than the list bound, or more lines than a list may hold, stops the run there with a message: 1.
template <typename PerLine>
int forEachListLine(LumTextFile list, const std::string &listName, LumBatchViewer &viewer, double start,
                    const char *timeLine, PerLine perLine) {
  std::string line;
  int rc = 0;
  for (size_t number = 1;; number++) {
    const LumLineRead read = lum_ReadTextLine(list.get(), line);
    if (read == LumLineRead::End) break;
    if (read == LumLineRead::TooLong || number > LUM_MAX_LIST_LINES) {
      if (read == LumLineRead::TooLong)
        lum_Printf(
            "  ## ERROR: line %zu of %s is longer than %zu characters: the rest of the list is refused\n",
            number, listName.c_str(), LUM_MAX_LIST_LINE);
      else
        lum_Printf("  ## ERROR: %s has more than %zu lines: the rest of the list is refused\n",
                   listName.c_str(), LUM_MAX_LIST_LINES);
      rc = 1;
      break;
    }
    const std::vector<std::string> fields = lumListFields(line);
    if (!fields.empty()) perLine(fields);
  }
  list.reset();
  lum_Printf(timeLine, viewer.elapsedSeconds() - start);
  return rc;
}

} // namespace

int launchMovieMode(LumBatchViewer &viewer, const std::string &stateName, const std::string &listName) {
  const double start = viewer.elapsedSeconds();
  lum_Printf("  Launching movie frames generator\n\n");
  LumTextFile list(lum_OpenTextFile(listName.c_str()));
  if (!list) {
    lum_Printf("  no file lumoq.movie found \n");
    lum_Printf("  Please specify your sequence of meshes and solution in a file named \"lumoq.movie\" \n");
    return 1;
  }
  return forEachListLine(std::move(list), listName, viewer, start,
                         "  Total time to launch the movie mode %5.2f s \n",
                         [&](const std::vector<std::string> &f) {
                           const std::string &mesh = f[0];
                           const std::string &solution = f.size() > 1 ? f[1] : f[0];
                           const std::string &image = f.size() > 2 ? f[2] : solution;
                           viewer.clearScene();
                           viewer.displayMesh(mesh, solution);
                           viewer.readStateFile(stateName);
                           viewer.applyRequestedWarp();
                           viewer.renderNow();
                           viewer.requestScreenshot(image);
                         });
}

int launchSequenceMode(LumBatchViewer &viewer, const std::string &listName) {
  const double start = viewer.elapsedSeconds();
  lum_Printf("  opening %s file \n", listName.c_str());
  LumTextFile list(lum_OpenTextFile(listName.c_str()));
  lum_Printf("  Launching the sequence state generator\n\n");
  if (!list) {
    lum_Printf("  no file %s found \n", listName.c_str());
    lum_Printf("  Please specify your sequence of meshes and solution in a file named \"lumoq.seq\" \n");
    return 1;
  }
  return forEachListLine(std::move(list), listName, viewer, start,
                         "  Total time to launch the sequence mode %5.2f s \n",
                         [&](const std::vector<std::string> &f) {
                           viewer.readStateFile(f[0]);
                           viewer.updateContext();
                           viewer.renderNow();
                           viewer.requestScreenshot(f.size() > 1 ? f[1] : f[0]);
                         });
}

int launchImagesGenerator(LumBatchViewer &viewer, const std::string &listName) {
  const double start = viewer.elapsedSeconds();
  lum_Printf("  opening %s file \n", listName.c_str());
  LumTextFile list(lum_OpenTextFile(listName.c_str()));
  if (!list) {
    lum_Printf("  no file %s found \n", listName.c_str());
    return 1;
  }
  lum_Printf("  Launching the images generator\n\n");
  // Before the first line the previous names are a single blank, which no field can equal.
  std::string lastMesh = " ", lastSolution = " ", lastState = " ";
  return forEachListLine(std::move(list), listName, viewer, start,
                         "  Total time to launch the images generator %5.2f s \n",
                         [&](const std::vector<std::string> &f) {
                           if (f.size() < 4) return;
                           const std::string &mesh = f[0], &solution = f[1], &state = f[2], &image = f[3];
                           if (mesh != lastMesh) {
                             viewer.clearScene();
                             viewer.displayMesh(mesh, solution);
                             viewer.readStateFile(state);
                             viewer.applyRequestedWarp();
                           } else {
                             if (solution != lastSolution) viewer.loadSolution(solution);
                             if (state != lastState) viewer.readStateFile(state);
                           }
                           viewer.renderNow();
                           viewer.requestScreenshot(image);
                           lastMesh = mesh;
                           lastSolution = solution;
                           lastState = state;
                         });
}
