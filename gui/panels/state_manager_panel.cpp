// The state manager panel: its controls, sections and connections, the opener's refills, the enabling of the
// Solution section and the vector-component combo. The slots are in state_manager_slots.cpp, the refresh in
// state_manager_refresh.cpp.
#include "gui/panels/state_manager_panel.h"

#include "gui/lum_widgets.h"
#include "gui/mesh_viewer_widget.h"
#include "gui/tool_box.h"
#include "render/colormaps.h"

#include <QFont>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>
#include <initializer_list>
#include <utility>

namespace {

using Items = std::initializer_list<std::pair<const char *, int>>;

// Builds one horizontal row of the panel. With the default spacing of -1 the row keeps the
// layout's own margins and gaps; any spacing of zero or more also drops the margins. For example,
// `row({UseCutPlaneBox, ShowCutBox, CappingStateBox}, 10)` packs the three boxes flush with 10 px
// between them, while `row({updPalStateBox, resetPalStateBox})` keeps the default look.
QHBoxLayout *row(std::initializer_list<QWidget *> widgets, int spacing = -1) {
  QHBoxLayout *r = new QHBoxLayout;
  if (spacing >= 0) {
    r->setContentsMargins(0, 0, 0, 0);
    r->setSpacing(spacing);
  }
  for (QWidget *w : widgets) r->addWidget(w);
  return r;
}

} // namespace

// Builds four sections in a fixed order: clip plane, mesh, solution and other. Each section is a
// group box whose vertical layout is filled here and handed to a LumTool at the end. Every control
// gets an object name from its pattern and this panel's `index`, so the same control in each
// window has a distinct name.
LumStateManagerPanel::LumStateManagerPanel(LumMeshViewerWidget *window) : LumPanel(window) {
  QFont font;
  font.setPixelSize(12);
  // A check box named from `pattern` and this panel's index, in the panel's 12 px font.
  auto box = [this, &font](const char *pattern, const char *text) {
    QLumCheckBox *b = new QLumCheckBox(lumControlName(pattern, index), tr(text));
    b->setFont(font);
    return b;
  };
  // A fixed-size combo filled from `items`. The first item of every list here carries -1 and acts
  // as the combo's title; the other items carry the mode number shown in their text.
  auto combo = [this](const char *pattern, Items items, int width, int height) {
    QLumComboBox *c = new QLumComboBox(lumControlName(pattern, index));
    for (const auto &item : items) c->addItem(item.first, item.second);
    c->setFixedSize(width, height);
    return c;
  };
  // A named line edit that starts at "0" until something writes the viewer's value into it.
  auto edit = [this](const char *pattern) {
    QLumLineEdit *e = namedEdit(pattern);
    e->setText("0");
    return e;
  };
  auto button = [this](const char *pattern, const char *text) { return namedButton(pattern, text); };
  // A section's box; its title is shown by the collapsible header above it.
  std::vector<const char *> titles;
  // Records `title` in creation order. The loop that installs the sections pairs `titles[i]` with
  // `sections[i]`, so sections must be created in the same order as they are listed there.
  auto section = [&font, &titles](const char *title) {
    QGroupBox *g = new QGroupBox;
    g->setFont(font);
    g->setAlignment(Qt::AlignTop);
    titles.push_back(title);
    return g;
  };
  // Labels made through `solutionLabel` are also collected, so they are disabled along with the
  // Solution controls. Labels of the other sections are plain QLabels and stay enabled.
  std::vector<QLabel *> solutionLabels;
  auto solutionLabel = [&solutionLabels](const char *text) {
    QLabel *l = new QLabel(text);
    solutionLabels.push_back(l);
    return l;
  };

  // Clip planes.
  const char *const planeNames[4] = {"cli:aStateEdi:%1", "cli:bStateEdi:%1", "cli:cStateEdi:%1",
                                     "cli:dStateEdi:%1"};
  const char *const planeLabels[4] = {"a", "b", "c", "d"};
  QGridLayout *coefficients = new QGridLayout;
  // Column i holds the letter above its coefficient edit, a to d. "Update Cut" then takes column 4
  // of the edit row.
  for (int i = 0; i < 4; i++) {
    coefficients->addWidget(new QLabel(planeLabels[i]), 0, i, Qt::AlignHCenter);
    planeStateEdi[i] = edit(planeNames[i]);
    coefficients->addWidget(planeStateEdi[i], 1, i);
  }
  updClipStateBox = button("updClipStateBox:%1", "Update Cut");
  coefficients->addWidget(updClipStateBox, 1, 4);
  UseCutPlaneBox = box("state:UseCutPlaneBox:%1", "UseCutPlane");
  ShowCutBox = box("state:ShowCutBox:%1", "ShowCut");
  CappingStateBox = box("state:CappingStateBox:%1", "Capping");
  QGroupBox *clip = section("Clip Planes (Equation ax + by + cz + d = 0)");
  QVBoxLayout *clipRows = new QVBoxLayout;
  clipRows->addLayout(coefficients);
  clipRows->addLayout(row({UseCutPlaneBox, ShowCutBox, CappingStateBox}, 10));

  // Mesh.
  LineOnStateBox = box("state:LineOnStateBox:%1", "LineOn");
  QLabel *tessLabel = new QLabel("TessLevel");
  tessLabel->setFont(font);
  tessLabel->setFixedHeight(20);
  // Accepts tessellation levels from 1 to 125 and starts at 1.
  TessLevelStateBox = new QLumSpinBox(lumControlName("state:TessLevelStateBox:%1", index));
  TessLevelStateBox->setRange(1, 125);
  TessLevelStateBox->setValue(1);
  TessLevelStateBox->setFont(font);
  TessOnStateBox = box("state:TessOnStateBox:%1", "TessOn");
  EdgeOnStateBox = box("state:EdgeOnStateBox:%1", "EdgeOn");
  // The row index that `activated(int)` passes is one more than the mode in the item data, because
  // the title occupies row 0; for example "2: ref color" is row 3. The edge combo's items carry 1
  // to 3 and have no 0 entry.
  RenModStateBox = combo(
      "RenModStateBox:%1",
      {{"RenMod", -1}, {"0: off color", 0}, {"1: back color", 1}, {"2: ref color", 2}, {"3: grey color", 3}},
      175, 30);
  RenEdgModStateBox =
      combo("RenEdgModStateBox:%1",
            {{"Edge Rendering mode", -1}, {"Edge: back", 1}, {"Edge: ref", 2}, {"Edge: grey", 3}}, 175, 30);
  QGroupBox *mesh = section("Mesh");
  QVBoxLayout *meshRows = new QVBoxLayout;
  QGridLayout *meshSwitches = new QGridLayout;
  meshSwitches->setContentsMargins(0, 0, 0, 0);
  meshSwitches->addWidget(LineOnStateBox, 0, 0);
  meshSwitches->addWidget(tessLabel, 0, 1, Qt::AlignRight);
  meshSwitches->addWidget(TessLevelStateBox, 0, 2, Qt::AlignLeft);
  meshSwitches->addWidget(TessOnStateBox, 0, 3);
  meshSwitches->addWidget(EdgeOnStateBox, 0, 5);
  QGridLayout *meshModes = new QGridLayout;
  meshModes->addWidget(RenModStateBox, 0, 0);
  meshModes->addWidget(RenEdgModStateBox, 0, 1);
  meshRows->addLayout(meshSwitches);
  meshRows->addLayout(meshModes);

  // Solution.
  SolOnStateBox =
      combo("SolOnStateBox:%1",
            {{"SolOn", -1}, {"SolOn 0: Off", 0}, {"SolOn 1: Exact", 1}, {"SolOn 2: Filled", 2}}, 150, 20);
  IsoOnStateBox =
      combo("IsoOnStateBox:%1",
            {{"IsoOn", -1}, {"IsoOn 0: Off", 0}, {"IsoOn 1: Colors", 1}, {"IsoOn 2: Black", 2}}, 150, 20);
  PalOnStateBox = box("state:PalOnStateBox:%1", "PalOn");
  UsePalStateBox = box("state:UsePalStateBox:%1", "UsePalette");
  // curSol and ithSol start with their title alone; `opening` asks the solution panel to fill
  // them.
  curSolStateBox = combo("curSolStateBox:%1", {{"curSol", -1}}, 175, 20);
  ithSolStateBox = combo("ithSolStateBox:%1", {{"ithSol", -1}}, 175, 20);
  const char *const palLabels[5] = {"Pal Min", "Pal 2", "Pal 3", "Pal 4", "Pal Max"};
  const char *const palNames[5] = {"cli:pal1StateEdi:%1", "cli:pal2StateEdi:%1", "cli:pal3StateEdi:%1",
                                   "cli:pal4StateEdi:%1", "cli:pal5StateEdi:%1"};
  QGridLayout *palette = new QGridLayout;
  for (int i = 0; i < 5; i++) {
    palette->addWidget(solutionLabel(palLabels[i]), 0, i, Qt::AlignHCenter);
    palStateEdi[i] = edit(palNames[i]);
    palette->addWidget(palStateEdi[i], 1, i);
  }
  updPalStateBox = button("updPalStateBox:%1", "Update Palette");
  resetPalStateBox = button("resetPalStateBox:%1", "Reset Palette");
  intPalStateBox = button("intPalStateBox:%1", "Interpolate Pal from Min/Max");
  logPalStateBox = button("logPalStateBox:%1", "Set Log Palette");
  colormapStateBox = combo("colormapStateBox:%1", {{"ColorMap", -1}}, 175, 20);
  // After the title, item i of the combo carries colormap table index i, so colormap i sits at row
  // i + 1.
  for (int i = 0; i < LUM_NBR_COLORMAPS; i++) colormapStateBox->addItem(LumColormapTable()[i].name, i);
  // Holds only its title until `setcompStateVecBox` has the solution panel fill it.
  compVecStateBox = combo("compVecStateBox:%1", {{"Vector Component", -1}}, 175, 20);
  QLabel *isoSizLabel = solutionLabel("IsoSiz");
  IsoSizStateBox = new QLumDoubleSpinBox(lumControlName("state:IsoSizStateBox:%1", index));
  IsoSizStateBox->setRange(0, 2);
  IsoSizStateBox->setSingleStep(0.05);
  IsoSizStateBox->setValue(0);
  IsoSizStateBox->setFont(font);
  CutoffBelowOnStateBox = box("state:CutoffBelowOnStateBox:%1", "CutoffBelow");
  CutoffBelowStateEdi = edit("cli:CutoffBelowStateEdi:%1");
  CutoffAboveOnStateBox = box("state:CutoffAboveOnStateBox:%1", "CutoffAbove");
  CutoffAboveStateEdi = edit("cli:CutoffAboveStateEdi:%1");
  CutoffDiscardOnStateBox = box("state:CutoffDiscardOnStateBox:%1", "CutoffDiscard");
  updCutOffStateBox = button("updCutOffStateBox:%1", "Update CutOff");
  HideSolSurfOnStateBox = box(":HideSolSurfOnStateBox:%1", "Hide solutions on surfaces");
  HideSolVolOnStateBox = box(":HideSolVolOnStateBox:%1", "Hide solutions on volumes");

  // Collects every control that is enabled or disabled together with the solution display. The
  // palette edits and the collected labels are appended after this list.
  solutionControls = {SolOnStateBox,           IsoOnStateBox,         PalOnStateBox,
                      UsePalStateBox,          curSolStateBox,        ithSolStateBox,
                      updPalStateBox,          resetPalStateBox,      intPalStateBox,
                      logPalStateBox,          colormapStateBox,      compVecStateBox,
                      IsoSizStateBox,          CutoffBelowOnStateBox, CutoffAboveOnStateBox,
                      CutoffDiscardOnStateBox, CutoffBelowStateEdi,   CutoffAboveStateEdi,
                      updCutOffStateBox,       HideSolSurfOnStateBox, HideSolVolOnStateBox};
  solutionControls.insert(solutionControls.end(), palStateEdi.begin(), palStateEdi.end());
  solutionControls.insert(solutionControls.end(), solutionLabels.begin(), solutionLabels.end());
  // Runs only once the list is complete; otherwise the controls appended later would keep their
  // default enabled state. If the viewer is null or shows no solution, the whole section starts
  // disabled.
  enableStateSolWidgets();

  QGroupBox *solution = section("Solution");
  QVBoxLayout *solutionRows = new QVBoxLayout;
  solutionRows->addLayout(row({SolOnStateBox, IsoOnStateBox, PalOnStateBox, UsePalStateBox}, 5));
  solutionRows->addLayout(row({curSolStateBox, ithSolStateBox}, 5));
  solutionRows->addLayout(palette);
  solutionRows->addLayout(row({updPalStateBox, resetPalStateBox}));
  solutionRows->addLayout(row({intPalStateBox, logPalStateBox}));
  QGridLayout *isolines = new QGridLayout;
  isolines->addWidget(colormapStateBox, 0, 0);
  isolines->addWidget(compVecStateBox, 0, 1);
  isolines->addWidget(isoSizLabel, 0, 2, Qt::AlignRight);
  isolines->addWidget(IsoSizStateBox, 0, 3, Qt::AlignLeft);
  solutionRows->addLayout(isolines);
  solutionRows->addLayout(row({CutoffBelowOnStateBox, CutoffBelowStateEdi, CutoffAboveOnStateBox,
                               CutoffAboveStateEdi, CutoffDiscardOnStateBox, updCutOffStateBox}));
  solutionRows->addLayout(row({HideSolSurfOnStateBox, HideSolVolOnStateBox}));

  // Other.
  TextOnBox = box("state:TextOnBox:%1", "TextOn");
  LineSurfOnStateBox = box("state:LineSurfOnStateBox:%1", "LineSurfOn");
  HideSurfOnStateBox = box("state:HideSurfOnStateBox:%1", "HideSurfOn");
  TransOnStateBox = box("state:TransOnStateBox:%1", "TransOn");
  ShaModStateBox = combo("ShaModStateBox:%1",
                         {{"ShaMod", -1},
                          {"0: Usual Shading", 0},
                          {"1: Phong Shading", 1},
                          {"2: Toon Shading", 2},
                          {"3: No Shading", 3}},
                         175, 30);
  QLabel *wireLabel = new QLabel("WireSiz");
  wireLabel->setFont(font);
  WireSizStateBox = new QLumDoubleSpinBox(lumControlName("state:WireSizStateBox:%1", index));
  WireSizStateBox->setRange(0, 2);
  WireSizStateBox->setSingleStep(0.025);
  WireSizStateBox->setValue(0);
  WireSizStateBox->setFont(font);
  loadFileStateBox = button("loadFileStateBox:%1", "Load State File");
  genFileStateBox = button("genFileStateBox:%1", "Generate State File");
  QGroupBox *other = section("Other");
  QVBoxLayout *otherRows = new QVBoxLayout;
  QGridLayout *otherSwitches = new QGridLayout;
  // The four switches take columns 0 to 3 in the order given.
  int column = 0;
  for (QLumCheckBox *b : {TextOnBox, LineSurfOnStateBox, HideSurfOnStateBox, TransOnStateBox})
    otherSwitches->addWidget(b, 0, column++, Qt::AlignLeft);
  QGridLayout *otherModes = new QGridLayout;
  otherModes->addWidget(ShaModStateBox, 0, 0);
  otherModes->addWidget(wireLabel, 0, 1, Qt::AlignRight);
  otherModes->addWidget(WireSizStateBox, 0, 2, Qt::AlignLeft);
  otherRows->addLayout(otherSwitches);
  otherRows->addLayout(otherModes);
  otherRows->addLayout(row({loadFileStateBox, genFileStateBox}, 10));

  // The tool receives each section box under its title and supplies the layout that becomes this
  // panel's own.
  LumTool tool;
  const std::pair<QGroupBox *, QVBoxLayout *> sections[] = {
      {clip, clipRows}, {mesh, meshRows}, {solution, solutionRows}, {other, otherRows}};
  // The count of 4 must match both the `sections` array and the four titles recorded by `section`.
  // Each section's rows are set flush with 5 px spacing before the box takes them.
  for (size_t i = 0; i < 4; i++) {
    sections[i].second->setContentsMargins(0, 0, 0, 0);
    sections[i].second->setSpacing(5);
    sections[i].first->setLayout(sections[i].second);
    tool.addBox(sections[i].first, titles[i], true);
  }
  setLayout(tool.innerLayout);
}

// Each row names a sender, its signal, a receiver and a slot. The mesh and solution panels are
// read once from the window, and either may be null.
std::vector<LumPanel::Connection> LumStateManagerPanel::connections() const {
  // Rows that reach another panel's slot are skipped when that panel was not built.
  LumMeshPanel *meshPanel = window->meshPanel;
  LumSolutionPanel *solutionPanel = window->solutionPanel;
  // Most rows go to this panel's own slots. The render, edge and shading modes go to the mesh
  // panel; the solution, isoline, palette-on, field and colormap choices go to the solution panel;
  // capping goes to the cut-plane panel; and the state-file buttons go to the window. Both cut-off
  // edits share `setCutoffStateVal` on `editingFinished`.
  std::vector<Connection> rows = {
      {updClipStateBox, &QPushButton::clicked, this, &LumStateManagerPanel::setStateUpdateClip},
      {UseCutPlaneBox, &QCheckBox::stateChanged, this, &LumStateManagerPanel::setUseCutPlane},
      {ShowCutBox, &QCheckBox::stateChanged, this, &LumStateManagerPanel::setShowCut},
      {CappingStateBox, &QCheckBox::clicked, window->cutPlanePanel, &LumCutPlanePanel::setCapping},
      {LineOnStateBox, &QCheckBox::stateChanged, this, &LumStateManagerPanel::setLineOnState},
      {TessLevelStateBox, qOverload<int>(&QSpinBox::valueChanged), this,
       &LumStateManagerPanel::setTesselOnState},
      {TessOnStateBox, &QCheckBox::stateChanged, this, &LumStateManagerPanel::setTessOnState},
      {EdgeOnStateBox, &QCheckBox::stateChanged, this, &LumStateManagerPanel::setEdgeOnState},
      {RenModStateBox, qOverload<int>(&QComboBox::activated), meshPanel, &LumMeshPanel::setRenMod},
      {RenEdgModStateBox, qOverload<int>(&QComboBox::activated), meshPanel, &LumMeshPanel::setRenEdgMod},
      {SolOnStateBox, qOverload<int>(&QComboBox::activated), solutionPanel, &LumSolutionPanel::setSolOn},
      {IsoOnStateBox, qOverload<int>(&QComboBox::activated), solutionPanel, &LumSolutionPanel::setIsoOn},
      {PalOnStateBox, &QCheckBox::stateChanged, solutionPanel, &LumSolutionPanel::setPalOn},
      {UsePalStateBox, &QCheckBox::stateChanged, this, &LumStateManagerPanel::setUseStatePalette},
      {curSolStateBox, qOverload<int>(&QComboBox::activated), solutionPanel, &LumSolutionPanel::setcurSol},
      {ithSolStateBox, qOverload<int>(&QComboBox::activated), solutionPanel, &LumSolutionPanel::setithSol},
      {updPalStateBox, &QPushButton::clicked, this, &LumStateManagerPanel::setUpdateStatePal},
      {resetPalStateBox, &QPushButton::clicked, this, &LumStateManagerPanel::resetStatePal},
      {intPalStateBox, &QPushButton::clicked, this, &LumStateManagerPanel::setInterpolateStatePal},
      {logPalStateBox, &QPushButton::clicked, this, &LumStateManagerPanel::setlogStatePal},
      {colormapStateBox, qOverload<int>(&QComboBox::activated), solutionPanel,
       &LumSolutionPanel::setcolormap},
      {compVecStateBox, qOverload<int>(&QComboBox::activated), this, &LumStateManagerPanel::setcompStateVec},
      {IsoSizStateBox, qOverload<double>(&QDoubleSpinBox::valueChanged), this,
       &LumStateManagerPanel::setIsoSizState},
      {CutoffBelowOnStateBox, &QCheckBox::stateChanged, this, &LumStateManagerPanel::setCutoffStateBelowOn},
      {CutoffBelowStateEdi, &QLineEdit::editingFinished, this, &LumStateManagerPanel::setCutoffStateVal},
      {CutoffAboveOnStateBox, &QCheckBox::stateChanged, this, &LumStateManagerPanel::setCutoffStateAboveOn},
      {CutoffAboveStateEdi, &QLineEdit::editingFinished, this, &LumStateManagerPanel::setCutoffStateVal},
      {CutoffDiscardOnStateBox, &QCheckBox::stateChanged, this,
       &LumStateManagerPanel::setCutoffStateDiscardOn},
      {updCutOffStateBox, &QPushButton::clicked, this, &LumStateManagerPanel::setUpdateStateCutOff},
      {HideSolSurfOnStateBox, &QCheckBox::stateChanged, this, &LumStateManagerPanel::setHideSolSurfStateOn},
      {HideSolVolOnStateBox, &QCheckBox::stateChanged, this, &LumStateManagerPanel::setHideSolVolStateOn},
      {TextOnBox, &QCheckBox::stateChanged, this, &LumStateManagerPanel::setTextOn},
      {LineSurfOnStateBox, &QCheckBox::stateChanged, this, &LumStateManagerPanel::setLineSurfOnState},
      {HideSurfOnStateBox, &QCheckBox::stateChanged, this, &LumStateManagerPanel::setHideSurfOnState},
      {TransOnStateBox, &QCheckBox::stateChanged, this, &LumStateManagerPanel::setTransOnState},
      {ShaModStateBox, qOverload<int>(&QComboBox::activated), meshPanel, &LumMeshPanel::setShaMod},
      {WireSizStateBox, qOverload<double>(&QDoubleSpinBox::valueChanged), this,
       &LumStateManagerPanel::setWireSizState},
      {loadFileStateBox, &QPushButton::clicked, window, &LumMeshViewerWidget::loadState},
      {genFileStateBox, &QPushButton::clicked, window, &LumMeshViewerWidget::writeState},
  };
  // The plane and palette edits live in arrays, so their rows are appended here. Every plane edit
  // runs the same slot, which reads all four edits; every palette edit likewise runs
  // `setStatePalette`.
  for (QLumLineEdit *e : planeStateEdi)
    rows.push_back({e, &QLineEdit::editingFinished, this, &LumStateManagerPanel::setStateParameters});
  for (QLumLineEdit *e : palStateEdi)
    rows.push_back({e, &QLineEdit::editingFinished, this, &LumStateManagerPanel::setStatePalette});
  return rows;
}

// Before the refresh runs, the solution panel refills the field combos of this panel; that step is
// skipped when no solution panel exists. The component combo is refilled next, the controls are
// then brought in line with the viewer, and finally the viewer is rendered.
void LumStateManagerPanel::opening() {
  if (LumSolutionPanel *solutionPanel = window->solutionPanel) {
    solutionPanel->setcurSolBox(curSolStateBox);
    solutionPanel->setithSolBox(ithSolStateBox);
  }
  setcompStateVecBox();
  updateWidgetState();
  window->renderViewer(viewer);
}

// False when the viewer is null, so the section can be disabled before a viewer exists.
void LumStateManagerPanel::enableStateSolWidgets() {
  const bool on = viewer && viewer->solutionShown;
  for (QWidget *w : solutionControls) w->setEnabled(on);
}

// Without a solution panel, the combo keeps only its title item.
void LumStateManagerPanel::setcompStateVecBox() {
  if (window->solutionPanel) window->solutionPanel->setcompVecBox(compVecStateBox);
}
