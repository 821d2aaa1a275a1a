// The message box of the program: constructing a `LumMessage` shows the message with one "Continue" button
// and returns when the user has closed it. Callers construct one on their own stack.
#pragma once

#include <QMessageBox>
#include <QPixmap>
#include <QString>

class LumMessage : public QMessageBox {
  Q_OBJECT
public:
  LumMessage(const QString &text, QMessageBox::Icon icon, Qt::TextFormat format);
  LumMessage(const QString &text, const QPixmap &icon, Qt::TextFormat format);

private:
  // The steps after the icon: text, the one button, focus, then the modal run.
  void run(const QString &text);
};
