// Token reading: characters are taken one at a time into a string that stops growing at the token limit.
#include "viewer/token_reader.h"

#include "lummsh/core/core.h"

#include <cctype>
#include <cerrno>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdarg>
#include <cstdlib>

// Skips leading whitespace, then takes one whitespace-delimited token; characters past
// LUM_MAX_TOKEN are counted but not stored, so an over-long token is consumed whole, refused once
// here, and reported as TooLong. None means end of file came before any non-space character.
LumTokenStatus LumTokenReader::next(std::string &token) {
  token.clear();
  int c = EOF;
  do c = getc(file_);
  while (c != EOF && isspace(c));
  size_t length = 0;
  while (c != EOF && !isspace(c)) {
    if (length++ < LUM_MAX_TOKEN) token.push_back(static_cast<char>(c));
    c = getc(file_);
  }
  // Records whether the token stopped on end of file rather than on whitespace; nextKeyword relies
  // on it.
  atEnd_ = (c == EOF);
  if (length == 0) return LumTokenStatus::None;
  if (length > LUM_MAX_TOKEN) {
    refuse(LumValueUse::Setting, "## ERROR: Lumoq: token of %zu characters refused (at most %zu): %.32s...\n",
           length, LUM_MAX_TOKEN, token.c_str());
    return LumTokenStatus::TooLong;
  }
  return LumTokenStatus::Read;
}

bool LumTokenReader::nextKeyword(std::string &keyword) {
  for (;;) {
    if (feof(file_) || ferror(file_)) return false;
    const LumTokenStatus status = next(keyword);
    if (status == LumTokenStatus::None) return false;
    // A Read status means at least one character was stored, so keyword[0] exists; the test is
    // made before lower-casing.
    const bool comment = status == LumTokenStatus::Read && keyword[0] == '#';
    lum_LowerCase(keyword);
    // A keyword that runs into end of file gives false, so the reading stops with no values to
    // read after it.
    if (atEnd_) return false;
    if (status == LumTokenStatus::TooLong || comment) continue;
    return true;
  }
}

// Scans until the first control byte that is not whitespace, or DEL, then rewinds so token reading
// starts at the beginning; bytes 0x80 to 0xff count as text.
bool LumTokenReader::holdsText() {
  bool text = true;
  for (int c = getc(file_); c != EOF && text; c = getc(file_))
    text = !((c < 0x20 && !isspace(c)) || c == 0x7f);
  rewind(file_);
  return text;
}

void lum_RefuseBinaryFile(const char *name, const char *what) {
  lum_Printf("## ERROR: Lumoq: %s is not a text file: nothing in it is read as %s\n", name, what);
}

// Measures the message with a copy of the arguments, then formats into a string of that length;
// the size + 1 lets vsnprintf put its terminator at the string's own end. Each call counts one
// refusal, plus one view refusal when use is View.
void LumTokenReader::refuse(LumValueUse use, const char *format, ...) {
  va_list args, copy;
  va_start(args, format);
  va_copy(copy, args);
  const int size = vsnprintf(nullptr, 0, format, copy);
  va_end(copy);
  std::string text(size > 0 ? static_cast<size_t>(size) : 0, '\0');
  if (size > 0) vsnprintf(&text[0], text.size() + 1, format, args);
  va_end(args);
  lum_Printf("%s", text.c_str());
  refusals_++;
  if (use == LumValueUse::View) viewRefusals_++;
}

// One number token of `keyword`, kept in `token`; `kind` names it in the messages ("INTEGER", "DOUBLE").
template <typename T>
static bool readNumber(LumTokenReader &in, const char *keyword, const char *kind,
                       bool (*convert)(const std::string &, T &), T &value, std::string &token) {
  const LumTokenStatus status = in.next(token);
  if (status == LumTokenStatus::None) {
    in.refuse(LumValueUse::Setting, "## ERROR: Lumoq: %s: MISSING %s VALUE \n", keyword, kind);
    return false;
  }
  if (status == LumTokenStatus::TooLong || !convert(token, value)) {
    in.refuse(LumValueUse::Setting, "## ERROR: Lumoq: %s: ERROR WHILE READING %s VALUE (%s)\n", keyword, kind,
              token.c_str());
    return false;
  }
  return true;
}

bool LumTokenReader::readInt(const char *keyword, int &value) {
  std::string token;
  return readNumber(*this, keyword, "INTEGER", lum_TokenToInt, value, token);
}

LumValueRead LumTokenReader::readDouble(const char *keyword, double &value, LumRealRange range,
                                        LumValueUse use) {
  std::string token;
  double parsed = 0;
  LumValueRead result;
  if (!readNumber(*this, keyword, "DOUBLE", lum_TokenToDouble, parsed, token)) return result;
  // Set before the range checks so each early return below reports a refused value, with `value`
  // left unchanged.
  result.refused = true;
  switch (range) {
  case LumRealRange::Finite:
    if (std::isfinite(parsed)) break;
    refuse(use, "## ERROR: Lumoq: %s: %s refused: each value must be a finite number\n", keyword,
           token.c_str());
    return result;
  case LumRealRange::FiniteSingle:
    // NaN fails this comparison too, as do doubles beyond float, such as 1e39.
    if (std::fabs(parsed) <= FLT_MAX) break;
    refuse(use, "## ERROR: Lumoq: %s: %s refused: each value must be finite, at most %g in magnitude\n",
           keyword, token.c_str(), static_cast<double>(FLT_MAX));
    return result;
  case LumRealRange::NotNaN:
    // Infinities pass, meaning no cut-off.
    if (!std::isnan(parsed)) break;
    refuse(use, "## ERROR: Lumoq: %s: %s refused: the value must be a number\n", keyword, token.c_str());
    return result;
  case LumRealRange::Any:
    break;
  }
  value = parsed;
  return {true, false};
}

bool LumTokenReader::readCount(const char *keyword, int &count) {
  // Zeroed first so each failure leaves a count of 0.
  count = 0;
  int value = 0;
  if (!readInt(keyword, value)) return false;
  if (value < 0) {
    refuse(LumValueUse::Setting, "## ERROR: Lumoq: %s: ERROR WHILE READING INTEGER VALUE (%d)\n", keyword,
           value);
    return false;
  }
  count = value;
  return true;
}

bool LumTokenReader::readWord(std::string &word) {
  // Both None and TooLong give false.
  return next(word) == LumTokenStatus::Read;
}

// Accepts a sign and base-10 digits only, consuming the whole token; the INT bounds catch values
// such as 3000000000 where long is wider than int.
bool lum_TokenToInt(const std::string &token, int &value) {
  if (token.empty()) return false;
  char *end = nullptr;
  errno = 0;
  const long parsed = strtol(token.c_str(), &end, 10);
  if (errno != 0 || *end != '\0' || parsed < INT_MIN || parsed > INT_MAX) return false;
  value = static_cast<int>(parsed);
  return true;
}

// No errno test: "1e400" parses to infinity and is left to the range checks of readDouble.
bool lum_TokenToDouble(const std::string &token, double &value) {
  if (token.empty()) return false;
  char *end = nullptr;
  const double parsed = strtod(token.c_str(), &end);
  if (*end != '\0') return false;
  value = parsed;
  return true;
}

void lum_LowerCase(std::string &text) {
  // The unsigned char cast keeps negative char values out of tolower, where they are undefined.
  for (char &c : text) c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
}
