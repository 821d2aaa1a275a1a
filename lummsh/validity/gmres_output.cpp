// Output lines of the GMRES solver in its two layouts: free-form (messages) and fixed (banner, history).
#include "lummsh/core/core.h"
#include "lummsh/validity/gmres_internal.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace gmres {

void writeLine(int unit, const std::string &line) {
  if (unit == 0)
    lum_ErrPrintf("%s\n", line.c_str());
  else
    lum_Printf("%s\n", line.c_str());
}

FreeLine &FreeLine::text(const char *item) {
  if (afterInteger) line += ' ';
  line += item;
  afterInteger = false;
  return *this;
}

FreeLine &FreeLine::integer(int value) {
  char field[32];
  snprintf(field, sizeof field, " %11d", value);
  line += field;
  afterInteger = true;
  return *this;
}

void writeBlock(int unit, const char *header, std::initializer_list<std::string> lines) {
  writeLine(unit, "");
  writeLine(unit, freeText(header));
  for (const std::string &line : lines) writeLine(unit, line);
  writeLine(unit, "");
}

std::string fixedInt(int value, int width) {
  char field[32];
  int length = snprintf(field, sizeof field, "%*d", width, value);
  if (length > width) return std::string(static_cast<size_t>(width), '*');
  return field;
}

std::string fixedExp(double value) {
  if (std::isnan(value)) return "     NaN";
  if (std::isinf(value)) return value > 0 ? "Infinity" : "    -Inf";
  if (value == 0.0) return "0.00E+00";
  // Two significant digits d1 d2 and the exponent of d1.d2; the form 0.d1d2 takes one more.
  char digits[32];
  snprintf(digits, sizeof digits, "%.1E", std::fabs(value));
  int exponent = atoi(digits + 4) + 1;
  std::string out = value < 0 ? "-." : "0.";
  out += digits[0];
  out += digits[2];
  char tail[16];
  if (std::abs(exponent) <= 99)
    snprintf(tail, sizeof tail, "E%+03d", exponent);
  else
    snprintf(tail, sizeof tail, "%+04d", exponent);
  return out + tail;
}

} // namespace gmres
