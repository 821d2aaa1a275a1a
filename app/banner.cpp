/*
 * Prints the start-up banner with the build date and time.
 */
#include "app/banner.h"

#include "lummsh/core/core.h"

#include <string>

namespace {
std::string boxLine(const char *left, char c, int count, const char *right) {
  return std::string(left) + std::string(count, c) + right;
}
} // namespace

void lumPrintBanner() {
  lum_Printf(" \n");
  lum_Printf("%s", boxLine(" ", '-', 67, " \n").c_str());
  lum_Printf("%s", boxLine("|", ' ', 67, "|\n").c_str());
  // 27 characters, an 11-character __DATE__, " at ", an 8-character __TIME__, 18 spaces and the
  // closing bar make 69 columns, as wide as every boxLine row (1 + 67 + 1).
  lum_Printf("|         Version compiled %s at %s                  |\n", __DATE__, __TIME__);
  lum_Printf("%s", boxLine("|", ' ', 67, "|\n").c_str());
  lum_Printf("%s", boxLine(" ", '-', 67, "\n").c_str());
  lum_Printf(" \n");
}
