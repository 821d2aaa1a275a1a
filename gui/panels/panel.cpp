#include "gui/panels/panel.h"

#include "gui/mesh_viewer_widget.h"

LumPanel::LumPanel(LumMeshViewerWidget *window)
    : QWidget(window, Qt::Window), window(window), viewer(window->viewer), index(window->index) {}

void LumPanel::connectControls() {
  for (const Connection &row : connections())
    if (row.control) connect(row.control, row.signal, row.receiver ? row.receiver : this, row.slot);
}

void LumPanel::disconnectControls() {
  for (const Connection &row : connections())
    if (row.control) disconnect(row.control, row.signal, row.receiver ? row.receiver : this, row.slot);
}
