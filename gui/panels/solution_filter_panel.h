// The solution filter panel "[n] Solution": elements filtered by the current field.
// Its controls are not built yet: the panel is only its titled window.
#pragma once

#include "gui/panels/panel.h"

class LumSolutionFilterPanel : public LumPanel {
  Q_OBJECT
public:
  using LumPanel::LumPanel;
};
