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

LumPaneWait::LumPaneWait(LumViewerTerminal *pane) : pane_(pane) {
  wait_.onWaitBegins([this](const std::string &line) {
    said_.push_back(line);
    const size_t end = line.find_last_not_of(" \n");
    if (pane_ && end != std::string::npos) pane_->waitBegins(line.substr(0, end + 1).c_str());
  });
}

LumPaneWait::~LumPaneWait() {
  if (pane_ && !said_.empty()) pane_->waitEnded();
}

std::string LumPaneWait::unsaid(std::string report) const {
  for (const std::string &line : said_) {
    const size_t at = report.find(line);
    if (at != std::string::npos) report.erase(at, line.size());
  }
  return report;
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
