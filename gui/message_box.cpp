#include "gui/message_box.h"

LumMessage::LumMessage(const QString &text, QMessageBox::Icon icon, Qt::TextFormat format) {
  setTextFormat(format);
  setIcon(icon);
  run(text);
}

LumMessage::LumMessage(const QString &text, const QPixmap &icon, Qt::TextFormat format) {
  setTextFormat(format);
  setIconPixmap(icon);
  run(text);
}

void LumMessage::run(const QString &text) {
  setText(text);
  addButton(tr("Continue"), QMessageBox::AcceptRole);
  setFocus(Qt::OtherFocusReason);
  exec();
}
