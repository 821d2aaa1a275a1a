// The cut-plane panel "[n] Cut Plane Visualization": the interactive cut plane typed, applied and displayed.
#pragma once

#include "gui/panels/panel.h"

#include <array>

class QLabel;
class QLumCheckBox;
class QLumComboBox;
class QLumLineEdit;
class QLumPushButton;

class LumCutPlanePanel : public LumPanel {
  Q_OBJECT
public:
  explicit LumCutPlanePanel(LumMeshViewerWidget *window);
  std::vector<Connection> connections() const override;
  // The edits show the current plane, the boxes the viewer's flags.
  void updateWidgetClip();

  // Whether the last reading of each coefficient edit (a, b, c, d) was a number, and what it read.
  bool planeCoefValid[4] = {false, false, false, false};
  double planeA = 0, planeB = 0, planeC = 0, planeD = 0;

public slots:
  void setDefaultPlanes(int index);
  void setParameters();
  void setUpdateClip();
  void UpdateClipWithoutModif();
  void resetWidgetClip();
  void setCapping(bool on);
  void setDisplayBox(int state);
  void setDisplayPlane(int state);
  void setDisplayText(int state);
  void setInversePlane(int state);
  void setCenterPickedPlane();
  void validdefPlane();
  void defPlaneP1FillPicked();
  void defPlaneP2FillPicked();
  void defPlaneP3FillPicked();
  void defPlaneGenerate();

private:
  // Reads the four coefficient edits into planeA..planeD and the viewer's equation; when one is refused
  // (typed_number.h), nothing changes and false is returned.
  bool readTypedPlane();
  // The four coefficient edits and the nine point edits (P1 x, y, z, P2 ..., P3 ...).
  std::array<QLumLineEdit *, 4> coefficientEdits() const;
  std::array<QLumLineEdit *, 9> pointEdits() const;
  // Writes a, b, c, d into the coefficient edits.
  void writeCoefficients(const double plane[4]);
  // Applies the edits' plane: the equation (moving the plane centre onto the box section when `recentre`),
  // the cut, the marker, a frame; then the linked windows get the plane or its centre.
  void applyEditedPlane(bool recentre);
  // One display box (0 box, 1 plane, 2 text) set to `state` here and in every linked window.
  void setDisplayFlag(int which, int state);
  // Fills point k (0..2) from the picked vertex.
  void fillPointFromPick(int k);

  QLumComboBox *xyzBox = nullptr;
  QLabel *aLabel = nullptr, *bLabel = nullptr, *cLabel = nullptr, *dLabel = nullptr;
  QLumLineEdit *aEdi = nullptr, *bEdi = nullptr, *cEdi = nullptr, *dEdi = nullptr;
  QLumCheckBox *cutBox = nullptr, *disbBox = nullptr, *distBox = nullptr, *dispBox = nullptr,
               *invBox = nullptr;
  QLumPushButton *centpBox = nullptr, *updBox = nullptr, *resBox = nullptr;
  QLabel *p1Label = nullptr, *p2Label = nullptr, *p3Label = nullptr;
  QLumLineEdit *defPlaneP1XEdi = nullptr, *defPlaneP1YEdi = nullptr, *defPlaneP1ZEdi = nullptr,
               *defPlaneP2XEdi = nullptr, *defPlaneP2YEdi = nullptr, *defPlaneP2ZEdi = nullptr,
               *defPlaneP3XEdi = nullptr, *defPlaneP3YEdi = nullptr, *defPlaneP3ZEdi = nullptr;
  QLumPushButton *defPlaneP1FillBox = nullptr, *defPlaneP2FillBox = nullptr, *defPlaneP3FillBox = nullptr,
                 *defPlaneGenerateBox = nullptr;
};
