// Typed lists of integers ("1,2-10,150", "3 6 8 9 10"; commas and blanks separate values, a dash makes a
// range), read from the panels' list edits and the bottom bar's typed picks by this one reader.
//
// A list is counted before it is made, so that a short text naming a huge range ("1-2000000000") never
// allocates nor walks its values: a list of more than kLumMaxTypedNumbers values is refused with the
// warning "  %% WARNING: <n> numbers typed, at most 1048576 are read \n" (through lum_Printf) and gives no
// values. What a value means (an element, a vertex, a reference) and its bounds are the caller's checks.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

constexpr int64_t kLumMaxTypedNumbers = int64_t{1} << 20;

struct LumTypedList {
  bool refused = false;    // more than kLumMaxTypedNumbers values: warned, `values` empty
  int64_t count = 0;       // how many values the text names
  std::vector<int> values; // the values in typed order (ranges expanded); empty when refused
};

LumTypedList lumReadTypedList(const std::string &text);
