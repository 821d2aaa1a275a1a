// The application object of the window: no exception leaves a slot or an event handler. One that escapes is
// printed on the error stream and the event is dropped; the windows go on.
#pragma once

#include <QApplication>
#include <functional>

class LumApplication : public QApplication {
public:
  LumApplication(int &argc, char **argv) : QApplication(argc, argv) {}
  bool notify(QObject *receiver, QEvent *event) override;

  // Runs one delivery: its result, or false after printing what it threw.
  static bool deliver(const std::function<bool()> &send);
};
