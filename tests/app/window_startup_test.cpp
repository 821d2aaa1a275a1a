// The start-ups that open windows, run as the built executable. They need a display (Xvfb in ./test.sh).
#include "run_lumoq4.h"

#include <QFile>
#include <QImage>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

// Counts overlapping matches, because each search resumes one character after the previous hit:
// "aa" occurs twice in "aaa". The tests use it to check how many times a log line was printed.
int occurrences(const std::string &text, const std::string &part) {
  int n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) n++;
  return n;
}

class WindowStartUp : public testing::Test {
protected:
  // The test is skipped before any folder is made, so TearDown then finds config empty and removes
  // nothing.
  void SetUp() override {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
    // mkdtemp creates the folder and rewrites the XXXXXX in place, so pattern holds the real path
    // afterwards.
    char pattern[] = "/tmp/lum_config_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    config = pattern;
  }
  void TearDown() override {
    if (!config.empty()) std::filesystem::remove_all(config);
  }
  // The display is kept; software OpenGL as everywhere in the tests; the settings (preferences, recent
  // files) in a private folder instead of the user's.
  std::string environment() const { return "LIBGL_ALWAYS_SOFTWARE=1 XDG_CONFIG_HOME='" + config + "'"; }
  // The working folder defaults to /tmp. The -movie failure test relies on that folder holding no
  // lumoq.movie.
  Lumoq4Run run(const std::string &args, const std::string &dir = "/tmp") const {
    return runLumoq4(args, environment(), dir);
  }
  // The settings file of the program, which names no organisation.
  std::string settingsFile() const { return config + "/Unknown Organization/lumoq4.conf"; }

  // Stays empty until SetUp has made the settings folder, and TearDown uses that emptiness to know
  // there is nothing to remove.
  std::string config;
};

// A folder of one small triangle mesh (tri.mesh) and an empty state (v.state), removed afterwards.
struct BatchFolder {
  // Absolute path of the temporary folder, under which every other member builds its names.
  std::string dir;
  BatchFolder() {
    char pattern[] = "/tmp/lum_batch_XXXXXX";
    dir = mkdtemp(pattern);
    write("tri.mesh", "MeshVersionFormatted 2\nDimension 3\nVertices 3\n0 0 0 0\n1 0 0 0\n0 1 0 0\n"
                      "Triangles 1\n1 2 3 7\nEnd\n");
    write("v.state", "End\n");
  }
  // Removes the folder with everything the run wrote into it, pictures and symbolic links
  // included.
  ~BatchFolder() { std::filesystem::remove_all(dir); }
  void write(const std::string &name, const std::string &text) const {
    // Parent folders are created first so that nested names such as case.jpg/wing.mesh can be
    // written.
    std::filesystem::create_directories(std::filesystem::path(dir + "/" + name).parent_path());
    FILE *file = std::fopen((dir + "/" + name).c_str(), "w");
    // When the file cannot be opened, ASSERT_TRUE returns from write only, not from the calling
    // test.
    ASSERT_TRUE(file);
    std::fputs(text.c_str(), file);
    std::fclose(file);
  }
  std::string path(const std::string &name) const { return dir + "/" + name; }
  void copy(const std::string &from, const std::string &to) const {
    std::filesystem::copy_file(path(from), path(to));
  }
  bool exists(const std::string &name) const { return std::filesystem::exists(path(name)); }
  QByteArray head(const std::string &name) const {
    QFile file(QString::fromStdString(path(name)));
    // Returns the first 4 bytes, or an empty array when the file cannot be opened. A missing
    // picture therefore never matches the leading bytes of a JPEG.
    return file.open(QIODevice::ReadOnly) ? file.read(4) : QByteArray();
  }
};

TEST_F(WindowStartUp, TwoWindowsWithTheExitFlagSetUpBothScenesAndSayGoodbye) {
  BatchFolder folder;
  folder.copy("tri.mesh", "a.mesh");
  folder.copy("tri.mesh", "b.mesh");
  // The solutions named here are not in the folder, yet each of the two windows must set up its
  // scene. The total-time line is printed once for the whole start-up, and the output must end
  // with the farewell.
  const Lumoq4Run r = run("-in a.mesh b.mesh -sol a.sol b.sol -0", folder.dir);
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(occurrences(r.out, "  Setting up the scene "), 2) << r.out;
  EXPECT_EQ(occurrences(r.out, "  Total time to initialize all and render "), 1);
  const std::string farewell = "\n  Thank you for using Lumoq 4\n";
  // Guards the substr below, which would throw if the output were shorter than the farewell.
  ASSERT_GE(r.out.size(), farewell.size());
  EXPECT_EQ(r.out.substr(r.out.size() - farewell.size()), farewell);
}

TEST_F(WindowStartUp, SecondWindowWithoutItsSolutionIsSkipped) {
  // The solution of window 2 would be the argument after s.solb: there is none.
  BatchFolder folder;
  folder.copy("tri.mesh", "a.mesh");
  // b.mesh is not in the folder and -sol comes after -0 with a single name, so exactly one scene
  // may be set up.
  const Lumoq4Run r = run("-in a.mesh b.mesh -0 -sol s.solb", folder.dir);
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(occurrences(r.out, "  Setting up the scene "), 1) << r.out;
}

// A mesh that cannot be read is reported as such, not summed up as an empty mesh. When no mesh could be read
// the start-up with "-0" ends with 1 (the window start-up without it stays open: see the exit codes);
// otherwise the meshes read are shown.
TEST_F(WindowStartUp, MeshesThatCannotBeReadLeaveNothingToShow) {
  BatchFolder folder;
  // runLumoq4Within ends the run after a limit of 60, so a window wrongly left open shows up as
  // timedOut instead of hanging the suite.
  const Lumoq4ChildRun none = runLumoq4Within(60, "-in missing.mesh -0", environment(), folder.dir);
  EXPECT_FALSE(none.timedOut);
  EXPECT_EQ(none.exitCode, 1);
  EXPECT_NE(none.out.find(" lum_OpenMesh failed error   2 : Cannot open mesh file missing.mesh\n"),
            std::string::npos)
      << none.out;
  EXPECT_NE(none.out.find("  ERROR: no mesh to show \n"), std::string::npos);
  // The unopened mesh must not be summarised as an empty one, so neither a Dimension 0 line nor a
  // "no vertex" report may appear.
  EXPECT_EQ(none.out.find("Dimension 0"), std::string::npos);
  EXPECT_EQ(none.out.find("holds no vertex"), std::string::npos);
  // With one readable mesh next to the missing one, the start-up succeeds and prints the triangle
  // summary of tri.mesh.
  const Lumoq4Run some = run("-in missing.mesh tri.mesh -0", folder.dir);
  EXPECT_EQ(some.exitCode, 0);
  EXPECT_EQ(some.out.find("no mesh to show"), std::string::npos) << some.out;
  EXPECT_NE(some.out.find("  Number Of Triangles"), std::string::npos) << some.out;
}

TEST_F(WindowStartUp, ExampleOpensWithItsField) {
  const std::string example = std::string(LUM_SOURCE_DIR) + "/examples/pipe_elbow";
  const Lumoq4Run r = run("-in " + example + ".meshb -sol " + example + ".solb -0");
  EXPECT_EQ(r.exitCode, 0);
  // The opening messages repeat the full path exactly as given on the command line.
  EXPECT_NE(r.out.find("  %% " + example + ".meshb OPENED\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("  %% " + example + ".solb OPENED\n"), std::string::npos);
  // The count is printed with its digits grouped by a space, and the padded line is matched
  // exactly.
  EXPECT_NE(r.out.find("  Number Of P2-Tetrahedra                4 608 \n"), std::string::npos);
}

// The example's own view draws its isolines so that they stand out: where they lie, the picture is much
// darker than the same view without isolines (not only a shade of the field colour).
TEST_F(WindowStartUp, ExampleViewShowsContrastedIsolines) {
  const std::string example = std::string(LUM_SOURCE_DIR) + "/examples/pipe_elbow";
  char pattern[] = "/tmp/lum_isolines_XXXXXX";
  const std::string dir = mkdtemp(pattern);
  FILE *state = std::fopen((dir + "/plain.state").c_str(), "w");
  ASSERT_TRUE(state);
  // This state shows the field (SolOn 1) with isolines off (IsoOn 0). It is the baseline compared
  // against the example's own state.
  std::fputs("SolOn\n1\nIsoOn\n0\nEnd\n", state);
  std::fclose(state);
  const std::string list = dir + "/list.txt";
  FILE *file = std::fopen(list.c_str(), "w");
  ASSERT_TRUE(file);
  const std::string pair = example + ".meshb " + example + ".solb ";
  // Each list line holds mesh, solution, state and picture. The first line uses pipe_elbow.state
  // and writes view.png; the second uses plain.state and writes plain.png.
  std::fprintf(file, "%s%s.state %s/view.png\n%s%s/plain.state %s/plain.png\n", pair.c_str(), example.c_str(),
               dir.c_str(), pair.c_str(), dir.c_str(), dir.c_str());
  std::fclose(file);
  const Lumoq4Run r = run("-images " + list);
  EXPECT_EQ(r.exitCode, 0) << r.out;
  const QImage view(QString::fromStdString(dir + "/view.png")),
      plain(QString::fromStdString(dir + "/plain.png"));
  ASSERT_FALSE(view.isNull());
  // The per-pixel comparison below needs both pictures to be the same size.
  ASSERT_EQ(view.size(), plain.size());
  int dark = 0;
  for (int y = 0; y < view.height(); y++)
    for (int x = 0; x < view.width(); x++) {
      const QColor a = view.pixelColor(x, y), b = plain.pixelColor(x, y);
      // A pixel counts as much darker when its red+green+blue sum falls by more than 300 out of
      // 765. For example, a fall from 600 to 250 (350) counts, but a fall from 600 to 400 (200)
      // does not.
      if ((b.red() + b.green() + b.blue()) - (a.red() + a.green() + a.blue()) > 300) dark++;
    }
  // More than 500 such pixels are required, so a few stray dark pixels cannot pass the test.
  EXPECT_GT(dark, 500) << "isoline pixels much darker than the field";
  for (const char *name : {"/list.txt", "/plain.state", "/view.png", "/plain.png"})
    std::remove((dir + name).c_str());
  rmdir(dir.c_str());
}

TEST_F(WindowStartUp, ImagesListOpensTheMeshOnceForTwoPictures) {
  const std::string example = std::string(LUM_SOURCE_DIR) + "/examples/pipe_elbow";
  char pattern[] = "/tmp/lum_images_XXXXXX";
  const std::string dir = mkdtemp(pattern);
  const std::string list = dir + "/list.txt";
  // Both lines share mesh, solution and state and differ only in the picture name, which lets the
  // mesh be opened once for both.
  const std::string line = example + ".meshb " + example + ".solb " + dir + "/view.state ";
  // The state of both lines shows the field.
  FILE *state = std::fopen((dir + "/view.state").c_str(), "w");
  ASSERT_TRUE(state);
  std::fputs("SolOn\n1\nEnd\n", state);
  std::fclose(state);
  FILE *file = std::fopen(list.c_str(), "w");
  ASSERT_TRUE(file);
  std::fprintf(file, "%s%s/one.png\n%s%s/two.png\n", line.c_str(), dir.c_str(), line.c_str(), dir.c_str());
  std::fclose(file);
  const Lumoq4Run r = run("-images " + list);
  EXPECT_EQ(r.exitCode, 0);
  // A single mesh-open message shows that the second line reused the mesh loaded for the first.
  EXPECT_EQ(occurrences(r.out, "  Open mesh done in "), 1) << r.out;
  EXPECT_EQ(occurrences(r.out, "  Total time to launch the images generator "), 1);
  for (const char *name : {"/one.png", "/two.png"}) {
    const QImage picture(QString::fromStdString(dir + name));
    ASSERT_FALSE(picture.isNull()) << name;
    // The colour bar across the top runs from blue to red.
    const int barY = picture.height() * 5 / 100;
    const QColor left = picture.pixelColor(picture.width() / 10, barY),
                 right = picture.pixelColor(picture.width() * 9 / 10, barY);
    EXPECT_GT(left.blue(), 150) << name;
    EXPECT_LT(left.red(), 100) << name;
    EXPECT_GT(right.red(), 150) << name;
    EXPECT_LT(right.blue(), 100) << name;
    // The elbow fills the middle of the picture with shaded faces; the corners stay background.
    const QColor middle = picture.pixelColor(picture.width() / 2, picture.height() / 2);
    // The centre pixel must be neither pure white nor near-white, meaning it shows drawn geometry
    // rather than background.
    EXPECT_NE(middle.rgb(), qRgb(255, 255, 255)) << name;
    EXPECT_LT(middle.lightness(), 250) << name;
    // A pixel two from the left edge and three from the bottom must be pure white background.
    EXPECT_EQ(picture.pixelColor(2, picture.height() - 3).rgb(), qRgb(255, 255, 255)) << name;
  }
  std::remove(list.c_str());
  std::remove((dir + "/view.state").c_str());
  std::remove((dir + "/one.png").c_str());
  std::remove((dir + "/two.png").c_str());
  rmdir(dir.c_str());
}

TEST_F(WindowStartUp, MovieLineWithTheMeshAloneWritesAJpegNamedAfterIt) {
  char pattern[] = "/tmp/lum_movie_XXXXXX";
  const std::string dir = mkdtemp(pattern);
  const std::string mesh = dir + "/wing.meshb";
  ASSERT_TRUE(
      QFile::copy(QString(LUM_SOURCE_DIR) + "/examples/pipe_elbow.meshb", QString::fromStdString(mesh)));
  FILE *file = std::fopen((dir + "/lumoq.movie").c_str(), "w");
  ASSERT_TRUE(file);
  // The line names only a mesh, so the picture takes the mesh name with .jpg appended.
  std::fprintf(file, "wing.meshb\n");
  std::fclose(file);
  // dir is the working folder, where the program looks for lumoq.movie and writes wing.meshb.jpg.
  const Lumoq4Run r = run("-movie", dir);
  EXPECT_EQ(r.exitCode, 0) << r.out;
  const std::string jpeg = dir + "/wing.meshb.jpg";
  EXPECT_NE(r.out.find("  Screen shot done in file : wing.meshb.jpg \n"), std::string::npos) << r.out;
  QFile picture(QString::fromStdString(jpeg));
  ASSERT_TRUE(picture.open(QIODevice::ReadOnly));
  // FF D8 is the start-of-image marker that begins every JPEG file.
  EXPECT_TRUE(picture.read(2) == QByteArray("\xff\xd8", 2));
  picture.close();
  for (const char *name : {"/wing.meshb.jpg", "/wing.meshb", "/lumoq.movie"})
    std::remove((dir + name).c_str());
  rmdir(dir.c_str());
}

TEST_F(WindowStartUp, WindowsShareOneBoundingBoxUnlessThePreferenceIsOff) {
  char pattern[] = "/tmp/lum_boxes_XXXXXX";
  const std::string dir = mkdtemp(pattern);
  // Neither box holds the other: the last window's box grows.
  const char *const meshes[2][2] = {{"a.mesh", "0 5 0 0"}, {"b.mesh", "3 0 0 0"}};
  for (const auto &m : meshes) {
    FILE *file = std::fopen((dir + "/" + m[0]).c_str(), "w");
    ASSERT_TRUE(file);
    std::fprintf(file,
                 "MeshVersionFormatted 2\nDimension 3\nVertices 3\n0 0 0 0\n1 0 0 0\n%s\n"
                 "Triangles 1\n1 2 3 7\nEnd\n",
                 m[1]);
    std::fclose(file);
  }
  const Lumoq4Run shared = run("-in a.mesh b.mesh -0", dir);
  EXPECT_NE(shared.out.find("  Set new bounding box:\n  x:[0 3] y:[0 5] z:[0 0]\n"), std::string::npos)
      << shared.out;

  // fopen does not create folders, so this relies on the first run having made the settings
  // folder.
  FILE *store = std::fopen(settingsFile().c_str(), "w");
  ASSERT_TRUE(store) << "the program keeps its settings in " << settingsFile();
  // %% prints a single %, so the key written is Prop%20Bb%20Pref, the INI form Qt settings use for
  // a key with spaces. The value 0 turns the shared box off.
  std::fprintf(store, "[General]\nProp%%20Bb%%20Pref=0\n");
  std::fclose(store);
  const Lumoq4Run own = run("-in a.mesh b.mesh -0", dir);
  EXPECT_EQ(own.exitCode, 0);
  // With the preference off, each window keeps its own box and no new box is announced.
  EXPECT_EQ(own.out.find("Set new bounding box"), std::string::npos) << own.out;
  std::filesystem::remove_all(dir);
}

TEST_F(WindowStartUp, BatchModeWithoutItsListFailsWithoutABox) {
  // A missing images list ends the run with code 1 but still prints the mode's farewell.
  const Lumoq4Run images = run("-images /nonexistent/list.txt");
  EXPECT_EQ(images.exitCode, 1);
  EXPECT_NE(
      images.out.find("  opening /nonexistent/list.txt file \n  no file /nonexistent/list.txt found \n"),
      std::string::npos);
  EXPECT_NE(images.out.find("  Thank you for using the images generator mode of Lumoq 4\n"),
            std::string::npos);
  const Lumoq4Run movie = run("-movie"); // no lumoq.movie in /tmp
  EXPECT_EQ(movie.exitCode, 1);
  EXPECT_NE(movie.out.find("  no file lumoq.movie found \n"), std::string::npos);
}

// A line that cannot be read writes no picture and fails the run; the other lines still write theirs.
TEST_F(WindowStartUp, BatchLinesThatCannotBeReadFailTheRun) {
  struct Case {
    const char *listName, *list, *args, *refused, *written, *message;
  };
  // Images lines hold mesh, solution, state and picture; movie lines hold mesh, solution and
  // picture; sequence lines hold a state and a picture, with the mesh given by -in.
  const Case cases[] = {
      {"list.txt", "missing.mesh missing.mesh v.state bad.png\ntri.mesh tri.mesh v.state good.png\n",
       "-images list.txt", "bad.png", "good.png",
       "  ERROR: line 1 of list.txt: the mesh missing.mesh or the solution missing.mesh cannot be read: no "
       "picture written \n"},
      {"lumoq.movie", "missing.mesh missing.mesh bad.png\ntri.mesh tri.mesh good.png\n", "-movie", "bad.png",
       "good.png",
       "  ERROR: line 1 of lumoq.movie: the mesh missing.mesh or the solution missing.mesh cannot be read: "
       "no "
       "picture written \n"},
      {"list.seq", "missing.state bad.png\nv.state good.png\n", "-seq -in tri.mesh -nameseq list.seq",
       "bad.png", "good.png",
       "  ERROR: line 1 of list.seq: the state file missing.state cannot be read: no picture written \n"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.args);
    BatchFolder folder;
    folder.write(c.listName, c.list);
    const Lumoq4Run r = run(c.args, folder.dir);
    // One unreadable line fails the whole run with code 1, yet the good line after it must still
    // write its picture.
    EXPECT_EQ(r.exitCode, 1) << r.out;
    EXPECT_FALSE(folder.exists(c.refused));
    EXPECT_TRUE(folder.exists(c.written));
    EXPECT_NE(r.out.find(c.message), std::string::npos) << r.out;
  }
}

// The format comes from the file name's own extension; the picture never replaces a file the run reads.
TEST_F(WindowStartUp, PictureFormatComesFromTheFileNameAlone) {
  struct Case {
    const char *listName, *list, *args, *input, *picture;
  };
  // case.jpg is a folder and front.png.state is a state file, so neither sets the format. Both
  // pictures get .jpg appended and must be JPEG.
  const Case cases[] = {
      {"lumoq.movie", "case.jpg/wing.mesh\n", "-movie", "case.jpg/wing.mesh", "case.jpg/wing.mesh.jpg"},
      {"list.seq", "front.png.state\n", "-seq -in tri.mesh -nameseq list.seq", "front.png.state",
       "front.png.state.jpg"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.args);
    BatchFolder folder;
    folder.write(c.listName, c.list);
    folder.write("case.jpg/wing.mesh", "MeshVersionFormatted 2\nDimension 3\nVertices 3\n0 0 0 0\n1 0 0 0\n"
                                       "0 1 0 0\nTriangles 1\n1 2 3 7\nEnd\n");
    folder.write("front.png.state", "End\n");
    // The input's first 4 bytes are taken before the run so that afterwards they can show no
    // picture was written over it.
    const QByteArray input = folder.head(c.input);
    const Lumoq4Run r = run(c.args, folder.dir);
    EXPECT_EQ(r.exitCode, 0) << r.out;
    EXPECT_EQ(folder.head(c.input), input) << "the input is untouched";
    EXPECT_EQ(folder.head(c.picture).left(2), QByteArray("\xff\xd8", 2));
  }
}

// A picture that cannot be written whole is a failed line: no "done" line, no partial file, exit code 1.
TEST_F(WindowStartUp, PictureWriteFailuresFailTheRun) {
  struct Case {
    const char *picture, *shell;
  };
  // /dev/full fails every write for lack of space, the ulimit prefix makes writes beyond 2 KiB
  // fail, and a missing folder makes the open itself fail.
  const Case cases[] = {
      {"full.png", ""},               // a link to /dev/full
      {"big.png", "ulimit -f 2 && "}, // a file-size limit of 2 KiB
      {"missing/x.png", ""},          // a folder that does not exist
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.picture);
    BatchFolder folder;
    // The link is made in every case, but only the full.png case writes to it.
    ASSERT_EQ(symlink("/dev/full", folder.path("full.png").c_str()), 0);
    folder.write("list.txt", std::string("tri.mesh tri.mesh v.state ") + c.picture + "\n");
    // c.shell ends in "&& ", so it runs as a shell command just before the program, which puts the
    // file-size limit on that run.
    const Lumoq4Run r = runLumoq4("-images list.txt", environment(), folder.dir, c.shell);
    EXPECT_EQ(r.exitCode, 1) << r.out;
    EXPECT_EQ(r.out.find("Screen shot done"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find(std::string("  ERROR: line 1 of list.txt: the picture ") + c.picture +
                         " cannot be written: no picture written \n"),
              std::string::npos)
        << r.out;
    // full.png stays behind as the link to /dev/full, so only the other pictures can be checked
    // for absence.
    if (std::string(c.picture) != "full.png") {
      EXPECT_FALSE(folder.exists(c.picture));
    }
  }
}

// Uses no fixture, so the missing-display skip never applies to this test.
TEST(WindowStartUpWithoutDisplay, WindowModesRefuseCleanly) {
  for (const char *args : {"", "-in a.meshb", "-images list.txt"}) {
    SCOPED_TRACE(args);
    // The -u entries unset DISPLAY, WAYLAND_DISPLAY and QT_QPA_PLATFORM, leaving no display to
    // open. With no arguments, with a mesh, and in images mode, the program must refuse with code
    // 1.
    const Lumoq4Run r = runLumoq4(std::string(args) + "", "-u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM");
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.out.find("  ERROR: no display: "), std::string::npos) << r.out;
  }
}

} // namespace
