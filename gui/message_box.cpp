/*
 * Builds the program's message boxes: each `post` creates a box on the heap, sets its icon, shows
 * it raised and focused, and returns without waiting for the user.
 */
#include "gui/message_box.h"

LumMessage::LumMessage(const QString &text, Qt::TextFormat format) {
  // Nothing else deletes the box that `post` returns, so it frees itself when closed.
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowModality(Qt::NonModal);
  setTextFormat(format);
  setText(text);
  addButton(tr("Continue"), QMessageBox::AcceptRole);
}

LumMessage *LumMessage::post(const QString &text, QMessageBox::Icon icon, Qt::TextFormat format) {
  LumMessage *box = new LumMessage(text, format);
  box->setIcon(icon);
  return box->showBox();
}

LumMessage *LumMessage::post(const QString &text, const QPixmap &icon, Qt::TextFormat format) {
  LumMessage *box = new LumMessage(text, format);
  box->setIconPixmap(icon);
  return box->showBox();
}

LumMessage *LumMessage::showBox() {
  show();
  raise();
  setFocus(Qt::OtherFocusReason);
  return this;
}
