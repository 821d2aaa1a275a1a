// Fuzz target of the text readers: the input is written to a file and read as a state file (then written and
// read again), as a parameter file, as the three batch lists (with a viewer that does nothing), as a plane
// file of the plane extraction over a small cube, and taken as a range list of the tools.
// Everything runs in a private temporary folder, with the console sent to /dev/null; the folder goes with the
// fuzzing process, however that ends. Relative paths given to libFuzzer lead into that folder, so the corpus
// and the artifacts are given by absolute paths (-artifact_prefix): a crash's input written there goes too.
// Built with clang's libFuzzer under AddressSanitizer and UndefinedBehaviorSanitizer
// (tools/sanitizer_checks.sh).
#include "app/batch_modes.h"
#include "app/tools/tool_conventions.h"
#include "app/tools/tools_two.h"
#include "lummsh/core/core.h"
#include "lummsh/io/mesh_io.h"
#include "viewer/parameter_file.h"
#include "viewer/state_file.h"

#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <system_error>
#include <unistd.h>
#include <vector>

namespace {

// The unit cube in five tetrahedra, its faces as triangles of references 1 and 2.
const char *const kCube = "MeshVersionFormatted 2\nDimension 3\nVertices\n8\n"
                          "0 0 0 1\n1 0 0 1\n1 1 0 1\n0 1 0 1\n0 0 1 1\n1 0 1 1\n1 1 1 1\n0 1 1 1\n"
                          "Triangles\n12\n1 4 2 1\n2 4 3 1\n5 6 7 1\n5 7 8 1\n1 2 5 1\n2 6 5 1\n"
                          "4 7 3 2\n4 8 7 2\n1 5 4 2\n4 5 8 2\n2 3 7 2\n2 7 6 2\n"
                          "Tetrahedra\n5\n1 2 4 5 1\n2 3 4 7 1\n2 5 6 7 1\n4 5 7 8 1\n2 4 5 7 1\nEnd\n";

class SilentViewer : public LumBatchViewer {
public:
  void clearScene() override {}
  LumMeshLoad displayMesh(const std::string &, const std::string &) override { return LumMeshLoad::Shown; }
  bool readStateFile(const std::string &) override { return true; }
  bool applyRequestedWarp() override { return true; }
  std::string parameterFile() override { return {}; }
  bool loadSolution(const std::string &) override { return true; }
  void updateContext() override {}
  void drawFrame() override {}
  LumPictureResult requestScreenshot(const std::string &) override { return LumPictureResult::Written; }
  LumWindowSize windowSize() override { return {800, 600}; }
  void resizeWindow(LumWindowSize) override {}
  double elapsedSeconds() override { return 0; }
};

void writeInput(const char *name, const uint8_t *data, size_t size) {
  if (FILE *file = fopen(name, "wb")) {
    fwrite(data, 1, size, file);
    fclose(file);
  }
}

void readAsStateFile() {
  LumStateFile state;
  if (lum_ReadStateFile("input.state", &state, false) != LUM_SUCCESS) return;
  if (lum_WriteStateFile("copy.state", state, false, "date") == LUM_SUCCESS) {
    LumStateFile again;
    lum_ReadStateFile("copy.state", &again, false);
  }
}

void readAsPlaneFile() {
  LumObject *object = nullptr;
  lum_NewInterface(&object);
  LumStatus status;
  if (lum_OpenMesh(object, "cube.mesh", &status) == LUM_SUCCESS)
    extrFromParameterFile(object, "input.lumoq", "cut");
  lum_FreeInterface(&object);
}

void readAsRangeList(const uint8_t *data, size_t size) {
  const std::string text(reinterpret_cast<const char *>(data), size);
  ToolRanges ranges;
  if (parseToolRanges(text.c_str(), "-idx", &ranges)) {
    expandToolRanges(ranges, 64, "-idx");
    expandToolReferenceRanges(ranges, {-3, 1, 2, 5, 1000}, "-ref");
  }
  // The list parser of the mesh side makes every value: only lists of a sane size are expanded.
  if (CountIntRangeList(text.c_str()) < 100000) {
    int count = 0;
    free(ParseIntRangeList(text.c_str(), &count));
  }
  int count = 0;
  free(ParseDoubleList(text.c_str(), &count));
}

// The private folder of this fuzzing process, the working folder while it runs.
char folder[] = "/tmp/lum_fuzz_text_XXXXXX";

void removeFolder() {
  std::error_code error;
  std::filesystem::remove_all(folder, error);
}

// libFuzzer ends the process with exit() once its time or its runs are spent, which runs the atexit handlers,
// but with _Exit() on a crash, a timeout, a leak, the memory limit or an interrupt, which does not; nor does
// a SIGKILL. So a watcher, a child made now, waits until the process has ended (the pipe it reads is closed
// with the last of the process) and removes the folder then. It ignores the signals that a terminal or a
// job control sends to the whole group, and prints nothing.
void removeFolderWhenProcessEnds() {
  if (atexit(removeFolder) != 0) abort();
  int ends[2];
  if (pipe2(ends, O_CLOEXEC) != 0) abort();
  const pid_t watcher = fork();
  if (watcher < 0) abort();
  if (watcher == 0) {
    for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) signal(sig, SIG_IGN);
    const int null = open("/dev/null", O_RDWR);
    for (int fd : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) dup2(null, fd);
    close(ends[1]);
    char byte;
    while (read(ends[0], &byte, 1) < 0 && errno == EINTR) {
    }
    removeFolder();
    _exit(0);
  }
  close(ends[0]);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
  if (!mkdtemp(folder) || chdir(folder) != 0) abort();
  removeFolderWhenProcessEnds();
  if (FILE *file = fopen("cube.mesh", "w")) {
    fputs(kCube, file);
    fclose(file);
  }
  if (!freopen("/dev/null", "w", stdout)) abort();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  writeInput("input.state", data, size);
  readAsStateFile();
  writeInput("input.lumoq", data, size);
  LumParameterFile params;
  lum_ReadParameterFile("input.mesh", &params, false);
  SilentViewer viewer;
  launchImagesGenerator(viewer, "input.lumoq");
  launchSequenceMode(viewer, "input.lumoq");
  launchMovieMode(viewer, "input.state", "input.lumoq");
  readAsPlaneFile();
  readAsRangeList(data, size);
  return 0;
}
