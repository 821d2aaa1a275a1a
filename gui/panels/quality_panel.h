// The quality panel "[n] Quality": the quality of the straight tetrahedra, its extrema and mean, its colour
// display and a range filter that counts, lists and shows the tetrahedra whose quality lies in a typed
// range. Only the extrema button and its label are placed in the panel; the other controls exist with their
// names and connections, out of sight, and their slots work.
#pragma once

#include "gui/panels/panel.h"

class QLabel;
class QLumCheckBox;
class QLumLineEdit;
class QLumPushButton;

class LumQualityPanel : public LumPanel {
  Q_OBJECT
public:
  explicit LumQualityPanel(LumMeshViewerWidget *window);
  std::vector<Connection> connections() const override;
  void opening() override;
  // The display box follows the viewer's element-value display.
  void updateDisplayBox();
  // Counts, lists and, when `show`, shows the tetrahedra whose quality lies in the typed range.
  void filterQal(bool show);

public slots:
  void launchQualityMinMax();
  void launchQuality();
  void setdisplayQal1(int state);
  void filterQalSlot() { filterQal(false); }
  void showElementsQalSlot() { filterQal(true); }

private:
  // The extrema into the label, the console and the range edits, which it enables.
  void reportExtrema();
  void enableRange();

  QLabel *extremaLabel = nullptr, *filterLabel = nullptr;
  QLumPushButton *qal1Box = nullptr, *qal1MinMaxBox = nullptr, *qal1FilBox = nullptr, *qal1ShowBox = nullptr;
  QLumCheckBox *displayqal1Box = nullptr;
  QLumLineEdit *qal1Min = nullptr, *qal1Max = nullptr, *qal1n = nullptr;
};
