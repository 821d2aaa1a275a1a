// The quality panel "[n] Quality": elements filtered by their quality.
// Its controls are not built yet: the panel is only its titled window.
#pragma once

#include "gui/panels/panel.h"

class LumQualityPanel : public LumPanel {
  Q_OBJECT
public:
  using LumPanel::LumPanel;
};
