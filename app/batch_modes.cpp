// The batch rendering modes.
#include "app/batch_modes.h"

#include "lummsh/core/core.h"

#include <fstream>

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

// Runs `perLine` on the fields of every line holding at least one, then prints the time line.
template <typename PerLine>
void forEachListLine(std::ifstream &list, LumBatchViewer &viewer, double start, const char *timeLine,
                     PerLine perLine) {
  std::string line;
  while (std::getline(list, line)) {
    const std::vector<std::string> fields = lumListFields(line);
    if (!fields.empty()) perLine(fields);
  }
  list.close();
  lum_Printf(timeLine, viewer.elapsedSeconds() - start);
}

} // namespace

int launchMovieMode(LumBatchViewer &viewer, const std::string &stateName, const std::string &listName) {
  const double start = viewer.elapsedSeconds();
  lum_Printf("  Launching movie frames generator\n\n");
  std::ifstream list(listName);
  if (!list) {
    lum_Printf("  no file lumoq.movie found \n");
    lum_Printf("  Please specify your sequence of meshes and solution in a file named \"lumoq.movie\" \n");
    return 1;
  }
  forEachListLine(list, viewer, start, "  Total time to launch the movie mode %5.2f s \n",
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
  return 0;
}

int launchSequenceMode(LumBatchViewer &viewer, const std::string &listName) {
  const double start = viewer.elapsedSeconds();
  lum_Printf("  opening %s file \n", listName.c_str());
  std::ifstream list(listName);
  lum_Printf("  Launching the sequence state generator\n\n");
  if (!list) {
    lum_Printf("  no file %s found \n", listName.c_str());
    lum_Printf("  Please specify your sequence of meshes and solution in a file named \"lumoq.seq\" \n");
    return 1;
  }
  forEachListLine(list, viewer, start, "  Total time to launch the sequence mode %5.2f s \n",
                  [&](const std::vector<std::string> &f) {
                    viewer.readStateFile(f[0]);
                    viewer.updateContext();
                    viewer.renderNow();
                    viewer.requestScreenshot(f.size() > 1 ? f[1] : f[0]);
                  });
  return 0;
}

int launchImagesGenerator(LumBatchViewer &viewer, const std::string &listName) {
  const double start = viewer.elapsedSeconds();
  lum_Printf("  opening %s file \n", listName.c_str());
  std::ifstream list(listName);
  if (!list) {
    lum_Printf("  no file %s found \n", listName.c_str());
    return 1;
  }
  lum_Printf("  Launching the images generator\n\n");
  // Before the first line the previous names are a single blank, which no field can equal.
  std::string lastMesh = " ", lastSolution = " ", lastState = " ";
  forEachListLine(list, viewer, start, "  Total time to launch the images generator %5.2f s \n",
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
  return 0;
}
