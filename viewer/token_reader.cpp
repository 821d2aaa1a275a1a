// Token reading: characters are taken one at a time into a string that stops growing at the token limit.
#include "viewer/token_reader.h"

#include "lummsh/core/core.h"

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>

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
  atEnd_ = (c == EOF);
  if (length == 0) return LumTokenStatus::None;
  if (length > LUM_MAX_TOKEN) {
    lum_Printf("## ERROR: Lumoq: token of %zu characters refused (at most %zu): %.32s...\n", length,
               LUM_MAX_TOKEN, token.c_str());
    return LumTokenStatus::TooLong;
  }
  return LumTokenStatus::Read;
}

bool LumTokenReader::nextKeyword(std::string &keyword) {
  for (;;) {
    if (feof(file_) || ferror(file_)) return false;
    const LumTokenStatus status = next(keyword);
    if (status == LumTokenStatus::None || atEnd_) return false;
    if (status == LumTokenStatus::TooLong || keyword[0] == '#') continue;
    lum_LowerCase(keyword);
    return true;
  }
}

// One number token of `keyword`; `kind` names it in the messages ("INTEGER", "DOUBLE").
template <typename T>
static bool readNumber(LumTokenReader &in, const char *keyword, const char *kind,
                       bool (*convert)(const std::string &, T &), T &value) {
  std::string token;
  const LumTokenStatus status = in.next(token);
  if (status == LumTokenStatus::None) {
    lum_Printf("## ERROR: Lumoq: %s: MISSING %s VALUE \n", keyword, kind);
    return false;
  }
  if (status == LumTokenStatus::TooLong || !convert(token, value)) {
    lum_Printf("## ERROR: Lumoq: %s: ERROR WHILE READING %s VALUE (%s)\n", keyword, kind, token.c_str());
    return false;
  }
  return true;
}

bool LumTokenReader::readInt(const char *keyword, int &value) {
  return readNumber(*this, keyword, "INTEGER", lum_TokenToInt, value);
}

bool LumTokenReader::readDouble(const char *keyword, double &value) {
  return readNumber(*this, keyword, "DOUBLE", lum_TokenToDouble, value);
}

bool LumTokenReader::readCount(const char *keyword, int &count) {
  count = 0;
  int value = 0;
  if (!readInt(keyword, value)) return false;
  if (value < 0) {
    lum_Printf("## ERROR: Lumoq: %s: ERROR WHILE READING INTEGER VALUE (%d)\n", keyword, value);
    return false;
  }
  count = value;
  return true;
}

bool LumTokenReader::readWord(std::string &word) {
  return next(word) == LumTokenStatus::Read;
}

bool lum_TokenToInt(const std::string &token, int &value) {
  if (token.empty()) return false;
  char *end = nullptr;
  errno = 0;
  const long parsed = strtol(token.c_str(), &end, 10);
  if (errno != 0 || *end != '\0' || parsed < INT_MIN || parsed > INT_MAX) return false;
  value = static_cast<int>(parsed);
  return true;
}

bool lum_TokenToDouble(const std::string &token, double &value) {
  if (token.empty()) return false;
  char *end = nullptr;
  const double parsed = strtod(token.c_str(), &end);
  if (*end != '\0') return false;
  value = parsed;
  return true;
}

void lum_LowerCase(std::string &text) {
  for (char &c : text) c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
}
