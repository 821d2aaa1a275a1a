// The main of the benchmark programs that draw: the Qt application lives and ends inside main, with every Qt
// object the benchmarks kept, so that the program exits with the benchmarks' status.
#include "gui_bench_session.h"

#include <benchmark/benchmark.h>
#include <clocale>
#include <cstdlib>

namespace lumbench {

namespace {
GuiSession *running = nullptr;
}

GuiSession::GuiSession(int &argc, char **argv) {
  if (std::getenv("DISPLAY")) {
    app_ = std::make_unique<QGuiApplication>(argc, argv);
    std::setlocale(LC_NUMERIC, "C"); // Qt resets it on Unix
  }
  running = this;
}

GuiSession::~GuiSession() {
  while (!kept_.empty()) kept_.pop_back();
  app_.reset();
  running = nullptr;
}

GuiSession *GuiSession::current() {
  return running;
}

} // namespace lumbench

int main(int argc, char **argv) {
  lumbench::GuiSession session(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
