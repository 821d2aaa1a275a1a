// The mesh modifications panel "[n] Mesh Modifications": edits of the whole mesh.
// Its controls are not built yet: the panel is only its titled window.
#pragma once

#include "gui/panels/panel.h"

class LumMeshModificationsPanel : public LumPanel {
  Q_OBJECT
public:
  using LumPanel::LumPanel;
};
