// The solutions player: its controls, a list of twelve solution files stepped by every control, the play
// timer and its intervals, the refresh from the viewer's list.
#include "gl_test_harness.h"
#include "gui/lum_widgets.h"
#include "gui/mesh_viewer_widget.h"
#include "gui_fixtures.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QSlider>
#include <QTemporaryDir>
#include <climits>
#include <functional>
#include <string>

using guitest::answerFileDialog;
using guitest::closeQuietly;
using guitest::console;
using guitest::DialogSeen;
using guitest::GuiTest;
using guitest::openRun;

namespace {

// Three vertices and one triangle, in three dimensions; each solution file below gives one value
// per vertex, so its vertex count must stay 3 to match this mesh.
const char *const TriangleMesh =
    "MeshVersionFormatted 2\nDimension 3\nVertices 3\n0 0 0 0\n1 0 0 0\n0 1 0 0\n"
    "Triangles 1\n1 2 3 7\nEnd\n";

// A folder with a triangle mesh, twelve one-field solution files "s<k>.sol" and the list "list.txt" that
// names them in order.
struct SolutionSeries {
  // QTemporaryDir removes its folder, with every file written into it, when the series is
  // destroyed, so each test starts from fresh files.
  QTemporaryDir folder;
  QString mesh, list;
  // Writes the mesh, then `count` solution files in which file k holds the value k at all three
  // vertices, so files differ in content as well as in name; the list names them by full path, in
  // the order k = 0 to count-1.
  explicit SolutionSeries(int count) {
    mesh = write("m.mesh", TriangleMesh);
    QByteArray names;
    for (int k = 0; k < count; k++) {
      // The value as text: k = 10 gives "10", written three times below, once per vertex.
      const QByteArray value = QByteArray::number(k);
      // "3" vertices and "1 1": one field of type 1, the scalar type the solution panel lists as
      // "Scalar at Vertices".
      const QString path =
          write(QString("s%1.sol").arg(k), "MeshVersionFormatted 2\nDimension 3\nSolAtVertices\n3\n1 1\n" +
                                               value + "\n" + value + "\n" + value + "\nEnd\n");
      // Each name ends with a line end, so the list has `count` lines and its last line is ended
      // too.
      names += path.toUtf8() + "\n";
    }
    list = write("list.txt", names);
  }
  // Creates or truncates the file; a failed open is only an EXPECT failure and the path is
  // returned anyway. Tests call it after construction as well, to add lists to the same folder.
  QString write(const QString &name, const QByteArray &text) const {
    const QString path = folder.filePath(name);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
    return path;
  }
  // Rebuilds the path the constructor wrote for file k, so a test can compare the viewer's file
  // with it; k is not checked against the count.
  QString solution(int k) const { return folder.filePath(QString("s%1.sol").arg(k)); }
};

// The file the viewer shows, as a path.
QString shown(LumMeshViewerWidget *w) {
  // When no solution has been loaded the name is empty, and so is the returned string.
  return QString::fromStdString(w->viewer->solFileName);
}

// One window with the mesh of a series of `count` files open and, when `load`, the series' list loaded;
// closed at the end.
struct PlayerRun {
  // Declared before `run` and `w`: members are built in declaration order, so the files exist
  // before the window opens, and destroyed in reverse, so the folder goes only after the window is
  // closed.
  SolutionSeries series;
  // Opens one window before the constructor body runs.
  std::vector<LumMeshViewerWidget *> run = openRun(1);
  // Valid only because `run` is declared, and thus initialised, above it.
  LumMeshViewerWidget *w = run[0];
  // With `load` false the viewer has the mesh but no list, for tests that load through the dialog
  // or play without a list.
  explicit PlayerRun(int count, bool load = true) : series(count) {
    // console runs the calls and returns what they print; here that output is dropped.
    console([&] {
      w->openMeshFile(series.mesh);
      if (load) w->allSolsPanel->allSolsLoadList(series.list);
    });
  }
  // Runs before the members are destroyed, so the window is closed while its files still exist.
  ~PlayerRun() { closeQuietly(run); }
};

} // namespace

// Uses the second of two windows, so every object name must carry the suffix ":2" of that window's
// number.
TEST_F(GuiTest, PlayerControlsAreNamedSizedAndConnected) {
  const auto run = openRun(2);
  LumMeshViewerWidget *w = run[1];
  // A one-file series, needed only at the end to give Play a list.
  const SolutionSeries series(1);
  EXPECT_EQ(w->allSolsPanel->windowTitle(), "[2] Non stationary solutions");
  const struct {
    QLumPushButton *button;
    const char *name, *text;
    bool icon;
  } buttons[] = {
      {guitest::control<QLumPushButton>(w, "allSolsLoadFilesBox"), "allSolsLoadFilesBox:2", "Load Files",
       false},
      {guitest::control<QLumPushButton>(w, "allSolsPrevBox"), "allSolsPrevBox:2", "Previous (F9)", true},
      {guitest::control<QLumPushButton>(w, "allSolsNextBox"), "allSolsNextBox:2", "Next (F10)", true},
      {guitest::control<QLumPushButton>(w, "allSolsGoTo1Box"), "allSolsGoTo1Box:2", "Go First", false},
      {guitest::control<QLumPushButton>(w, "allSolsPlayBox"), "allSolsPlayBox:2", "Play / Stop (F8)", true}};
  // Each button is checked against its table row: name with suffix, text, size 150 by 40, whether
  // its icon resource loaded, and that it sits inside the player panel.
  for (const auto &b : buttons) {
    ASSERT_NE(b.button, nullptr) << b.name;
    EXPECT_EQ(b.button->objectName(), b.name);
    EXPECT_EQ(b.button->text(), b.text);
    EXPECT_EQ(b.button->size(), QSize(150, 40)) << b.name;
    EXPECT_EQ(!b.button->icon().isNull(), b.icon) << b.name << ": the icon resource loads";
    EXPECT_TRUE(w->allSolsPanel->isAncestorOf(b.button)) << b.name;
  }
  EXPECT_EQ(guitest::control<QLumComboBox>(w, "allSolsGoToiBox")->objectName(), "allSolsGoToiBox:2");
  EXPECT_EQ(guitest::control<QLumComboBox>(w, "allSolsGoToiBox")->size(), QSize(100, 40));
  // Before any list the combo holds only its title item, "Number", whose data -1 marks it as no
  // position.
  ASSERT_EQ(guitest::control<QLumComboBox>(w, "allSolsGoToiBox")->count(), 1);
  EXPECT_EQ(guitest::control<QLumComboBox>(w, "allSolsGoToiBox")->itemText(0), "Number");
  EXPECT_EQ(guitest::control<QLumComboBox>(w, "allSolsGoToiBox")->itemData(0).toInt(), -1);
  EXPECT_EQ(guitest::control<QLumComboBox>(w, "allSolsIntervalBox")->objectName(), "allSolsIntervalBox:2");
  EXPECT_EQ(guitest::control<QLumComboBox>(w, "allSolsIntervalBox")->size(), QSize(175, 30));
  // Seven intervals; item 3, "0.20 sec", is the one the interval test maps to 200 ms.
  ASSERT_EQ(guitest::control<QLumComboBox>(w, "allSolsIntervalBox")->count(), 7);
  EXPECT_EQ(guitest::control<QLumComboBox>(w, "allSolsIntervalBox")->itemText(3), "Interval 0.20 sec");
  EXPECT_EQ(guitest::control<QSlider>(w, "allSolsSlider")->orientation(), Qt::Horizontal);
  EXPECT_EQ(guitest::control<QSlider>(w, "allSolsSlider")->minimum(), 0);
  EXPECT_EQ(guitest::control<QSlider>(w, "allSolsSlider")->maximum(), 100);
  // Before any list the slider keeps the range 0 to 100 and the value 1.
  EXPECT_EQ(guitest::control<QSlider>(w, "allSolsSlider")->value(), 1);
  EXPECT_EQ(guitest::control<QSlider>(w, "allSolsSlider")->size(), QSize(200, 40));
  EXPECT_TRUE(w->allSolsPanel->isAncestorOf(guitest::control<QSlider>(w, "allSolsSlider")));

  // The player's rows: each control reaches its slot once.
  int rows = 0;
  // For each connection row, adds one for each of the eight controls equal to its control; one row
  // per control gives 8.
  for (const auto &row : w->allSolsPanel->connections()) {
    for (QObject *control :
         {static_cast<QObject *>(guitest::control<QLumPushButton>(w, "allSolsLoadFilesBox")),
          static_cast<QObject *>(guitest::control<QLumPushButton>(w, "allSolsPrevBox")),
          static_cast<QObject *>(guitest::control<QLumPushButton>(w, "allSolsNextBox")),
          static_cast<QObject *>(guitest::control<QLumPushButton>(w, "allSolsGoTo1Box")),
          static_cast<QObject *>(guitest::control<QLumPushButton>(w, "allSolsPlayBox")),
          static_cast<QObject *>(guitest::control<QLumComboBox>(w, "allSolsGoToiBox")),
          static_cast<QObject *>(guitest::control<QSlider>(w, "allSolsSlider")),
          static_cast<QObject *>(guitest::control<QLumComboBox>(w, "allSolsIntervalBox"))})
      rows += row.control == control;
  }
  EXPECT_EQ(rows, 8);
  // Gives Play a list: without one it prints the no-list line instead of the empty output expected
  // next.
  console([&] { w->allSolsPanel->allSolsLoadList(series.list); });
  EXPECT_EQ(console([&] { guitest::control<QLumPushButton>(w, "allSolsPlayBox")->click(); }), "");
  EXPECT_TRUE(w->viewer->playAllOn) << "Play / Stop reaches allSolsPlay";
  // The second click toggles the play off; it is outside console, so anything it prints goes to
  // the test's own output.
  guitest::control<QLumPushButton>(w, "allSolsPlayBox")->click();
  EXPECT_FALSE(w->viewer->playAllOn);
  // Emitting activated runs the interval slot directly; it prints the index it received.
  EXPECT_EQ(console([&] { emit guitest::control<QLumComboBox>(w, "allSolsIntervalBox")->activated(1); }),
            "in 1 \n");
  closeQuietly(run);
}

TEST_F(GuiTest, ListOfTwelveFilesIsSteppedByEveryControl) {
  PlayerRun p(12);
  LumMeshViewerWidget *w = p.w;
  const SolutionSeries &series = p.series;
  // Twelve files give 13 items: the title, then item k+1 showing k with data k.
  ASSERT_EQ(w->viewer->nbrSolFiles(), 12);
  ASSERT_EQ(guitest::control<QLumComboBox>(w, "allSolsGoToiBox")->count(), 13);
  EXPECT_EQ(guitest::control<QLumComboBox>(w, "allSolsGoToiBox")->itemText(0), "Number");
  for (int k = 0; k < 12; k++) {
    EXPECT_EQ(guitest::control<QLumComboBox>(w, "allSolsGoToiBox")->itemText(k + 1), QString::number(k));
    EXPECT_EQ(guitest::control<QLumComboBox>(w, "allSolsGoToiBox")->itemData(k + 1).toInt(), k);
  }

  // Choosing "5" loads the sixth file; the next refresh selects "5" again.
  console([&] { emit guitest::control<QLumComboBox>(w, "allSolsGoToiBox")->activated(6); });
  // Item 6 carries the data 5, so the sixth file, s5.sol, is loaded.
  EXPECT_EQ(w->viewer->curSolFile, 5);
  EXPECT_EQ(shown(w), series.solution(5));
  // Puts the combo back on its title, so the refresh must select item 6 from the viewer's position
  // alone.
  guitest::control<QLumComboBox>(w, "allSolsGoToiBox")->setCurrentIndex(0);
  console([&] { w->updateWidgetSol(); });
  EXPECT_EQ(guitest::control<QLumComboBox>(w, "allSolsGoToiBox")->currentIndex(), 6);
  // 12 files give positions 0 to 11.
  EXPECT_EQ(guitest::control<QSlider>(w, "allSolsSlider")->maximum(), 11)
      << "the refresh sets the slider's range from the list";

  // The rows run in order, each from the position the previous one left: "Previous at the first
  // file" follows "Go First" and "Next at the last file" follows "slider 11", checking both ends
  // hold.
  const struct {
    const char *control;
    std::function<void()> act;
    // Differs from `file` only on the title row, where the position becomes -1 while file 0 stays
    // shown from the row before.
    int position; // curSolFile afterwards
    int file;     // the file shown afterwards
  } steps[] = {
      {"Next", [w] { guitest::control<QLumPushButton>(w, "allSolsNextBox")->click(); }, 6, 6},
      {"Previous", [w] { guitest::control<QLumPushButton>(w, "allSolsPrevBox")->click(); }, 5, 5},
      {"Go First", [w] { guitest::control<QLumPushButton>(w, "allSolsGoTo1Box")->click(); }, 0, 0},
      {"Previous at the first file", [w] { guitest::control<QLumPushButton>(w, "allSolsPrevBox")->click(); },
       0, 0},
      {"slider 3", [w] { guitest::control<QSlider>(w, "allSolsSlider")->setValue(3); }, 3, 3},
      {"slider 11", [w] { guitest::control<QSlider>(w, "allSolsSlider")->setValue(11); }, 11, 11},
      {"Next at the last file", [w] { guitest::control<QLumPushButton>(w, "allSolsNextBox")->click(); }, 11,
       11},
      {"number 0", [w] { emit guitest::control<QLumComboBox>(w, "allSolsGoToiBox")->activated(1); }, 0, 0},
      // The title item stands before the list: it loads nothing.
      {"title item", [w] { emit guitest::control<QLumComboBox>(w, "allSolsGoToiBox")->activated(0); }, -1, 0},
  };
  // A failing row names its control in the message, and the rows after it still run.
  for (const auto &s : steps) {
    console(s.act);
    EXPECT_EQ(w->viewer->curSolFile, s.position) << s.control;
    EXPECT_EQ(shown(w), series.solution(s.file)) << s.control;
  }
}

TEST_F(GuiTest, ShorterListLoadsOnlyItsOwnPositions) {
  PlayerRun p(12);
  LumMeshViewerWidget *w = p.w;
  const SolutionSeries &series = p.series;
  console([&] { w->updateWidgetSol(); });
  // The refresh above set the range to 0 to 11, so 10 is in range and loads file 10.
  console([&] { guitest::control<QSlider>(w, "allSolsSlider")->setValue(10); });
  ASSERT_EQ(shown(w), series.solution(10));
  // A list of two files, before the next frame shortens the slider's range: positions 2 and beyond are
  // ignored.
  const QString list =
      series.write("short.txt", (series.solution(7) + "\n" + series.solution(8) + "\n").toUtf8());
  // The combo refills at once (title and two numbers), but the slider keeps its range 0 to 11
  // until the next refresh.
  console([&] { w->allSolsPanel->allSolsLoadList(list); });
  EXPECT_EQ(guitest::control<QLumComboBox>(w, "allSolsGoToiBox")->count(), 3);
  // Value 5 lies beyond the two-file list: the position reads 0 and file 10 stays shown.
  console([&] { guitest::control<QSlider>(w, "allSolsSlider")->setValue(5); });
  EXPECT_EQ(w->viewer->curSolFile, 0);
  EXPECT_EQ(shown(w), series.solution(10));
  // The refresh sets the range 0 to 1; QSlider clamps the value 5 to 1 and emits valueChanged, so
  // the slot loads position 1, file s8.sol.
  console([&] { w->updateWidgetSol(); });
  EXPECT_EQ(guitest::control<QSlider>(w, "allSolsSlider")->maximum(), 1);
  EXPECT_EQ(guitest::control<QSlider>(w, "allSolsSlider")->value(), 1) << "the range forced the value in";
  EXPECT_EQ(w->viewer->curSolFile, 1) << "and its slot ran";
  EXPECT_EQ(shown(w), series.solution(8));
}

// Several files may be chosen: the first one is the list.
TEST_F(GuiTest, LoadFilesDialogReadsTheFirstFileChosenAsTheList) {
  // No list is loaded here, so the dialog is the only way one arrives.
  PlayerRun p(3, false);
  LumMeshViewerWidget *w = p.w;
  // A second list, chosen after the first and never read.
  p.series.write("other.txt", p.series.solution(0).toUtf8() + "\n");
  // The working folder becomes the series folder so the bare names in the dialog answer resolve
  // there; it is restored at once after the click.
  const QString previous = QDir::currentPath();
  ASSERT_TRUE(QDir::setCurrent(p.series.folder.path()));
  DialogSeen seen;
  // Answers the next file dialog with two quoted names and accepts it.
  answerFileDialog(&seen, "\"list.txt\" \"other.txt\"", true);
  const std::string out =
      console([&] { guitest::control<QLumPushButton>(w, "allSolsLoadFilesBox")->click(); });
  QDir::setCurrent(previous);
  EXPECT_EQ(seen.title, "Select one file to open");
  // canonicalFilePath resolves links in the temporary path, so the two sides compare equal.
  EXPECT_EQ(seen.directory, QFileInfo(p.series.folder.path()).canonicalFilePath());
  EXPECT_EQ(seen.filters, QStringList({"All Files (*.*)"}));
  EXPECT_TRUE(seen.qtDialog);
  // ExistingFiles lets several files be chosen; only the first is read as the list.
  EXPECT_EQ(seen.fileMode, QFileDialog::ExistingFiles);
  EXPECT_EQ(w->viewer->nbrSolFiles(), 3) << out;
  EXPECT_EQ(guitest::control<QLumComboBox>(w, "allSolsGoToiBox")->count(), 4);
  EXPECT_NE(out.find("list.txt and 3 files will be used"), std::string::npos) << out;

  // A cancelled dialog reads no list and keeps the one loaded.
  answerFileDialog(&seen, "", false);
  // A cancelled dialog gives an empty name, hence the two blanks between "no file" and "found".
  EXPECT_EQ(console([&] { guitest::control<QLumPushButton>(w, "allSolsLoadFilesBox")->click(); }),
            "  no file  found \n");
  EXPECT_EQ(w->viewer->nbrSolFiles(), 3);
}

TEST_F(GuiTest, CancelledOrMissingListChangesNothing) {
  PlayerRun p(3);
  LumMeshViewerWidget *w = p.w;
  const SolutionSeries &series = p.series;
  // An empty name prints the same line as a cancelled dialog; the three files and the combo's four
  // items stay.
  EXPECT_EQ(console([&] { w->allSolsPanel->allSolsLoadList(QString()); }), "  no file  found \n");
  EXPECT_EQ(w->viewer->nbrSolFiles(), 3);
  EXPECT_EQ(guitest::control<QLumComboBox>(w, "allSolsGoToiBox")->count(), 4);
  const QString absent = series.folder.filePath("absent.txt");
  // A missing file is named in the line, and the list held stays.
  EXPECT_EQ(console([&] { w->allSolsPanel->allSolsLoadList(absent); }),
            "  no file " + absent.toStdString() + " found \n");
  EXPECT_EQ(w->viewer->nbrSolFiles(), 3);
}

TEST_F(GuiTest, WithoutListTheControlsMoveThePositionAndLoadNothing) {
  const auto run = openRun(1);
  LumMeshViewerWidget *w = run[0];
  EXPECT_EQ(console([&] { w->updateWidgetSol(); }), "");
  // Without a list the refresh leaves the slider's range at 0 to 100.
  EXPECT_EQ(guitest::control<QSlider>(w, "allSolsSlider")->maximum(), 100) << "no list, no range";
  // Go First, the title item and the slider set positions 0, -1 and 7 even without a list, but no
  // file is read, so the name stays empty.
  console([&] { guitest::control<QLumPushButton>(w, "allSolsGoTo1Box")->click(); });
  EXPECT_EQ(w->viewer->curSolFile, 0);
  console([&] { emit guitest::control<QLumComboBox>(w, "allSolsGoToiBox")->activated(0); });
  EXPECT_EQ(w->viewer->curSolFile, -1);
  console([&] { guitest::control<QSlider>(w, "allSolsSlider")->setValue(7); });
  EXPECT_EQ(w->viewer->curSolFile, 7);
  EXPECT_TRUE(w->viewer->solFileName.empty());
  closeQuietly(run);
}

TEST_F(GuiTest, IntervalComboSetsTheTimerAtOnce) {
  PlayerRun p(1);
  LumMeshViewerWidget *w = p.w;
  const struct {
    int index, milliseconds;
    const char *printed;
  } cases[] = {{0, 0, "in 0 \n"},
               {1, 50, "in 1 \n"},
               {2, 100, "in 2 \n"},
               {3, 200, "in 3 \n"},
               {4, 300, "in 4 \n"},
               {5, 500, "in 5 \n"},
               {6, 1000, "in 6 \n"},
               {7, 0, "in 7 \nsetallSolsInterval in 7 unknown value, interval set to 0 \n"},
               {-1, 0, "in -1 \nsetallSolsInterval in -1 unknown value, interval set to 0 \n"}};
  // Starts the play, so each case below also checks that the running timer takes the new interval.
  console([&] { w->allSolsPanel->allSolsPlay(); });
  ASSERT_TRUE(w->viewer->playAllTimer.isActive());
  for (const auto &c : cases) {
    // A value no case expects, so each case must write the interval itself, the unknown indices 7
    // and -1 included, which fall back to 0.
    w->viewer->playInterval = 12345;
    EXPECT_EQ(console([&] { w->allSolsPanel->setallSolsInterval(c.index); }), c.printed);
    EXPECT_EQ(w->viewer->playInterval, c.milliseconds) << c.index;
    EXPECT_EQ(w->viewer->playAllTimer.interval(), c.milliseconds)
        << c.index << ": a running play changes speed";
  }
  // Calling it again stops the play, so no timer outlives the test.
  console([&] { w->allSolsPanel->allSolsPlay(); });
}

TEST_F(GuiTest, PlayStepsThroughTheListUntilPressedAgain) {
  PlayerRun p(3);
  LumMeshViewerWidget *w = p.w;
  // Index 1 is 50 ms, so the three files go by well within the 5000 ms wait.
  console([&] { w->allSolsPanel->setallSolsInterval(1); });
  console([&] {
    guitest::control<QLumPushButton>(w, "allSolsPlayBox")->click();
    // The wait runs inside console, so what the play prints at each step is captured too.
    lumtest::waitFor([w] { return w->viewer->curSolFile == 2; }, 5000);
  });
  EXPECT_EQ(w->viewer->curSolFile, 2);
  console([&] {
    // After the stop, 200 ms of events let any pending step finish before the position is
    // recorded.
    guitest::control<QLumPushButton>(w, "allSolsPlayBox")->click();
    lumtest::processEvents(200);
  });
  // Another 200 ms later the position must be unchanged.
  const int stopped = w->viewer->curSolFile;
  console([] { lumtest::processEvents(200); });
  EXPECT_EQ(w->viewer->curSolFile, stopped) << "a second press stops the play";
  EXPECT_FALSE(w->viewer->playAllOn);
}

TEST_F(GuiTest, OpeningThePlayerRefillsTheNumbers) {
  SolutionSeries series(4);
  const auto run = openRun(1);
  LumMeshViewerWidget *w = run[0];
  console([&] {
    w->openMeshFile(series.mesh);
    // Reading the list through the viewer bypasses the panel, so its combo still holds only the
    // title.
    w->viewer->readSolutionList(series.list.toUtf8().constData());
  });
  EXPECT_EQ(guitest::control<QLumComboBox>(w, "allSolsGoToiBox")->count(), 1)
      << "the viewer read the list without the panel";
  // Showing the player refills the combo: the title and 4 numbers.
  EXPECT_EQ(console([&] { w->allSolutionsAct->trigger(); }), "");
  EXPECT_EQ(guitest::control<QLumComboBox>(w, "allSolsGoToiBox")->count(), 5);
  EXPECT_TRUE(w->allSolsPanel->isVisible());

  // The panel is removed for a moment to reach the warning branch, then put back so that closing
  // the window and the checks below use it.
  auto *panel = w->allSolsPanel;
  w->allSolsPanel = nullptr;
  EXPECT_EQ(console([&] { w->allSolutionsAct->trigger(); }),
            "%Warning Widget All Solutions does not exist \n");
  w->allSolsPanel = panel;
  closeQuietly(run);
  // After the close the refresh must print nothing.
  EXPECT_FALSE(w->allSolsPanel->isVisible()) << "a closed window closes its panels";
  EXPECT_EQ(console([&] { w->updateWidgetSol(); }), "");
}

TEST_F(GuiTest, PlayerScreenshot) {
  const auto run = openRun(1);
  LumMeshViewerWidget *w = run[0];
  console([&] { w->allSolutionsAct->trigger(); });
  // grab renders the panel into a pixmap; the size bounds check that the controls are laid out.
  const QImage image = w->allSolsPanel->grab().toImage();
  EXPECT_GE(image.width(), 500);
  EXPECT_GE(image.height(), 180);
  // LUM_TEST_ARTIFACTS is a folder path given at build time; it is created if missing.
  QDir().mkpath(LUM_TEST_ARTIFACTS);
  image.save(QString(LUM_TEST_ARTIFACTS) + "/solutions_player.png");
  closeQuietly(run);
}

namespace {

const char *const kNoList =
    "  No solution list loaded: load one with Load Files (Non Stationary Solutions Menu)\n";

// The line as the terminal pane shows it: without its trailing blanks and line end.
std::string paneLine(const std::string &line) {
  // find_last_not_of(" \n") finds the last kept character; a line of only blanks gives npos, and
  // npos + 1 wraps to 0, giving an empty string.
  return line.substr(0, line.find_last_not_of(" \n") + 1);
}

} // namespace

// Play, by the key F8 or the panel's button, without a list of solution files: the window says so in its
// terminal pane (and on standard output) and starts no timer.
TEST_F(GuiTest, PlayWithoutAListSaysSoAndStartsNothing) {
  const struct {
    const char *gesture;
    bool key; // F8 on the scene, else a click on "Play / Stop (F8)"
  } rows[] = {{"F8", true}, {"Play / Stop", false}};
  // Two files and no list loaded.
  PlayerRun p(2, false);
  LumMeshViewerWidget *w = p.w;
  for (const auto &row : rows) {
    SCOPED_TRACE(row.gesture);
    // Cleared for each row, so the pane holds only the line that row prints.
    w->terminal.clear();
    const std::string out = console([&] {
      // F8 goes to the viewer, the scene that takes the key.
      if (row.key)
        QTest::keyClick(w->viewer, Qt::Key_F8);
      else
        guitest::control<QLumPushButton>(w, "allSolsPlayBox")->click();
    });
    EXPECT_FALSE(w->viewer->playAllOn);
    EXPECT_FALSE(w->viewer->playAllTimer.isActive());
    EXPECT_EQ(out, kNoList);
    // The pane shows the same line as standard output, less its line end.
    EXPECT_EQ(w->terminal.toPlainText().toStdString(), paneLine(kNoList));
  }
}

// "Load Files" given a file that is no list of solution files (a solution file, ASCII or binary, a list
// whose names are all missing, an empty file, a file without line ends, a first word longer than a path):
// one line in the terminal pane and
// on standard output names the file, and the list loaded before stays.
TEST_F(GuiTest, LoadFilesRefusesAFileThatIsNoList) {
  PlayerRun p(3);
  LumMeshViewerWidget *w = p.w;
  const SolutionSeries &series = p.series;
  QFile solution(series.solution(1));
  ASSERT_TRUE(solution.open(QIODevice::ReadOnly));
  // A real solution file, s1.sol, offered as a list.
  const QByteArray ascii = solution.readAll();
  // A binary solution: a header of 32-bit integers and doubles, NUL bytes from the first line on.
  QByteArray binary("\x01\x00\x00\x00\x02\x00\x00\x00\x03\x00\x00\x00\x03\x00\x00\x00", 16);
  for (int k = 0; k < 300; k++) binary += QByteArray("\x00\x00\x00\x00\x00\x00\xf0\x3f\n", 9);
  // The one_line row is 70000 bytes with no line end, over the 65536-character limit its message
  // names.
  const struct {
    const char *name;
    QByteArray text;
    const char *line; // the refusal after the file's path ("names": of no entry, else of line 1)
  } rows[] = {
      {"ascii.sol", ascii, " names a readable file: the list is refused\n"},
      {"binary.solb", binary, " is no file name: the list is refused\n"},
      {"missing.txt", "absent1.sol\nabsent2.sol\n", " names a readable file: the list is refused\n"},
      {"empty.txt", "", " names a readable file: the list is refused\n"},
      {"one_line.bin", QByteArray(70000, 'x'), " is longer than 65536 characters: the list is refused\n"},
      {"long_word.txt", QByteArray(PATH_MAX + 1, 'a') + "\n" + series.solution(0).toUtf8() + "\n",
       " is no file name: the list is refused\n"},
  };
  // The dialog answers with bare names, so they must resolve in the series folder.
  const QString previous = QDir::currentPath();
  ASSERT_TRUE(QDir::setCurrent(series.folder.path()));
  for (const auto &row : rows) {
    SCOPED_TRACE(row.name);
    series.write(row.name, row.text);
    // Reloads the good list before each row, so each refusal is checked against a three-file list.
    console([&] { w->allSolsPanel->allSolsLoadList(series.list); });
    w->terminal.clear();
    DialogSeen seen;
    answerFileDialog(&seen, row.name, true);
    const std::string out =
        console([&] { guitest::control<QLumPushButton>(w, "allSolsLoadFilesBox")->click(); });
    // The expected path: the dialog's folder joined with the row's name, made absolute.
    const std::string path =
        QFileInfo(QDir(seen.directory).filePath(row.name)).absoluteFilePath().toStdString();
    EXPECT_EQ(w->viewer->nbrSolFiles(), 3);
    EXPECT_EQ(guitest::control<QLumComboBox>(w, "allSolsGoToiBox")->count(), 4);
    const std::string line = row.line;
    const std::string expected = line.rfind(" names", 0) == 0 ? "  ## ERROR: no entry of " + path + line
                                                              : "  ## ERROR: line 1 of " + path + line;
    EXPECT_EQ(out, expected);
    EXPECT_EQ(w->terminal.toPlainText().toStdString(), paneLine(expected));
    // The first entry is still file 0 of the list loaded before the refusal.
    EXPECT_EQ(w->viewer->solFileList[0], series.solution(0).toStdString()) << "the list held stays";
  }
  // The loop uses only EXPECT, so it always reaches this line and the working folder is restored.
  QDir::setCurrent(previous);
}
