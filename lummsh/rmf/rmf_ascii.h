// Reading ASCII keyword files from memory: numbers, the lines that may start sections, and section blocks.
//
// A file opened for reading is mapped whole (rmf_stream.h). The scan that locates the sections looks only
// at the lines whose first character is a letter (or a character beyond ASCII); a block read parses the bytes
// of its section, from the section's first line to the line of the next keyword (or the end of the file).
// Numbers are parsed in place with std::from_chars, in the forms and with the limits of the stream's number
// reads, so that both give the same values and the same failures.
//
// Records are white-space separated numbers, whatever their layout over lines. Every writer known puts one
// record on each line, though, and such a section is cut into line-aligned chunks parsed side by side on
// idle cores: the lines of each chunk are counted first, so every chunk knows the number of its first
// record. A chunk that meets any other layout (a record over two lines, two on one, a blank line between
// records, a number glued to the next) gives up, and one pass reads the section token by token, exactly
// as the stream would; that pass also decides every failure.
//
// A line ends at a line feed, or at a carriage return that no line feed follows (old Mac text): the lines
// that may start sections are found so, whatever the file's line ends.
//
// A section whose numbers go on after the records to read (a keyword written with more nodes per line than
// it has, such as 27-node hexahedra under Hexahedra) is refused when the read reaches its last record: the
// numbers after the records must end where the next keyword begins. Text glued to any number a read takes
// (7abc, 7.25 or 1e3 read as an integer, 1.25-3.5) fails the read, which names its line; so does a number
// that an integer field does not take (.5, inf, nan, an integer beyond 64 bits).
#pragma once

#include "lummsh/rmf/rmf_decimal.h"
#include "lummsh/rmf/rmf_transfer.h"

#include <algorithm>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <type_traits>
#include <vector>

// Longest number text of the format (scanf accepts longer ones, no file of this format holds them).
constexpr size_t RMF_NUMBER_WINDOW = 512;

// Blank, tab, line feed, vertical tab, form feed, carriage return (9 to 13): what scanf skips.
inline bool RmfIsSpace(char c) {
  return c == ' ' || static_cast<unsigned char>(c - '\t') < 5;
}

// Parses a number at `first` in the forms of scanf's "%d", "%lld", "%f" and "%lf" (an optional sign,
// digits; reals also as strtod writes them): the value and the characters used. `complete` says that
// `last` is the end of the file, so that a number that reaches `last` is whole.
template <typename T>
bool RmfParseNumber(const char *first, const char *last, bool complete, T *value, size_t *used);

// Whether a number starts at `p`: a digit, sign or point that begins a real of the forms above.
bool RmfNumberStarts(const char *p, const char *last, bool complete);
// Whether text is glued to the number that ends right before `p`: anything but white space or the end of
// the data. Numbers are separated by white space, so the rest of the token is no further number: a point
// or an exponent after an integer (7.25, 1e3), a sign, point or exponent after a real (1.25-3.5,
// -7.8422.655981, 1e3e3) and letters (7abc) all refuse the read.
inline bool RmfGluedText(const char *p, const char *last) {
  return p < last && !RmfIsSpace(*p);
}
// The text of the token at `p` (up to white space or `last`) for messages: at most capacity - 1
// characters, non-printing ones shown as '?'.
void RmfTokenText(const char *p, const char *last, char *text, size_t capacity);
// The failure of a read refused at the number or token at `number` (the token runs to white space or `last`;
// `complete` says that `last` is the end of the data), as what the token is when it is a whole number of
// some form that the field does not take: read into an integer field, a real (0.25, 7.0, 1e3, .5: -53, a real
// number where an integer is expected), an infinity or a NaN (inf, -nan: -54, a number that is not finite),
// or an integer beyond the field's range (99999999999999999999: -55, an integer too large). Any other token
// gives `otherwise`: -51 when a number was read and text is glued to it (7abc, 1.25-3.5), -1 when no number
// starts there. Called on the failure only.
int RmfNumberFailure(const char *number, const char *last, bool complete, bool integerField, int otherwise);

// The offsets of the letters, and of the bytes of characters beyond ASCII, that begin a line (after a line
// end at or after `from` and nothing but blanks) in data[begin, end): the only places where a section or a
// keyword outside the table may start. They go to the lists of `found`, one per
// share of the range that a thread searched, in increasing order from list to list; the lists are reused,
// so that a scan that searches its file window by window keeps one window's offsets at a time.
void RmfFindWordLines(const char *data, int64_t from, int64_t begin, int64_t end, int threads,
                      std::vector<std::vector<int64_t>> *found);

// One expanded field of a block read, in file order, with the caller's field it fills.
struct RmfAsciiField {
  int type;    // RmfFloat, RmfDouble, RmfInt or RmfLong
  int target;  // the caller's field number (after the node permutation)
  char *first; // the caller's address of that field in slot 1
  int64_t stride;
};

// What a block read of an ASCII section found besides its values.
struct RmfAsciiOutcome {
  // 0, -1 (a number is missing), -51 (text glued to a number), -53 (a real number read as an integer), -54
  // (an infinity or a NaN read as an integer), -55 (an integer beyond its field) or -47 (numbers after the
  // records).
  int code = 0;
  // With -47: the numbers on the line of the first record, and all numbers of the section up to the next
  // word (those of the records and those after them).
  int64_t firstLineNumbers = 0;
  int64_t sectionNumbers = 0;
  // The first value (by line, then caller field) that did not fit in a 32-bit field and was kept to its
  // low 32 bits: its 1-based line, 0 when none.
  int64_t narrowedLine = 0;
  int narrowedField = 0;
  int64_t narrowedValue = 0;
  // With -51, -53, -54 or -55: the 1-based line of the refused number and where its token begins.
  int64_t refusedLine = 0;
  const char *refusedNumber = nullptr;
  // Right after the last number read (where a line read goes on, as after the stream's block read).
  const char *stop = nullptr;
};

// The bytes of a section and how to read them.
struct RmfAsciiSection {
  const char *begin; // the section's first line (right after its header)
  const char *end;   // where the next keyword begins, or the end of the file
  bool atFileEnd;    // `end` is the end of the file
  int64_t lineCount; // the keyword's records
};

// The fewest bytes of a section worth a thread of their own (the scan takes eight times as many); tests
// lower it to cut small files into many chunks.
extern int64_t RmfAsciiShareBytes;

// The numbers of each record as a section refused for numbers after its records holds them: those on the
// line of its first record, or, when that line holds as many as a record has, all of them shared among the
// records (records written over several lines).
int RmfNumbersPerRecord(int64_t firstLineNumbers, int64_t sectionNumbers, size_t fields, int64_t lineCount);

// Reads records first..last of a section into the caller's fields (lines before `first` are read into
// slot 1, as the stream read does). `threads` is the most the read may use.
RmfAsciiOutcome RmfReadAsciiSection(const RmfAsciiSection &section, const std::vector<RmfAsciiField> &fields,
                                    int64_t first, int64_t last, int mapType, const void *map,
                                    RmfBlockCallback callback, void *user, int threads);

// ---------------------------------------------------------------------------------------------------------

namespace rmf_detail {
// A real that std::from_chars parsed from [first, stop) but found beyond the type's range: as scanf does,
// an infinity when it is too large and a zero when it is too small, with its sign.
template <typename T> void outOfRange(const char *first, const char *stop, T *value) {
  const char *p = first + (*first == '-' || *first == '+');
  const bool negative = *first == '-';
  int64_t order = 0; // the power of ten of the first nonzero digit
  bool found = false;
  int64_t integerDigits = 0, fractionZeros = 0;
  for (; p < stop && static_cast<unsigned char>(*p - '0') < 10; p++) {
    found = found || *p != '0';
    integerDigits += found;
  }
  if (p < stop && *p == '.')
    for (p++; p < stop && static_cast<unsigned char>(*p - '0') < 10; p++) {
      if (!found && *p != '0') found = true;
      fractionZeros += !found;
    }
  order = integerDigits > 0 ? integerDigits - 1 : -fractionZeros - 1;
  if (p < stop && (*p == 'e' || *p == 'E')) {
    p++;
    const bool below = *p == '-';
    p += *p == '-' || *p == '+';
    int64_t power = 0;
    for (; p < stop && static_cast<unsigned char>(*p - '0') < 10; p++)
      power = std::min<int64_t>(power * 10 + (*p - '0'), int64_t(1) << 40);
    order += below ? -power : power;
  }
  const T magnitude = order > 0 ? std::numeric_limits<T>::infinity() : T(0);
  *value = negative ? -magnitude : magnitude;
}
} // namespace rmf_detail

template <typename T>
inline bool RmfParseNumber(const char *first, const char *last, bool complete, T *value, size_t *used) {
  const char *start = first;
  if (start < last && *start == '+' && start + 1 < last && *(start + 1) != '-') start++;
  T parsed{};
  if constexpr (std::is_integral_v<T>) {
    // Up to 18 digits cannot overflow: counted here; longer ones go to from_chars, which checks the range.
    const char *p = start;
    const bool negative = p < last && *p == '-';
    p += negative;
    const char *digits = p;
    uint64_t magnitude = 0;
    if (last - p >= 8) {
      // Up to eight digits at once: the digits of a word are found and combined in a few operations.
      uint64_t v;
      const int n = rmf_decimal::eightDigits(p, &v);
      if (n > 0 && n < 8) {
        magnitude = v;
        p += n;
      }
    }
    while (p < last && static_cast<unsigned char>(*p - '0') < 10 && p - digits < 18)
      magnitude = magnitude * 10 + static_cast<unsigned>(*p++ - '0');
    if (p == digits) return false;
    if (p < last && static_cast<unsigned char>(*p - '0') < 10) {
      auto [stop, error] = std::from_chars(start, last, parsed);
      if (error != std::errc()) return false;
      p = stop;
    } else {
      const int64_t whole = negative ? -static_cast<int64_t>(magnitude) : static_cast<int64_t>(magnitude);
      if (whole < std::numeric_limits<T>::min() || whole > std::numeric_limits<T>::max()) return false;
      parsed = static_cast<T>(whole);
    }
    *used = static_cast<size_t>(p - first);
  } else {
    auto [stop, error] = std::from_chars(start, last, parsed);
    *used = static_cast<size_t>(stop - first);
    if (error == std::errc::result_out_of_range)
      rmf_detail::outOfRange(first, stop, &parsed);
    else if (error != std::errc())
      return false;
  }
  if (first + *used == last && !complete) return false; // longer than any number of a file
  *value = parsed;
  return true;
}
