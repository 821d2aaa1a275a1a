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
// allocates nor walks its values. It may name as many values as the mesh has entities of the kind it
// lists, and at least kLumMaxTypedNumbers; a longer one is refused with
//   "  %% WARNING: <n> numbers typed, at most <bound> are read \n"
// Both refusals go through lum_Printf and give no values. What a value means (an element, a vertex, a
// reference) and its bounds are the caller's checks.
#pragma once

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

// The list typed in the field `name`; `entities` is the number of entities of the kind the list names.
LumTypedList lumReadTypedList(const char *name, const std::string &text, int64_t entities);
