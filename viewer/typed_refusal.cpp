#include "viewer/typed_refusal.h"

#include "lummsh/core/core.h"

#include <cstdarg>
#include <cstdio>
#include <string>

void lumRefuseTyped(LumViewerTerminal *pane, const char *format, ...) {
  va_list args;
  va_start(args, format);
  va_list copy;
  va_copy(copy, args);
  const int length = std::vsnprintf(nullptr, 0, format, copy);
  va_end(copy);
  std::string line(length > 0 ? static_cast<size_t>(length) : 0, '\0');
  if (length > 0) std::vsnprintf(&line[0], line.size() + 1, format, args);
  va_end(args);
  lum_Printf("%s", line.c_str());
  if (!pane) return;
  const size_t end = line.find_last_not_of(" \n");
  line.erase(end == std::string::npos ? 0 : end + 1);
  pane->appendText(line.c_str());
}
