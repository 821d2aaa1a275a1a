/*
 * Implements the panel base. The constructor takes the main window's viewer and window number.
 * Each connection row calls through the operations table chosen for its member-pointer types.
 * connectControls and disconnectControls go through the rows from connections() and skip those
 * whose control is null. ControlsBlocked silences each distinct control and later restores it, and
 * the helpers below build named controls and read the cut-plane edits back against the viewer's
 * plane.
 */
#include "gui/panels/panel.h"

#include "gui/lum_widgets.h"
#include "gui/mesh_viewer_widget.h"
#include "gui/typed_number.h"
#include "lummsh/core/core.h"

#include <QGroupBox>
#include <QLabel>
#include <QVBoxLayout>
#include <algorithm>

// Qt::Window gives the panel its own top-level frame while the main window stays its Qt parent;
// `window` must be non-null because its viewer and index are read here.
LumPanel::LumPanel(LumMeshViewerWidget *window)
    : QWidget(window, Qt::Window), window(window), viewer(window->viewer), index(window->index) {}

bool LumPanel::Connection::connect() const {
  return operations->connect(*this);
}

bool LumPanel::Connection::disconnect() const {
  return operations->disconnect(*this);
}

std::string LumPanel::Connection::describe() const {
  const QMetaMethod method = operations->signal(*this);
  QString text = control ? control->objectName() : QString("(skipped)");
  text += ' ';
  // QMetaMethod::fromSignal gives an invalid method for a member function that is not a signal,
  // and such a row is named that way rather than failing.
  text += method.isValid() ? QString(method.methodSignature()) : QString("(not a signal)");
  if (receiver) text += QString(" -> ") + receiver->metaObject()->className();
  return text.toStdString();
}

void LumPanel::connectControls() {
  for (const Connection &row : connections())
    if (row.control) row.connect();
}

void LumPanel::disconnectControls() {
  for (const Connection &row : connections())
    if (row.control) row.disconnect();
}

LumPanel::ControlsBlocked::ControlsBlocked(const LumPanel &panel) {
  for (const Connection &row : panel.connections()) {
    if (!row.control) continue;
    bool seen = false;
    // A control can appear in several rows, so it is recorded only once. A second
    // blockSignals(true) would return true, and the destructor would then leave the control
    // blocked.
    for (const auto &b : blocked) seen = seen || b.first == row.control;
    if (!seen) blocked.emplace_back(row.control, row.control->blockSignals(true));
  }
}

LumPanel::ControlsBlocked::~ControlsBlocked() {
  // Restores in reverse order, giving each control the blocking state it had before this object
  // existed.
  for (auto it = blocked.rbegin(); it != blocked.rend(); ++it) it->first->blockSignals(it->second);
}

void LumPanel::placePanelGroup(QGroupBox *group) {
  QVBoxLayout *outer = new QVBoxLayout;
  outer->setContentsMargins(5, 5, 5, 5);
  outer->setAlignment(Qt::AlignTop);
  outer->setSpacing(1);
  outer->setSizeConstraint(QLayout::SetFixedSize);
  outer->addWidget(group, 0, Qt::AlignTop);
  setLayout(outer);
  // Runs after setLayout so that the size hint includes the group and its margins.
  setFixedSize(sizeHint());
}

// The event loop does not run during the computation: the cursor request goes to the window system at once.
LumPanel::BusyCursor::BusyCursor(LumPanel &p) : panel(p), scene(p.viewer) {
  panel.setCursor(Qt::WaitCursor);
}

LumPanel::BusyCursor::~BusyCursor() {
  panel.unsetCursor();
}

void LumPanel::readCheckState(int state, bool &flag, const char *menu) {
  if (state == Qt::Checked)
    flag = true;
  else if (state == Qt::Unchecked)
    flag = false;
  else
    lum_Printf("%%Warning: %s: unknown check box status: %d \n", menu, state);
}

QString LumPanel::planeCoefficientText(double value) {
  // Narrowing to float first makes the text show the single-precision value the plane keeps.
  return lumExactNumber(static_cast<float>(value));
}

bool LumPanel::readPlaneEdits(const std::array<QLumLineEdit *, 4> &edits, double plane[4], bool valid[4]) {
  bool read[4];
  const bool planeRead = lumReadTypedPlane(
      viewer->terminal, {edits[0]->text(), edits[1]->text(), edits[2]->text(), edits[3]->text()},
      viewer->boundingBox, plane, read);
  // The verdicts are copied even when the plane is accepted.
  if (valid) std::copy(read, read + 4, valid);
  if (planeRead) return true;
  // If every coefficient read on its own, the plane was refused as a whole and all four edits are
  // reset. Otherwise only the unread ones are reset. For example, with edits "1", "x", "0", "2",
  // only the second edit is reset.
  const bool whole = std::all_of(read, read + 4, [](bool r) { return r; });
  double inForce[4];
  viewer->getCutPlaneEquation(inForce);
  for (int i = 0; i < 4; i++)
    if (whole || !read[i]) edits[i]->setText(planeCoefficientText(inForce[i]));
  return false;
}

QLumPushButton *LumPanel::namedButton(const char *pattern, const char *text, int width,
                                      QWidget *parent) const {
  QLumPushButton *b = new QLumPushButton(lumControlName(pattern, index), text, parent);
  // The button height is fixed at 40, and a width of 0 leaves the button's size free.
  if (width > 0) b->setFixedSize(width, 40);
  return b;
}

QLumLineEdit *LumPanel::namedEdit(const char *pattern, int width, int height, QWidget *parent) const {
  QLumLineEdit *e = new QLumLineEdit(lumControlName(pattern, index), parent);
  if (width > 0) e->setFixedSize(width, height);
  return e;
}

QLumLineEdit *LumPanel::rangeEdit(const char *pattern, const char *text, int width, QWidget *parent) const {
  QLumLineEdit *e = namedEdit(pattern, width, 20, parent);
  e->setText(text);
  // The bound stays disabled until a caller enables it.
  e->setEnabled(false);
  return e;
}

QLabel *LumPanel::smallLabel(const char *text, const QFont &font) {
  QLabel *l = new QLabel(text);
  l->setFont(font);
  return l;
}
