// The message box of the program: `LumMessage::post` shows the message with one "Continue" button in a box
// of its own and returns at once (the box is not modal and no event loop waits for it); the box deletes
// itself when the user closes it.
#pragma once

#include <QMessageBox>
#include <QPixmap>
#include <QString>

class LumMessage : public QMessageBox {
  Q_OBJECT
public:
  static LumMessage *post(const QString &text, QMessageBox::Icon icon, Qt::TextFormat format);
  static LumMessage *post(const QString &text, const QPixmap &icon, Qt::TextFormat format);

private:
  LumMessage(const QString &text, Qt::TextFormat format);
  LumMessage *showBox();
};
