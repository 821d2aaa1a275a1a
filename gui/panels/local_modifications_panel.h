// The local mesh modifications panel "[n] Local Mesh Modifications ": edits around picked entities.
// Its controls are not built yet: the panel is only its titled window.
#pragma once

#include "gui/panels/panel.h"

class LumLocalModificationsPanel : public LumPanel {
  Q_OBJECT
public:
  using LumPanel::LumPanel;
};
