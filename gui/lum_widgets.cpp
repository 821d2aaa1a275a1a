/*
 * Each constructor stores the given name as the object name. Each slot_ method re-emits its
 * argument with that name attached. Most destructors emit lum_destroyed with the name. Only the
 * line edit and the push button connect their own Qt signals to their slots.
 */
#include "gui/lum_widgets.h"

QString lumControlName(const QString &pattern, int index) {
  // QString::arg fills the lowest-numbered marker; a pattern with no "%1" comes back unchanged (Qt
  // prints a warning), and every window would then share that one name.
  return pattern.arg(index);
}

QLumCheckBox::QLumCheckBox(const QString &name, const QString &text, QWidget *parent)
    : QCheckBox(text, parent) {
  setObjectName(name);
}
QLumCheckBox::~QLumCheckBox() {
  // Emitted in the destructor body, where objectName() still answers; receivers get a pointer to
  // an object that is being destroyed.
  emit lum_destroyed(objectName(), this);
}
// The constructor connects nothing, so this runs only if the owner connects stateChanged here; the
// combo, spin boxes and slider work the same way.
void QLumCheckBox::slot_stateChanged(int state) {
  emit resent_stateChanged(objectName(), state);
}

QLumComboBox::QLumComboBox(const QString &name, QWidget *parent) : QComboBox(parent) {
  setObjectName(name);
}
void QLumComboBox::slot_activated(int index) {
  emit resent_activated(objectName(), index);
}

QLumLineEdit::QLumLineEdit(const QString &name, QWidget *parent) : QLineEdit(parent) {
  setObjectName(name);
  setFixedSize(75, 20);
  // These three connections make the line edit re-send by itself as soon as it is built.
  connect(this, &QLineEdit::returnPressed, this, &QLumLineEdit::slot_returnPressed);
  connect(this, &QLineEdit::editingFinished, this, &QLumLineEdit::slot_editingFinished);
  connect(this, &QLineEdit::textChanged, this, &QLumLineEdit::slot_textChanged);
}
void QLumLineEdit::slot_returnPressed() {
  emit resent_returnPressed(objectName(), text());
}
void QLumLineEdit::slot_editingFinished() {
  emit resent_editingFinished(objectName(), text());
}
// The current text, not the signal's argument: both agree except while a validator rewrites the text.
void QLumLineEdit::slot_textChanged(const QString &) {
  emit resent_textChanged(objectName(), text());
}

QLumPushButton::QLumPushButton(const QString &name, const QString &text, QWidget *parent)
    : QPushButton(text, parent) {
  setObjectName(name);
  connect(this, &QPushButton::clicked, this, &QLumPushButton::slot_clicked);
}
QLumPushButton::~QLumPushButton() {
  emit lum_destroyed(objectName(), this);
}
void QLumPushButton::slot_clicked() {
  emit resent_clicked(objectName());
}

QLumSpinBox::QLumSpinBox(const QString &name) {
  setObjectName(name);
}
QLumSpinBox::~QLumSpinBox() {
  emit lum_destroyed(objectName(), this);
}
void QLumSpinBox::slot_valueChanged(int value) {
  emit resent_valueChanged(objectName(), value);
}

QLumDoubleSpinBox::QLumDoubleSpinBox(const QString &name) {
  setObjectName(name);
}
QLumDoubleSpinBox::~QLumDoubleSpinBox() {
  // Unlike the check box, button and spin box, the double spin box and the slider send only the
  // name, with no object pointer.
  emit lum_destroyed(objectName());
}
void QLumDoubleSpinBox::slot_valueChanged(double value) {
  emit resent_valueChanged(objectName(), value);
}

QLumSlider::QLumSlider(const QString &name, QWidget *parent) : QSlider(parent) {
  setObjectName(name);
}
QLumSlider::~QLumSlider() {
  emit lum_destroyed(objectName());
}
void QLumSlider::slot_valueChanged(int value) {
  emit resent_valueChanged(objectName(), value);
}
