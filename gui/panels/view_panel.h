// The view panel "[n] Modify View": the camera of the window's scene shown and edited.
#pragma once

#include "gui/panels/panel.h"
#include "gui/typed_number.h"

#include <QQuaternion>
#include <array>

class DoubleRangeSlider;
class QLumDoubleSpinBox;
class QLumLineEdit;
class QLumPushButton;

class LumViewPanel : public LumPanel {
  Q_OBJECT
public:
  explicit LumViewPanel(LumMeshViewerWidget *window);
  std::vector<Connection> connections() const override;
  // The fields and boxes written from the scene's camera.
  void updateWidgetState();

public slots:
  void setWindowSizeState();
  void setCenter();
  void setRot();
  void setAng1(double value);
  void setAng2(double value);
  void setAng3(double value);
  void setUpdateAnglesView();
  void setTrans();
  void resetTrans();
  void setFovy(double value);
  void setviewx1();
  void setviewx2();
  void setviewy1();
  void setviewy2();
  void setviewz1();
  void setviewz2();
  void setnearPlane(double value);
  void setfarPlane(double value);
  void setuAxis(double value);
  void setvAxis(double value);
  void setlengthAxis(double value);
  // Gives every linked window (not this one) the rotation q and renders it.
  void propagateViewxyz(QQuaternion q);

private:
  // Writes the angle boxes back rounded to single precision, `changed` (0..2) taking `value`.
  void roundAngleBoxes(int changed, double value);
  // Preset view `preset` (0..5: x+, x-, y+, y-, z+, z-): angles into the boxes, rotation here and in every
  // linked window.
  void setPresetView(int preset);
  // Rotation q here, then in every linked window.
  void rotateAllWindows(const QQuaternion &q);
  // The scene's rotation centre, and the plane centre with it, at `c`; the translation goes.
  void applyCenter(const std::array<double, 3> &c);
  // After a refused text of a row: every field shows the view in force, and the row's are remembered.
  void showViewAfterRefusal(LumRefusedTexts &row, const LumRefusedTexts::Edits &edits);
  LumRefusedTexts::Edits centreEdits() const;
  LumRefusedTexts::Edits rotationEdits() const;

  QLumLineEdit *WindowSize1Edi = nullptr, *WindowSize2Edi = nullptr;
  QLumLineEdit *Center1Edi = nullptr, *Center2Edi = nullptr, *Center3Edi = nullptr;
  QLumLineEdit *Rot1Edi = nullptr, *Rot2Edi = nullptr, *Rot3Edi = nullptr, *Rot4Edi = nullptr;
  QLumDoubleSpinBox *Ang1Edi = nullptr, *Ang2Edi = nullptr, *Ang3Edi = nullptr; // pitch, yaw, roll (degrees)
  QLumLineEdit *Trans1Edi = nullptr, *Trans2Edi = nullptr, *Trans3Edi = nullptr;
  QLumDoubleSpinBox *FovyBox = nullptr;
  QLumDoubleSpinBox *uAxisBox = nullptr, *vAxisBox = nullptr, *lenAxisBox = nullptr;
  QLumPushButton *updAnglesViewBox = nullptr, *resetTransBox = nullptr;
  QLumPushButton *viewx1 = nullptr, *viewx2 = nullptr, *viewy1 = nullptr, *viewy2 = nullptr,
                 *viewz1 = nullptr, *viewz2 = nullptr;
  DoubleRangeSlider *nearFarSlider = nullptr;
  // The centre and the rotation as a refusal put them back: read again untouched, they apply nothing.
  LumRefusedTexts centreRefused, rotationRefused;
};
