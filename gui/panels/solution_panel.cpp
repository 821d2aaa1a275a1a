// The solution panel: its controls and layout, the field-selection combos, the enabling of the controls and
// the refresh from the viewer. The palette, isoline and cut-off slots are in solution_palette.cpp, the arrow
// and metric slots in solution_vectors.cpp.
#include "gui/panels/solution_panel.h"
#include "gui/panels/mesh_panel.h"
#include "gui/panels/solution_filter_panel.h"

#include "gui/lum_widgets.h"
#include "gui/mesh_viewer_widget.h"
#include "gui/typed_number.h"
#include "lummsh/core/core.h"
#include "lummsh/object/mesh_object.h"
#include "render/colormaps.h"

#include <QFont>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QSlider>
#include <QVBoxLayout>
#include <initializer_list>
#include <utility>

namespace {

using Items = std::initializer_list<std::pair<const char *, int>>;

} // namespace

// Each control gets a name from its pattern and the panel index. Every control placed in a layout
// is listed in `controls`, and its captions in `labels`, for enabling and the refresh. Three
// groups are laid out, and the panel is fixed to its size hint.
LumSolutionPanel::LumSolutionPanel(LumMeshViewerWidget *window) : LumPanel(window) {
  QFont font;
  font.setPixelSize(12);
  // Items are (text, data) pairs. The first carries -1 as the placeholder the slots map to 0.
  auto combo = [this](const char *pattern, Items items, int width) {
    QLumComboBox *c = new QLumComboBox(lumControlName(pattern, index));
    for (const auto &item : items) c->addItem(item.first, item.second);
    c->setFixedSize(width, 20);
    return c;
  };
  auto box = [this, &font](const char *pattern, const char *text) {
    QLumCheckBox *b = new QLumCheckBox(lumControlName(pattern, index), tr(text));
    b->setFont(font);
    return b;
  };
  // Each edit starts at "0" until the refresh writes the values in force.
  auto edit = [this](const char *pattern) {
    QLumLineEdit *e = namedEdit(pattern);
    e->setText("0");
    return e;
  };
  auto button = [this](const char *pattern, const char *text) { return namedButton(pattern, text); };
  auto label = [this](const char *text) {
    QLabel *l = new QLabel(text);
    // Registered so enableSolWidgets greys the caption with its control.
    labels.push_back(l);
    return l;
  };

  // Item order matters: setSolOn turns index k into mode k-1, and the refresh selects SolOn + 1.
  // The same holds for IsoOnBox.
  SolOnBox = combo("SolOnBox:%1",
                   {{"SolOn", -1}, {"SolOn 0: Off", 0}, {"SolOn 1: Exact", 1}, {"SolOn 2: Filled", 2}}, 150);
  IsoOnBox = combo("IsoOnBox:%1",
                   {{"IsoOn", -1}, {"IsoOn 0: Off", 0}, {"IsoOn 1: Colors", 1}, {"IsoOn 2: Black", 2}}, 150);
  PalOnBox = box(":PalOnBox:%1", "PalOn");
  UsePalBox = box(":UsePalBox:%1", "Save Palette");
  CutoffAboveOnBox = box(":CutoffAboveOnBox:%1", "CutoffAbove");
  CutoffBelowOnBox = box(":CutoffBelowOnBox:%1", "CutoffBelow");
  CutoffBelowEdi = edit("cli:CutoffBelowEdi:%1");
  CutoffAboveEdi = edit("cli:CutoffAboveEdi:%1");
  CutoffDiscardOnBox = box(":CutoffDiscardOnBox:%1", "CutoffDiscard");
  updCutOffBox = button("updCutOffBox:%1", "Update CutOff");
  ithSolBox = combo("ithSolBox:%1", {{"ithSol", -1}}, 175);
  curSolBox = combo("curSolBox:%1", {{"curSol", -1}}, 175);
  const char *const palLabels[5] = {"Pal Min", "Pal 2", "Pal 3", "Pal 4", "Pal Max"};
  const char *const palNames[5] = {"cli:pal1Edi:%1", "cli:pal2Edi:%1", "cli:pal3Edi:%1", "cli:pal4Edi:%1",
                                   "cli:pal5Edi:%1"};
  QGridLayout *palette = new QGridLayout;
  for (int i = 0; i < 5; i++) {
    palette->addWidget(label(palLabels[i]), 0, i, Qt::AlignHCenter);
    // Edit i holds level i: the reads go in this order, and the refresh writes the palette's
    // levels[i] into it.
    palEdi[i] = edit(palNames[i]);
    palette->addWidget(palEdi[i], 1, i);
  }
  QLabel *isoSizLabel = label("IsoSiz");
  IsoSizBox = new QLumDoubleSpinBox(lumControlName(":IsoSizBox:%1", index));
  // Isoline size from 0 to 2, in steps of 0.05.
  IsoSizBox->setRange(0, 2);
  IsoSizBox->setSingleStep(0.05);
  IsoSizBox->setFont(font);
  QLabel *nbrIsoLabel = label("Subisolines");
  nbrIsoBox = new QLumSpinBox(lumControlName(":nbrIsoBox:%1", index));
  // From 1 to 50 subisolines; setNbrIso passes the value on unchanged.
  nbrIsoBox->setRange(1, 50);
  nbrIsoBox->setSingleStep(1);
  nbrIsoBox->setFont(font);
  colormapBox = combo("colormapBox:%1", {{"ColorMap", -1}}, 175);
  // Colour map i sits at item i+1 behind the placeholder, which applycolormap and the refresh
  // (colormap + 1) rely on.
  for (int i = 0; i < LUM_NBR_COLORMAPS; i++) colormapBox->addItem(LumColormapTable()[i].name, i);
  updPalBox = button("updPalBox:%1", "Update Palette");
  intPalBox = button("intPalBox:%1", "Interpolate Pal from Min/Max");
  resetPalBox = button("resetPalBox:%1", "Reset Palette");
  logPalBox = button("logPalBox:%1", "Set Log Palette");
  disVecArrowsBox = box("cli:disVecArrows:%1", "Vector Arrows");
  disVecArrowsBox->setFixedSize(120, 20);
  colorVecArrowsBox = box("cli:colorVecArrows:%1", "Color Arrows");
  colorVecArrowsBox->setFixedSize(120, 20);
  modeVecArrowsBox = combo(
      "modeVecArrowsBox:%1",
      {{"Vector Arrows", -1}, {"0: All Unit", 0}, {"1: Scaled by norm", 1}, {"2: Element size", 2}}, 175);
  // Only the placeholder here. setcompVecBox fills the components at opening.
  compVecBox = combo("compVecBox:%1", {{"Vector Component", -1}}, 175);
  vecArrowsSlider = new QSlider(Qt::Horizontal);
  vecArrowsSlider->setFixedSize(250, 30);
  vecArrowsSlider->setRange(1, 100);
  vecArrowsSlider->setValue(viewer->vecArrowSize);
  MetOnBox = box("mesh:MetOnBox:%1", "Display all metrics");
  ellipsMetBox = box("cli:ellipsMetBox:%1", "Ellipsoids metrics as preference");
  HideSolSurfOnBox = box(":HideSolSurfOnBox:%1", "Hide solutions on surfaces");
  HideSolVolOnBox = box(":HideSolVolOnBox:%1", "Hide solutions on volumes");
  // Built but placed nowhere, as its slot does nothing yet.
  unifVecBox = button("unifVecBox:%1", "Set Uniform Arrows");
  // Parented to the panel, so it is owned and destroyed with it although no layout holds it.
  unifVecBox->setParent(this);
  unifVecBox->hide();

  // Every control in this list is enabled together and signal-blocked during the refresh.
  // unifVecBox is not listed.
  controls = {SolOnBox,          IsoOnBox,         PalOnBox,       UsePalBox,          CutoffAboveOnBox,
              CutoffBelowOnBox,  CutoffBelowEdi,   CutoffAboveEdi, CutoffDiscardOnBox, updCutOffBox,
              ithSolBox,         curSolBox,        IsoSizBox,      nbrIsoBox,          colormapBox,
              updPalBox,         intPalBox,        resetPalBox,    logPalBox,          disVecArrowsBox,
              colorVecArrowsBox, modeVecArrowsBox, compVecBox,     vecArrowsSlider,    MetOnBox,
              ellipsMetBox,      HideSolSurfOnBox, HideSolVolOnBox};
  // The five palette edits join the list after the others.
  controls.insert(controls.end(), palEdi.begin(), palEdi.end());
  // Controls start enabled only if the viewer already shows a solution.
  enableSolWidgets();

  auto row = [](std::initializer_list<QWidget *> widgets, bool tight) {
    QHBoxLayout *r = new QHBoxLayout;
    // Tight rows drop margins and use 5-pixel spacing; the others keep the layout defaults.
    if (tight) {
      r->setContentsMargins(0, 0, 0, 0);
      r->setSpacing(5);
    }
    for (QWidget *w : widgets) r->addWidget(w);
    return r;
  };
  QVBoxLayout *solution = new QVBoxLayout;
  solution->setContentsMargins(0, 0, 0, 0);
  solution->setSpacing(5);
  solution->addLayout(row({SolOnBox, IsoOnBox, PalOnBox, UsePalBox}, true));
  solution->addLayout(row({curSolBox, ithSolBox}, true));
  solution->addLayout(palette);
  solution->addLayout(row({updPalBox, resetPalBox}, false));
  solution->addLayout(row({intPalBox, logPalBox}, false));
  QGridLayout *isolines = new QGridLayout;
  isolines->addWidget(colormapBox, 0, 0);
  isolines->addWidget(isoSizLabel, 0, 1, Qt::AlignRight);
  isolines->addWidget(IsoSizBox, 0, 2, Qt::AlignLeft);
  isolines->addWidget(nbrIsoLabel, 0, 3, Qt::AlignRight);
  isolines->addWidget(nbrIsoBox, 0, 4, Qt::AlignLeft);
  solution->addLayout(isolines);
  solution->addLayout(row(
      {CutoffBelowOnBox, CutoffBelowEdi, CutoffAboveOnBox, CutoffAboveEdi, CutoffDiscardOnBox, updCutOffBox},
      false));
  solution->addLayout(row({HideSolSurfOnBox, HideSolVolOnBox}, false));

  QGridLayout *vectors = new QGridLayout;
  vectors->addWidget(disVecArrowsBox, 0, 0, Qt::AlignLeft);
  vectors->addWidget(modeVecArrowsBox, 0, 1, Qt::AlignLeft);
  vectors->addWidget(colorVecArrowsBox, 1, 0, Qt::AlignLeft);
  vectors->addWidget(vecArrowsSlider, 2, 0, Qt::AlignLeft);
  vectors->addWidget(compVecBox, 3, 0);
  QGridLayout *metrics = new QGridLayout;
  metrics->addWidget(MetOnBox, 0, 0);
  metrics->addWidget(ellipsMetBox, 0, 1);

  auto group = [&font](const char *title, QLayout *inner) {
    QGroupBox *g = new QGroupBox(title);
    g->setFont(font);
    g->setAlignment(Qt::AlignTop);
    g->setLayout(inner);
    return g;
  };
  QVBoxLayout *outer = new QVBoxLayout;
  outer->setContentsMargins(5, 5, 5, 5);
  outer->setSpacing(20);
  outer->setAlignment(Qt::AlignTop);
  outer->addWidget(group("Solution Visualization", solution));
  outer->addWidget(group("Vector Visualization", vectors), 0, Qt::AlignTop);
  outer->addWidget(group("Metrics Visualization", metrics));
  // With a fixed size constraint and a fixed size, the panel keeps its built size.
  outer->setSizeConstraint(QLayout::SetFixedSize);
  setLayout(outer);
  setFixedSize(sizeHint());
}

std::vector<LumPanel::Connection> LumSolutionPanel::connections() const {
  // Combos use activated, which only user choices emit. Boxes and spin boxes use their change
  // signals, which the refresh suppresses by blocking.
  std::vector<Connection> rows = {
      {SolOnBox, qOverload<int>(&QComboBox::activated), this, &LumSolutionPanel::setSolOn},
      {IsoOnBox, qOverload<int>(&QComboBox::activated), this, &LumSolutionPanel::setIsoOn},
      {PalOnBox, &QCheckBox::stateChanged, this, &LumSolutionPanel::setPalOn},
      {UsePalBox, &QCheckBox::stateChanged, this, &LumSolutionPanel::setUsePalette},
      {CutoffAboveOnBox, &QCheckBox::stateChanged, this, &LumSolutionPanel::setCutoffAboveOn},
      {CutoffBelowOnBox, &QCheckBox::stateChanged, this, &LumSolutionPanel::setCutoffBelowOn},
      {CutoffBelowEdi, &QLineEdit::editingFinished, this, &LumSolutionPanel::setCutoffVal},
      {CutoffAboveEdi, &QLineEdit::editingFinished, this, &LumSolutionPanel::setCutoffVal},
      {CutoffDiscardOnBox, &QCheckBox::stateChanged, this, &LumSolutionPanel::setCutoffDiscardOn},
      {updCutOffBox, &QPushButton::clicked, this, &LumSolutionPanel::setUpdateCutOff},
      {ithSolBox, qOverload<int>(&QComboBox::activated), this, &LumSolutionPanel::setithSol},
      {curSolBox, qOverload<int>(&QComboBox::activated), this, &LumSolutionPanel::setcurSol},
      {IsoSizBox, qOverload<double>(&QDoubleSpinBox::valueChanged), this, &LumSolutionPanel::setIsoSiz},
      {nbrIsoBox, qOverload<int>(&QSpinBox::valueChanged), this, &LumSolutionPanel::setNbrIso},
      {colormapBox, qOverload<int>(&QComboBox::activated), this, &LumSolutionPanel::setcolormap},
      {updPalBox, &QPushButton::clicked, this, &LumSolutionPanel::setUpdatePal},
      {intPalBox, &QPushButton::clicked, this, &LumSolutionPanel::setInterpolatePal},
      {resetPalBox, &QPushButton::clicked, this, &LumSolutionPanel::resetPal},
      {logPalBox, &QPushButton::clicked, this, &LumSolutionPanel::setlogPal},
      {disVecArrowsBox, &QCheckBox::stateChanged, this, &LumSolutionPanel::setDisplayVectorArrows},
      {colorVecArrowsBox, &QCheckBox::stateChanged, this, &LumSolutionPanel::setColorVectorArrows},
      {modeVecArrowsBox, qOverload<int>(&QComboBox::activated), this, &LumSolutionPanel::setModeVec},
      {compVecBox, qOverload<int>(&QComboBox::activated), this, &LumSolutionPanel::setcompVec},
      {vecArrowsSlider, &QSlider::valueChanged, this, &LumSolutionPanel::setVecArrowsSli},
      {MetOnBox, &QCheckBox::stateChanged, this, &LumSolutionPanel::setMetOn},
      // The box of the preference "EllipsMet Pref", which the preferences panel keeps; without that panel
      // it reaches nothing.
      {ellipsMetBox, &QCheckBox::stateChanged, window->preferencesPanel,
       &LumPreferencesPanel::setellipsMetButton},
      {HideSolSurfOnBox, &QCheckBox::stateChanged, this, &LumSolutionPanel::setHideSolSurfOn},
      {HideSolVolOnBox, &QCheckBox::stateChanged, this, &LumSolutionPanel::setHideSolVolOn},
      {unifVecBox, &QPushButton::clicked, this, &LumSolutionPanel::setUnifVec},
  };
  // Every palette edit is connected to the same slot, which re-reads all five.
  for (QLumLineEdit *e : palEdi)
    rows.push_back({e, &QLineEdit::editingFinished, this, &LumSolutionPanel::setPalette});
  return rows;
}

void LumSolutionPanel::opening() {
  // Refills the field, kind and component combos from the viewer. Selecting their current items is
  // left to the refresh.
  setcurSolBox();
  setithSolBox();
  setcompVecBox();
  window->renderViewer(viewer);
}

// --- Field selection ---

void LumSolutionPanel::setcurSolBox(QComboBox *box) {
  // With no box there is nothing to fill.
  if (!box) return;
  box->clear();
  box->addItem("curSol", -1);
  // Data 1 and 2 match the curSol values that setcurSol sets. A kind with no fields is not listed.
  if (viewer->nbrVertexFields > 0) box->addItem("SOLVER", 1);
  if (viewer->nbrElementFields > 0) box->addItem("SOLELT", 2);
}

void LumSolutionPanel::setithSolBox(QComboBox *box) {
  if (!box) return;
  box->clear();
  box->addItem("ithSol", -1);
  LumObject *mesh = viewer->mesh;
  // Vertex fields are listed only when curSol is 1, and element fields when it is 2. Otherwise
  // only the placeholder remains.
  if (viewer->curSol == 1 && mesh) {
    // Names come from the vertex solution list, walked in step with the field numbers. Fields past
    // its end get no name.
    LumSolution **list = lum_SolutionListOfTyp(mesh, LUM_SOL_VER);
    LumSolution *record = list ? *list : nullptr;
    for (int i = 1; i <= viewer->nbrVertexFields; i++) {
      LumStatus status{};
      int nbrEnt = 0, fieldTyp = 0, iteration = 0, degree = 0, nbrNod = 0;
      double time = 0;
      lum_GetSolutionArray(mesh, LUM_SOL_VER, i, &nbrEnt, &fieldTyp, &iteration, &time, &degree, &nbrNod,
                           &status);
      // A type other than 1 to 4 is labelled "Solution".
      const QString type = fieldTyp == 1   ? tr("Scalar")
                           : fieldTyp == 2 ? tr("Vector")
                           : fieldTyp == 3 ? tr("Metric")
                           : fieldTyp == 4 ? tr("Matrix")
                                           : tr("Solution");
      const QString name = record ? QString::fromUtf8(record->name) : QString();
      if (record) record = record->next;
      // Field i sits at item i with data i-1; an empty name uses the generic label.
      box->addItem(name.isEmpty() ? QString("%1 %2 at Vertices ").arg(i).arg(type)
                                  : QString("%1 %2 %3").arg(i).arg(type, name),
                   i - 1);
    }
  } else if (viewer->curSol == 2) {
    for (int i = 1; i <= viewer->nbrElementFields; i++)
      box->addItem(QString("%1 Solution at Elements").arg(i), i - 1);
  }
}

void LumSolutionPanel::setcurSolBox() {
  setcurSolBox(curSolBox);
}

void LumSolutionPanel::setithSolBox() {
  setithSolBox(ithSolBox);
}

void LumSolutionPanel::setcompVecBox(QComboBox *box) {
  if (!box) return;
  box->clear();
  for (const auto &item :
       Items{{"Vector Component", -1}, {"Norm", 0}, {"X Component", 1}, {"Y Component", 2}})
    box->addItem(item.first, item.second);
  int dim = 0;
  LumStatus status{};
  // The Z component is offered only for a three-dimensional mesh.
  if (viewer->mesh && lum_GetDimension(viewer->mesh, &dim, &status) == LUM_SUCCESS && dim == 3)
    box->addItem("Z Component", 3);
}

void LumSolutionPanel::setcompVecBox() {
  setcompVecBox(compVecBox);
}

void LumSolutionPanel::setcurSol() {
  // Either curSolBox or the modifications panel's combo can send this. A direct call falls back to
  // curSolBox.
  auto *box = qobject_cast<QComboBox *>(sender());
  if (!box) box = curSolBox;
  const QString text = box->currentText();
  // The text decides the kind, not the index. The placeholder gives 0, which leaves curSol
  // unchanged here and in linked windows, though all are still rendered.
  const int kind = text.contains("SOLVER") ? 1 : text.contains("SOLELT") ? 2 : 0;
  if (kind) viewer->curSol = kind;
  window->renderViewer(viewer);
  if (!viewer->propSol) return;
  viewer->updateContext();
  window->forOtherWindows([kind](LumMeshViewerWidget *w) {
    if (!w->viewer) return;
    if (kind) w->viewer->curSol = kind;
    w->renderViewer(w->viewer);
  });
}

void LumSolutionPanel::setithSol(int index) {
  // The step is relative: with current field 2 and index 5 it is 3. Linked windows apply the same
  // step to their own current field.
  const int step = viewer->curSol == 1   ? index - viewer->vertexFieldIndex
                   : viewer->curSol == 2 ? index - viewer->elementFieldIndex
                                         : 0;
  if (viewer->solutionPalette) viewer->solutionPalette->userFixed = false;
  viewer->updateSolution(step);
  // A hidden solution is switched on: setSolOn(2) gives mode 1, "SolOn 1: Exact".
  if (viewer->renderOptions.SolOn == 0) setSolOn(2);
  window->renderViewer(viewer);
  if (!viewer->propSol) return;
  viewer->updateContext();
  window->forOtherWindows([step](LumMeshViewerWidget *w) {
    if (!w->viewer) return;
    if (w->viewer->solutionPalette) w->viewer->solutionPalette->userFixed = false;
    w->viewer->updateSolution(step);
    w->renderViewer(w->viewer);
  });
}

void LumSolutionPanel::setcompVec() {
  applyVectorComponent(compVecBox->currentText());
}

void LumSolutionPanel::applyVectorComponent(const QString &text) {
  const struct {
    const char *word;
    int component;
  } words[] = {
      {"Norm", 0}, {"Vector Component", 0}, {"X Component", 1}, {"Y Component", 2}, {"Z Component", 3}};
  int component = -1;
  // The first word found wins. "Norm" and the placeholder both give 0.
  for (const auto &w : words)
    if (text.contains(w.word)) {
      component = w.component;
      break;
    }
  // An unknown text keeps vecComp, but the solution is still updated and rendered everywhere.
  if (component < 0)
    lum_Printf("Unknown component \n");
  else
    viewer->vecComp = component;
  viewer->updateSolution(0);
  window->renderViewer(viewer);
  if (!viewer->propSol) return;
  viewer->updateContext();
  window->forOtherWindows([component](LumMeshViewerWidget *w) {
    if (!w->viewer) return;
    if (component >= 0) w->viewer->vecComp = component;
    w->viewer->updateSolution(0);
    w->renderViewer(w->viewer);
  });
}

// --- Enabling and refresh ---

void LumSolutionPanel::enableSolWidgets() {
  // Without a viewer everything is disabled.
  const bool on = viewer && viewer->solutionShown;
  for (QWidget *w : controls) w->setEnabled(on);
  for (QLabel *l : labels) l->setEnabled(on);
}

void LumSolutionPanel::updateWidgetSol() {
  // Returns before the controls exist.
  if (!viewer || !SolOnBox) return;
  enableSolWidgets();
  // The controls are written with their signals blocked: no slot runs from the refresh.
  struct Blocked {
    const std::vector<QWidget *> &controls;
    explicit Blocked(const std::vector<QWidget *> &c) : controls(c) {
      for (QWidget *w : controls) w->blockSignals(true);
    }
    ~Blocked() {
      for (QWidget *w : controls) w->blockSignals(false);
    }
  } blocked(controls);
  const LumRenderOption &o = viewer->renderOptions;
  viewer->updateContext();
  auto check = [](QLumCheckBox *b, bool on) { b->setCheckState(on ? Qt::Checked : Qt::Unchecked); };
  check(PalOnBox, o.PalOn);
  check(CutoffAboveOnBox, o.CutoffAboveOn);
  check(CutoffBelowOnBox, o.CutoffBelowOn);
  check(CutoffDiscardOnBox, o.CutoffDiscardOn);
  check(HideSolSurfOnBox, o.HideSolSurfOn);
  check(HideSolVolOnBox, o.HideSolVolOn);
  // Palette, cut-off and isoline values are written only while a palette exists and a solution is
  // shown.
  if (const LumDrawPalette *palette = viewer->solutionPalette; palette && viewer->solutionShown) {
    // As the edits read them back: a button that reads them applies the values in force.
    for (int i = 0; i < 5; i++) palEdi[i]->setText(lumExactNumber(palette->levels[i]));
    CutoffBelowEdi->setText(lumExactNumber(static_cast<float>(o.CutoffBelowVal)));
    CutoffAboveEdi->setText(lumExactNumber(static_cast<float>(o.CutoffAboveVal)));
    nbrIsoBox->setValue(palette->nbrIso);
    check(UsePalBox, palette->userFixed);
  }
  // Any other curSol leaves both field combos as they are.
  if (viewer->curSol == 1 || viewer->curSol == 2) {
    const char *kind = viewer->curSol == 1 ? "SOLVER" : "SOLELT";
    const int field = viewer->curSol == 1 ? viewer->vertexFieldIndex : viewer->elementFieldIndex;
    curSolBox->setCurrentIndex(curSolBox->findText(kind, Qt::MatchExactly));
    ithSolBox->setCurrentIndex(field);
    if (LumSolutionModificationsPanel *modif = window->solModifPanel) modif->selectField(kind, field);
  }
  // Placeholders take item 0, so component and arrow mode are shifted by one.
  compVecBox->setCurrentIndex(viewer->vecComp + 1);
  modeVecArrowsBox->setCurrentIndex(viewer->ModeVecArrow + 1);
  vecArrowsSlider->setValue(viewer->vecArrowSize);
  if (window->meshPanel) window->meshPanel->showNormalArrowSettings();
  // The filter panel's vertex box follows the same refresh.
  if (LumSolutionFilterPanel *filter = window->panel<LumSolutionFilterPanel>()) filter->updateDisplayBox();
  check(disVecArrowsBox, viewer->displayVectorArrows);
  check(colorVecArrowsBox, viewer->colorVectorArrows);
  // Mode k is item k+1, the inverse of setSolOn.
  SolOnBox->setCurrentIndex(o.SolOn + 1);
  IsoOnBox->setCurrentIndex(o.IsoOn + 1);
  IsoSizBox->setValue(o.IsoSiz);
  colormapBox->setCurrentIndex(viewer->colormap + 1);
  if (LumSolutionModificationsPanel *modif = window->solModifPanel) modif->enableModifSolWidgets();
}
