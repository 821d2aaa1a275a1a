// The batch rendering modes against a viewer that records the calls it receives.
#include "app/batch_modes.h"

#include <cstdio>
#include <fstream>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

struct RecordingViewer : LumBatchViewer {
  std::vector<std::string> calls;
  void clearScene() override { calls.push_back("clear"); }
  void displayMesh(const std::string &m, const std::string &s) override {
    calls.push_back("display " + m + " " + s);
  }
  void readStateFile(const std::string &s) override { calls.push_back("state " + s); }
  void applyRequestedWarp() override { calls.push_back("warp"); }
  void loadSolution(const std::string &s) override { calls.push_back("solution " + s); }
  void updateContext() override { calls.push_back("context"); }
  void renderNow() override { calls.push_back("render"); }
  void requestScreenshot(const std::string &image) override { calls.push_back("shot " + image); }
  double elapsedSeconds() override { return 0.0; }
};

std::string writeList(const std::string &text) {
  char name[] = "/tmp/lum_batch_list_XXXXXX";
  const int fd = mkstemp(name);
  close(fd);
  std::ofstream(name) << text;
  return name;
}

using Calls = std::vector<std::string>;

TEST(BatchModes, ListFieldsAreSplitOnBlanksAndTabsWithoutLengthLimit) {
  EXPECT_EQ(lumListFields("  a.meshb\tb.solb   c.state d.png\r"),
            (Calls{"a.meshb", "b.solb", "c.state", "d.png"}));
  EXPECT_TRUE(lumListFields(" \t ").empty());
  const std::string longName(5000, 'x');
  EXPECT_EQ(lumListFields(longName + " y"), (Calls{longName, "y"}));
}

TEST(BatchModes, ImagesGeneratorReloadsOnlyWhatChanged) {
  const std::string list = writeList("m.meshb s.solb v.state one.png\n"
                                     "\n"
                                     "m.meshb s.solb v.state two.png\n"
                                     "m.meshb s.solb v.state\n" // three fields: skipped
                                     "m.meshb t.solb v.state three.png\n"
                                     "m.meshb t.solb w.state four.png extra\n"
                                     "n.meshb t.solb w.state five.png\n");
  RecordingViewer viewer;
  testing::internal::CaptureStdout();
  EXPECT_EQ(launchImagesGenerator(viewer, list), 0);
  const std::string out = testing::internal::GetCapturedStdout();
  remove(list.c_str());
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
  EXPECT_EQ(out, "  opening " + list +
                     " file \n  Launching the images generator\n\n"
                     "  Total time to launch the images generator  0.00 s \n");
}

TEST(BatchModes, MovieAndSequenceImageNames) {
  const std::string movie =
      writeList("wing.meshb\n\nwing.meshb wing.solb\nwing.meshb wing.solb frame01.png x\n");
  RecordingViewer viewer;
  testing::internal::CaptureStdout();
  EXPECT_EQ(launchMovieMode(viewer, "view.state", movie), 0);
  testing::internal::GetCapturedStdout();
  remove(movie.c_str());
  Calls shots;
  for (const std::string &c : viewer.calls)
    if (c.rfind("shot ", 0) == 0) shots.push_back(c);
  EXPECT_EQ(shots, (Calls{"shot wing.meshb", "shot wing.solb", "shot frame01.png"}));
  EXPECT_EQ(Calls(viewer.calls.begin(), viewer.calls.begin() + 6),
            (Calls{"clear", "display wing.meshb wing.meshb", "state view.state", "warp", "render",
                   "shot wing.meshb"}));

  const std::string seq = writeList("a.state\n b.state b.png\n");
  RecordingViewer seqViewer;
  testing::internal::CaptureStdout();
  EXPECT_EQ(launchSequenceMode(seqViewer, seq), 0);
  testing::internal::GetCapturedStdout();
  remove(seq.c_str());
  EXPECT_EQ(seqViewer.calls, (Calls{"state a.state", "context", "render", "shot a.state", "state b.state",
                                    "context", "render", "shot b.png"}));
}

TEST(BatchModes, MissingListIsReportedAndFails) {
  RecordingViewer viewer;
  struct Case {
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
    EXPECT_EQ(c.run(viewer, "/nonexistent/list"), 1);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), c.expected);
  }
  EXPECT_TRUE(viewer.calls.empty());
}

} // namespace
