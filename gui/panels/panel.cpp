#include "gui/panels/panel.h"

#include "gui/lum_widgets.h"
#include "gui/mesh_viewer_widget.h"
#include "lummsh/core/core.h"

#include <QGroupBox>
#include <QLabel>
#include <QVBoxLayout>

LumPanel::LumPanel(LumMeshViewerWidget *window)
    : QWidget(window, Qt::Window), window(window), viewer(window->viewer), index(window->index) {}

LumPanel::Connection::Connection(QObject *control, const char *signal, const char *slot, QObject *receiver)
    : control(control), receiver(receiver), signalName(signal), slotName(slot) {}

bool LumPanel::Connection::connect(LumPanel *panel) const {
  if (operations) return operations->connect(*this);
  return static_cast<bool>(
      QObject::connect(control, signalName, receiver ? receiver : panel, slotName, Qt::UniqueConnection));
}

bool LumPanel::Connection::disconnect(LumPanel *panel) const {
  if (operations) return operations->disconnect(*this);
  return QObject::disconnect(control, signalName, receiver ? receiver : panel, slotName);
}

std::string LumPanel::Connection::describe(const LumPanel *panel) const {
  const QObject *to = receiver ? receiver : panel;
  QString text = control ? control->objectName() : QString("(no control)");
  text += ' ';
  if (operations) {
    const QMetaMethod method = operations->signal(*this);
    text += method.isValid() ? QString(method.methodSignature()) : QString("(not a signal)");
  } else {
    text += QString(signalName + 1) + " " + QString(slotName + 1);
  }
  text += QString(" -> ") + to->metaObject()->className();
  return text.toStdString();
}

void LumPanel::connectControls() {
  for (const Connection &row : connections())
    if (row.control) row.connect(this);
}

void LumPanel::disconnectControls() {
  for (const Connection &row : connections())
    if (row.control) row.disconnect(this);
}

LumPanel::ControlsBlocked::ControlsBlocked(const LumPanel &panel) {
  for (const Connection &row : panel.connections()) {
    if (!row.control) continue;
    bool seen = false;
    for (const auto &b : blocked) seen = seen || b.first == row.control;
    if (!seen) blocked.emplace_back(row.control, row.control->blockSignals(true));
  }
}

LumPanel::ControlsBlocked::~ControlsBlocked() {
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
  setFixedSize(sizeHint());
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
  const float f = static_cast<float>(value);
  for (int digits = 6; digits < 9; digits++) {
    const QString text = QString::number(static_cast<double>(f), 'g', digits);
    if (static_cast<float>(text.toDouble()) == f) return text;
  }
  return QString::number(static_cast<double>(f), 'g', 9);
}

QLumPushButton *LumPanel::namedButton(const char *pattern, const char *text, int width,
                                      QWidget *parent) const {
  QLumPushButton *b = new QLumPushButton(lumControlName(pattern, index), text, parent);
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
  e->setEnabled(false);
  return e;
}

QLabel *LumPanel::smallLabel(const char *text, const QFont &font) {
  QLabel *l = new QLabel(text);
  l->setFont(font);
  return l;
}
