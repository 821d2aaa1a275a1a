/*
 * Forwards printf-style appending to the core lum_Appendv, both for a va_list and for variadic
 * arguments.
 */
#include "viewer/text_append.h"

#include "lummsh/core/core.h"

void lumAppendv(std::string &text, const char *format, va_list args) {
  lum_Appendv(text, format, args);
}

void lumAppendf(std::string &text, const char *format, ...) {
  va_list args;
  va_start(args, format);
  lum_Appendv(text, format, args);
  va_end(args);
}
