// The batch rendering modes against a viewer that records the calls it receives.
#include "app/batch_modes.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <new>
#include <unistd.h>

namespace {

// Records the calls; a file named in `unreadable` cannot be read, a picture named there cannot be written;
// the parameter file of a mesh named in `refusedParameters` holds a refused value, and the warp asked by the
// parameter file of a mesh named in `refusedWarps` is refused. The parameter file read is the mesh's own.
// A state file named in `stateSizes` sets the window's size (800 x 600 at first); a picture of more than
// `mostPixels` pixels cannot be made (when `drawThrows`, its frame already throws std::bad_alloc).
struct RecordingViewer : LumBatchViewer {
  // Each viewer call appends one short string here in call order ("clear", "display M S", "state
  // S", "warp", "render", "shot P", ...); the tests compare whole sequences or keep only those
  // starting with "shot ".
  std::vector<std::string> calls;
  // `unreadable` serves inputs and outputs alike: a mesh, solution or state named there fails to
  // load, and a picture named there is not written. The other two lists are keyed by the mesh name
  // passed to displayMesh.
  std::vector<std::string> unreadable, refusedParameters, refusedWarps;
  // Set by displayMesh before any readability check, so parameterFile and applyRequestedWarp
  // answer for the mesh last asked for, even when its load failed.
  std::string shownMesh;
  std::map<std::string, LumWindowSize> stateSizes;
  // Only readStateFile (through stateSizes) and resizeWindow change it; every written picture
  // records it, so the tests can see which size a line was drawn at.
  LumWindowSize size{800, 600};
  // For example, with 100000000 here a 16384 x 16384 window (268435456 pixels) is too big, while
  // 2000 x 1000 (2000000 pixels) fits.
  long long mostPixels = 0; // 0: no bound
  // Lets a test fail inside drawFrame rather than in requestScreenshot; the throw happens only
  // while the size is also too big.
  bool drawThrows = false;
  std::vector<std::string> pictures; // "name W x H" of each picture written
  // The width is widened to long long before multiplying, so products beyond the int range still
  // compare correctly; a zero bound makes every size fit.
  bool tooBig() const { return mostPixels && static_cast<long long>(size.width) * size.height > mostPixels; }
  static bool among(const std::vector<std::string> &names, const std::string &name) {
    return std::find(names.begin(), names.end(), name) != names.end();
  }
  bool readable(const std::string &name) const { return !among(unreadable, name); }
  void clearScene() override { calls.push_back("clear"); }
  // Both names are recorded before the checks; an unreadable mesh or solution gives Unreadable
  // even when the mesh is also in refusedParameters.
  LumMeshLoad displayMesh(const std::string &m, const std::string &s) override {
    calls.push_back("display " + m + " " + s);
    shownMesh = m;
    if (!readable(m) || !readable(s)) return LumMeshLoad::Unreadable;
    return among(refusedParameters, m) ? LumMeshLoad::ParameterRefused : LumMeshLoad::Shown;
  }
  // The size from stateSizes is applied before the readability check, so even a state file
  // reported unreadable changes the window size.
  bool readStateFile(const std::string &s) override {
    calls.push_back("state " + s);
    if (stateSizes.count(s)) size = stateSizes.at(s);
    return readable(s);
  }
  // Cuts the mesh name at ".mesh" and appends ".lumoq": "p.meshb" gives "p.lumoq", and dir +
  // "/w.meshb" gives dir + "/w.lumoq". Without ".mesh", find returns npos and the whole name is
  // kept.
  std::string parameterFile() override { return shownMesh.substr(0, shownMesh.find(".mesh")) + ".lumoq"; }
  // A refused warp is keyed by the last displayed mesh; the run reports it with the same
  // parameter-file message as a refused value.
  bool applyRequestedWarp() override {
    calls.push_back("warp");
    return !among(refusedWarps, shownMesh);
  }
  bool loadSolution(const std::string &s) override {
    calls.push_back("solution " + s);
    return readable(s);
  }
  void updateContext() override { calls.push_back("context"); }
  void drawFrame() override {
    calls.push_back("render");
    if (drawThrows && tooBig()) throw std::bad_alloc();
  }
  // Size is checked before writability, so an unwritable picture at an oversized window reports
  // NoMemory. Only a Written result adds "name W x H" to `pictures`.
  LumPictureResult requestScreenshot(const std::string &image) override {
    calls.push_back("shot " + image);
    if (tooBig()) return LumPictureResult::NoMemory;
    if (!readable(image)) return LumPictureResult::NotWritten;
    pictures.push_back(image + " " + std::to_string(size.width) + " x " + std::to_string(size.height));
    return LumPictureResult::Written;
  }
  LumWindowSize windowSize() override { return size; }
  void resizeWindow(LumWindowSize s) override {
    calls.push_back("resize " + std::to_string(s.width) + " x " + std::to_string(s.height));
    size = s;
  }
  // A constant zero makes the timing line read "0.00 s", so the captured output can be compared
  // exactly.
  double elapsedSeconds() override { return 0.0; }
};

// mkstemp creates a file with a unique name; its descriptor is closed and the text is written
// through a stream on that name. The caller removes the file.
std::string writeList(const std::string &text) {
  char name[] = "/tmp/lum_batch_list_XXXXXX";
  const int fd = mkstemp(name);
  close(fd);
  std::ofstream(name) << text;
  return name;
}

using Calls = std::vector<std::string>;

TEST(BatchModes, ListFieldsAreSplitOnBlanksAndTabsWithoutLengthLimit) {
  // Blanks, tabs and the trailing carriage return all separate fields, and runs of them give no
  // empty fields.
  EXPECT_EQ(lumListFields("  a.meshb\tb.solb   c.state d.png\r"),
            (Calls{"a.meshb", "b.solb", "c.state", "d.png"}));
  EXPECT_TRUE(lumListFields(" \t ").empty());
  // A 5000-character field comes back whole, so a name has no fixed bound.
  const std::string longName(5000, 'x');
  EXPECT_EQ(lumListFields(longName + " y"), (Calls{longName, "y"}));
}

TEST(BatchModes, ImagesGeneratorReloadsOnlyWhatChanged) {
  const std::string list = writeList("m.meshb s.solb v.state one.png\n"
                                     "\n"
                                     "m.meshb s.solb v.state two.png\n"
                                     "m.meshb t.solb v.state three.png\n"
                                     "m.meshb t.solb w.state four.png extra\n"
                                     "n.meshb t.solb w.state five.png\n");
  RecordingViewer viewer;
  testing::internal::CaptureStdout();
  EXPECT_EQ(launchImagesGenerator(viewer, list), LUM_BATCH_DONE);
  const std::string out = testing::internal::GetCapturedStdout();
  remove(list.c_str());
  // The blank second line of the list causes no call at all.
  const Calls expected = {"clear",           "display m.meshb s.solb",
                          "state v.state",   "warp",
                          "render",          "shot one.png",
                          "render",          "shot two.png", // same scene: nothing loaded
                          "solution t.solb", "render",
                          "shot three.png",  "state w.state",
                          "render",          "shot four.png",
                          "clear",           "display n.meshb t.solb",
                          "state w.state",   "warp",
                          "render",          "shot five.png"};
  EXPECT_EQ(viewer.calls, expected);
  // The output starts with the opening and launch lines and ends with the total time; a run where
  // every line succeeds prints nothing else.
  EXPECT_EQ(out, "  opening " + list +
                     " file \n  Launching the images generator\n\n"
                     "  Total time to launch the images generator  0.00 s \n");
}

TEST(BatchModes, MovieAndSequenceImageNames) {
  const std::string movie =
      writeList("wing.meshb\n\nwing.meshb wing.solb\nwing.meshb wing.solb frame01.png x\n");
  RecordingViewer viewer;
  testing::internal::CaptureStdout();
  EXPECT_EQ(launchMovieMode(viewer, "view.state", movie), LUM_BATCH_DONE);
  testing::internal::GetCapturedStdout();
  remove(movie.c_str());
  Calls shots;
  for (const std::string &c : viewer.calls)
    if (c.rfind("shot ", 0) == 0) shots.push_back(c);
  // A picture takes the last file named on its line when no picture is named: the mesh, then the
  // solution, otherwise the third field.
  EXPECT_EQ(shots, (Calls{"shot wing.meshb", "shot wing.solb", "shot frame01.png"}));
  // A mesh alone is displayed with itself as the solution, and the state passed to the mode is
  // read after the display and before the warp.
  EXPECT_EQ(Calls(viewer.calls.begin(), viewer.calls.begin() + 6),
            (Calls{"clear", "display wing.meshb wing.meshb", "state view.state", "warp", "render",
                   "shot wing.meshb"}));

  const std::string seq = writeList("a.state\n b.state b.png\n");
  RecordingViewer seqViewer;
  testing::internal::CaptureStdout();
  EXPECT_EQ(launchSequenceMode(seqViewer, seq), LUM_BATCH_DONE);
  testing::internal::GetCapturedStdout();
  remove(seq.c_str());
  EXPECT_EQ(seqViewer.calls, (Calls{"state a.state", "context", "render", "shot a.state", "state b.state",
                                    "context", "render", "shot b.png"}));
}

TEST(BatchModes, MissingListIsReportedAndFails) {
  RecordingViewer viewer;
  struct Case {
    // The cases use captureless lambdas so that they convert to this plain function pointer.
    int (*run)(LumBatchViewer &, const std::string &);
    std::string expected;
  };
  const Case cases[] = {
      {[](LumBatchViewer &v, const std::string &n) { return launchImagesGenerator(v, n); },
       "  opening /nonexistent/list file \n  no file /nonexistent/list found \n"},
      {[](LumBatchViewer &v, const std::string &n) { return launchSequenceMode(v, n); },
       "  opening /nonexistent/list file \n  Launching the sequence state generator\n\n"
       "  no file /nonexistent/list found \n"
       "  Please specify your sequence of meshes and solution in a file named \"lumoq.seq\" \n"},
      {[](LumBatchViewer &v, const std::string &n) { return launchMovieMode(v, "lumoq.state", n); },
       "  Launching movie frames generator\n\n  no file lumoq.movie found \n"
       "  Please specify your sequence of meshes and solution in a file named \"lumoq.movie\" \n"},
  };
  for (const Case &c : cases) {
    testing::internal::CaptureStdout();
    EXPECT_EQ(c.run(viewer, "/nonexistent/list"), LUM_BATCH_NO_LIST);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), c.expected);
  }
  // None of the three modes touches the viewer when its list is missing.
  EXPECT_TRUE(viewer.calls.empty());
}

// A line that cannot be read writes no picture; the run goes on and fails at the end.
TEST(BatchModes, FailedLinesWriteNoPictureAndFailTheRun) {
  struct Case {
    const char *name;
    std::string list;
    std::vector<std::string> unreadable;
    int (*run)(LumBatchViewer &, const std::string &);
    Calls shots;
    std::string message;
    std::vector<std::string> refusedParameters = {}, refusedWarps = {};
  };
  auto images = [](LumBatchViewer &v, const std::string &n) { return launchImagesGenerator(v, n); };
  // The fourth argument is true here. In the "movie state" case below, an unreadable v.state then
  // fails its line, while OptionalDefaultStateAndEmptyLists shows that, without this argument, an
  // unreadable lumoq.state lets the run finish.
  auto movie = [](LumBatchViewer &v, const std::string &n) { return launchMovieMode(v, "v.state", n, true); };
  auto sequence = [](LumBatchViewer &v, const std::string &n) { return launchSequenceMode(v, n); };
  const Case cases[] = {
      {"images mesh",
       "bad.meshb s.solb v.state one.png\nm.meshb s.solb v.state two.png\n",
       {"bad.meshb"},
       images,
       {"shot two.png"},
       "line 1 of LIST: the mesh bad.meshb or the solution s.solb cannot be read"},
      {"images solution",
       "m.meshb s.solb v.state one.png\nm.meshb bad.solb v.state two.png\n"
       "m.meshb bad.solb v.state three.png\n",
       {"bad.solb"},
       images,
       {"shot one.png"},
       "line 3 of LIST: the mesh m.meshb or the solution bad.solb cannot be read"},
      {"images state",
       "m.meshb s.solb bad.state one.png\n\nm.meshb s.solb v.state two.png\n",
       {"bad.state"},
       images,
       {"shot two.png"},
       "line 1 of LIST: the state file bad.state cannot be read"},
      {"images picture",
       "m.meshb s.solb v.state bad.png\nm.meshb s.solb v.state two.png\n",
       {"bad.png"},
       images,
       {"shot bad.png", "shot two.png"},
       "line 1 of LIST: the picture bad.png cannot be written"},
      {"images parameter file",
       "p.meshb s.solb v.state one.png\nm.meshb s.solb v.state two.png\n",
       {},
       images,
       {"shot two.png"},
       "line 1 of LIST: the parameter file p.lumoq of the mesh p.meshb holds a refused value",
       {"p.meshb"}},
      {"movie parameter file",
       "p.meshb\nm.meshb s.solb two.png\n",
       {},
       movie,
       {"shot two.png"},
       "line 1 of LIST: the parameter file p.lumoq of the mesh p.meshb holds a refused value",
       {"p.meshb"}},
      {"images warp",
       "w.meshb s.solb v.state one.png\nm.meshb s.solb v.state two.png\n",
       {},
       images,
       {"shot two.png"},
       "line 1 of LIST: the parameter file w.lumoq of the mesh w.meshb holds a refused value",
       {},
       {"w.meshb"}},
      {"movie warp",
       "w.meshb\nm.meshb s.solb two.png\n",
       {},
       movie,
       {"shot two.png"},
       "line 1 of LIST: the parameter file w.lumoq of the mesh w.meshb holds a refused value",
       {},
       {"w.meshb"}},
      {"images line of three fields",
       "m.meshb s.solb v.state\nm.meshb s.solb v.state two.png\n",
       {},
       images,
       {"shot two.png"},
       "line 1 of LIST: 3 field(s) where a line names a mesh, a solution, a state file and a picture"},
      {"movie",
       "bad.meshb\nm.meshb s.solb two.png\n",
       {"bad.meshb"},
       movie,
       {"shot two.png"},
       "line 1 of LIST: the mesh bad.meshb or the solution bad.meshb cannot be read"},
      {"movie state",
       "m.meshb\n",
       {"v.state"},
       movie,
       {},
       "line 1 of LIST: the state file v.state cannot be read"},
      {"sequence",
       "bad.state one.png\nv.state two.png\n",
       {"bad.state"},
       sequence,
       {"shot two.png"},
       "line 1 of LIST: the state file bad.state cannot be read"},
  };
  // Each case gets a fresh viewer and list file, so no refusal or recorded call leaks into the
  // next case.
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    const std::string list = writeList(c.list);
    RecordingViewer viewer;
    viewer.unreadable = c.unreadable;
    viewer.refusedParameters = c.refusedParameters;
    viewer.refusedWarps = c.refusedWarps;
    testing::internal::CaptureStdout();
    EXPECT_EQ(c.run(viewer, list), LUM_BATCH_FAILED);
    const std::string out = testing::internal::GetCapturedStdout();
    remove(list.c_str());
    Calls shots;
    for (const std::string &call : viewer.calls)
      if (call.rfind("shot ", 0) == 0) shots.push_back(call);
    EXPECT_EQ(shots, c.shots);
    // The message is checked with the placeholder LIST (4 characters) replaced by the temporary
    // list's real path.
    std::string message = "  ERROR: " + std::string(c.message) + ": no picture written \n";
    message.replace(message.find("LIST"), 4, list);
    EXPECT_NE(out.find(message), std::string::npos) << out;
    // Only "images solution" has two failing lines; every other case has exactly one.
    const int failed = std::string(c.name) == "images solution" ? 2 : 1;
    EXPECT_NE(out.find("  ERROR: " + std::to_string(failed) + " line(s) of " + list + " failed \n"),
              std::string::npos)
        << out;
  }
}

// A window size asked by a line's state file stays for the lines after it; a line whose picture cannot be
// made at the size asked puts the window back to its size before that line, so that the lines after it that
// name no size are drawn.
TEST(BatchModes, APictureTooBigToMakeLeavesTheWindowAtItsSizeBeforeTheLine) {
  auto images = [](LumBatchViewer &v, const std::string &n) { return launchImagesGenerator(v, n); };
  auto sequence = [](LumBatchViewer &v, const std::string &n) { return launchSequenceMode(v, n); };
  struct Case {
    const char *name;
    std::string list;
    int (*run)(LumBatchViewer &, const std::string &);
    bool drawThrows;
    Calls pictures, resizes;
    int result;
  };
  const Case cases[] = {
      {"images, no memory for the picture",
       "m.meshb s.solb mid.state one.png\nn.meshb s.solb big.state two.png\n"
       "m.meshb s.solb v.state three.png\nm.meshb s.solb v.state four.png\n",
       images,
       false,
       {"one.png 640 x 480", "three.png 640 x 480", "four.png 640 x 480"},
       {"resize 640 x 480"},
       LUM_BATCH_FAILED},
      {"images, no memory for the frame",
       "m.meshb s.solb mid.state one.png\nn.meshb s.solb big.state two.png\n"
       "m.meshb s.solb v.state three.png\n",
       images,
       true,
       {"one.png 640 x 480", "three.png 640 x 480"},
       {"resize 640 x 480"},
       LUM_BATCH_FAILED},
      {"sequence, no memory for the picture",
       "mid.state one.png\nbig.state two.png\nv.state three.png\nv.state four.png\n",
       sequence,
       false,
       {"one.png 640 x 480", "three.png 640 x 480", "four.png 640 x 480"},
       {"resize 640 x 480"},
       LUM_BATCH_FAILED},
      {"sequence, no memory for the frame",
       "big.state one.png\nv.state two.png\n",
       sequence,
       true,
       {"two.png 800 x 600"},
       {"resize 800 x 600"},
       LUM_BATCH_FAILED},
      // A line that fails for another reason, and a line drawn, carry their size on.
      {"sequence, a picture that cannot be written",
       "mid.state bad.png\nv.state two.png\n",
       sequence,
       false,
       {"two.png 640 x 480"},
       {},
       LUM_BATCH_FAILED},
      {"sequence, sizes that fit",
       "mid.state one.png\nv.state two.png\nwide.state three.png\nv.state four.png\n",
       sequence,
       false,
       {"one.png 640 x 480", "two.png 640 x 480", "three.png 2000 x 1000", "four.png 2000 x 1000"},
       {},
       LUM_BATCH_DONE},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    const std::string list = writeList(c.list);
    RecordingViewer viewer;
    // Shared by every case: bad.png cannot be written, three states set sizes, and 100000000
    // pixels is the bound that big.state exceeds.
    viewer.unreadable = {"bad.png"};
    viewer.stateSizes = {
        {"mid.state", {640, 480}}, {"big.state", {16384, 16384}}, {"wide.state", {2000, 1000}}};
    viewer.mostPixels = 100000000;
    viewer.drawThrows = c.drawThrows;
    testing::internal::CaptureStdout();
    EXPECT_EQ(c.run(viewer, list), c.result);
    const std::string out = testing::internal::GetCapturedStdout();
    remove(list.c_str());
    EXPECT_EQ(viewer.pictures, c.pictures) << out;
    // The window is resized back only after a line that ran out of memory.
    Calls resizes;
    for (const std::string &call : viewer.calls)
      if (call.rfind("resize ", 0) == 0) resizes.push_back(call);
    EXPECT_EQ(resizes, c.resizes);
  }
}

// The images generator remembers the names of the line drawn last only: after a line that failed in any way,
// the next one loads its mesh, solution and state as if nothing were loaded, and fails or succeeds on its
// own.
TEST(BatchModes, ALineThatFailsLeavesNothingRemembered) {
  struct Case {
    const char *name;
    std::string list;
    Calls calls;
    Calls pictures;
  };
  // A line that loads everything it names and draws, before its picture; `then` appends calls.
  const Calls loaded = {"clear", "display m.meshb s.solb", "state v.state", "warp", "render"};
  // Takes `calls` by value, so each use returns a new sequence and `loaded` stays unchanged.
  auto then = [](Calls calls, const Calls &more) {
    calls.insert(calls.end(), more.begin(), more.end());
    return calls;
  };
  // In the first case, the second line is identical to the first, yet it reloads everything
  // because the first failed, and each failure resizes back to 800 x 600.
  const Case cases[] = {
      {"a picture too big to make, the same line again",
       "m.meshb s.solb big.state one.png\nm.meshb s.solb big.state two.png\n",
       {"clear", "display m.meshb s.solb", "state big.state", "warp", "render", "shot one.png",
        "resize 800 x 600", "clear", "display m.meshb s.solb", "state big.state", "warp", "render",
        "shot two.png", "resize 800 x 600"},
       {}},
      {"a picture that cannot be written",
       "m.meshb s.solb v.state bad.png\nm.meshb s.solb v.state two.png\n",
       then(then(loaded, {"shot bad.png"}), then(loaded, {"shot two.png"})),
       {"two.png 800 x 600"}},
      {"a picture that would replace an input",
       "m.meshb s.solb v.png v.png\nm.meshb s.solb v.png two.png\n",
       {"clear", "display m.meshb s.solb", "state v.png", "warp", "clear", "display m.meshb s.solb",
        "state v.png", "warp", "render", "shot two.png"},
       {"two.png 800 x 600"}},
      {"a line of three fields",
       "m.meshb s.solb v.state one.png\nm.meshb s.solb v.state\nm.meshb s.solb v.state three.png\n",
       then(then(loaded, {"shot one.png"}), then(loaded, {"shot three.png"})),
       {"one.png 800 x 600", "three.png 800 x 600"}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    const std::string list = writeList(c.list);
    RecordingViewer viewer;
    viewer.unreadable = {"bad.png"};
    viewer.stateSizes = {{"big.state", {16384, 16384}}};
    viewer.mostPixels = 100000000;
    testing::internal::CaptureStdout();
    EXPECT_EQ(launchImagesGenerator(viewer, list), LUM_BATCH_FAILED);
    const std::string out = testing::internal::GetCapturedStdout();
    remove(list.c_str());
    EXPECT_EQ(viewer.calls, c.calls) << out;
    EXPECT_EQ(viewer.pictures, c.pictures) << out;
  }
}

// The default state file of the movie mode may be absent, but one that exists must be read whole; a list that
// names no picture is a failure.
TEST(BatchModes, OptionalDefaultStateAndEmptyLists) {
  // A list that names a mesh only, so its picture is named after the mesh.
  const std::string movie = writeList("m.meshb\n");
  RecordingViewer viewer;
  // Although the viewer cannot read the default state, the run is done and the mesh's picture is
  // still the last call.
  viewer.unreadable = {"lumoq.state"};
  testing::internal::CaptureStdout();
  EXPECT_EQ(launchMovieMode(viewer, "lumoq.state", movie), LUM_BATCH_DONE);
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(viewer.calls.back(), "shot m.meshb");

  // This default state exists on disk, and the viewer reports its path unreadable. The line then
  // fails with the state-file message, and the state read is the last call, with no shot after it.
  const std::string present = writeList("Fovy 0\n"); // a default state that exists, with a refused value
  RecordingViewer refusing;
  refusing.unreadable = {present};
  testing::internal::CaptureStdout();
  EXPECT_EQ(launchMovieMode(refusing, present, movie), LUM_BATCH_FAILED);
  EXPECT_NE(testing::internal::GetCapturedStdout().find("  ERROR: line 1 of " + movie + ": the state file " +
                                                        present + " cannot be read: no picture written \n"),
            std::string::npos);
  EXPECT_EQ(refusing.calls.back(), "state " + present);
  remove(present.c_str());
  remove(movie.c_str());

  // A list of blank lines only: nothing is drawn, and the run fails with its own message rather
  // than a per-line error.
  const std::string empty = writeList("\n  \n");
  testing::internal::CaptureStdout();
  EXPECT_EQ(launchImagesGenerator(viewer, empty), LUM_BATCH_FAILED);
  EXPECT_NE(
      testing::internal::GetCapturedStdout().find("  ERROR: " + empty + " names no picture to write \n"),
      std::string::npos);
  remove(empty.c_str());
}

// A picture never replaces a file the run reads: the list, a mesh, a solution, a state or a parameter file.
TEST(BatchModes, PicturesNeverReplaceInputs) {
  // mkdtemp makes a private directory, so the input files and the symlink cannot collide with
  // other runs.
  char pattern[] = "/tmp/lum_batch_guard_XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  const std::string dir = pattern;
  // Each path that a case names as its picture exists here, as do the parameter file and mesh of
  // w.meshb.
  for (const char *name : {"/m.png", "/s.png", "/v.png", "/w.meshb", "/w.lumoq"})
    std::ofstream(dir + name) << "input";
  // The relative link c.png points at w.lumoq in the same directory; writing through it would
  // replace the parameter file, and the refusal names the target.
  std::filesystem::create_symlink("w.lumoq", dir + "/c.png");
  struct Case {
    std::string line;
    std::string refused;
  };
  // The picture repeats the mesh, the solution, or the state, or names the link to the parameter
  // file of w.meshb.
  const Case cases[] = {
      {dir + "/m.png " + dir + "/s.solb " + dir + "/v.state " + dir + "/m.png", dir + "/m.png"},
      {dir + "/w.meshb " + dir + "/s.png " + dir + "/v.state " + dir + "/s.png", dir + "/s.png"},
      {dir + "/w.meshb " + dir + "/s.solb " + dir + "/v.png " + dir + "/v.png", dir + "/v.png"},
      {dir + "/w.meshb " + dir + "/s.solb " + dir + "/v.state " + dir + "/c.png", dir + "/w.lumoq"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.line);
    const std::string list = writeList(c.line + "\n");
    RecordingViewer viewer;
    testing::internal::CaptureStdout();
    EXPECT_EQ(launchImagesGenerator(viewer, list), LUM_BATCH_FAILED);
    const std::string out = testing::internal::GetCapturedStdout();
    remove(list.c_str());
    // No shot is requested at all, so the check happens before the screenshot.
    EXPECT_EQ(std::count_if(viewer.calls.begin(), viewer.calls.end(),
                            [](const std::string &call) { return call.rfind("shot ", 0) == 0; }),
              0);
    EXPECT_NE(out.find("would overwrite the input " + c.refused), std::string::npos) << out;
  }
  // The list itself, named through another path.
  const std::string list = dir + "/list.png";
  // dir.substr(dir.rfind('/') + 1) is the directory's last component. For
  // "/tmp/lum_batch_guard_ab12" the picture becomes
  // "/tmp/lum_batch_guard_ab12/../lum_batch_guard_ab12/list.png", the list's own file under
  // another spelling.
  std::ofstream(list) << dir + "/w.meshb " + dir + "/s.solb " + dir + "/v.state " + dir + "/../" +
                             dir.substr(dir.rfind('/') + 1) + "/list.png\n";
  RecordingViewer viewer;
  testing::internal::CaptureStdout();
  EXPECT_EQ(launchImagesGenerator(viewer, list), LUM_BATCH_FAILED);
  // The refusal names the list by the path it was opened with.
  EXPECT_NE(testing::internal::GetCapturedStdout().find("would overwrite the input " + list),
            std::string::npos);
  // Removes the inputs, the link and the list written into the directory.
  std::filesystem::remove_all(dir);
}

} // namespace
