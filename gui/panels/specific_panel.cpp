// The specific-parameters panel "[n] Specific Parameters": display options that have no place in the other
// panels. The scale of the metric and matrix glyphs (the scene's `glyphSizeFactor`), the colour of the grey
// rendering mode, discarding of unpicked elements, vertex numbers, plane-centre markers, smooth polygon
// normals, and the two buttons that save the visible elements.
//
// Each control writes one option of this window's scene and renders it; only "Show Plane Centers" reaches the
// linked windows, when key propagation is on. The frame refresh writes the options back into the boxes with
// their signals connected: a box that changes runs its slot, which re-applies the value the scene holds.
// "Show Plane Centers" is never set by the refresh: every change of its state toggles the markers.
#include "gui/panels/specific_panel.h"
#include "gui/lum_widgets.h"

#include "gui/mesh_viewer_widget.h"

#include "lummsh/core/core.h"

#include <QFont>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QVBoxLayout>

LumSpecificPanel::LumSpecificPanel(LumMeshViewerWidget *window) : LumPanel(window) {
  QFont font;
  font.setPixelSize(12);
  QGroupBox *group = new QGroupBox("Other Parameters", this);

  auto spin = [this, &font](const char *pattern, double lo, double hi, double step) {
    QLumDoubleSpinBox *box = new QLumDoubleSpinBox(lumControlName(pattern, index));
    box->setFont(font);
    box->setRange(lo, hi);
    box->setSingleStep(step);
    box->setDecimals(2);
    return box;
  };
  auto check = [this, &font](const char *pattern, const char *text) {
    QLumCheckBox *box = new QLumCheckBox(lumControlName(pattern, index), tr(text));
    box->setFont(font);
    return box;
  };
  auto label = [&font](const char *text) { return smallLabel(text, font); };

  lenMatrixBox = spin("lenMatrixBox:%1", 0.1, 100, 0.1);
  RGBBox1 = spin("RGBBox1:%1", 0, 1, 0.01);
  RGBBox2 = spin("RGBBox2:%1", 0, 1, 0.01);
  RGBBox3 = spin("RGBBox3:%1", 0, 1, 0.01);
  discardUnpickedBox = check("discardUnpickedBox:%1", "Discard Unpicked");
  ShowNumberBox = check("ShowNumberBox:%1", "Show Vertices Numbers");
  centerPlaneBox = check("centerPlaneBox:%1", "Show Plane Centers");
  polygonSmoothNorBox = check("polygonSmoothNorBox:%1", "Polygon Smooth Normals");
  saveVisibleElementsBox =
      new QLumPushButton(lumControlName("saveVisibleElementsBox:%1", index), "Save visible elements mesh");
  saveVisibleElementsBox->setFixedSize(200, 40);
  saveVisibleElementsCleanBox = new QLumPushButton(lumControlName("saveVisibleElementsCleanBox:%1", index),
                                                   "Save visible elements mesh (clean vertices)");
  saveVisibleElementsCleanBox->setFixedSize(300, 40);

  // Six grids, one per line of the panel.
  QVBoxLayout *inner = new QVBoxLayout;
  inner->setContentsMargins(0, 0, 0, 0);
  auto grid = [inner](std::initializer_list<QWidget *> cells) {
    QGridLayout *g = new QGridLayout;
    int column = 0;
    for (QWidget *cell : cells) g->addWidget(cell, 0, column++);
    inner->addLayout(g);
    return g;
  };
  QGridLayout *scaling = grid({label("Scaling Metrix / Matrix")});
  scaling->addWidget(lenMatrixBox, 0, 1, Qt::AlignLeft);
  grid({discardUnpickedBox, ShowNumberBox});
  grid({label("Default RGB"), RGBBox1, RGBBox2, RGBBox3});
  grid({centerPlaneBox});
  grid({polygonSmoothNorBox});
  grid({saveVisibleElementsBox, saveVisibleElementsCleanBox});
  group->setLayout(inner);
  group->setFont(font);
  group->setAlignment(Qt::AlignTop);
  placePanelGroup(group);
}

std::vector<LumPanel::Connection> LumSpecificPanel::connections() const {
  return {
      {discardUnpickedBox, &QCheckBox::stateChanged, this, &LumSpecificPanel::setDiscardUnpicked},
      {ShowNumberBox, &QCheckBox::stateChanged, this, &LumSpecificPanel::setShowNumber},
      {centerPlaneBox, &QCheckBox::stateChanged, this, &LumSpecificPanel::setShowCenterPlane},
      {polygonSmoothNorBox, &QCheckBox::stateChanged, this, &LumSpecificPanel::setPolygonNormal},
      {lenMatrixBox, qOverload<double>(&QDoubleSpinBox::valueChanged), this, &LumSpecificPanel::setlenMatrix},
      {RGBBox1, qOverload<double>(&QDoubleSpinBox::valueChanged), this, &LumSpecificPanel::setRGBdefault0},
      {RGBBox2, qOverload<double>(&QDoubleSpinBox::valueChanged), this, &LumSpecificPanel::setRGBdefault1},
      {RGBBox3, qOverload<double>(&QDoubleSpinBox::valueChanged), this, &LumSpecificPanel::setRGBdefault2},
      {saveVisibleElementsBox, &QPushButton::clicked, window, &LumMeshViewerWidget::saveVisibleElements},
      {saveVisibleElementsCleanBox, &QPushButton::clicked, window,
       &LumMeshViewerWidget::saveVisibleElementsClean},
  };
}

void LumSpecificPanel::updateWidgetSpecific() {
  if (!lenMatrixBox || !discardUnpickedBox) return;
  const ControlsBlocked blocked(*this);
  const LumRenderOption &o = viewer->renderOptions;
  lenMatrixBox->setValue(viewer->glyphSizeFactor);
  RGBBox1->setValue(o.RGBdefault[0]);
  RGBBox2->setValue(o.RGBdefault[1]);
  RGBBox3->setValue(o.RGBdefault[2]);
  const struct {
    QLumCheckBox *box;
    bool on;
  } boxes[] = {{discardUnpickedBox, o.DiscardUnPicked},
               {polygonSmoothNorBox, o.PolygonNormalOn},
               {ShowNumberBox, o.ShowNumber}};
  for (const auto &b : boxes) b.box->setCheckState(b.on ? Qt::Checked : Qt::Unchecked);
}

void LumSpecificPanel::setlenMatrix(double value) {
  viewer->glyphSizeFactor = static_cast<float>(value);
  viewer->resetMetricGlyphs();
  window->renderViewer(viewer);
}

void LumSpecificPanel::setRGBdefault(int c, double value) {
  viewer->renderOptions.RGBdefault[c] = value;
  viewer->refreshRefTextures();
  window->renderViewer(viewer);
}

void LumSpecificPanel::setRGBdefault0(double value) {
  setRGBdefault(0, value);
}
void LumSpecificPanel::setRGBdefault1(double value) {
  setRGBdefault(1, value);
}
void LumSpecificPanel::setRGBdefault2(double value) {
  setRGBdefault(2, value);
}

void LumSpecificPanel::setSpecificFlag(bool &flag, int state) {
  if (state == Qt::Checked)
    flag = true;
  else if (state == Qt::Unchecked)
    flag = false;
  else
    lum_Printf("%%Warning: Menu: unknown check box status: %d \n", state);
}

void LumSpecificPanel::setDiscardUnpicked(int state) {
  setSpecificFlag(viewer->renderOptions.DiscardUnPicked, state);
  window->renderViewer(viewer);
}

void LumSpecificPanel::setShowNumber(int state) {
  setSpecificFlag(viewer->renderOptions.ShowNumber, state);
  window->renderViewer(viewer);
}

// The normals are recomputed whatever the state, an unknown one included.
void LumSpecificPanel::setPolygonNormal(int state) {
  setSpecificFlag(viewer->renderOptions.PolygonNormalOn, state);
  viewer->updateNormals();
  window->renderViewer(viewer);
}

void LumSpecificPanel::setShowCenterPlane() {
  viewer->performShowPlaneCenter();
  if (viewer->propKeys)
    window->forOtherWindows([](LumMeshViewerWidget *w) { w->viewer->performShowPlaneCenter(); });
}
