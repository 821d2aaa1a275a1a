#include "app/ending_signals.h"

#include "lummsh/core/core.h"

#include <cerrno>
#include <csignal>

namespace {

extern "C" void onEndingSignal(int signal) {
  const int saved = errno;
  // During a commit the clean-up is deferred: the commit raises the signal again once its renames are done.
  if (!lum_CleanUpOnSignal(signal)) {
    errno = saved;
    return;
  }
  struct sigaction action {};
  action.sa_handler = SIG_DFL;
  sigemptyset(&action.sa_mask);
  sigaction(signal, &action, nullptr);
  // Blocked while this handler runs: delivered, with its default action, as the handler returns.
  raise(signal);
}

} // namespace

void lumRemovePendingFilesOnSignals() {
  struct sigaction action {};
  action.sa_handler = onEndingSignal;
  action.sa_flags = SA_RESTART;
  lum_EndingSignals(&action.sa_mask);
  for (int signal = 1; signal < NSIG; signal++) {
    if (sigismember(&action.sa_mask, signal) != 1) continue;
    struct sigaction previous {};
    if (sigaction(signal, nullptr, &previous) == 0 && previous.sa_handler != SIG_DFL) continue;
    sigaction(signal, &action, nullptr);
  }
}
