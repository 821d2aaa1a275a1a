// The Preferences panel: controls and their wiring, what an empty or filled settings store gives the viewer,
// each box written to the store and the viewer, propagation to linked viewers, the text size.
#include "gl_test_harness.h"
#include "gui/lum_widgets.h"
#include "gui/mesh_viewer_widget.h"
#include "gui_fixtures.h"

#include <QAction>
#include <QCoreApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QImage>
#include <QSettings>
#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

using guitest::closeQuietly;
using guitest::console;
using guitest::GuiTest;
using guitest::openRun;
using W = LumMeshViewerWidget;

namespace {

// One check-box preference as the tests see it: its key and default, its box, and the viewer member it sets
// (read back as an int).
struct Preference {
  // QSettings key that the box writes when ticked and that a newly built window reads; stored()
  // reads it back.
  const char *key;
  // Value the box and the viewer member take when the store has no key for it; 1 means checked.
  int defaultValue;
  // Short name that guitest::control uses to find the check box in a window.
  const char *box;
  // Pattern given to lumControlName, with %1 replaced by the window number, to build the box's
  // expected objectName.
  const char *name;
  const char *label;
  // Reads the viewer field that the box drives, as an int, so bool and int members can both be
  // compared with defaultValue.
  std::function<int(const LumMeshViewer &)> member;
  bool integer;     // the member keeps the stored value as read (else it holds 0 or 1)
  bool propagation; // applied to every linked viewer too
};

// Built once, on the first call, as a function-local static shared by every test. Its sixteen rows
// follow no panel order; the layout order is checked separately against the grid rows.
const std::vector<Preference> &preferenceTable() {
  static const std::vector<Preference> table = {
      {"Sol Pref", 0, "solBox", "cli:solBox:%1", "Print Solution Info when picking",
       [](const LumMeshViewer &v) { return v.prefPickSol; }, true, false},
      {"Ang Pref", 0, "angBox", "cli:angBox:%1", "Print Angles when picking",
       [](const LumMeshViewer &v) { return v.prefPickAng; }, true, false},
      {"Scroll Pref", 1, "scrollBox", "cli:scrollBox:%1", "Activate Scrolling Wheel",
       [](const LumMeshViewer &v) { return int(v.scrollingOn); }, false, false},
      {"Axis Pref", 0, "axisBox", "cli:axisBox:%1", "Display Orientation Axis",
       [](const LumMeshViewer &v) { return int(v.renderOptions.AxisOn); }, false, false},
      {"Met Pref", 0, "metBox", "cli:metBox:%1", "Show metric when picking",
       [](const LumMeshViewer &v) { return v.prefPickMet; }, true, false},
      {"EllipsMet Pref", 0, "ellipsMetPrefBox", "cli:ellipsMetPrefBox:%1", "Ellipsoids metrics",
       [](const LumMeshViewer &v) { return int(v.renderOptions.EllipsMetOn); }, false, false},
      {"Renum Info Pref", 0, "renumInfoBox", "cli:renumInfoBox:%1", "Display renumbering qualities",
       [](const LumMeshViewer &v) { return int(v.numberingQualityOn); }, false, false},
      {"Ver Elt Pref", 0, "verEltBox", "cli:verEltBox:%1", "Print Vertices Crd when picking elts",
       [](const LumMeshViewer &v) { return v.prefPickVerElt; }, true, false},
      {"Disp Time Pref", 0, "disTimeBox", "cli:disTimeBox:%1",
       "Display time in window instead of sol field index",
       [](const LumMeshViewer &v) { return int(v.displayTime); }, false, false},
      {"Prop Keys Pref", 1, "propKeysBox", "cli:propKeysBox:%1", "Propagate Buttons",
       [](const LumMeshViewer &v) { return v.propKeys; }, true, true},
      {"Prop Sol Pref", 1, "propSolBox", "cli:propSolBox:%1", "Propagate Solution",
       [](const LumMeshViewer &v) { return v.propSol; }, true, true},
      {"Prop Views Pref", 1, "propViewsBox", "cli:propViewsBox:%1", "Propagate Views",
       [](const LumMeshViewer &v) { return v.propViews; }, true, true},
      {"Prop Clip Pref", 1, "propClipBox", "cli:propClipBox:%1", "Propagate Clip Plane",
       [](const LumMeshViewer &v) { return v.propClip; }, true, true},
      {"Prop Pick Pref", 0, "propPickBox", "cli:propPickBox:%1", "Propagate Picking",
       [](const LumMeshViewer &v) { return v.propPick; }, true, true},
      {"Prop Cent Pref", 1, "propCentBox", "cli:propCentBox:%1", "Propagate Coordinates Center Scene",
       [](const LumMeshViewer &v) { return v.propCent; }, true, true},
      {"Prop Bb Pref", 1, "propBbBox", "cli:propBbBox:%1", "Set same Bounding Box when several windows",
       [](const LumMeshViewer &v) { return v.propBb; }, true, true},
  };
  // The reference stays valid for the whole run because the table is static.
  return table;
}

// The -100 default can't be confused with the 0, 1 or 5 the tests write, so -100 means "no key
// stored".
int stored(const char *key) {
  return QSettings().value(key, -100).toInt();
}

} // namespace

TEST_F(GuiTest, PreferencesControlsAreNamedLaidOutAndConnected) {
  // Two windows open so the names checked below carry window number 2 (run[1]), while the panel
  // title carries no number.
  const auto run = openRun(2);
  W *w = run[1];
  EXPECT_EQ(w->preferencesPanel->windowTitle(), "Preferences") << "no window number";
  for (const Preference &p : preferenceTable()) {
    QLumCheckBox *box = guitest::control<QLumCheckBox>(w, p.box);
    // ASSERT rather than EXPECT, so the loop stops before it dereferences a missing box.
    ASSERT_NE(box, nullptr) << p.key;
    EXPECT_EQ(box->objectName(), lumControlName(p.name, 2)) << p.key;
    EXPECT_EQ(box->text(), p.label) << p.key;
    EXPECT_EQ(box->font().pixelSize(), 12) << p.key;
    EXPECT_TRUE(w->preferencesPanel->isAncestorOf(box)) << p.key;
  }
  // Unlike the check boxes, the size text combo's object name has no "cli:" prefix.
  ASSERT_NE(guitest::control<QLumComboBox>(w, "sizeTextBox"), nullptr);
  EXPECT_EQ(guitest::control<QLumComboBox>(w, "sizeTextBox")->objectName(), "sizeTextBox:2");
  EXPECT_EQ(guitest::control<QLumComboBox>(w, "sizeTextBox")->size(), QSize(175, 20));
  EXPECT_TRUE(w->preferencesPanel->isAncestorOf(guitest::control<QLumComboBox>(w, "sizeTextBox")));
  // Asserted first so that the item lookups up to index 9 stay in range. Item 0 is a header with
  // data -1. Items 1 to 9 carry data 0 to 8 and step by 4 pixels, so item 1 is 16 and item 9 is 16
  // + 4 × 8 = 48.
  ASSERT_EQ(guitest::control<QLumComboBox>(w, "sizeTextBox")->count(), 10);
  EXPECT_EQ(guitest::control<QLumComboBox>(w, "sizeTextBox")->itemText(0), "Size Text");
  EXPECT_EQ(guitest::control<QLumComboBox>(w, "sizeTextBox")->itemData(0).toInt(), -1);
  EXPECT_EQ(guitest::control<QLumComboBox>(w, "sizeTextBox")->itemText(1), "Size Text: 16");
  EXPECT_EQ(guitest::control<QLumComboBox>(w, "sizeTextBox")->itemData(1).toInt(), 0);
  EXPECT_EQ(guitest::control<QLumComboBox>(w, "sizeTextBox")->itemText(9), "Size Text: 48");
  EXPECT_EQ(guitest::control<QLumComboBox>(w, "sizeTextBox")->itemData(9).toInt(), 8);

  // Two sections: the general options with the size text last, then the propagation boxes.
  const auto groups = w->preferencesPanel->findChildren<QGroupBox *>();
  // Untitled group boxes are skipped, so only the two section titles are compared, in findChildren
  // order.
  QStringList titles;
  for (QGroupBox *g : groups)
    if (!g->title().isEmpty()) titles << g->title();
  EXPECT_EQ(titles, QStringList({"General / Mesh / Solution", "Propagate events on other windows"}));
  // The propagation boxes and the general boxes sit in different parent widgets, and the combo
  // shares the general section's parent.
  EXPECT_TRUE(guitest::control<QLumCheckBox>(w, "propBbBox")->parentWidget() !=
              guitest::control<QLumCheckBox>(w, "scrollBox")->parentWidget());
  EXPECT_EQ(guitest::control<QLumComboBox>(w, "sizeTextBox")->parentWidget(),
            guitest::control<QLumCheckBox>(w, "scrollBox")->parentWidget());
  // One control per grid row, in this order.
  auto rowOf = [](QWidget *control) {
    // Assumes each control's parent is laid out by a QGridLayout, and returns the control's (row,
    // column) in that grid.
    auto *grid = static_cast<QGridLayout *>(control->parentWidget()->layout());
    int row = -1, column = -1, rowSpan = 0, columnSpan = 0;
    grid->getItemPosition(grid->indexOf(control), &row, &column, &rowSpan, &columnSpan);
    return std::make_pair(row, column);
  };
  // The general column is column 0, rows 0 to 9, with the size text combo last.
  const QWidget *general[] = {guitest::control<QLumCheckBox>(w, "scrollBox"),
                              guitest::control<QLumCheckBox>(w, "axisBox"),
                              guitest::control<QLumCheckBox>(w, "angBox"),
                              guitest::control<QLumCheckBox>(w, "solBox"),
                              guitest::control<QLumCheckBox>(w, "verEltBox"),
                              guitest::control<QLumCheckBox>(w, "metBox"),
                              guitest::control<QLumCheckBox>(w, "ellipsMetPrefBox"),
                              guitest::control<QLumCheckBox>(w, "renumInfoBox"),
                              guitest::control<QLumCheckBox>(w, "disTimeBox"),
                              guitest::control<QLumComboBox>(w, "sizeTextBox")};
  // const_cast is needed only because rowOf takes a non-const QWidget pointer.
  for (int r = 0; r < 10; r++) EXPECT_EQ(rowOf(const_cast<QWidget *>(general[r])), std::make_pair(r, 0)) << r;
  // The propagation column is column 1, rows 0 to 6, in an order that differs from the table's.
  const QWidget *propagation[] = {
      guitest::control<QLumCheckBox>(w, "propKeysBox"), guitest::control<QLumCheckBox>(w, "propViewsBox"),
      guitest::control<QLumCheckBox>(w, "propClipBox"), guitest::control<QLumCheckBox>(w, "propSolBox"),
      guitest::control<QLumCheckBox>(w, "propPickBox"), guitest::control<QLumCheckBox>(w, "propCentBox"),
      guitest::control<QLumCheckBox>(w, "propBbBox")};
  for (int r = 0; r < 7; r++)
    EXPECT_EQ(rowOf(const_cast<QWidget *>(propagation[r])), std::make_pair(r, 1)) << r;

  // Counts the panel's connection rows whose control is a widget inside this panel. Controls that
  // aren't widgets make qobject_cast return null and are left out. The expected 17 is the sixteen
  // boxes plus the size text combo.
  const auto rows = w->preferencesPanel->connections();
  const auto own = std::count_if(rows.begin(), rows.end(), [w](const LumPanel::Connection &row) {
    const QWidget *control = qobject_cast<const QWidget *>(row.control);
    return control && w->preferencesPanel->isAncestorOf(control);
  });
  EXPECT_EQ(own, 17);

  // Ticking a box runs its slot once; connecting again after a disconnection leaves one connection.
  w->disconnectPanels();
  // A reconnect after a disconnect; the single tick that follows must still set AxisOn.
  w->connectPanels();
  guitest::control<QLumCheckBox>(w, "axisBox")->setChecked(true);
  EXPECT_TRUE(w->viewer->renderOptions.AxisOn);
  // Clearing the key means stored() reads -100 unless the next tick writes it.
  QSettings().remove("Axis Pref");
  w->disconnectPanels();
  // While the panel is disconnected, unticking neither writes the key nor clears AxisOn.
  guitest::control<QLumCheckBox>(w, "axisBox")->setChecked(false);
  EXPECT_EQ(stored("Axis Pref"), -100) << "disconnected: nothing stored";
  EXPECT_TRUE(w->viewer->renderOptions.AxisOn);
  // Restores the wiring for the rest of the test.
  w->connectPanels();

  w->preferencesAct->trigger();
  // Lets the show request be processed before isVisible and grab are checked.
  QCoreApplication::processEvents();
  EXPECT_TRUE(w->preferencesPanel->isVisible());
  // Renders the panel offscreen. The width check rules out an empty grab, and the image is saved
  // to the test artifacts folder for inspection.
  const QImage image = w->preferencesPanel->grab().toImage();
  EXPECT_GT(image.width(), 200);
  image.save(QString(LUM_TEST_ARTIFACTS) + "/preferences_panel.png");

  // Without the panel the opener only warns.
  auto *panel = w->preferencesPanel;
  // With the panel pointer null, triggering the action only prints the warning. The pointer is put
  // back so closing the window sees the real panel.
  w->preferencesPanel = nullptr;
  EXPECT_EQ(console([w] { w->preferencesAct->trigger(); }), "%Warning Widget Pref does not exist \n");
  w->preferencesPanel = panel;
  closeQuietly(run);
}

// With nothing stored, every box and member takes its defaultValue, the text size is 24 (combo
// index 3 = 16 + 4 × 2), and building the window writes no key.
TEST_F(GuiTest, EmptyStoreGivesTheDefaultPreferences) {
  const auto run = openRun(1);
  W *w = run[0];
  for (const Preference &p : preferenceTable()) {
    EXPECT_EQ(guitest::control<QLumCheckBox>(w, p.box)->checkState(),
              p.defaultValue ? Qt::Checked : Qt::Unchecked)
        << p.key;
    EXPECT_EQ(p.member(*w->viewer), p.defaultValue) << p.key;
    EXPECT_EQ(stored(p.key), -100) << p.key << ": restoring writes nothing";
  }
  EXPECT_EQ(w->viewer->sizeText, 24);
  EXPECT_EQ(guitest::control<QLumComboBox>(w, "sizeTextBox")->currentIndex(), 3);
  EXPECT_EQ(guitest::control<QLumComboBox>(w, "sizeTextBox")->currentText(), "Size Text: 24");
  closeQuietly(run);
}

TEST_F(GuiTest, StoredPreferencesAreRestoredWithoutRunningTheSlots) {
  // 5 checks every box: int members hold 5, bool ones 1; 0 clears the boxes that default to on.
  for (int value : {5, 0}) {
    // Each round starts from an empty store, so the 0 round doesn't see the keys left by the 5
    // round.
    guitest::freshSettings();
    QSettings store;
    for (const Preference &p : preferenceTable()) store.setValue(p.key, value);
    // The size text key holds the combo index, so 9 gives 48 pixels.
    store.setValue("SizeText Pref", 9);
    std::string out;
    // The window's console output is captured in out, which is then checked for the absence of any
    // warning.
    const auto run = openRun(1, &out);
    W *w = run[0];
    for (const Preference &p : preferenceTable()) {
      EXPECT_EQ(guitest::control<QLumCheckBox>(w, p.box)->isChecked(), value != 0) << p.key << " " << value;
      // 0 gives 0 everywhere. Otherwise integer members keep the raw value and bool members read
      // 1; for example, "Sol Pref" = 5 gives prefPickSol 5, while "Scroll Pref" = 5 gives
      // scrollingOn 1.
      EXPECT_EQ(p.member(*w->viewer), value == 0 ? 0 : p.integer ? value : 1) << p.key << " " << value;
      // The store keeps 5 or 0, which shows that restoring didn't run the slots that would write 1
      // or 0.
      EXPECT_EQ(stored(p.key), value) << p.key << ": left as stored";
    }
    EXPECT_EQ(w->viewer->sizeText, 48);
    EXPECT_EQ(guitest::control<QLumComboBox>(w, "sizeTextBox")->currentText(), "Size Text: 48");
    EXPECT_EQ(out.find("Warning"), std::string::npos) << out;
    closeQuietly(run);
  }
}

TEST_F(GuiTest, EachBoxWritesItsKeyAndSetsTheViewer) {
  const auto run = openRun(1);
  W *w = run[0];
  for (const Preference &p : preferenceTable()) {
    QLumCheckBox *box = guitest::control<QLumCheckBox>(w, p.box);
    // The list is built before either setChecked call, so it holds the opposite of the initial
    // state followed by the initial state. Each box ends where it started.
    for (bool on : {!box->isChecked(), box->isChecked()}) {
      box->setChecked(on);
      EXPECT_EQ(stored(p.key), on ? 1 : 0) << p.key;
      // A tick writes 1 or 0 even for integer members, never any other value.
      EXPECT_EQ(p.member(*w->viewer), on ? 1 : 0) << p.key;
    }
  }
  // A tri-state value is refused: a warning, nothing stored, the viewer unchanged.
  QSettings().remove("Sol Pref");
  // 1 is Qt::PartiallyChecked. prefPickSol stays at its default 0 because the loop above left
  // every box as it found it.
  EXPECT_EQ(console([w] { w->preferencesPanel->setSolButton(1); }),
            "%Warning: Pref Menu: unknown check box status: 1 \n");
  EXPECT_EQ(stored("Sol Pref"), -100);
  EXPECT_EQ(w->viewer->prefPickSol, 0);
  closeQuietly(run);
}

TEST_F(GuiTest, EllipsoidsPreferenceRebuildsTheMetricGlyphs) {
  const auto run = openRun(1);
  W *w = run[0];
  // The flag is forced on so the test can see the ellipsoids tick clear it.
  w->viewer->metricGlyphsBuilt = true;
  guitest::control<QLumCheckBox>(w, "ellipsMetPrefBox")->setChecked(true);
  EXPECT_FALSE(w->viewer->metricGlyphsBuilt);
  EXPECT_TRUE(w->viewer->renderOptions.EllipsMetOn);
  closeQuietly(run);
}

TEST_F(GuiTest, PropagationPreferencesReachEveryLinkedViewerOnly) {
  // Three windows. Each box is toggled in the middle one, and the first and third windows are
  // inspected.
  const auto run = openRun(3);
  for (const Preference &p : preferenceTable()) {
    QLumCheckBox *box = guitest::control<QLumCheckBox>(run[1], p.box);
    const bool on = !box->isChecked();
    box->setChecked(on);
    for (int i : {0, 2}) {
      // Propagated rows give the other viewers the new value; the others keep their default, which
      // holds only because the loop resets each box afterwards.
      const int expected = p.propagation ? int(on) : p.defaultValue;
      EXPECT_EQ(p.member(*run[i]->viewer), expected) << p.key << " in window " << i + 1;
      // Propagation changes only the viewer members, never the other windows' check boxes.
      EXPECT_EQ(guitest::control<QLumCheckBox>(run[i], p.box)->isChecked(), p.defaultValue != 0)
          << p.key << ": the other windows' boxes are not touched";
    }
    // Toggling back also propagates, so the next row starts with every viewer at its defaults.
    box->setChecked(!on);
  }
  // After the middle window closes, the first and third stay linked: the first reaches the third.
  closeQuietly({run[1]});
  guitest::control<QLumCheckBox>(run[0], "propViewsBox")->setChecked(false);
  EXPECT_EQ(run[2]->viewer->propViews, 0);
  // The closed window's viewer keeps 1 because it no longer receives the first window's changes.
  EXPECT_EQ(run[1]->viewer->propViews, 1) << "no longer linked";
  closeQuietly(run);
}

TEST_F(GuiTest, SizeTextChoicesSetThePixelSize) {
  const auto run = openRun(1);
  W *w = run[0];
  struct Case {
    int index;
    int pixels;
    bool textProgramDropped;
  } cases[] = {{9, 48, true}, {1, 16, true}, {0, 24, false}, {5, 32, true}};
  for (const Case &c : cases) {
    // Both fields are preset, to 99 and true, so that every write and every drop shows up in the
    // checks.
    w->viewer->sizeText = 99;
    w->viewer->programBuilt[0] = true;
    // activated is emitted directly, the signal a user's pick sends, so the slot runs with this
    // index.
    emit guitest::control<QLumComboBox>(w, "sizeTextBox")->activated(c.index);
    EXPECT_EQ(w->viewer->sizeText, c.index == 0 ? 24 : c.pixels) << c.index;
    // Every index is stored, including 0.
    EXPECT_EQ(stored("SizeText Pref"), c.index);
    // The viewer is not exposed: the dropped text program is not built again by a frame here.
    EXPECT_EQ(w->viewer->programBuilt[0], !c.textProgramDropped) << c.index;
  }
  // An index outside the items is stored anyway and keeps the size.
  w->viewer->sizeText = 28;
  // 12 lies past the ten items. The message is printed, the size stays 28, yet the key still gets
  // 12.
  EXPECT_EQ(console([w] { w->preferencesPanel->setSizeText(12); }), "unkwown setting size text \n");
  EXPECT_EQ(w->viewer->sizeText, 28);
  EXPECT_EQ(stored("SizeText Pref"), 12);
  closeQuietly(run);

  // So every window built later repeats the warning and keeps 24.
  std::string out;
  // The stored 12 makes a newly built window print the same message and fall back to 24.
  const auto later = openRun(1, &out);
  EXPECT_NE(out.find("unkwown setting size text \n"), std::string::npos) << out;
  EXPECT_EQ(later[0]->viewer->sizeText, 24);
  closeQuietly(later);
}

TEST_F(GuiTest, WindowsBuiltLaterReadTheChangedPreferences) {
  const auto first = openRun(1);
  // Both changes are made in the first window and then read back by a window built afterwards.
  guitest::control<QLumCheckBox>(first[0], "scrollBox")->setChecked(false);
  guitest::control<QLumCheckBox>(first[0], "propPickBox")->setChecked(true);
  const auto second = openRun(1);
  EXPECT_FALSE(guitest::control<QLumCheckBox>(second[0], "scrollBox")->isChecked());
  EXPECT_FALSE(second[0]->viewer->scrollingOn);
  EXPECT_EQ(second[0]->viewer->propPick, 1);
  // The other stores of the settings keep their keys.
  second[0]->setCurrentFile(QString("/data/p.meshb"));
  EXPECT_EQ(QSettings().value("recentFileList").toStringList().value(0), "/data/p.meshb");
  // Writing the recent file list leaves the "Scroll Pref" key as it was.
  EXPECT_EQ(stored("Scroll Pref"), 0);
  closeQuietly(first);
  closeQuietly(second);
}
