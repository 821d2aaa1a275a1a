/*
 * Sends every event delivery through deliver, which returns the delivery's result, or prints any
 * exception with lum_ErrPrintf and returns false.
 */
#include "gui/lum_application.h"

#include "lummsh/core/core.h"

#include <exception>

bool LumApplication::notify(QObject *receiver, QEvent *event) {
  return deliver([&] { return QApplication::notify(receiver, event); });
}

bool LumApplication::deliver(const std::function<bool()> &send) {
  try {
    return send();
  } catch (const std::exception &e) {
    lum_ErrPrintf("  ## ERROR: %s\n", e.what());
  } catch (...) {
    lum_ErrPrintf("  ## ERROR: unexpected exception\n");
  }
  return false;
}
