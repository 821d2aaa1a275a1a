// The view panel "[n] Modify View": the camera of the window's scene shown and edited. Window size, rotation
// centre, rotation as a quaternion (w, x, y, z) and as pitch, yaw and roll in degrees, translation, field of
// view, six preset views, the axis glyph and a near/far slider.
//
// The window keeps no view state of its own: every slot reads its fields when it runs, and the refresh after
// each change of the viewer (`updateWidgetState`, controls' signals blocked) writes the scene's values back.
// Translation, field of view and the rotations from angles or presets reach every linked window (later ones
// first, then earlier ones, whatever the propagation preferences); centre, typed quaternion and axis stay in
// this window. A typed quaternion is applied as typed, not normalised, except an all-zero one, which the
// scene refuses. After a refusal the fields show the view in force again, in numbers that read back as that
// view: leaving a field or typing Return in it then keeps this view as it is.
#include "gui/panels/view_panel.h"
#include "gui/lum_widgets.h"

#include "gui/mesh_viewer_widget.h"
#include "gui/range_slider.h"
#include "gui/typed_number.h"
#include "scene/field_of_view.h"

#include <QFont>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>
#include <algorithm>
#include <array>
#include <cfloat>
#include <cmath>
#include <string>

namespace {

const double kPi = 3.141592653589793, kHalfPi = 1.5707963267948966;
// The slider's range: the square roots of 0.1 and 40.1.
const double kNearFarMinimum = 0.31622776601683794, kNearFarMaximum = 6.332456079595025;

// The numbers typed in a row of fields, each named "<row> <axis>" (a decimal comma is accepted), within
// single precision: the view keeps its rotation and translation in single precision, its centre in double.
// False after the typed-number reader's refusal: a text that is no number, "nan" or "inf" would leave the
// view blank.
template <size_t N>
bool rowValues(LumViewerTerminal *pane, const char *row, const char *axes,
               const std::array<const QLineEdit *, N> &fields, std::array<double, N> *values) {
  for (size_t i = 0; i < N; i++) {
    const QByteArray name = QByteArray(row) + ' ' + axes[i];
    if (!lumReadTypedReal(pane, {name.constData(), true, -FLT_MAX, FLT_MAX}, fields[i]->text(),
                          &(*values)[i]))
      return false;
  }
  return true;
}

// The preset views in quarter turns (pitch about y, yaw about z, roll about x), in button order x+, x-, y+,
// y-, z+, z-. Radians are whole multiples of the exact pi/2, degrees multiples of 90.
const int kPresetQuarterTurns[6][3] = {{1, 1, 0}, {-1, -1, 0}, {0, 0, -1}, {0, -2, 1}, {0, -2, 2}, {0, 0, 0}};

QQuaternion toSinglePrecision(const std::array<double, 4> &q) {
  return QQuaternion(static_cast<float>(q[0]), static_cast<float>(q[1]), static_cast<float>(q[2]),
                     static_cast<float>(q[3]));
}

// The rotation of pitch, yaw and roll in radians: turns about z by yaw, about y by pitch, about x by roll.
QQuaternion rotationFromAngles(double pitch, double yaw, double roll) {
  return toSinglePrecision(quaternionFromEuler(yaw, pitch, roll));
}

} // namespace

LumViewPanel::LumViewPanel(LumMeshViewerWidget *window) : LumPanel(window) {
  QFont font;
  font.setPixelSize(12);
  QGroupBox *group = new QGroupBox("View", this);
  group->setFont(font);

  auto label = [&font](const char *text, bool withFont) {
    QLabel *l = new QLabel(text);
    if (withFont) l->setFont(font);
    return l;
  };
  auto edit = [this](const char *pattern) { return new QLumLineEdit(lumControlName(pattern, index), this); };
  auto spin = [this, &font](const char *pattern, double lo, double hi, double step, int decimals) {
    QLumDoubleSpinBox *box = new QLumDoubleSpinBox(lumControlName(pattern, index));
    box->setFont(font);
    box->setRange(lo, hi);
    box->setSingleStep(step);
    box->setDecimals(decimals);
    return box;
  };
  auto button = [this](const char *pattern, const char *text) {
    return new QLumPushButton(lumControlName(pattern, index), text);
  };

  WindowSize1Edi = edit("cli:WindowSize1Edi:%1");
  WindowSize2Edi = edit("cli:WindowSize2Edi:%1");
  WindowSize1Edi->setEnabled(false);
  WindowSize2Edi->setEnabled(false);
  Center1Edi = edit("cli:Center1Edi:%1");
  Center2Edi = edit("cli:Center2Edi:%1");
  Center3Edi = edit("cli:Center3Edi:%1");
  Rot1Edi = edit("cli:Rot1Edi:%1");
  Rot2Edi = edit("cli:Rot2Edi:%1");
  Rot3Edi = edit("cli:Rot3Edi:%1");
  Rot4Edi = edit("cli:Rot4Edi:%1");
  Trans1Edi = edit("cli:Trans1Edi:%1");
  Trans2Edi = edit("cli:Trans2Edi:%1");
  Trans3Edi = edit("cli:Trans3Edi:%1");
  QLumDoubleSpinBox **angles[3] = {&Ang1Edi, &Ang2Edi, &Ang3Edi};
  const char *anglePatterns[3] = {"state:Ang1Edi:%1", "state:Ang2Edi:%1", "state:Ang3Edi:%1"};
  for (int i = 0; i < 3; i++) {
    *angles[i] = spin(anglePatterns[i], -360, 360, 10, 2);
    (*angles[i])->setFixedSize(75, 20);
  }
  FovyBox = spin("state:FovyBox:%1", kLumMinFovy, kLumMaxFovy, 0.1 * viewer->fovy, 10);
  uAxisBox = spin("state:uAxisBox:%1", -1, 1, 0.1, 2);
  vAxisBox = spin("state:vAxisBox:%1", -1, 1, 0.05, 2);
  lenAxisBox = spin("state:lenAxisBox:%1", 0, 2, 0.05, 2);
  for (QLumDoubleSpinBox *box : {uAxisBox, vAxisBox, lenAxisBox}) box->setFixedSize(75, 20);
  updAnglesViewBox = button("updAnglesViewBox:%1", "Update from angles");
  resetTransBox = button("resetTransBox:%1", "Reset translation");
  viewx1 = button("viewx1:%1", "Set View x +");
  viewx2 = button("viewx2:%1", "Set View x -");
  viewy1 = button("viewy1:%1", "Set View y +");
  viewy2 = button("viewy2:%1", "Set View y -");
  viewz1 = button("viewz1:%1", "Set View z +");
  viewz2 = button("viewz2:%1", "Set View z -");
  for (QLumPushButton *b : {viewx1, viewx2, viewy1, viewy2, viewz1, viewz2}) b->setFixedSize(125, 30);

  nearFarSlider = new DoubleRangeSlider;
  nearFarSlider->setObjectName(
      lumControlName("nearFarSlider:%1", index)); // found by name, as the other controls
  nearFarSlider->setMinimum(kNearFarMinimum);
  nearFarSlider->setMaximum(kNearFarMaximum);
  nearFarSlider->setLowerValue(viewer->zNear);
  nearFarSlider->setUpperValue(viewer->zFar);

  QGridLayout *grid = new QGridLayout;
  auto row = [grid](int r, QLabel *title, std::initializer_list<QWidget *> cells, int first = 1) {
    if (title) grid->addWidget(title, r, 0);
    int column = first;
    for (QWidget *cell : cells) grid->addWidget(cell, r, column++, Qt::AlignCenter);
  };
  row(0, label("WindowSize ", true), {WindowSize1Edi, WindowSize2Edi});
  row(1, label("Center ", true), {Center1Edi, Center2Edi, Center3Edi});
  row(2, label("Rotation ", true), {Rot1Edi, Rot2Edi, Rot3Edi, Rot4Edi});
  row(3, nullptr, {Ang1Edi, Ang2Edi, Ang3Edi, updAnglesViewBox});
  row(4, label("Translation ", true), {Trans1Edi, Trans2Edi, Trans3Edi, resetTransBox});
  row(5, label("Fovy (zoom)", true), {FovyBox});
  row(6, nullptr, {viewx1, viewy1, viewz1});
  row(7, nullptr, {viewx2, viewy2, viewz2});

  QGridLayout *planes = new QGridLayout;
  planes->addWidget(label("Near / Far Plane", false), 0, 0);
  planes->addWidget(nearFarSlider, 0, 1);
  planes->addWidget(label(" ", false), 0, 2);

  QGridLayout *axis = new QGridLayout;
  axis->addWidget(label("Axis", false), 0, 0);
  axis->addWidget(uAxisBox, 0, 1, Qt::AlignCenter);
  axis->addWidget(vAxisBox, 0, 2, Qt::AlignCenter);
  axis->addWidget(lenAxisBox, 0, 3, Qt::AlignCenter);

  QHBoxLayout *notes = new QHBoxLayout;
  notes->setContentsMargins(0, 0, 0, 0);
  notes->setSpacing(5);
  notes->addWidget(label("Notes: Center are the scene coordinates in real world, Rotation is a Quaternion, "
                         "angles can be modifed in degrees \n and then use the button Update from angles, "
                         "near/far planes can be changed to avoid z-fighting (very small \n elements),  Axis "
                         "(button a) are parameters to translate the axis (u,v) and their length",
                         false));

  QVBoxLayout *inner = new QVBoxLayout;
  inner->setContentsMargins(0, 0, 0, 0);
  inner->setSpacing(5);
  inner->addLayout(grid);
  inner->addLayout(planes);
  inner->addLayout(axis);
  inner->addLayout(notes);
  group->setLayout(inner);
  group->setAlignment(Qt::AlignTop);
  placePanelGroup(group);
}

std::vector<LumPanel::Connection> LumViewPanel::connections() const {
  return {
      {FovyBox, qOverload<double>(&QDoubleSpinBox::valueChanged), this, &LumViewPanel::setFovy},
      {WindowSize1Edi, &QLineEdit::editingFinished, this, &LumViewPanel::setWindowSizeState},
      {WindowSize2Edi, &QLineEdit::editingFinished, this, &LumViewPanel::setWindowSizeState},
      {Center1Edi, &QLineEdit::editingFinished, this, &LumViewPanel::setCenter},
      {Center2Edi, &QLineEdit::editingFinished, this, &LumViewPanel::setCenter},
      {Center3Edi, &QLineEdit::editingFinished, this, &LumViewPanel::setCenter},
      {Rot1Edi, &QLineEdit::editingFinished, this, &LumViewPanel::setRot},
      {Rot2Edi, &QLineEdit::editingFinished, this, &LumViewPanel::setRot},
      {Rot3Edi, &QLineEdit::editingFinished, this, &LumViewPanel::setRot},
      {Rot4Edi, &QLineEdit::editingFinished, this, &LumViewPanel::setRot},
      {Ang1Edi, qOverload<double>(&QDoubleSpinBox::valueChanged), this, &LumViewPanel::setAng1},
      {Ang2Edi, qOverload<double>(&QDoubleSpinBox::valueChanged), this, &LumViewPanel::setAng2},
      {Ang3Edi, qOverload<double>(&QDoubleSpinBox::valueChanged), this, &LumViewPanel::setAng3},
      {Trans1Edi, &QLineEdit::editingFinished, this, &LumViewPanel::setTrans},
      {Trans2Edi, &QLineEdit::editingFinished, this, &LumViewPanel::setTrans},
      {Trans3Edi, &QLineEdit::editingFinished, this, &LumViewPanel::setTrans},
      {viewx1, &QPushButton::clicked, this, &LumViewPanel::setviewx1},
      {viewx2, &QPushButton::clicked, this, &LumViewPanel::setviewx2},
      {viewy1, &QPushButton::clicked, this, &LumViewPanel::setviewy1},
      {viewy2, &QPushButton::clicked, this, &LumViewPanel::setviewy2},
      {viewz1, &QPushButton::clicked, this, &LumViewPanel::setviewz1},
      {viewz2, &QPushButton::clicked, this, &LumViewPanel::setviewz2},
      {updAnglesViewBox, &QPushButton::clicked, this, &LumViewPanel::setUpdateAnglesView},
      {nearFarSlider, &DoubleRangeSlider::lowerValueChanged, this, &LumViewPanel::setnearPlane},
      {nearFarSlider, &DoubleRangeSlider::upperValueChanged, this, &LumViewPanel::setfarPlane},
      {resetTransBox, &QPushButton::clicked, this, &LumViewPanel::resetTrans},
      {uAxisBox, qOverload<double>(&QDoubleSpinBox::valueChanged), this, &LumViewPanel::setuAxis},
      {vAxisBox, qOverload<double>(&QDoubleSpinBox::valueChanged), this, &LumViewPanel::setvAxis},
      {lenAxisBox, qOverload<double>(&QDoubleSpinBox::valueChanged), this, &LumViewPanel::setlengthAxis},
  };
}

void LumViewPanel::updateWidgetState() {
  if (!window->statePanel || !viewer) return;
  if (!FovyBox) return; // the view panel was not built, or its window closed
  const ControlsBlocked blocked(*this);

  WindowSize1Edi->setText(QString::number(viewer->width()));
  WindowSize2Edi->setText(QString::number(viewer->height()));
  // Each value as its edit reads it back: leaving an edit applies the view as it is.
  QLineEdit *centre[3] = {Center1Edi, Center2Edi, Center3Edi};
  for (int i = 0; i < 3; i++) centre[i]->setText(lumExactNumber(viewer->rotationCenter[i]));
  const QVector3D t = viewer->trackball.translation();
  QLineEdit *translation[3] = {Trans1Edi, Trans2Edi, Trans3Edi};
  for (int i = 0; i < 3; i++) translation[i]->setText(lumExactNumber(t[i]));
  const QQuaternion r = viewer->trackball.rotation();
  const double q[4] = {r.scalar(), r.x(), r.y(), r.z()};
  QLineEdit *rotation[4] = {Rot1Edi, Rot2Edi, Rot3Edi, Rot4Edi};
  for (int i = 0; i < 4; i++) rotation[i]->setText(lumExactNumber(static_cast<float>(q[i])));
  // quaternionToEuler gives the turns about x (roll), y (pitch) and z (yaw).
  const std::array<double, 3> e = quaternionToEuler(q);
  Ang1Edi->setValue(e[1] * 180 / kPi);
  Ang2Edi->setValue(e[2] * 180 / kPi);
  Ang3Edi->setValue(e[0] * 180 / kPi);
  FovyBox->setValue(viewer->fovy);
  FovyBox->setSingleStep(0.1 * viewer->fovy);
  uAxisBox->setValue(viewer->uAxis);
  vAxisBox->setValue(viewer->vAxis);
  lenAxisBox->setValue(viewer->lengthAxis);
}

void LumViewPanel::setWindowSizeState() {
  window->renderViewer(viewer);
}

LumRefusedTexts::Edits LumViewPanel::centreEdits() const {
  return {Center1Edi, Center2Edi, Center3Edi};
}

LumRefusedTexts::Edits LumViewPanel::rotationEdits() const {
  return {Rot1Edi, Rot2Edi, Rot3Edi, Rot4Edi};
}

void LumViewPanel::showViewAfterRefusal(LumRefusedTexts &row, const LumRefusedTexts::Edits &edits) {
  updateWidgetState();
  row.remember(edits);
}

void LumViewPanel::setCenter() {
  if (!Center1Edi) return;
  // The centre a refusal put back, untouched since, is no centre the user confirmed: applying it would drop
  // the translation and bring the plane centre to it. A centre typed or confirmed applies, the one in force
  // included.
  if (centreRefused.untouched(centreEdits())) return;
  std::array<double, 3> c;
  if (!rowValues<3>(viewer->terminal, "Center", "xyz", {Center1Edi, Center2Edi, Center3Edi}, &c)) {
    showViewAfterRefusal(centreRefused, centreEdits());
    return;
  }
  applyCenter(c);
}

void LumViewPanel::applyCenter(const std::array<double, 3> &c) {
  centreRefused.forget();
  viewer->setRotationCenter(c.data());
  viewer->setSceneAndPlaneCenter(c.data());
  window->renderViewer(viewer);
}

void LumViewPanel::setRot() {
  if (!Rot1Edi) return;
  // The rotation a refusal put back, untouched since, is kept as it is: set again, it would be turned once
  // more by the trackball's rest and move the view by a rounding. A rotation typed or confirmed applies.
  if (rotationRefused.untouched(rotationEdits())) return;
  std::array<double, 4> q;
  if (!rowValues<4>(viewer->terminal, "Rotation", "wxyz", {Rot1Edi, Rot2Edi, Rot3Edi, Rot4Edi}, &q)) {
    showViewAfterRefusal(rotationRefused, rotationEdits());
    return;
  }
  const QQuaternion rotation = toSinglePrecision(q);
  const std::string refusal = LumSceneWindow::rotationRefusal(rotation);
  if (!refusal.empty()) {
    lumRefuseTyped(viewer->terminal, "%s", refusal.c_str());
    showViewAfterRefusal(rotationRefused, rotationEdits());
    return;
  }
  rotationRefused.forget();
  viewer->setSceneRotation(rotation);
  window->renderViewer(viewer);
}

void LumViewPanel::roundAngleBoxes(int changed, double value) {
  QLumDoubleSpinBox *boxes[3] = {Ang1Edi, Ang2Edi, Ang3Edi};
  double values[3];
  for (int i = 0; i < 3; i++) {
    if (!boxes[i]) return;
    values[i] = i == changed ? value : boxes[i]->value();
  }
  for (int i = 0; i < 3; i++) boxes[i]->setValue(static_cast<float>(values[i]));
}

void LumViewPanel::setAng1(double value) {
  roundAngleBoxes(0, value);
}
void LumViewPanel::setAng2(double value) {
  roundAngleBoxes(1, value);
}
void LumViewPanel::setAng3(double value) {
  roundAngleBoxes(2, value);
}

void LumViewPanel::rotateAllWindows(const QQuaternion &q) {
  viewer->setSceneRotation(q);
  window->renderViewer(viewer);
  propagateViewxyz(q);
}

void LumViewPanel::propagateViewxyz(QQuaternion q) {
  window->forOtherWindows([&q](LumMeshViewerWidget *w) {
    w->viewer->setSceneRotation(q);
    w->renderViewer(w->viewer);
  });
}

void LumViewPanel::setUpdateAnglesView() {
  if (!Ang1Edi) return;
  const double toRadians = kPi / 180;
  const double pitch = static_cast<float>(Ang1Edi->value()), yaw = static_cast<float>(Ang2Edi->value()),
               roll = static_cast<float>(Ang3Edi->value());
  rotateAllWindows(rotationFromAngles(pitch * toRadians, yaw * toRadians, roll * toRadians));
}

void LumViewPanel::setPresetView(int preset) {
  const int *turns = kPresetQuarterTurns[preset];
  if (Ang1Edi) {
    Ang1Edi->setValue(90 * turns[0]);
    Ang2Edi->setValue(90 * turns[1]);
    Ang3Edi->setValue(90 * turns[2]);
  }
  rotateAllWindows(rotationFromAngles(turns[0] * kHalfPi, turns[1] * kHalfPi, turns[2] * kHalfPi));
}

void LumViewPanel::setviewx1() {
  setPresetView(0);
}
void LumViewPanel::setviewx2() {
  setPresetView(1);
}
void LumViewPanel::setviewy1() {
  setPresetView(2);
}
void LumViewPanel::setviewy2() {
  setPresetView(3);
}
void LumViewPanel::setviewz1() {
  setPresetView(4);
}
void LumViewPanel::setviewz2() {
  setPresetView(5);
}

void LumViewPanel::setTrans() {
  if (!Trans1Edi) return;
  std::array<double, 3> typed;
  if (!rowValues<3>(viewer->terminal, "Translation", "xyz", {Trans1Edi, Trans2Edi, Trans3Edi}, &typed)) {
    updateWidgetState();
    return;
  }
  const QVector3D t(static_cast<float>(typed[0]), static_cast<float>(typed[1]), static_cast<float>(typed[2]));
  viewer->trackball.setTranslation(t);
  window->renderViewer(viewer);
  window->forOtherWindows([&t](LumMeshViewerWidget *w) {
    w->viewer->trackball.setTranslation(t);
    w->renderViewer(w->viewer);
  });
}

void LumViewPanel::resetTrans() {
  if (!Trans1Edi || !Center1Edi) return;
  for (QLineEdit *field : {Trans1Edi, Trans2Edi, Trans3Edi}) field->setText("0.");
  setTrans();
  std::array<double, 3> c;
  if (!rowValues<3>(viewer->terminal, "Center", "xyz", {Center1Edi, Center2Edi, Center3Edi}, &c)) {
    showViewAfterRefusal(centreRefused, centreEdits());
    return;
  }
  applyCenter(c);
  viewer->setSceneCenter(c.data(), nullptr);
}

void LumViewPanel::setFovy(double value) {
  viewer->fovy = value;
  if (FovyBox) FovyBox->setSingleStep(0.1 * value);
  window->renderViewer(viewer);
  window->forOtherWindows([value](LumMeshViewerWidget *w) {
    w->viewer->fovy = value;
    if (LumViewPanel *panel = w->viewPanel; panel && panel->FovyBox) {
      panel->FovyBox->setValue(value);
      panel->FovyBox->setSingleStep(0.1 * w->viewer->fovy);
    }
    w->renderViewer(w->viewer);
  });
}

// The slider's ends only redraw: the scene keeps its near and far planes.
void LumViewPanel::setnearPlane(double) {
  window->renderViewer(viewer);
}
void LumViewPanel::setfarPlane(double) {
  window->renderViewer(viewer);
}

void LumViewPanel::setuAxis(double value) {
  viewer->uAxis = static_cast<float>(value);
  window->renderViewer(viewer);
}
void LumViewPanel::setvAxis(double value) {
  viewer->vAxis = static_cast<float>(value);
  window->renderViewer(viewer);
}
void LumViewPanel::setlengthAxis(double value) {
  viewer->lengthAxis = static_cast<float>(value);
  window->renderViewer(viewer);
}
