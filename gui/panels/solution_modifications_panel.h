// The solution modifications panel "[n] Solution Modifications": a second pair of field-selection combos,
// curSol and ithSol, that act as those of the solution panel (its slots serve them).
#pragma once

#include "gui/panels/panel.h"

class QLumComboBox;

class LumSolutionModificationsPanel : public LumPanel {
  Q_OBJECT
public:
  explicit LumSolutionModificationsPanel(LumMeshViewerWidget *window);
  std::vector<Connection> connections() const override;
  // Refills both combos and renders; the frame selects the current items.
  void opening() override;
  // Both combos are enabled while the viewer shows a solution.
  void enableModifSolWidgets();
  // The kind item `kind` ("SOLVER" or "SOLELT") and field `field` become current (signals blocked).
  void selectField(const char *kind, int field);

  QLumComboBox *ithSolModifSolBox = nullptr, *curSolModifSolBox = nullptr;
};
