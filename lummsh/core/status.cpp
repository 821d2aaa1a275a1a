/*
 * Builds status texts, file-failure messages, index checks and console output for the mesh side.
 * The setters write into the two fixed halves of a LumStatus with vsnprintf or snprintf, which cut
 * long text and always terminate it. lum_FileFailure and lum_ShownName build the file messages
 * that readers and writers print. The index checks test 1-based index lists against a count, and
 * lum_Printf, lum_ErrPrintf and lum_Appendf carry the console text.
 */
#include "lummsh/core/status.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

void lum_SetStatus(LumStatus *status, const char *format, ...) {
  if (!status) return;
  va_list args;
  va_start(args, format);
  // vsnprintf keeps at most 511 characters plus the terminator, so a long message is cut rather
  // than overflowing.
  vsnprintf(status->message, sizeof status->message, format, args);
  va_end(args);
}

void lum_SetStatusDetail(LumStatus *status, const char * /*format*/, const char *text) {
  if (!status) return;
  snprintf(status->detail, sizeof status->detail, "%s", text ? text : "");
}

// Example: words "cannot open", name "a.mesh" and ENOENT give "cannot open a.mesh: No such file or
// directory". A negative error other than LUM_NOT_REGULAR_FILE adds nothing.
std::string lum_FileFailure(const char *words, const std::string &name, int error) {
  std::string text = std::string(words) + " " + name;
  if (error == LUM_NOT_REGULAR_FILE)
    text += ": not a regular file";
  else if (error > 0)
    text += std::string(": ") + strerror(error);
  return text;
}

std::string lum_ShownName(const std::string &name) {
  auto blank = [](char c) { return c == ' ' || c == '\t'; };
  auto control = [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7f; };
  // Bytes at or above 0x80 count as printable because the test is on the unsigned value, so UTF-8
  // names come back unquoted.
  if (!name.empty() && !blank(name.front()) && !blank(name.back()) &&
      std::none_of(name.begin(), name.end(), control))
    return name;
  std::string quoted = "\"";
  for (const char c : name) {
    // Eight bytes hold the longest escape, a backslash, x and two hex digits, plus its terminator.
    char escape[8];
    if (c == '\n' || c == '\r' || c == '\t')
      snprintf(escape, sizeof escape, "\\%c", c == '\n' ? 'n' : c == '\r' ? 'r' : 't');
    else if (c == '"' || c == '\\')
      snprintf(escape, sizeof escape, "\\%c", c);
    else if (control(c))
      snprintf(escape, sizeof escape, "\\x%02x", static_cast<unsigned char>(c));
    else
      snprintf(escape, sizeof escape, "%c", c);
    quoted += escape;
  }
  return quoted + "\"";
}

bool lum_NameMissing(int error) {
  return error == 0 || error == ENOENT || error == ENOTDIR || error == ENAMETOOLONG;
}

int lum_ReportNullStatus() {
  lum_SetStatus(nullptr, "NULL (status)    parameter on input\n");
  return LUM_FAILURE;
}

int lum_ReportNullObject(LumStatus *status) {
  lum_SetStatus(status, "NULL (LumObject) parameter on input\n");
  return LUM_FAILURE;
}

// Indices are 1-based: with max 3, {1,3} passes while {0} or {4} fails. When n is below 1 the loop
// never runs and the list passes.
int lum_CheckIndices(int n, int max, const int *idx) {
  for (int i = 0; i < n; i++)
    if (idx[i] < 1 || idx[i] > max) return -1;
  return 1;
}

int lum_CheckDistinctIndices(int n, int max, const int *idx) {
  if (n < 1) return 1;
  if (lum_CheckIndices(n, max, idx) < 0) return -1;
  // Holds one flag per value 0..max, indexed directly since every index was already checked to lie
  // in 1..max. {2,2} fails on the second 2.
  std::vector<bool> seen(static_cast<size_t>(max) + 1, false);
  for (int i = 0; i < n; i++) {
    if (seen[idx[i]]) return -1;
    seen[idx[i]] = true;
  }
  return 1;
}

void lum_Printf(const char *format, ...) {
  va_list args;
  va_start(args, format);
  vfprintf(stdout, format, args);
  va_end(args);
  // The flush makes each call's text reach the output at once, even when stdout is buffered to a
  // file or pipe.
  fflush(stdout);
}

// The first vsnprintf runs on a copy, because measuring uses up a va_list. The second writes into
// a buffer one longer for the terminator. A negative length (format error) or an empty text
// appends nothing.
void lum_Appendv(std::string &text, const char *format, va_list args) {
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

void lum_Appendf(std::string &text, const char *format, ...) {
  va_list args;
  va_start(args, format);
  lum_Appendv(text, format, args);
  va_end(args);
}

void lum_ErrPrintf(const char *format, ...) {
  va_list args;
  va_start(args, format);
  vfprintf(stderr, format, args);
  va_end(args);
}
