/*
 * Signal handlers that end the process from inside the handler. signalLine gives a detail line for
 * the known signals and null for others. end writes a general line and any detail to standard
 * error, writes a farewell to standard output, then exits with code 1.
 */
#include "lummsh/io/read_signal_handlers.h"

#include <csignal>
#include <cstring>
#include <unistd.h>

namespace {

// Only async-signal-safe calls: write and _exit.
void say(int fd, const char *text) {
  // The result of write is discarded and a partial write is not retried.
  ssize_t ignored = write(fd, text, strlen(text));
  (void)ignored;
}

const char *signalLine(int signal) {
  switch (signal) {
  case SIGILL:
    return "  ## Illegal instruction\n";
  case SIGFPE:
    return "  ## Invalid operation, maybe some arithmetic error that occurred like division by zero, "
           "floating "
           "point error\n";
  case SIGBUS:
    return "  ## Bus error, memory referenced does not exist i.e de-referencing a memory location out of "
           "memory "
           "space\n";
  case SIGSEGV:
    return "  ## Segmentation violation\n";
  case SIGQUIT:
    return "  ## SIGQUIT\n";
  default:
    return nullptr;
  }
}

[[noreturn]] void end(int signal, bool solution) {
  const char *line = signalLine(signal);
  say(STDERR_FILENO, solution && !line ? "\n  ## ERROR WHILE READING SOLUTION DATA. PLEASE CHECK YOUR DATA\n"
                                       : "\n  ## ERROR WHILE READING MESH DATA. PLEASE CHECK YOUR DATA\n");
  if (line) say(STDERR_FILENO, line);
  say(STDOUT_FILENO, "  Thank you for using Lumoq 4\n");
  // _exit rather than exit, so that no atexit handlers or stdio flushes run inside a signal
  // handler.
  _exit(1);
}

} // namespace

void lum_MeshReadSignalHandler(int signal) {
  end(signal, false);
}
void lum_SolutionReadSignalHandler(int signal) {
  end(signal, true);
}
