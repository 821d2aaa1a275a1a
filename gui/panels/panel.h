// LumPanel: the base of every panel window of a main window.
//
// A panel is a window of its own (Qt::Window) whose Qt parent is its main window, so Qt deletes it with the
// main window. It holds its controls, the slots they reach and the rows that connect them; the main window
// builds every panel from its panel table, then connects each panel's rows once.
#pragma once

#include <QWidget>
#include <utility>
#include <vector>

class LumMeshViewer;
class QFont;
class QGroupBox;
class QLabel;
class QLumLineEdit;
class QLumPushButton;
class LumMeshViewerWidget;

class LumPanel : public QWidget {
  Q_OBJECT
public:
  explicit LumPanel(LumMeshViewerWidget *window);

  // One connection of a control's signal to a slot, by signature strings; the receiver is the panel unless
  // the row names another object.
  struct Connection {
    QObject *control;
    const char *signal;
    const char *slot;
    QObject *receiver = nullptr;
  };
  // The panel's connection rows; a control that was not built is skipped. Each row is connected at most once.
  virtual std::vector<Connection> connections() const { return {}; }
  void connectControls();
  void disconnectControls();
  // While it lives, the controls of the panel's rows send no signal: a refresh writes the viewer's state into
  // them without running their slots (nor asking for frames).
  class ControlsBlocked {
  public:
    explicit ControlsBlocked(const LumPanel &panel);
    ~ControlsBlocked();
    ControlsBlocked(const ControlsBlocked &) = delete;
    ControlsBlocked &operator=(const ControlsBlocked &) = delete;

  private:
    std::vector<std::pair<QObject *, bool>> blocked; // each control once, with its previous state
  };
  // What the panel does when its opener runs: before it is shown, and after.
  virtual void opening() {}
  virtual void opened() {}
  // The text of a cut-plane coefficient: the shortest (six significant digits at least) that reads back as
  // the same single-precision value, the precision the plane is kept in, so that reading the edit back never
  // moves the plane.
  static QString planeCoefficientText(double value);

protected:
  // The panel's outer box (margins 5, spacing 1, top-aligned, fixed size) around its one group; the panel is
  // fixed to its size hint.
  void placePanelGroup(QGroupBox *group);
  // A check box's state into `flag`: Checked on, Unchecked off, anything else leaves it and prints the
  // warning of `menu` ("State Menu", ...).
  static void readCheckState(int state, bool &flag, const char *menu);
  // Controls named after `pattern` and the window number ("qal1Box:%1"), children of `parent`: a push button
  // fixed to width x 40 and an edit fixed to width x height, when width > 0.
  QLumPushButton *namedButton(const char *pattern, const char *text, int width = 0,
                              QWidget *parent = nullptr) const;
  QLumLineEdit *namedEdit(const char *pattern, int width = 0, int height = 20,
                          QWidget *parent = nullptr) const;
  // A bound of the filter panels: width x 20, holding `text`, disabled until the extrema are known.
  QLumLineEdit *rangeEdit(const char *pattern, const char *text, int width, QWidget *parent = nullptr) const;
  // A label in the panels' 12-pixel font.
  static QLabel *smallLabel(const char *text, const QFont &font);

  LumMeshViewerWidget *window;
  LumMeshViewer *viewer;
  int index; // the window number, in titles and control names
};
