// Appending printf-style text to a growing string, for the viewer's reports and written files.
#pragma once

#include <cstdarg>
#include <string>

// Appends the formatted text to `text`; nothing is cut, the string grows as needed.
void lumAppendf(std::string &text, const char *format, ...) __attribute__((format(printf, 2, 3)));
// The same with the arguments of a variadic caller; `args` is used up.
void lumAppendv(std::string &text, const char *format, va_list args);
