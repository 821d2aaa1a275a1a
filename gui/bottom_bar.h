// LumBottom: the bottom bar of a main window.
//
// The bar is the viewer's way to its main window: its Qt parent is the window, and `mainWindow` hands that
// window to the viewer as the interface the viewer asks things of. Its field boxes and typed picks are
// added with the bar's own controls; until then the bar keeps its place and height.
#pragma once

#include "viewer/mesh_viewer.h"

#include <QWidget>

class LumBottom : public QWidget, public LumViewerBottom {
  Q_OBJECT
public:
  explicit LumBottom(QWidget *parent = nullptr);

  void connectWidgets() override {}
  void disconnectWidgets() override {}
  void setObject(LumObject *) override {}
  LumViewerHost *mainWindow() override;
};
