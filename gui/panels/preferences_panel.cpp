// The Preferences panel: sixteen check boxes and the text-size combo, each bound to one integer key of the
// settings store (the window's `settings`, the platform's default store shared by every window and run).
//
// The panel reads every key once, when the window builds its panels, and applies the values to the viewer;
// the boxes are set before the panel's signals are connected, so restoring runs no slot. A change made in the
// panel is written at once and applied at once to this window's viewer; the seven propagation preferences
// are applied to every linked viewer too (later ones first, then earlier ones), whose own panels are left as
// they are. Other windows keep what they read when they were built.
//
// Members under other names: the renumbering-quality preference is the viewer's `numberingQualityOn`
// (`renumInfoOn`), the time display the scene's `displayTime` (`dispTimeOn`), the text size `sizeText`
// (`textSize`), the ellipsoid metrics `EllipsMetOn` (`EllipsoidsMetrix`).
//
// The store also holds "recentFileList" (recent_files.cpp), "Terminal height" (terminal.cpp) and
// "Documentation Address" (help_windows.cpp).
#include "gui/panels/preferences_panel.h"
#include "gui/lum_widgets.h"

#include "gui/mesh_viewer_widget.h"
#include "gui/tool_box.h"
#include "lummsh/core/core.h"

#include <QFont>
#include <QGridLayout>
#include <QGroupBox>
#include <initializer_list>
#include <iterator>

// One check-box preference. Its viewer member is either a propagation flag of the scene window (`flag`,
// applied to the linked viewers too) or another setting written by `apply`.
struct LumPreferencesPanel::PreferenceRow {
  const char *key;
  int defaultValue;
  QLumCheckBox *LumPreferencesPanel::*box;
  const char *name;
  const char *label;
  int LumSceneWindow::*flag;
  void (*apply)(LumMeshViewer &viewer, int value);
};

namespace {

// The rows in the order the panel restores them; the size text comes between "Renum Info Pref" and
// "Ver Elt Pref" (kSizeTextPosition). int members receive the stored value as read, bool members 0 or 1.
enum PreferenceIndex {
  kSolPref,
  kAngPref,
  kScrollPref,
  kAxisPref,
  kMetPref,
  kEllipsMetPref,
  kRenumInfoPref,
  kVerEltPref,
  kDispTimePref,
  kPropKeysPref,
  kPropSolPref,
  kPropViewsPref,
  kPropClipPref,
  kPropPickPref,
  kPropCentPref,
  kPropBbPref,
  kNbrPreferences
};
constexpr int kSizeTextPosition = kVerEltPref;

using W = LumPreferencesPanel;
using S = LumSceneWindow;
} // namespace

const LumPreferencesPanel::PreferenceRow LumPreferencesPanel::kPreferences[kNbrPreferences] = {
    {"Sol Pref", 0, &W::solBox, "cli:solBox:%1", "Print Solution Info when picking", nullptr,
     [](LumMeshViewer &v, int x) { v.prefPickSol = x; }},
    {"Ang Pref", 0, &W::angBox, "cli:angBox:%1", "Print Angles when picking", nullptr,
     [](LumMeshViewer &v, int x) { v.prefPickAng = x; }},
    {"Scroll Pref", 1, &W::scrollBox, "cli:scrollBox:%1", "Activate Scrolling Wheel", nullptr,
     [](LumMeshViewer &v, int x) { v.scrollingOn = x != 0; }},
    {"Axis Pref", 0, &W::axisBox, "cli:axisBox:%1", "Display Orientation Axis", nullptr,
     [](LumMeshViewer &v, int x) { v.renderOptions.AxisOn = x != 0; }},
    {"Met Pref", 0, &W::metBox, "cli:metBox:%1", "Show metric when picking", nullptr,
     [](LumMeshViewer &v, int x) { v.prefPickMet = x; }},
    {"EllipsMet Pref", 0, &W::ellipsMetPrefBox, "cli:ellipsMetPrefBox:%1", "Ellipsoids metrics", nullptr,
     [](LumMeshViewer &v, int x) { v.renderOptions.EllipsMetOn = x != 0; }},
    {"Renum Info Pref", 0, &W::renumInfoBox, "cli:renumInfoBox:%1", "Display renumbering qualities", nullptr,
     [](LumMeshViewer &v, int x) { v.numberingQualityOn = x != 0; }},
    {"Ver Elt Pref", 0, &W::verEltBox, "cli:verEltBox:%1", "Print Vertices Crd when picking elts", nullptr,
     [](LumMeshViewer &v, int x) { v.prefPickVerElt = x; }},
    {"Disp Time Pref", 0, &W::disTimeBox, "cli:disTimeBox:%1",
     "Display time in window instead of sol field index", nullptr,
     [](LumMeshViewer &v, int x) { v.displayTime = x != 0; }},
    {"Prop Keys Pref", 1, &W::propKeysBox, "cli:propKeysBox:%1", "Propagate Buttons", &S::propKeys, nullptr},
    {"Prop Sol Pref", 1, &W::propSolBox, "cli:propSolBox:%1", "Propagate Solution", &S::propSol, nullptr},
    {"Prop Views Pref", 1, &W::propViewsBox, "cli:propViewsBox:%1", "Propagate Views", &S::propViews,
     nullptr},
    {"Prop Clip Pref", 1, &W::propClipBox, "cli:propClipBox:%1", "Propagate Clip Plane", &S::propClip,
     nullptr},
    {"Prop Pick Pref", 0, &W::propPickBox, "cli:propPickBox:%1", "Propagate Picking", &S::propPick, nullptr},
    {"Prop Cent Pref", 1, &W::propCentBox, "cli:propCentBox:%1", "Propagate Coordinates Center Scene",
     &S::propCent, nullptr},
    {"Prop Bb Pref", 1, &W::propBbBox, "cli:propBbBox:%1", "Set same Bounding Box when several windows",
     &S::propBb, nullptr},
};

namespace {

constexpr const char *kSizeTextKey = "SizeText Pref";
constexpr int kSizeTextDefault = 3;
// The items of the size-text combo: the title, then 16 to 48 pixels by steps of 4.
constexpr int kNbrSizeTexts = 10;
constexpr int kDefaultSizeText = 24;
// The pixel size of item 1..9.
constexpr int sizeTextPixels(int item) {
  return 12 + 4 * item;
}

void applyPreference(LumSceneWindow &scene, const LumPreferencesPanel::PreferenceRow &row, int value) {
  if (row.flag)
    scene.*row.flag = value;
  else if (auto *viewer = dynamic_cast<LumMeshViewer *>(&scene))
    row.apply(*viewer, value);
}

} // namespace

LumPreferencesPanel::LumPreferencesPanel(LumMeshViewerWidget *window) : LumPanel(window) {
  QFont font;
  font.setPixelSize(12);
  for (const LumPreferencesPanel::PreferenceRow &row : kPreferences) {
    QLumCheckBox *box = new QLumCheckBox(lumControlName(row.name, index), tr(row.label));
    box->setFont(font);
    this->*row.box = box;
  }
  sizeTextBox = new QLumComboBox(lumControlName("sizeTextBox:%1", index), this);
  sizeTextBox->setFixedSize(175, 20);
  sizeTextBox->addItem("Size Text", -1);
  for (int i = 1; i < kNbrSizeTexts; i++)
    sizeTextBox->addItem(QString("Size Text: %1").arg(sizeTextPixels(i)), i - 1);

  // A group box of one box per row in `column`, followed by the rows of `extra`.
  auto group = [this, &font](std::initializer_list<PreferenceIndex> rows, int column,
                             std::initializer_list<QWidget *> extra) {
    QGroupBox *box = new QGroupBox;
    box->setFont(font);
    QGridLayout *grid = new QGridLayout;
    int r = 0;
    for (PreferenceIndex i : rows) grid->addWidget(this->*kPreferences[i].box, r++, column, Qt::AlignLeft);
    for (QWidget *w : extra) grid->addWidget(w, r++, column, Qt::AlignLeft);
    box->setLayout(grid);
    return box;
  };
  QGroupBox *general = group({kScrollPref, kAxisPref, kAngPref, kSolPref, kVerEltPref, kMetPref,
                              kEllipsMetPref, kRenumInfoPref, kDispTimePref},
                             0, {sizeTextBox});
  QGroupBox *propagation = group(
      {kPropKeysPref, kPropViewsPref, kPropClipPref, kPropSolPref, kPropPickPref, kPropCentPref, kPropBbPref},
      1, {});

  LumTool tool;
  tool.addBox(general, "General / Mesh / Solution", true);
  tool.addBox(propagation, "Propagate events on other windows", true);
  setLayout(tool.innerLayout);
  setWindowTitle("Preferences");

  // Restoring: the boxes are not connected yet, so no slot runs.
  for (int i = 0; i < kNbrPreferences; i++) {
    if (i == kSizeTextPosition) {
      const int stored = window->settings.value(kSizeTextKey, kSizeTextDefault).toInt();
      if (stored >= 0 && stored < kNbrSizeTexts) sizeTextBox->setCurrentIndex(stored);
      setSizeText(stored);
      viewer->invalidateTextProgram();
    }
    const LumPreferencesPanel::PreferenceRow &row = kPreferences[i];
    const int value = window->settings.value(row.key, row.defaultValue).toInt();
    (this->*row.box)->setCheckState(value != 0 ? Qt::Checked : Qt::Unchecked);
    applyPreference(*viewer, row, value);
  }
}

std::vector<LumPanel::Connection> LumPreferencesPanel::connections() const {
  return {
      {solBox, &QCheckBox::stateChanged, this, &LumPreferencesPanel::setSolButton},
      {angBox, &QCheckBox::stateChanged, this, &LumPreferencesPanel::setAngButton},
      {scrollBox, &QCheckBox::stateChanged, this, &LumPreferencesPanel::setScrollButton},
      {axisBox, &QCheckBox::stateChanged, this, &LumPreferencesPanel::setAxisButton},
      {metBox, &QCheckBox::stateChanged, this, &LumPreferencesPanel::setMetButton},
      {propKeysBox, &QCheckBox::stateChanged, this, &LumPreferencesPanel::setPropKeysButton},
      {propSolBox, &QCheckBox::stateChanged, this, &LumPreferencesPanel::setPropSolButton},
      {propViewsBox, &QCheckBox::stateChanged, this, &LumPreferencesPanel::setPropViewsButton},
      {propClipBox, &QCheckBox::stateChanged, this, &LumPreferencesPanel::setPropClipButton},
      {propPickBox, &QCheckBox::stateChanged, this, &LumPreferencesPanel::setPropPickButton},
      {propCentBox, &QCheckBox::stateChanged, this, &LumPreferencesPanel::setPropCentButton},
      {propBbBox, &QCheckBox::stateChanged, this, &LumPreferencesPanel::setPropBbButton},
      {ellipsMetPrefBox, &QCheckBox::stateChanged, this, &LumPreferencesPanel::setellipsMetButton},
      {renumInfoBox, &QCheckBox::stateChanged, this, &LumPreferencesPanel::setrenumButton},
      {sizeTextBox, qOverload<int>(&QComboBox::activated), this, &LumPreferencesPanel::setSizeText},
      {verEltBox, &QCheckBox::stateChanged, this, &LumPreferencesPanel::setVerEltButton},
      {disTimeBox, &QCheckBox::stateChanged, this, &LumPreferencesPanel::setDisplayTime},
  };
}

void LumPreferencesPanel::setPreference(int preference, int state) {
  if (state != Qt::Checked && state != Qt::Unchecked) {
    lum_Printf("%%Warning: Pref Menu: unknown check box status: %d \n", state);
    return;
  }
  const LumPreferencesPanel::PreferenceRow &row = kPreferences[preference];
  const int value = state == Qt::Checked ? 1 : 0;
  window->settings.setValue(row.key, value);
  // The metric glyphs are built again for the new shape.
  if (preference == kEllipsMetPref) viewer->resetMetricGlyphs();
  applyPreference(*viewer, row, value);
  window->renderViewer(viewer);
  if (!row.flag) return;
  auto visit = [&row, value](LumSceneWindow *scene) {
    applyPreference(*scene, row, value);
    scene->announceChange();
  };
  viewer->forEachOther(visit);
}

void LumPreferencesPanel::setSolButton(int state) {
  setPreference(kSolPref, state);
}
void LumPreferencesPanel::setAngButton(int state) {
  setPreference(kAngPref, state);
}
void LumPreferencesPanel::setScrollButton(int state) {
  setPreference(kScrollPref, state);
}
void LumPreferencesPanel::setAxisButton(int state) {
  setPreference(kAxisPref, state);
}
void LumPreferencesPanel::setMetButton(int state) {
  setPreference(kMetPref, state);
}
void LumPreferencesPanel::setellipsMetButton(int state) {
  setPreference(kEllipsMetPref, state);
}
void LumPreferencesPanel::setrenumButton(int state) {
  setPreference(kRenumInfoPref, state);
}
void LumPreferencesPanel::setVerEltButton(int state) {
  setPreference(kVerEltPref, state);
}
void LumPreferencesPanel::setDisplayTime(int state) {
  setPreference(kDispTimePref, state);
}
void LumPreferencesPanel::setPropKeysButton(int state) {
  setPreference(kPropKeysPref, state);
}
void LumPreferencesPanel::setPropSolButton(int state) {
  setPreference(kPropSolPref, state);
}
void LumPreferencesPanel::setPropViewsButton(int state) {
  setPreference(kPropViewsPref, state);
}
void LumPreferencesPanel::setPropClipButton(int state) {
  setPreference(kPropClipPref, state);
}
void LumPreferencesPanel::setPropPickButton(int state) {
  setPreference(kPropPickPref, state);
}
void LumPreferencesPanel::setPropCentButton(int state) {
  setPreference(kPropCentPref, state);
}
void LumPreferencesPanel::setPropBbButton(int state) {
  setPreference(kPropBbPref, state);
}

// The item is stored whatever it is, so a window built later repeats an unknown one.
void LumPreferencesPanel::setSizeText(int item) {
  window->settings.setValue(kSizeTextKey, item);
  if (item == 0) {
    viewer->sizeText = kDefaultSizeText;
    return;
  }
  if (item > 0 && item < kNbrSizeTexts)
    viewer->sizeText = sizeTextPixels(item);
  else
    lum_Printf("unkwown setting size text \n");
  viewer->invalidateTextProgram();
  window->renderViewer(viewer);
}
