#include "viewer/text_append.h"

#include <cstdarg>
#include <cstdio>
#include <vector>

void lumAppendf(std::string &text, const char *format, ...) {
  va_list args, again;
  va_start(args, format);
  va_copy(again, args);
  const int length = vsnprintf(nullptr, 0, format, args);
  va_end(args);
  if (length > 0) {
    std::vector<char> buffer(static_cast<size_t>(length) + 1);
    vsnprintf(buffer.data(), buffer.size(), format, again);
    text.append(buffer.data(), static_cast<size_t>(length));
  }
  va_end(again);
}
