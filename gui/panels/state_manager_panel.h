// The state manager panel "[n] Options State Manager": the display options of the window gathered in one
// place.
// Its controls are not built yet: the panel is only its titled window.
#pragma once

#include "gui/panels/panel.h"

class LumStateManagerPanel : public LumPanel {
  Q_OBJECT
public:
  using LumPanel::LumPanel;
};
