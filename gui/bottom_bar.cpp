#include "gui/bottom_bar.h"

LumBottom::LumBottom(QWidget *parent) : QWidget(parent) {
  setFixedHeight(20);
}

LumViewerHost *LumBottom::mainWindow() {
  return dynamic_cast<LumViewerHost *>(parentWidget());
}
