// The Jacobian panel "[n] Jacobian": elements filtered by their Jacobian.
// Its controls are not built yet: the panel is only its titled window.
#pragma once

#include "gui/panels/panel.h"

class LumJacobianPanel : public LumPanel {
  Q_OBJECT
public:
  using LumPanel::LumPanel;
};
