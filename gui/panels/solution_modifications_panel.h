// The solution modifications panel "[n] Solution Modifications": edits of the solution fields.
// Its controls are not built yet: the panel is only its titled window.
#pragma once

#include "gui/panels/panel.h"

class LumSolutionModificationsPanel : public LumPanel {
  Q_OBJECT
public:
  using LumPanel::LumPanel;
};
