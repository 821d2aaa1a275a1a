// The plot-over-line panel "[n] Plot Over Line": the current field sampled along a segment.
// Its controls are not built yet: the panel is only its titled window.
#pragma once

#include "gui/panels/panel.h"

class LumPlotOverLinePanel : public LumPanel {
  Q_OBJECT
public:
  using LumPanel::LumPanel;
};
