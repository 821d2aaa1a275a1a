/*
 * Reads typed integer lists and reports the values that name no entity. lumReadTypedList refuses a
 * text with characters outside the allowed set, turns tabs into blanks, and counts the values the
 * text names before expanding them. It then checks that count against a bound from the mesh size
 * and only then copies the parsed values into a vector. Every refusal goes through lumRefuseTyped
 * and returns with `values` empty.
 */
#include "viewer/typed_list.h"

#include "lummsh/core/core.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <memory>
#include <new>

namespace {

// Tab is accepted here and turned into a blank later; '+', '.' and 'e' are not, so "1.5" or "1e9"
// is refused.
bool allowed(char c) {
  return (c >= '0' && c <= '9') || c == ' ' || c == '\t' || c == ',' || c == '-';
}

} // namespace

bool lumListCharacters(const std::string &text) {
  return std::all_of(text.begin(), text.end(), allowed);
}

std::string lumShownText(const std::string &text) {
  constexpr size_t kShown = 40;
  // A 50-character text shows as its first 40 characters plus "...", 43 in all.
  return text.size() > kShown ? text.substr(0, kShown) + "..." : text;
}

LumTypedList lumReadTypedList(LumViewerTerminal *pane, const char *name, const std::string &text,
                              int64_t entities) {
  LumTypedList list;
  if (!lumListCharacters(text)) {
    list.refused = true;
    lumRefuseTyped(
        pane,
        "  %%%% WARNING: %s: \"%s\" is not a list of integers (digits, blanks, commas and dashes), "
        "nothing changed \n",
        name, lumShownText(text).c_str());
    return list;
  }
  // A tab separates values as a blank does (the range parser splits at blanks and commas only).
  std::string spaced = text;
  std::replace(spaced.begin(), spaced.end(), '\t', ' ');
  list.count = CountIntRangeList(spaced.c_str());
  // Twice the entities leaves room for a list that runs a little past the mesh; the range parser makes at
  // most INT_MAX - 1 values.
  const int64_t bound = std::min<int64_t>(std::max(kLumMaxTypedNumbers, 2 * entities), INT_MAX - 1);
  if (list.count > bound) {
    list.refused = true;
    lumRefuseTyped(
        pane,
        "  %%%% WARNING: %s: %lld numbers typed, at most %lld are read: the list is refused, nothing "
        "changed \n",
        name, static_cast<long long>(list.count), static_cast<long long>(bound));
    return list;
  }
  int count = 0;
  // The parser's buffer is freed by `free` on every return; a null result leaves `values` empty.
  const std::unique_ptr<int, decltype(&free)> values(ParseIntRangeList(spaced.c_str(), &count), &free);
  try {
    if (values) list.values.assign(values.get(), values.get() + count);
  } catch (const std::bad_alloc &) {
    list.values.clear();
  }
  // An empty or blank text names no values, so it passes unrefused with an empty list.
  if (list.count > 0 && list.values.empty()) {
    list.refused = true;
    lumRefuseTyped(
        pane,
        "  %%%% WARNING: %s: not enough memory for %lld numbers: the list is refused, nothing changed \n",
        name, static_cast<long long>(list.count));
    return list;
  }
  // `count` becomes the expanded size, which is what callers index by.
  list.count = static_cast<int64_t>(list.values.size());
  return list;
}

int64_t lumReportValuesPastCount(LumViewerTerminal *pane, const char *name, const std::vector<int> &values,
                                 int64_t count, const char *outcome) {
  long long past = 0;
  int first = 0;
  for (int v : values)
    if ((v < 1 || v > count) && past++ == 0) first = v;
  if (past == 0) return 0;
  const long long m = static_cast<long long>(values.size()), bound = static_cast<long long>(count);
  if (m == 1)
    lumRefuseTyped(pane, "  %%%% WARNING: %s: %d is not from 1 to %lld: %s \n", name, first, bound, outcome);
  else if (past == 1)
    lumRefuseTyped(pane, "  %%%% WARNING: %s: 1 of the %lld values is not from 1 to %lld (%d): %s \n", name,
                   m, bound, first, outcome);
  else
    lumRefuseTyped(pane,
                   "  %%%% WARNING: %s: %lld of the %lld values are not from 1 to %lld (the first %d): %s \n",
                   name, past, m, bound, first, outcome);
  return past;
}
