// The Qt application of a benchmark program that draws, made and ended inside main (gui_bench_main.cpp).
//
// Qt objects must not outlive the application nor be destroyed from the exit handlers, where the window
// system connection is already gone: the benchmarks hand the windows, surfaces and contexts they keep from
// one run to the next to the session, which releases them, last kept first, before it ends the application.
#pragma once

#include <QGuiApplication>
#include <memory>
#include <vector>

namespace lumbench {

class GuiSession {
public:
  // The application, only when a display is set (the benchmarks then skip with a message).
  GuiSession(int &argc, char **argv);
  ~GuiSession();
  GuiSession(const GuiSession &) = delete;
  GuiSession &operator=(const GuiSession &) = delete;

  static GuiSession *current();
  QGuiApplication *application() const { return app_.get(); }
  // Keeps an object until the session ends; returns it.
  template <typename T> T *keep(std::unique_ptr<T> object) {
    T *raw = object.get();
    kept_.push_back(std::shared_ptr<void>(std::move(object)));
    return raw;
  }

private:
  std::unique_ptr<QGuiApplication> app_;
  std::vector<std::shared_ptr<void>> kept_;
};

// The session's application; null without a display or outside a session.
inline QGuiApplication *application() {
  GuiSession *session = GuiSession::current();
  return session ? session->application() : nullptr;
}

// Keeps an object in the current session (there is always one in a program built with gui_bench_main.cpp).
template <typename T> T *keep(std::unique_ptr<T> object) {
  return GuiSession::current()->keep(std::move(object));
}

} // namespace lumbench
