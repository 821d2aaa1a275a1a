#include "viewer/typed_refusal.h"

#include "lummsh/core/core.h"
#include "viewer/text_append.h"

#include <cstdarg>
#include <string>
#include <utility>

namespace {

// Prints `line` on standard output and appends it to `pane` without its trailing blanks and line end.
void sayRefusal(LumViewerTerminal *pane, std::string line) {
  lum_Printf("%s", line.c_str());
  lumShowInPane(pane, std::move(line));
}

} // namespace

void lumShowInPane(LumViewerTerminal *pane, std::string text) {
  const size_t end = text.find_last_not_of(" \n");
  if (!pane || end == std::string::npos) return;
  text.erase(end + 1);
  pane->appendText(text.c_str());
}

void lumRefuseTyped(LumViewerTerminal *pane, const char *format, ...) {
  std::string line;
  va_list args;
  va_start(args, format);
  lumAppendv(line, format, args);
  va_end(args);
  if (pane && !pane->firstRefusal(line)) return;
  sayRefusal(pane, std::move(line));
}

void lumRefuseGesture(LumViewerTerminal *pane, const char *format, ...) {
  std::string line;
  va_list args;
  va_start(args, format);
  lumAppendv(line, format, args);
  va_end(args);
  sayRefusal(pane, std::move(line));
}
