// The specific-parameters panel "[n] Specific Parameters": display options that have no place in the other
// panels, and the two buttons that save the visible elements.
#pragma once

#include "gui/panels/panel.h"

class QLumCheckBox;
class QLumDoubleSpinBox;
class QLumPushButton;

class LumSpecificPanel : public LumPanel {
  Q_OBJECT
public:
  explicit LumSpecificPanel(LumMeshViewerWidget *window);
  std::vector<Connection> connections() const override;
  // The boxes follow the scene's options.
  void updateWidgetSpecific();

public slots:
  void setlenMatrix(double value);
  void setRGBdefault0(double value);
  void setRGBdefault1(double value);
  void setRGBdefault2(double value);
  void setDiscardUnpicked(int state);
  void setShowNumber(int state);
  void setPolygonNormal(int state);
  void setShowCenterPlane();

private:
  // Component `c` of the grey mode's colour.
  void setRGBdefault(int c, double value);
  // A check box of the panel: 2 sets `flag`, 0 clears it, any other state warns and keeps it.
  void setSpecificFlag(bool &flag, int state);

  QLumDoubleSpinBox *lenMatrixBox = nullptr, *RGBBox1 = nullptr, *RGBBox2 = nullptr, *RGBBox3 = nullptr;
  QLumCheckBox *discardUnpickedBox = nullptr, *ShowNumberBox = nullptr, *centerPlaneBox = nullptr,
               *polygonSmoothNorBox = nullptr;
  QLumPushButton *saveVisibleElementsBox = nullptr, *saveVisibleElementsCleanBox = nullptr;
};
