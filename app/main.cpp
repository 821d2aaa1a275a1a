// lumoq4: the entry point. The mode is chosen from the arguments before any GUI application object exists,
// so that the help texts and the command-line tools run with no display; only the window and batch
// rendering modes create the application (and a build without the GUI refuses them).
#include "app/dispatch.h"
#include "lummsh/core/core.h"
#ifdef LUM_WITH_GUI
#include "app/window_startup.h"
#endif

#include <clocale>
#include <csignal>

int main(int argc, char **argv) {
  std::setlocale(LC_ALL, "C");
  // Every write is checked: past a file-size limit a write fails and is reported, instead of the signal
  // ending the process with a file cut short.
  std::signal(SIGXFSZ, SIG_IGN);
  LumStartRequest request = lumDispatch(argc, argv);
  if (request.kind == LumStartKind::Exit) return request.exitCode;
#ifdef LUM_WITH_GUI
  return lumRunWindowStart(request, argc, argv);
#else
  lum_Printf("  ERROR: this build of Lumoq 4 has no window: only the command-line tools and the help run\n");
  return 1;
#endif
}
