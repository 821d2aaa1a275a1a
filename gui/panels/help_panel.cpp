/*
 * Builds a help window holding one text in a single label, with the window fixed to the label's
 * size.
 */
#include "gui/panels/help_panel.h"

#include "gui/mesh_viewer_widget.h"

#include <QLabel>
#include <QVBoxLayout>

LumHelpPanel::LumHelpPanel(LumMeshViewerWidget *window, const std::string &text) : LumPanel(window) {
  auto *label = new QLabel(QString::fromLocal8Bit(text.c_str()), this);
  auto *layout = new QVBoxLayout;
  layout->addWidget(label);
  setLayout(layout);
  // Runs after the layout is set, so the size hint covers the whole label.
  setFixedSize(sizeHint());
}
