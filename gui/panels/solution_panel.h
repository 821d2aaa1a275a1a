// The solution panel "[n] Solution Visualization": how the current field is shown.
// Its controls are not built yet: the panel is only its titled window.
#pragma once

#include "gui/panels/panel.h"

class LumSolutionPanel : public LumPanel {
  Q_OBJECT
public:
  using LumPanel::LumPanel;
};
