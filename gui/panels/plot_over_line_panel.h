// The plot-over-line panel "[n] Plot Over Line": the vertex fields sampled along a segment P1 P2 typed in
// six edits or filled from the picked vertex, written to "plotline.dat" and "edges.mesh".
#pragma once

#include "gui/panels/panel.h"

#include <array>

class QLabel;
class QLumLineEdit;
class QLumPushButton;

class LumPlotOverLinePanel : public LumPanel {
  Q_OBJECT
public:
  explicit LumPlotOverLinePanel(LumMeshViewerWidget *window);
  std::vector<Connection> connections() const override;

public slots:
  void validplotLine();
  void plotLineP1FillPicked() { fillPointFromPick(0); }
  void plotLineP2FillPicked() { fillPointFromPick(1); }
  void plotLineExtract();

private:
  // Point k (0: P1, 1: P2) from the last pick when it is a vertex of the mesh.
  void fillPointFromPick(int k);
  // P1 X, Y, Z, then P2 X, Y, Z.
  std::array<QLumLineEdit *, 6> edits() const;

  QLabel *plotLineP1Label = nullptr, *plotLineP2Label = nullptr;
  QLumLineEdit *plotLineP1XEdi = nullptr, *plotLineP1YEdi = nullptr, *plotLineP1ZEdi = nullptr,
               *plotLineP2XEdi = nullptr, *plotLineP2YEdi = nullptr, *plotLineP2ZEdi = nullptr;
  QLumPushButton *plotLineP1FillBox = nullptr, *plotLineP2FillBox = nullptr, *plotLineExtractBox = nullptr;
};
