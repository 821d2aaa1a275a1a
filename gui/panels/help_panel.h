// The two help windows "[n] Shortcuts List" and "[n] Help Keywords State Manager": one rich-text label
// each, the window fixed to its size.
#pragma once

#include "gui/panels/panel.h"

#include <string>

class LumHelpPanel : public LumPanel {
  Q_OBJECT
public:
  LumHelpPanel(LumMeshViewerWidget *window, const std::string &text);
};
