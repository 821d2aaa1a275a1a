// The Jacobian panel "[n] Jacobian": the exact or minimal Jacobian of the curved elements, its colour
// display, and a range filter that counts, lists and shows the elements whose Jacobian lies in a typed
// range.
#pragma once

#include "gui/panels/panel.h"

class QLabel;
class QLumCheckBox;
class QLumLineEdit;
class QLumPushButton;

class LumJacobianPanel : public LumPanel {
  Q_OBJECT
public:
  explicit LumJacobianPanel(LumMeshViewerWidget *window);
  std::vector<Connection> connections() const override;
  void opening() override;
  // The panel follows the viewer: the display box shows the Jacobian display (and a note when a field shown
  // hides it); when the current Jacobian changed (computed here or by the keys J and j, or dropped), the
  // status line says which one is computed with its extrema, and the range edits take them.
  void updateDisplayBox();
  // Counts, lists and, when `show`, shows the elements whose Jacobian lies in the typed range. A range
  // refused (a bound that is no number, a minimum above the maximum) is said and nothing else happens.
  void filterJac(bool show);

public slots:
  void launchJacMinMax();
  void launchJacobianFull();
  void setdisplayJac(int state);
  void filterJacSlot() { filterJac(false); }
  void showElementsJacSlot() { filterJac(true); }

private:
  // Computes the Jacobian of `kind` (1 exact, 2 minimal) unless it is the current one; then displays it.
  void launchJacobian(int kind);
  void enableRange();
  // The current Jacobian: 0 none, 1 exact, 2 minimal.
  int currentJacobian() const;
  // The status line and the range edits for the current Jacobian, when it is not the one they speak of.
  void followJacobian();

  QLumPushButton *jacMinMaxBox = nullptr, *jacFullBox = nullptr, *jacFilBox = nullptr, *jacShowBox = nullptr;
  QLumCheckBox *displayJacBox = nullptr;
  QLumLineEdit *jac1Min = nullptr, *jac1Max = nullptr, *jacn = nullptr;
  QLabel *resultLabel = nullptr;
  // Shown while the Jacobian display is on under a field shown, which takes precedence.
  QLabel *fieldNote = nullptr;
  // The Jacobian the status line and the range edits speak of: the viewer's state (-1, 2, 3) and kind.
  int followedState = -1, followedJacobian = 0;
};
