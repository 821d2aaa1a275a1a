#include "viewer/text_append.h"

#include <cstdio>
#include <vector>

void lumAppendv(std::string &text, const char *format, va_list args) {
  va_list again;
  va_copy(again, args);
  const int length = vsnprintf(nullptr, 0, format, again);
  va_end(again);
  if (length > 0) {
    std::vector<char> buffer(static_cast<size_t>(length) + 1);
    vsnprintf(buffer.data(), buffer.size(), format, args);
    text.append(buffer.data(), static_cast<size_t>(length));
  }
}

void lumAppendf(std::string &text, const char *format, ...) {
  va_list args;
  va_start(args, format);
  lumAppendv(text, format, args);
  va_end(args);
}
