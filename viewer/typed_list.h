// Typed lists of integers ("1,2-10,150", "3 6 8 9 10"; commas and blanks separate values, a dash makes a
// range), read from the panels' list edits and the bottom bar's typed picks by this one reader.
//
// A list holds digits, blanks, commas and dashes only: any other character ("1.5", "3/7", "1e9", "abc"),
// which the range parser would read as a range or as 0, refuses the list with
//   "  %% WARNING: <field>: \"<text>\" is not a list of integers (digits, blanks, commas and dashes),
//    nothing changed \n"
// (one line; a text longer than 40 characters is shown cut, ending in "...").
//
// A list is counted before it is made, so that a short text naming a huge range ("1-2000000000") never
// allocates nor walks its values. Only a list far past the mesh is refused for its length: one of more
// values than twice the mesh's entities of the kind it lists, and than kLumMaxTypedNumbers, is refused whole
// with
//   "  %% WARNING: <field>: <n> numbers typed, at most <bound> are read: the list is refused, nothing
//    changed \n"
// (and a list the memory cannot hold with "... not enough memory for <n> numbers: the list is refused,
// nothing changed"). A shorter list is read whole, values past the mesh's count included. The refusals
// give no values. What a value means (an element, a vertex, a reference) and its bounds are the caller's
// checks: a list of entity numbers says its values past the count with lumReportValuesPastCount.
#pragma once

#include "viewer/typed_refusal.h"

#include <cstdint>
#include <string>
#include <vector>

constexpr int64_t kLumMaxTypedNumbers = int64_t{1} << 20;

struct LumTypedList {
  bool refused = false;    // a character that is not allowed, or too many values: warned, `values` empty
  int64_t count = 0;       // how many values the text names
  std::vector<int> values; // the values in typed order (ranges expanded); empty when refused
};

// A typed text as a refusal shows it: cut after 40 characters (ending in "..."), so that a pasted page
// stays one line.
std::string lumShownText(const std::string &text);

// Whether `text` holds only what a list may hold: digits, blanks, tabs, commas and dashes.
bool lumListCharacters(const std::string &text);

// The list typed in the field `name`; `entities` is the number of entities of the kind the list names. A
// refusal is said through lumRefuseTyped, in `pane` too.
LumTypedList lumReadTypedList(LumViewerTerminal *pane, const char *name, const std::string &text,
                              int64_t entities);

// The values of a list of entity numbers that name no entity (outside 1 to `count`, the mesh's entities of
// the kind listed) are reported in one line through lumRefuseTyped, however many they are, with their number
// and the first of them, and what the caller does (`outcome`):
//   "  %% WARNING: <field>: <n> of the <m> values are not from 1 to <count> (the first <v>): <outcome> \n"
// ("1 of the <m> values is not ... (<v>)", and "<v> is not from 1 to <count>" for a list of one value).
// Returns how many there are; nothing is said when there are none.
int64_t lumReportValuesPastCount(LumViewerTerminal *pane, const char *name, const std::vector<int> &values,
                                 int64_t count, const char *outcome);
