// The cut-plane panel "[n] Cut Plane Visualization": the viewer's single interactive cut plane
// a x + b y + c z + d = 0, typed as four coefficients or chosen as an axis plane through the centre of the
// scene box, applied (Update), switched off (Reset) or inverted; capping, the plane, the box and the scene
// text on or off; the plane moved through the picked entity; a plane through three points, typed or taken
// from picked vertices.
//
// The panel holds no plane of its own: the plane lives in the scene's trackball. The coefficient edits are
// the user's working copy, read by `setParameters` only, which keeps what it read in planeA..planeD. The
// refresh after each change of the viewer (`updateWidgetClip`) shows the current plane in the edits (texts
// that read back as the same single-precision plane) and sets the four boxes from the viewer's flags, with
// the controls' signals blocked.
//
// A plane is kept in single precision and evaluated there on every point drawn (scene/scene_bounds.h):
// typed coefficients beyond it, a plane whose values overflow it on the scene box, and three points that
// span no plane (equal or collinear) or one beyond it are refused with a message; the plane stays, and the
// refused coefficient edits show it again.
#include "gui/panels/cut_plane_panel.h"
#include "gui/lum_widgets.h"

#include "gui/mesh_viewer_widget.h"
#include "gui/typed_number.h"
#include "scene/scene_bounds.h"

#include "lummsh/core/core.h"
#include "lummsh/object/mesh_object.h"
#include "render/draw_object.h"
#include "render/draw_types.h"

#include <QFont>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QVBoxLayout>
#include <cmath>

namespace {

// Check-box states: 2 on, 0 off; any other state is reported and ignored.
bool knownState(int state) {
  if (state == 0 || state == 2) return true;
  lum_Printf("%%Warning: Cut Plane Menu: unknown check box status: %d \n", state);
  return false;
}

} // namespace

LumCutPlanePanel::LumCutPlanePanel(LumMeshViewerWidget *window) : LumPanel(window) {
  QFont font;
  font.setPixelSize(12);
  QGroupBox *group = new QGroupBox("Cut Planes (Equation ax + by + cz + d = 0)", this);

  xyzBox = new QLumComboBox(lumControlName("cli:xyzBox:%1", index));
  xyzBox->addItem(" ", -1);
  xyzBox->addItem("x = -d", 0);
  xyzBox->addItem("y = -d", 1);
  xyzBox->addItem("z = -d", 2);
  xyzBox->setFixedSize(80, 20);

  auto label = [](const char *text, bool fixed) {
    QLabel *l = new QLabel(text);
    if (fixed) l->setFixedSize(10, 20);
    return l;
  };
  auto edit = [this](const QString &pattern, int width, int height, const char *text) {
    QLumLineEdit *e = new QLumLineEdit(lumControlName(pattern, index));
    e->setFixedSize(width, height);
    e->setText(text);
    return e;
  };
  auto check = [this, &font](const char *pattern, const char *text) {
    QLumCheckBox *box = new QLumCheckBox(lumControlName(pattern, index), tr(text));
    box->setFont(font);
    box->setFixedSize(120, 20);
    return box;
  };
  auto button = [this](const char *pattern, const char *text, int width, int height) {
    QLumPushButton *b = new QLumPushButton(lumControlName(pattern, index), text);
    b->setFixedSize(width, height);
    return b;
  };

  aLabel = label("a ", true);
  bLabel = label("b ", true);
  cLabel = label("c ", true);
  dLabel = label("d ", true);
  aEdi = edit("cli:aEdi:%1", 100, 20, "0");
  bEdi = edit("cli:bEdi:%1", 100, 20, "0");
  cEdi = edit("cli:cEdi:%1", 100, 20, "0");
  dEdi = edit("cli:dEdi:%1", 100, 20, "0");
  cutBox = check("cli:cutBox:%1", "Capping");
  disbBox = check("cli:disbBox:%1", "Display Box");
  distBox = check("cli:distBox:%1", "Display Text");
  dispBox = check("cli:dispBox:%1", "Display Plane");
  invBox = check("cli:invBox:%1", "Inverse Plane");
  centpBox = button("centpBox:%1", "Center to Picked", 140, 40);
  updBox = button("updBox:%1", "Update", 80, 40);
  resBox = button("resBox:%1", "Reset", 80, 40);

  p1Label = label("P1: X Y Z", false);
  p2Label = label("P2: X Y Z", false);
  p3Label = label("P3: X Y Z", false);
  // The labels that show values are found by name, as the other controls.
  const std::pair<QLabel *, const char *> namedLabels[] = {
      {aLabel, "aLabel:%1"},   {bLabel, "bLabel:%1"},   {cLabel, "cLabel:%1"},  {dLabel, "dLabel:%1"},
      {p1Label, "p1Label:%1"}, {p2Label, "p2Label:%1"}, {p3Label, "p3Label:%1"}};
  for (const auto &[l, name] : namedLabels) l->setObjectName(lumControlName(name, index));
  // The nine point edits "defPlaneP<k><X|Y|Z>Edi_<n>".
  QLumLineEdit **pointSlots[9] = {&defPlaneP1XEdi, &defPlaneP1YEdi, &defPlaneP1ZEdi,
                                  &defPlaneP2XEdi, &defPlaneP2YEdi, &defPlaneP2ZEdi,
                                  &defPlaneP3XEdi, &defPlaneP3YEdi, &defPlaneP3ZEdi};
  for (int i = 0; i < 9; i++) {
    const QString pattern = QString("defPlaneP%1%2Edi_").arg(i / 3 + 1).arg(QChar("XYZ"[i % 3])) + "%1";
    *pointSlots[i] = edit(pattern, 75, 15, "");
  }
  defPlaneP1FillBox = button("defPlaneP1FillBox:%1", "Fill Point 1 with picked", 150, 40);
  defPlaneP2FillBox = button("defPlaneP2FillBox:%1", "Fill Point 2 with picked", 150, 40);
  defPlaneP3FillBox = button("defPlaneP3FillBox:%1", "Fill Point 3 with picked", 150, 40);
  defPlaneGenerateBox = button("defPlaneGenerateBox:%1", "Def plane from 3 pts", 150, 40);

  QGridLayout *grid = new QGridLayout;
  grid->addWidget(xyzBox, 0, 1);
  grid->addWidget(centpBox, 0, 5, Qt::AlignCenter);
  grid->addWidget(disbBox, 1, 3);
  grid->addWidget(aLabel, 2, 0);
  grid->addWidget(aEdi, 2, 1);
  grid->addWidget(distBox, 2, 3);
  grid->addWidget(updBox, 2, 5, Qt::AlignCenter);
  grid->addWidget(bLabel, 3, 0);
  grid->addWidget(bEdi, 3, 1);
  grid->addWidget(dispBox, 3, 3);
  grid->addWidget(cLabel, 4, 0);
  grid->addWidget(cEdi, 4, 1);
  grid->addWidget(invBox, 4, 3);
  grid->addWidget(resBox, 4, 5, Qt::AlignCenter);
  grid->addWidget(dLabel, 5, 0);
  grid->addWidget(dEdi, 5, 1);
  grid->addWidget(cutBox, 5, 3);

  QGridLayout *points = new QGridLayout;
  QLabel *pointLabels[3] = {p1Label, p2Label, p3Label};
  QLumPushButton *fillButtons[3] = {defPlaneP1FillBox, defPlaneP2FillBox, defPlaneP3FillBox};
  const std::array<QLumLineEdit *, 9> coordinates = pointEdits();
  for (int k = 0; k < 3; k++) {
    points->addWidget(pointLabels[k], k, 0);
    for (int c = 0; c < 3; c++) points->addWidget(coordinates[3 * k + c], k, 1 + c);
    points->addWidget(fillButtons[k], k, 4);
  }
  points->addWidget(defPlaneGenerateBox, 3, 4);

  QVBoxLayout *inner = new QVBoxLayout;
  inner->setContentsMargins(0, 0, 0, 0);
  inner->addLayout(grid);
  inner->addLayout(points);
  group->setLayout(inner);
  group->setFont(font);
  group->setFixedSize(500, 300);

  QVBoxLayout *outer = new QVBoxLayout;
  outer->setContentsMargins(5, 5, 5, 5);
  outer->setSpacing(1);
  outer->setAlignment(Qt::AlignTop);
  outer->setSizeConstraint(QLayout::SetFixedSize);
  outer->addWidget(group, 0, Qt::AlignTop);
  setLayout(outer);
  setFixedSize(sizeHint());
}

std::vector<LumPanel::Connection> LumCutPlanePanel::connections() const {
  std::vector<Connection> rows = {
      {xyzBox, qOverload<int>(&QComboBox::activated), this, &LumCutPlanePanel::setDefaultPlanes},
      {aEdi, &QLineEdit::editingFinished, this, &LumCutPlanePanel::setParameters},
      {bEdi, &QLineEdit::editingFinished, this, &LumCutPlanePanel::setParameters},
      {cEdi, &QLineEdit::editingFinished, this, &LumCutPlanePanel::setParameters},
      {dEdi, &QLineEdit::editingFinished, this, &LumCutPlanePanel::setParameters},
      {updBox, &QPushButton::clicked, this, &LumCutPlanePanel::setUpdateClip},
      {resBox, &QPushButton::clicked, this, &LumCutPlanePanel::resetWidgetClip},
      {cutBox, &QCheckBox::clicked, this, &LumCutPlanePanel::setCapping},
      {dispBox, &QCheckBox::stateChanged, this, &LumCutPlanePanel::setDisplayPlane},
      {disbBox, &QCheckBox::stateChanged, this, &LumCutPlanePanel::setDisplayBox},
      {distBox, &QCheckBox::stateChanged, this, &LumCutPlanePanel::setDisplayText},
      {invBox, &QCheckBox::stateChanged, this, &LumCutPlanePanel::setInversePlane},
      {centpBox, &QPushButton::clicked, this, &LumCutPlanePanel::setCenterPickedPlane},
      {defPlaneP1FillBox, &QPushButton::clicked, this, &LumCutPlanePanel::defPlaneP1FillPicked},
      {defPlaneP2FillBox, &QPushButton::clicked, this, &LumCutPlanePanel::defPlaneP2FillPicked},
      {defPlaneP3FillBox, &QPushButton::clicked, this, &LumCutPlanePanel::defPlaneP3FillPicked},
      {defPlaneGenerateBox, &QPushButton::clicked, this, &LumCutPlanePanel::defPlaneGenerate},
  };
  for (QLumLineEdit *e : pointEdits())
    rows.push_back({e, &QLineEdit::returnPressed, this, &LumCutPlanePanel::validdefPlane});
  return rows;
}

std::array<QLumLineEdit *, 4> LumCutPlanePanel::coefficientEdits() const {
  return {aEdi, bEdi, cEdi, dEdi};
}

std::array<QLumLineEdit *, 9> LumCutPlanePanel::pointEdits() const {
  return {defPlaneP1XEdi, defPlaneP1YEdi, defPlaneP1ZEdi, defPlaneP2XEdi, defPlaneP2YEdi,
          defPlaneP2ZEdi, defPlaneP3XEdi, defPlaneP3YEdi, defPlaneP3ZEdi};
}

void LumCutPlanePanel::writeCoefficients(const double plane[4]) {
  const std::array<QLumLineEdit *, 4> edits = coefficientEdits();
  for (int i = 0; i < 4; i++)
    if (edits[i]) edits[i]->setText(planeCoefficientText(plane[i]));
}

void LumCutPlanePanel::updateWidgetClip() {
  if (!aEdi || window->closed || !viewer) return;
  const ControlsBlocked blocked(*this);
  viewer->updateContext();
  double plane[4];
  viewer->getCutPlaneEquation(plane);
  // Shown at the precision the plane is kept in and not read back: a refresh never moves the plane.
  writeCoefficients(plane);
  double *shown[4] = {&planeA, &planeB, &planeC, &planeD};
  for (int i = 0; i < 4; i++) {
    *shown[i] = plane[i];
    planeCoefValid[i] = true;
  }
  auto checkState = [](bool on) { return on ? Qt::Checked : Qt::Unchecked; };
  cutBox->setCheckState(checkState(viewer->capping));
  dispBox->setCheckState(checkState(viewer->renderOptions.ShowCut));
  disbBox->setCheckState(checkState(viewer->BboxOn));
  distBox->setCheckState(checkState(viewer->renderOptions.TextOn));
}

void LumCutPlanePanel::setParameters() {
  readTypedPlane();
}

bool LumCutPlanePanel::readTypedPlane() {
  if (!aEdi) return false;
  double plane[4];
  // One refused coefficient leaves the whole plane as it is, and the edits show it again.
  if (!readPlaneEdits(coefficientEdits(), plane, planeCoefValid)) return false;
  planeA = plane[0];
  planeB = plane[1];
  planeC = plane[2];
  planeD = plane[3];
  viewer->setCutPlaneEquation(planeA, planeB, planeC, planeD);
  return true;
}

void LumCutPlanePanel::applyEditedPlane(bool recentre) {
  viewer->updateContext();
  if (!readTypedPlane()) return;
  if (recentre)
    viewer->updateCutPlaneObject(planeA, planeB, planeC, planeD);
  else
    viewer->setCutPlaneEquation(planeA, planeB, planeC, planeD);
  viewer->useCutPlane = true;
  if (viewer->capping)
    viewer->updateCapping();
  else
    viewer->updateClipping();
  const QVector3D c = viewer->trackball.planeCenter();
  const double centre[3] = {c.x(), c.y(), c.z()};
  viewer->moveCutPlaneMarker(centre, nullptr);
  window->renderViewer(viewer);
  if (recentre)
    viewer->syncLinkedCutPlane();
  else
    viewer->syncLinkedPlaneCenter();
}

void LumCutPlanePanel::setUpdateClip() {
  applyEditedPlane(true);
}

void LumCutPlanePanel::UpdateClipWithoutModif() {
  applyEditedPlane(false);
}

void LumCutPlanePanel::resetWidgetClip() {
  if (!xyzBox) return;
  xyzBox->setCurrentIndex(0);
  double plane[4];
  viewer->getCutPlaneEquation(plane);
  writeCoefficients(plane);
  setParameters();
  viewer->useCutPlane = false;
  window->renderViewer(viewer);
}

void LumCutPlanePanel::setDefaultPlanes(int index) {
  if (!aEdi) return;
  const std::array<QLumLineEdit *, 4> edits = coefficientEdits();
  for (QLumLineEdit *e : edits) e->setText("0");
  if (index >= 1 && index <= 3) {
    // The axis plane through the centre of the scene box.
    const int axis = index - 1;
    const double *box = viewer->boundingBox;
    edits[axis]->setText("1");
    dEdi->setText(planeCoefficientText(-(box[2 * axis] + box[2 * axis + 1]) / 2));
    setUpdateClip();
  } else if (index == 0) {
    updateWidgetClip();
    viewer->useCutPlane = false;
    window->renderViewer(viewer);
  }
}

void LumCutPlanePanel::setCapping(bool on) {
  viewer->capping = on;
  setUpdateClip();
  window->forOtherWindows([on](LumMeshViewerWidget *w) {
    w->viewer->capping = on;
    if (w->cutPlanePanel) w->cutPlanePanel->setUpdateClip();
  });
}

void LumCutPlanePanel::setDisplayFlag(int which, int state) {
  struct Row {
    QLumCheckBox *LumCutPlanePanel::*box;
    bool &(*flag)(LumMeshViewer *);
  };
  static const Row rows[3] = {
      {&LumCutPlanePanel::disbBox, [](LumMeshViewer *v) -> bool & { return v->BboxOn; }},
      {&LumCutPlanePanel::dispBox, [](LumMeshViewer *v) -> bool & { return v->renderOptions.ShowCut; }},
      {&LumCutPlanePanel::distBox, [](LumMeshViewer *v) -> bool & { return v->renderOptions.TextOn; }},
  };
  if (!knownState(state)) return;
  const Row &row = rows[which];
  row.flag(viewer) = state == 2;
  window->renderViewer(viewer);
  const Qt::CheckState check = state == 2 ? Qt::Checked : Qt::Unchecked;
  window->forOtherWindows([&row, check](LumMeshViewerWidget *w) {
    // A box whose state changes runs its own slot in that window.
    if (QLumCheckBox *box = w->cutPlanePanel ? w->cutPlanePanel->*row.box : nullptr)
      box->setCheckState(check);
    w->renderViewer(w->viewer);
  });
}

void LumCutPlanePanel::setDisplayBox(int state) {
  setDisplayFlag(0, state);
}
void LumCutPlanePanel::setDisplayPlane(int state) {
  setDisplayFlag(1, state);
}
void LumCutPlanePanel::setDisplayText(int state) {
  setDisplayFlag(2, state);
}

void LumCutPlanePanel::setInversePlane(int state) {
  if (!knownState(state) || !aEdi) return;
  // Either state flips the plane: the box is a toggle.
  const double negated[4] = {-planeA, -planeB, -planeC, -planeD};
  writeCoefficients(negated);
  if (viewer->useCutPlane) setUpdateClip();
}

void LumCutPlanePanel::setCenterPickedPlane() {
  if (!dEdi || viewer->pickedObjects.isEmpty()) return;
  LumDrawObject *picked = viewer->pickedObjects.last();
  double p[3];
  if (picked->hasPickedPoint) {
    std::copy(picked->pickedPoint, picked->pickedPoint + 3, p);
    viewer->setPlaneCenter(p);
  } else {
    viewer->centerPlaneOnPicking(picked, p);
    // The picked entity has no centre (stale or gone): the plane stays as it is.
    if (!picked->hasPickedPoint) return;
  }
  dEdi->setText(planeCoefficientText(-(planeA * p[0] + planeB * p[1] + planeC * p[2])));
  UpdateClipWithoutModif();
}

void LumCutPlanePanel::validdefPlane() {
  for (QLumLineEdit *e : pointEdits())
    if (e) e->setText(e->text().replace(",", "."));
}

void LumCutPlanePanel::fillPointFromPick(int k) {
  if (!defPlaneP1XEdi || viewer->pickedObjects.isEmpty()) return;
  const LumDrawObject *picked = viewer->pickedObjects.last();
  if (picked->drawType != LUM_DRAW_VERTEX || picked->pickedElement < 0) return;
  const int n = picked->pickedElement + 1;
  if (!viewer->mesh) return;
  LumStatus status{};
  int nbrVer = 0;
  const double *xyz = lum_GetCoordinatesArray(viewer->mesh, &nbrVer, &status);
  // A pick that does not name a vertex of the mesh shown now fills nothing.
  if (!xyz || n > nbrVer) return;
  QLabel *labels[3] = {p1Label, p2Label, p3Label};
  labels[k]->setText(QString("%1").arg(n));
  const std::array<QLumLineEdit *, 9> edits = pointEdits();
  for (int c = 0; c < 3; c++)
    edits[3 * k + c]->setText(QString::asprintf("%.17g", xyz[3 * static_cast<size_t>(n) + c]));
}

void LumCutPlanePanel::defPlaneP1FillPicked() {
  fillPointFromPick(0);
}
void LumCutPlanePanel::defPlaneP2FillPicked() {
  fillPointFromPick(1);
}
void LumCutPlanePanel::defPlaneP3FillPicked() {
  fillPointFromPick(2);
}

void LumCutPlanePanel::defPlaneGenerate() {
  if (!defPlaneP1XEdi) return;
  const std::array<QLumLineEdit *, 9> edits = pointEdits();
  for (QLumLineEdit *e : edits)
    if (e->text().isEmpty()) {
      lumRefuseTyped(viewer->terminal, "  %%%% WARNING: one field (P1 or P2 or P3) is empty \n");
      return;
    }
  const char *const names[9] = {"P1 X", "P1 Y", "P1 Z", "P2 X", "P2 Y", "P2 Z", "P3 X", "P3 Y", "P3 Z"};
  double x[9];
  for (int i = 0; i < 9; i++)
    if (!lumReadTypedReal(viewer->terminal, {names[i]}, edits[i]->text(), &x[i])) return;
  const double u[3] = {x[3] - x[0], x[4] - x[1], x[5] - x[2]};
  const double v[3] = {x[6] - x[0], x[7] - x[1], x[8] - x[2]};
  double n[3] = {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
  const double length = std::hypot(n[0], n[1], n[2]);
  const double sides = std::hypot(u[0], u[1], u[2]) * std::hypot(v[0], v[1], v[2]);
  // Equal or collinear points span no plane: the normal vanishes against the sides (sine below 1e-10).
  if (std::isfinite(length) && std::isfinite(sides) && !(length > 1e-10 * sides)) {
    lumRefuseTyped(
        viewer->terminal,
        "  %%%% WARNING: Def plane from 3 pts: P1, P2 and P3 are equal or on one line, nothing changed \n");
    return;
  }
  if (length > 1e-10)
    for (double &c : n) c /= length;
  const double plane[4] = {n[0], n[1], n[2], -(n[0] * x[0] + n[1] * x[1] + n[2] * x[2])};
  const bool normal =
      static_cast<float>(n[0]) != 0 || static_cast<float>(n[1]) != 0 || static_cast<float>(n[2]) != 0;
  if (!std::isfinite(length) || !normal || !lumPlaneDrawable(plane, viewer->boundingBox)) {
    lumRefuseTyped(
        viewer->terminal,
        "  %%%% WARNING: Def plane from 3 pts: the plane through P1, P2 and P3 is beyond single precision, "
        "nothing changed \n");
    return;
  }
  viewer->updateCutPlaneObject(plane[0], plane[1], plane[2], plane[3]);
  viewer->useCutPlane = true;
  if (viewer->capping)
    viewer->updateCapping();
  else
    viewer->updateClipping();
  window->renderViewer(viewer);
}
