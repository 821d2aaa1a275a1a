// The terminal pane of a main window and the stand-alone window that can hold one.
//
// `LumTerm` is a read-only text area between the scene and the bottom bar. Others write into it with
// `setPlainText` (the welcome line) and `append` (file notices, picking reports). Its height comes from the
// persisted setting "Terminal height" (default 100), which the pane reads and never writes. While it shows
// its last line it keeps showing it: a resize that wraps the lines anew, or new lines, leave the last line
// in view; once the user scrolls back, the pane stays where he put it.
#pragma once

#include "viewer/mesh_viewer.h"

#include <QString>
#include <QTextEdit>
#include <QVBoxLayout>
#include <QWidget>

class QAction;
class QScrollBar;

class LumTerm : public QTextEdit, public LumViewerTerminal {
  Q_OBJECT
public:
  explicit LumTerm(QWidget *parent = nullptr);
  // The viewer's lines: appended in a fixed-pitch font of pixel size 13.
  void appendText(const char *text) override;
  // Appends `text` and shows it before the window blocks, and the busy cursor over the application until
  // waitEnded(). The pane is painted at once and the cursor set without the event loop: a timer or a queued
  // call run now (a step of the solutions player) would change what the window shows while its write waits.
  void waitBegins(const char *text) override;
  void waitEnded() override;
  // true: the user may enlarge the pane up to the screen height; false: the height is fixed again.
  void setFree(bool free);

  QScrollBar *scrollBar = nullptr;
  QAction *freeAction = nullptr; // its text names the mode the action would switch to
  int termHeight = 0;

private:
  bool followsEnd = true; // the last line is in view
  bool busy = false;      // the busy cursor is set

public slots:
  void setTermPosition() {}
};

// A top-level window holding one widget, normally a terminal; sized from the setting "size".
class LumTermTool : public QWidget {
  Q_OBJECT
public:
  LumTermTool(const QString &title, QWidget *parent = nullptr);
  ~LumTermTool() override;
  // Takes ownership of `w` and puts it at the top of the layout.
  void setWidget(QWidget *w);

  QWidget *widget = nullptr;
  QVBoxLayout *layout = nullptr;
};
