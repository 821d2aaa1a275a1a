#include "lummsh/rmf/rmf_ascii.h"

#include "lummsh/rmf/rmf_decimal.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstring>
#include <system_error>
#include <thread>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// The window reads count bits with the processor's own instruction, which every x86-64 processor since 2008
// has: it is asked for by that function alone and checked for once before use.
#if defined(__x86_64__)
#define LUM_POPCNT __attribute__((target("popcnt")))
#else
#define LUM_POPCNT
#endif

namespace {

bool hasPopcnt() {
#if defined(__x86_64__)
  static const bool has = __builtin_cpu_supports("popcnt");
  return has;
#else
  return true;
#endif
}

constexpr uint64_t ONES = 0x0101010101010101ull;
constexpr uint64_t HIGHS = 0x8080808080808080ull;

// The high bit of each byte of `word` that equals `byte`.
uint64_t bytesEqual(uint64_t word, unsigned char byte) {
  const uint64_t x = word ^ (ONES * byte);
  return ~(((x & ~HIGHS) + ~HIGHS) | x) & HIGHS;
}

bool isLetter(char c) {
  return static_cast<unsigned char>((c | 0x20) - 'a') < 26;
}
bool isBlank(char c) {
  return c != '\n' && RmfIsSpace(c);
}
bool startsNumber(char c) {
  return static_cast<unsigned char>(c - '0') < 10 || c == '+' || c == '-' || c == '.';
}

bool isDigit(char c) {
  return static_cast<unsigned char>(c - '0') < 10;
}

// Bit k set when byte k of p[0..63] is white space, in `lineEnds` when it is a line end, and in `others`
// when it is neither white space nor a digit.
uint64_t spaceMask(const char *p, uint64_t *lineEnds, uint64_t *others) {
#if defined(__SSE2__)
  uint64_t spaces = 0, ends = 0, plain = 0;
  for (int i = 0; i < 4; i++) {
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p + 16 * i));
    const __m128i end = _mm_cmpeq_epi8(b, _mm_set1_epi8('\n'));
    const __m128i control =
        _mm_and_si128(_mm_cmpgt_epi8(b, _mm_set1_epi8(8)), _mm_cmplt_epi8(b, _mm_set1_epi8(14)));
    const __m128i space = _mm_or_si128(_mm_cmpeq_epi8(b, _mm_set1_epi8(' ')), control);
    const __m128i digit =
        _mm_and_si128(_mm_cmpgt_epi8(b, _mm_set1_epi8('0' - 1)), _mm_cmplt_epi8(b, _mm_set1_epi8('9' + 1)));
    spaces |= static_cast<uint64_t>(static_cast<uint16_t>(_mm_movemask_epi8(space))) << (16 * i);
    ends |= static_cast<uint64_t>(static_cast<uint16_t>(_mm_movemask_epi8(end))) << (16 * i);
    plain |= static_cast<uint64_t>(static_cast<uint16_t>(_mm_movemask_epi8(_mm_or_si128(space, digit))))
             << (16 * i);
  }
  *lineEnds = ends;
  *others = ~plain;
  return spaces;
#else
  uint64_t spaces = 0, ends = 0, other = 0;
  for (int k = 0; k < 64; k++) {
    spaces |= static_cast<uint64_t>(RmfIsSpace(p[k])) << k;
    ends |= static_cast<uint64_t>(p[k] == '\n') << k;
    other |= static_cast<uint64_t>(!RmfIsSpace(p[k]) && !isDigit(p[k])) << k;
  }
  *lineEnds = ends;
  *others = other;
  return spaces;
#endif
}

// Bit k set when byte k of p[0..63] is 0x40 or more.
uint64_t highBytes(const char *p) {
#if defined(__SSE2__)
  // The top bit of each byte or'ed with the next one down (a 16-bit shift moves each byte's bit 6 up).
  auto high = [](__m128i b) { return _mm_or_si128(b, _mm_slli_epi16(b, 1)); };
  const __m128i b0 = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p)),
                b1 = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p + 16)),
                b2 = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p + 32)),
                b3 = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p + 48));
  // Number lines hold none: one test passes over the whole block.
  if (!_mm_movemask_epi8(high(_mm_or_si128(_mm_or_si128(b0, b1), _mm_or_si128(b2, b3))))) return 0;
  return static_cast<uint64_t>(static_cast<uint16_t>(_mm_movemask_epi8(high(b0)))) |
         static_cast<uint64_t>(static_cast<uint16_t>(_mm_movemask_epi8(high(b1)))) << 16 |
         static_cast<uint64_t>(static_cast<uint16_t>(_mm_movemask_epi8(high(b2)))) << 32 |
         static_cast<uint64_t>(static_cast<uint16_t>(_mm_movemask_epi8(high(b3)))) << 48;
#else
  uint64_t high = 0;
  for (int k = 0; k < 64; k++) high |= static_cast<uint64_t>(static_cast<unsigned char>(p[k]) >= 0x40) << k;
  return high;
#endif
}

// Runs share(0..shares-1), shares 1.. on threads of their own while they can be had.
template <typename Share> void runShares(int shares, Share share) {
  std::vector<std::thread> workers;
  std::vector<int> unthreaded;
  for (int t = 1; t < shares; t++) {
    try {
      workers.emplace_back(share, t);
    } catch (const std::system_error &) {
      unthreaded.push_back(t);
    }
  }
  share(0);
  for (int t : unthreaded) share(t);
  for (std::thread &worker : workers) worker.join();
}

void findWordLines(const char *data, int64_t from, int64_t begin, int64_t end, std::vector<int64_t> *found) {
  // Back from a letter, or a byte of a character beyond ASCII, over blanks: a line feed, or a carriage return
  // (one that a line feed followed would not be reached), ends the line before.
  auto check = [&](int64_t at) {
    if (!isLetter(data[at]) && static_cast<unsigned char>(data[at]) < 0x80) return;
    int64_t q = at - 1;
    while (q >= from && isBlank(data[q]) && data[q] != '\r') q--;
    if (q >= from && (data[q] == '\n' || data[q] == '\r')) found->push_back(at);
  };
  int64_t at = begin;
  // Number lines hold no byte from 0x40 up: 64 bytes at a time are passed over when none is there, and
  // only those bytes are looked at otherwise.
  for (; at + 64 <= end; at += 64)
    for (uint64_t high = highBytes(data + at); high; high &= high - 1) check(at + __builtin_ctzll(high));
  for (; at < end; at++)
    if (static_cast<unsigned char>(data[at]) >= 0x40) check(at);
}

int64_t countLineEnds(const char *p, const char *end) {
  int64_t count = 0;
  // Each line end leaves 0x80 in its byte: shifted to 1 and summed into the top byte by the product.
  for (; p + 8 <= end; p += 8)
    count += static_cast<int64_t>(((bytesEqual(rmf_decimal::load8(p), '\n') >> 7) * ONES) >> 56);
  for (; p < end; p++) count += *p == '\n';
  return count;
}

int64_t slotOf(int mapType, const void *map, int64_t j) {
  if (mapType == 10) return static_cast<const int32_t *>(map)[j - 1];
  if (mapType == 11) return static_cast<const int64_t *>(map)[j - 1];
  return j;
}

// The first narrowed value, by line and then by caller field.
void noteNarrowed(RmfAsciiOutcome *outcome, int64_t line, int field, int64_t value) {
  if (outcome->narrowedLine &&
      (outcome->narrowedLine < line || (outcome->narrowedLine == line && outcome->narrowedField <= field)))
    return;
  outcome->narrowedLine = line;
  outcome->narrowedField = field;
  outcome->narrowedValue = value;
}

// An integer of at most seven digits, with or without '-', in a few operations; otherwise (a '+', more
// digits, the last bytes of the section) RmfParseNumber.
inline __attribute__((always_inline)) bool parseInteger(const char *p, const char *end, int64_t *value,
                                                        size_t *used) {
  const bool negative = *p == '-';
  const char *digits = p + negative;
  if (end - digits >= 8) {
    uint64_t v;
    const int n = rmf_decimal::eightDigits(digits, &v);
    if (n > 0 && n < 8) {
      *value = negative ? -static_cast<int64_t>(v) : static_cast<int64_t>(v);
      *used = static_cast<size_t>(negative + n);
      return true;
    }
  }
  return RmfParseNumber(p, end, true, value, used);
}

// The digits at `q` added to `mantissa`: where they end. `fits` turns false when the mantissa reaches 10^19.
inline __attribute__((always_inline)) const char *digitRun(const char *q, const char *end, uint64_t *mantissa,
                                                           int *digits, bool *fits) {
  using rmf_decimal::POWERS_OF_TEN;
  uint64_t m = *mantissa;
  int count = *digits;
  bool within = *fits;
  for (;;) {
    uint64_t v = 0;
    int n = 0;
    if (end - q >= 8) {
      n = rmf_decimal::eightDigits(q, &v);
    } else {
      for (; q + n < end && static_cast<unsigned char>(q[n] - '0') < 10; n++)
        v = v * 10 + static_cast<unsigned>(q[n] - '0');
    }
    within = within && m < POWERS_OF_TEN[19 - n];
    m = m * POWERS_OF_TEN[n] + v;
    count += n;
    q += n;
    if (n < 8) break;
  }
  *mantissa = m;
  *digits = count;
  *fits = within;
  return q;
}

// A decimal of at most 19 significant digits and a power of ten that rmf_decimal can apply exactly, such
// as writers print, followed by white space: the correctly rounded value, the one std::from_chars gives.
// Eight digits are taken at a time where eight bytes can be read. Otherwise RmfParseNumber.
inline bool parseDecimal(const char *p, const char *end, double *value, size_t *used) {
  const char *q = p;
  const bool negative = q < end && *q == '-';
  q += negative;
  uint64_t mantissa = 0;
  int digits = 0, fractionDigits = 0;
  bool fits = true; // the digits so far make less than 10^19
  q = digitRun(q, end, &mantissa, &digits, &fits);
  if (q < end && *q == '.') {
    const int before = digits;
    q = digitRun(q + 1, end, &mantissa, &digits, &fits);
    fractionDigits = digits - before;
  }
  int exponent = -fractionDigits;
  if (digits == 0 || !fits) return RmfParseNumber(p, end, true, value, used);
  if (q < end && (*q == 'e' || *q == 'E')) {
    const char *e = q + 1;
    const bool below = e < end && *e == '-';
    e += below || (e < end && *e == '+');
    int power = 0, powerDigits = 0;
    while (e < end && static_cast<unsigned char>(*e - '0') < 10 && powerDigits < 4) {
      power = power * 10 + (*e++ - '0');
      powerDigits++;
    }
    if (powerDigits == 0 || powerDigits == 4) return RmfParseNumber(p, end, true, value, used);
    exponent += below ? -power : power;
    q = e;
  }
  double v;
  if ((q < end && !RmfIsSpace(*q)) || !rmf_decimal::toDouble(mantissa, exponent, &v))
    return RmfParseNumber(p, end, true, value, used);
  *value = negative ? -v : v;
  *used = static_cast<size_t>(q - p);
  return true;
}

// parseDecimal, with a shorter way for the forms most files hold.
inline __attribute__((always_inline)) bool parseDouble(const char *p, const char *end, double *value,
                                                       size_t *used) {
  // Most reals have fewer than eight digits before the point and at most sixteen after it: with room to
  // read whole words, two or three words of digits give the mantissa.
  if (end - p >= 40) {
    using rmf_decimal::eightDigits;
    using rmf_decimal::POWERS_OF_TEN;
    const char *q = p + (*p == '-');
    uint64_t mantissa, part;
    const int whole = eightDigits(q, &mantissa);
    q += whole;
    int fraction = 0;
    if (*q == '.') {
      q++;
      fraction = eightDigits(q, &part);
      mantissa = mantissa * POWERS_OF_TEN[fraction] + part;
      q += fraction;
      if (fraction == 8) {
        const int more = eightDigits(q, &part);
        mantissa = mantissa * POWERS_OF_TEN[more] + part;
        q += more;
        fraction += more;
      }
    }
    int exponent = -fraction;
    if (*q == 'e' || *q == 'E') {
      const char *e = q + 1;
      const bool below = *e == '-';
      e += below || *e == '+';
      uint64_t power;
      const int powerDigits = eightDigits(e, &power);
      exponent += below ? -static_cast<int>(power) : static_cast<int>(power);
      q = powerDigits > 0 && powerDigits < 4 ? e + powerDigits : p; // p: left to the general parse
    }
    double v;
    if (whole < 8 && fraction <= 16 && whole + fraction > 0 && whole + fraction <= 19 && q != p &&
        RmfIsSpace(*q) && rmf_decimal::toDouble(mantissa, exponent, &v)) {
      *value = *p == '-' ? -v : v;
      *used = static_cast<size_t>(q - p);
      return true;
    }
  }
  return parseDecimal(p, end, value, used);
}

#if defined(__SSE2__)
// All ones in each byte that is no digit: '0'..'9' become -128..-119, everything else more.
inline __m128i nonDigits(__m128i bytes) {
  return _mm_cmpgt_epi8(_mm_sub_epi8(bytes, _mm_set1_epi8(static_cast<char>(0xB0))), _mm_set1_epi8(-119));
}
#endif

// The integer 0 .. 99999999 of the `length` (1 to 8) digits at `at`, with eight bytes to read there.
inline uint64_t digitsValue(const char *at, int length) {
  return rmf_decimal::highDigitsValue(rmf_decimal::digitBytes(at) << (64 - 8 * length));
}

// The real of the `length` bytes at `q`, [-]digits[.digits] with at most eight digits before the point and
// 19 in all: its correctly rounded value; false for any other form. Every byte is classed at
// once and the digits are read from places known beforehand, so that no read waits on a count. 32 bytes
// must be readable at `q`.
inline bool knownDecimal(const char *q, int length, double *value) {
#if defined(__SSE2__)
  if (length > 26) return false;
  auto masks = [](const char *at, uint32_t *points) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i *>(at));
    *points = static_cast<uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('.'))));
    return static_cast<uint32_t>(_mm_movemask_epi8(nonDigits(bytes)));
  };
  uint32_t points0, points1;
  const uint32_t within = (uint32_t(1) << length) - 1;
  const uint32_t others = (masks(q, &points0) | masks(q + 16, &points1) << 16) & within;
  const uint32_t points = (points0 | points1 << 16) & within;
  const bool negative = *q == '-';
  if ((others & ~uint32_t(negative)) != points || (points & (points - 1))) return false;
  const int point = points ? __builtin_ctz(points) : length;
  const int whole = point - negative, fraction = points ? length - point - 1 : 0;
  if (whole > 8 || whole + fraction > 19 || whole + fraction == 0) return false;
  using rmf_decimal::POWERS_OF_TEN;
  uint64_t mantissa = whole ? digitsValue(q + negative, whole) : 0;
  // The fraction in pieces of eight digits: at most 18 of them, as 19 digits in all allow.
  const int first = std::min(fraction, 8), second = std::min(fraction - first, 8),
            third = fraction - first - second;
  if (first) mantissa = mantissa * POWERS_OF_TEN[first] + digitsValue(q + point + 1, first);
  if (second) mantissa = mantissa * POWERS_OF_TEN[second] + digitsValue(q + point + 9, second);
  if (third) mantissa = mantissa * POWERS_OF_TEN[third] + digitsValue(q + point + 17, third);
  double v;
  if (!rmf_decimal::toDouble(mantissa, -fraction, &v)) return false;
  *value = negative ? -v : v;
  return true;
#else
  (void)q, (void)length, (void)value;
  return false;
#endif
}

// Parses one number of `field` at `p` into `target`; the characters used, 0 when there is no number.
__attribute__((noinline)) size_t parseField(const char *p, const char *end, bool complete,
                                            const RmfAsciiField &field, char *target, int64_t line,
                                            RmfAsciiOutcome *outcome) {
  size_t used = 0;
  switch (field.type) {
  case RmfFloat: {
    float value;
    if (!RmfParseNumber(p, end, complete, &value, &used)) return 0;
    memcpy(target, &value, 4);
    break;
  }
  case RmfDouble: {
    double value;
    if (!(complete ? parseDouble(p, end, &value, &used) : RmfParseNumber(p, end, complete, &value, &used)))
      return 0;
    memcpy(target, &value, 8);
    break;
  }
  case RmfInt: {
    // Read whole and kept to its low 32 bits, as from a binary file; the first such value is reported.
    int64_t value;
    if (!(complete ? parseInteger(p, end, &value, &used) : RmfParseNumber(p, end, complete, &value, &used)))
      return 0;
    const int32_t low = static_cast<int32_t>(value);
    memcpy(target, &low, 4);
    if (low != value) noteNarrowed(outcome, line, field.target, value);
    break;
  }
  default: {
    int64_t value;
    if (!(complete ? parseInteger(p, end, &value, &used) : RmfParseNumber(p, end, complete, &value, &used)))
      return 0;
    memcpy(target, &value, 8);
    break;
  }
  }
  return used;
}

// The numbers on the line of a section's first record: its tokens that start like numbers, up to the first
// word.
int64_t firstLineNumbers(const RmfAsciiSection &section) {
  const char *p = section.begin, *end = section.end;
  while (p < end && RmfIsSpace(*p)) p++;
  int64_t count = 0;
  while (p < end && *p != '\n' && *p != '\r') {
    if (RmfIsSpace(*p)) {
      p++;
      continue;
    }
    if (!startsNumber(*p)) break;
    count++;
    while (p < end && !RmfIsSpace(*p)) p++;
  }
  return count;
}

// The numbers from `p` up to the first text that is no number.
int64_t numbersFrom(const char *p, const char *end, bool complete) {
  int64_t count = 0;
  for (;;) {
    while (p < end && RmfIsSpace(*p)) p++;
    double value;
    size_t used = 0;
    if (p == end || !startsNumber(*p) || !RmfParseNumber(p, end, complete, &value, &used)) return count;
    count++;
    p += used;
  }
}

// Token by token, exactly as the stream reads: records may lie across lines in any way.
RmfAsciiOutcome readTokens(const RmfAsciiSection &section, const std::vector<RmfAsciiField> &fields,
                           int64_t first, int64_t last, int mapType, const void *map,
                           RmfBlockCallback callback, void *user) {
  RmfAsciiOutcome outcome;
  const char *p = section.begin, *end = section.end;
  int64_t slot = 1;
  for (int64_t line = 1; line <= last; line++) {
    const int64_t offset = slotOf(mapType, map, slot) - 1;
    for (const RmfAsciiField &field : fields) {
      while (p < end && RmfIsSpace(*p)) p++;
      const size_t used =
          p < end ? parseField(p, end, section.atFileEnd, field, field.first + offset * field.stride,
                               line >= first ? line : 0, &outcome)
                  : 0;
      const bool glued = used && RmfGluedText(p + used, end);
      if (!used || glued) {
        // A number that the field does not take, or text glued to one, names its record; a number missing
        // (the section ends, or a word stands there) does not.
        const bool integer = field.type == RmfInt || field.type == RmfLong;
        outcome.code = p < end ? RmfNumberFailure(p, end, section.atFileEnd, integer, glued ? -51 : -1) : -1;
        if (outcome.code != -1) {
          outcome.refusedLine = line;
          outcome.refusedNumber = p;
        }
        return outcome;
      }
      p += used;
    }
    if (line >= first) slot++;
    if (callback) callback(1, section.lineCount, user);
  }
  if (outcome.narrowedLine == 0) outcome.narrowedField = 0;
  outcome.stop = p;
  if (last == section.lineCount) {
    const int64_t after = numbersFrom(p, end, section.atFileEnd);
    while (p < end && RmfIsSpace(*p)) p++;
    if (after) {
      outcome.code = -47;
      outcome.firstLineNumbers = firstLineNumbers(section);
      outcome.sectionNumbers = static_cast<int64_t>(fields.size()) * section.lineCount + after;
    } else if (p < end && startsNumber(*p)) {
      outcome.code = -1; // a sign or a point that begins no number
    }
  }
  return outcome;
}

// Lines of plain integer records --------------------------------------------------------------------------

// The bytes of the windows readPlainIntLines reads at once.
constexpr int64_t INT_WINDOW = 8192;

// The lists a window of plain integer lines is read through, sized by the first window of a read.
struct PlainIntScratch {
  std::vector<uint32_t> lasts; // each number's last digit
  std::vector<uint32_t> ends;  // each line end
  std::vector<int32_t> values;
};

// The offsets `at` + k of the set bits k of `mask`, appended to out[*n]. Four are written per step whatever
// the mask holds, so that the loop ends on a count that seldom changes: out needs room for three entries
// more.
inline void appendOffsets(uint64_t mask, uint32_t at, uint32_t *out, size_t *n) {
  const int count = __builtin_popcountll(mask);
  uint32_t *o = out + *n;
  for (int i = 0; i < count; i += 4)
    for (int j = 0; j < 4; j++) {
      o[i + j] = at + static_cast<uint32_t>(__builtin_ctzll(mask | (uint64_t(1) << 63)));
      mask &= mask - 1;
    }
  *n += static_cast<size_t>(count);
}

// The numbers of at most eight digits whose last digits are at p + lasts[0..n), into values[0..n); four
// entries of `lasts` past n must be offsets of digits as well. The eight bytes that end with each last digit
// are read, everything up to the latest byte that is no digit is cleared, and the digits are combined two
// numbers per SSE2 register.
void plainValues(const char *p, const uint32_t *lasts, size_t n, int32_t *values) {
#if defined(__SSE2__)
  auto pair = [p](uint32_t a, uint32_t b) {
    const __m128i word = _mm_unpacklo_epi64(_mm_loadl_epi64(reinterpret_cast<const __m128i *>(p + a - 7)),
                                            _mm_loadl_epi64(reinterpret_cast<const __m128i *>(p + b - 7)));
    __m128i other = nonDigits(word);
    other = _mm_or_si128(other, _mm_srli_epi64(other, 8));
    other = _mm_or_si128(other, _mm_srli_epi64(other, 16));
    other = _mm_or_si128(other, _mm_srli_epi64(other, 32));
    const __m128i digits = _mm_andnot_si128(other, _mm_sub_epi8(word, _mm_set1_epi8('0')));
    // Pairs of digits in 16 bits, then pairs of pairs in 32.
    const __m128i pairs =
        _mm_add_epi16(_mm_mullo_epi16(_mm_and_si128(digits, _mm_set1_epi16(0xFF)), _mm_set1_epi16(10)),
                      _mm_srli_epi16(digits, 8));
    return _mm_madd_epi16(pairs, _mm_set1_epi32(0x00010064)); // 100, 1
  };
  for (size_t i = 0; i < n; i += 4) {
    const __m128i halves = _mm_packs_epi32(pair(lasts[i], lasts[i + 1]), pair(lasts[i + 2], lasts[i + 3]));
    _mm_storeu_si128(reinterpret_cast<__m128i *>(values + i),
                     _mm_madd_epi16(halves, _mm_set1_epi32(0x00012710))); // 10000, 1
  }
#else
  for (size_t i = 0; i < n; i++) {
    const char *digit = p + lasts[i];
    int length = 1;
    while (length < 8 && isDigit(digit[-length])) length++;
    values[i] = static_cast<int32_t>(digitsValue(digit - length + 1, length));
  }
#endif
}

// The first BYTES of each of `records` records of `count` values at `value` to `target`, `stride` apart.
template <size_t BYTES>
inline void copyRecords(char *target, int64_t stride, const int32_t *value, size_t count, size_t records) {
  for (size_t r = 0; r < records; r++, target += stride, value += count) memcpy(target, value, BYTES);
}

// Lines of 32-bit integer records read INT_WINDOW bytes at a time from `pos`, a line start at least eight
// bytes into the read: each line one record of the `count` fields, digits and white space only, numbers of
// at most eight digits, lines before `last` only (`line` is the line at `pos`, `slot` its slot). A window's
// number ends and line ends are listed first; the records are checked against the line ends, then converted
// side by side. Returns the start of the first line not read, at the first window laid out otherwise or the
// last one before the end; `line`, `slot` and `after` follow.
LUM_POPCNT const char *readPlainIntLines(const char *pos, const char *end, int64_t *line, int64_t last,
                                         int64_t *slot, const RmfAsciiField *list, size_t count,
                                         PlainIntScratch *scratch, const char **after) {
  if (scratch->lasts.empty()) {
    scratch->lasts.resize(INT_WINDOW / 2 + 8);
    scratch->ends.resize(INT_WINDOW + 8);
    scratch->values.resize(INT_WINDOW / 2 + 8);
  }
  uint32_t *lasts = scratch->lasts.data(), *ends = scratch->ends.data();
  int32_t *values = scratch->values.data();
  while (end - pos > INT_WINDOW && *line < last) {
    size_t numbers = 0, lineEnds = 0;
    uint64_t others = 0;
    bool tooLong = false;
    int runBefore = 0; // digits at the end of the block before
    for (uint32_t at = 0; at < INT_WINDOW; at += 64) {
      uint64_t blockEnds, blockOthers;
      const uint64_t spaces = spaceMask(pos + at, &blockEnds, &blockOthers);
      others |= blockOthers;
      const uint64_t digits = ~spaces;
      const uint64_t spaceAfter = RmfIsSpace(pos[at + 64]) ? uint64_t(1) << 63 : 0;
      appendOffsets(digits & ((spaces >> 1) | spaceAfter), at, lasts, &numbers);
      appendOffsets(blockEnds, at, ends, &lineEnds);
      // Nine digits in a row, in the block or over its start.
      uint64_t run = digits & (digits >> 1);
      run &= run >> 2;
      run &= run >> 4;
      run &= run >> 1;
      tooLong |= run || runBefore + __builtin_ctzll(spaces | (uint64_t(1) << 63)) >= 9;
      runBefore = __builtin_clzll(spaces | 1);
    }
    if (others || tooLong || !lineEnds) break;
    const size_t records = static_cast<size_t>(std::min<int64_t>(lineEnds, last - *line));
    if (records * count > numbers) break;
    // Each record between the line end before it and its own, and the number after it past its line end.
    bool regular = records * count == numbers || lasts[records * count] > ends[records - 1];
    uint32_t lineStart = 0;
    for (size_t r = 0; r < records; r++) {
      regular &= lasts[r * count] >= lineStart && lasts[r * count + count - 1] < ends[r];
      lineStart = ends[r] + 1;
    }
    if (!regular) break;
    const size_t n = records * count;
    for (size_t i = n; i < n + 4; i++) lasts[i] = lasts[n - 1];
    plainValues(pos, lasts, n, values);
    // Fields side by side in the caller's arrays (the nodes of an element) are copied together.
    for (size_t j = 0, run = 1; j < count; j += run) {
      for (run = 1; j + run < count && run < 4 && list[j + run].stride == list[j].stride &&
                    list[j + run].first == list[j].first + 4 * run;
           run++) {
      }
      char *target = list[j].first + *slot * list[j].stride;
      const int32_t *value = values + j;
      switch (run) {
      case 4:
        copyRecords<16>(target, list[j].stride, value, count, records);
        break;
      case 3:
        copyRecords<12>(target, list[j].stride, value, count, records);
        break;
      case 2:
        copyRecords<8>(target, list[j].stride, value, count, records);
        break;
      default:
        copyRecords<4>(target, list[j].stride, value, count, records);
      }
    }
    *line += static_cast<int64_t>(records);
    *slot += static_cast<int64_t>(records);
    *after = pos + lasts[n - 1] + 1;
    pos += ends[records - 1] + 1;
  }
  return pos;
}

// Line by line over [begin, end), line numbers from `line`, `begin` at the start of a line: each line up to
// `last` one record of exactly the fields, the lines after the last record blank when `blankAfter`. False at
// any other layout. The starts of numbers and the line ends of 64 bytes are found at once, so that the
// numbers are parsed side by side rather than one after the other.
template <bool INTS>
bool readLinesOf(const char *begin, const char *end, int64_t line, int64_t last, bool blankAfter,
                 const std::vector<RmfAsciiField> &fields, int mapType, const void *map,
                 RmfAsciiOutcome *outcome, int64_t *records) {
  const RmfAsciiField *const list = fields.data();
  const size_t count = fields.size();
  size_t f = 0;                              // numbers of the current line read
  size_t allowed = line <= last ? count : 0; // numbers the current line may hold
  const char *after = nullptr;               // right after the latest number
  int64_t offset = line <= last ? slotOf(mapType, map, line) - 1 : 0;
  const bool mapped = mapType == 10 || mapType == 11;
  uint64_t spaceBefore = 1; // the byte before `begin` ends a line
  // The masks of the 64 bytes at `block`; what lies beyond the end counts as white space and holds no line
  // end.
  auto masksOf = [end](const char *block, uint64_t *lineEnds, uint64_t *others) {
    if (end - block >= 64) return spaceMask(block, lineEnds, others);
    uint64_t spaces = ~uint64_t(0), ends = 0, other = 0;
    for (int k = 0; k < end - block; k++) {
      if (!RmfIsSpace(block[k])) spaces &= ~(uint64_t(1) << k);
      if (block[k] == '\n') ends |= uint64_t(1) << k;
      if (!RmfIsSpace(block[k]) && !isDigit(block[k])) other |= uint64_t(1) << k;
    }
    *lineEnds = ends;
    *others = other;
    return spaces;
  };
  // The masks of the next block are known beforehand, so that a number over the block end has its length.
  uint64_t lineEnds = 0, others = 0, spaces = begin < end ? masksOf(begin, &lineEnds, &others) : 0;
  // Whole windows of plain integer lines go to readPlainIntLines, tried again a window after it declined.
  PlainIntScratch scratch;
  const char *retry = begin + 8;
  for (const char *block = begin; block < end;) {
    const char *jump = nullptr; // a line start the loop goes on from
    uint64_t nextEnds = 0, nextOthers = 0;
    const uint64_t nextSpaces = end - block > 64 ? masksOf(block + 64, &nextEnds, &nextOthers) : ~uint64_t(0);
    // Nothing but digits and white space, with eight bytes to read after every number start.
    const bool plain = !others && end - block >= 72;
    const uint64_t starts = ~spaces & ((spaces << 1) | spaceBefore);
    spaceBefore = spaces >> 63;
    for (uint64_t events = starts | lineEnds; events; events &= events - 1) {
      const int k = __builtin_ctzll(events);
      if (lineEnds >> k & 1) {
        if (f != allowed) return false;
        f = 0;
        if (line < last) {
          line++;
          offset = mapped ? slotOf(mapType, map, line) - 1 : offset + 1;
          if (INTS && !mapped && block + k + 1 >= retry && hasPopcnt()) {
            const char *from = block + k + 1;
            jump = readPlainIntLines(from, end, &line, last, &offset, list, count, &scratch, &after);
            if (jump != from) break;
            jump = nullptr;
            retry = from + INT_WINDOW;
          }
          continue;
        }
        // The last record, or a line after it.
        if (line == last) outcome->stop = after;
        if (++line > last && !blankAfter) {
          *records = last;
          return true;
        }
        allowed = 0;
        continue;
      }
      if (f == allowed) return false;
      const char *at = block + k;
      const RmfAsciiField &field = list[f++];
      char *target = field.first + offset * field.stride;
      // An integer of one to eight digits is read from one word: the digits are moved to its high bytes,
      // checked and combined at once.
      const uint64_t rest = spaces >> k;
      const int length =
          rest ? __builtin_ctzll(rest) : 64 - k + __builtin_ctzll(nextSpaces | (uint64_t(1) << 63));
      if (length <= 8 && (INTS || field.type >= RmfInt) && ((plain && rest) || end - at >= 8)) {
        const uint64_t x = rmf_decimal::digitBytes(at);
        const int shift = 64 - 8 * length;
        // In a plain block the digits are known already.
        if ((plain && rest) || !(rmf_decimal::nonDigitBytes(x) << shift)) {
          const uint64_t v = rmf_decimal::highDigitsValue(x << shift);
          if (INTS || field.type == RmfInt) {
            const int32_t low = static_cast<int32_t>(v); // below 10^8: never narrowed
            memcpy(target, &low, 4);
          } else {
            memcpy(target, &v, 8);
          }
          after = at + length;
          continue;
        }
      }
      if (!INTS && field.type == RmfDouble) {
        // The reals of the coordinates, without a call.
        double value;
        if (end - at >= 32 && knownDecimal(at, length, &value)) {
          memcpy(target, &value, 8);
          after = at + length;
          continue;
        }
        size_t used = 0;
        if (!parseDouble(at, end, &value, &used) || (at + used < end && !RmfIsSpace(at[used]))) return false;
        memcpy(target, &value, 8);
        after = at + used;
        continue;
      }
      const size_t used = parseField(at, end, true, field, target, line, outcome);
      if (!used || (at + used < end && !RmfIsSpace(at[used]))) return false;
      after = at + used;
    }
    if (jump) {
      block = jump;
      spaces = masksOf(jump, &lineEnds, &others);
      spaceBefore = 1;
      continue;
    }
    block += 64;
    spaces = nextSpaces;
    lineEnds = nextEnds;
    others = nextOthers;
  }
  if (line == last && f == count) outcome->stop = after;
  *records = std::min(f == count ? line : line - 1, last);
  return f == 0 || f == count;
}

// readLinesOf, with the records of 32-bit integers alone (the elements) read without a look at the types.
bool readLines(const char *begin, const char *end, int64_t line, int64_t last, bool blankAfter,
               const std::vector<RmfAsciiField> &fields, int mapType, const void *map,
               RmfAsciiOutcome *outcome, int64_t *records) {
  const bool ints = std::all_of(fields.begin(), fields.end(),
                                [](const RmfAsciiField &field) { return field.type == RmfInt; });
  return ints
             ? readLinesOf<true>(begin, end, line, last, blankAfter, fields, mapType, map, outcome, records)
             : readLinesOf<false>(begin, end, line, last, blankAfter, fields, mapType, map, outcome, records);
}

// One record per line, in chunks on `threads` threads; false when the section is laid out otherwise.
bool readChunks(const RmfAsciiSection &section, const std::vector<RmfAsciiField> &fields, int64_t last,
                int mapType, const void *map, int threads, RmfAsciiOutcome *outcome) {
  // The records start on the line after the header.
  const char *start = section.begin, *end = section.end;
  while (start < end && isBlank(*start)) start++;
  if (start == end || *start != '\n') return false;
  start++;
  const int64_t bytes = end - start;
  const int shares =
      static_cast<int>(std::clamp<int64_t>(bytes / std::max<int64_t>(RmfAsciiShareBytes, 1), 1, threads));
  const bool blankAfter = last == section.lineCount;
  int64_t records = 0;
  if (shares == 1) {
    // One thread: the lines need no counting first.
    return readLines(start, end, 1, last, blankAfter, fields, mapType, map, outcome, &records) &&
           records == last;
  }
  std::vector<const char *> cuts(static_cast<size_t>(shares) + 1, end);
  cuts[0] = start;
  for (int t = 1; t < shares; t++) {
    const char *cut = std::max(cuts[static_cast<size_t>(t) - 1], start + bytes * t / shares);
    const void *lineEnd = memchr(cut, '\n', static_cast<size_t>(end - cut));
    cuts[static_cast<size_t>(t)] = lineEnd ? static_cast<const char *>(lineEnd) + 1 : end;
  }
  std::vector<int64_t> lines(static_cast<size_t>(shares) + 1, 0);
  runShares(shares, [&](int t) {
    const char *a = cuts[static_cast<size_t>(t)], *z = cuts[static_cast<size_t>(t) + 1];
    lines[static_cast<size_t>(t) + 1] = countLineEnds(a, z) + (z > a && t == shares - 1 && z[-1] != '\n');
  });
  for (int t = 0; t < shares; t++) lines[static_cast<size_t>(t) + 1] += lines[static_cast<size_t>(t)];
  if (lines.back() < last) return false;
  std::vector<RmfAsciiOutcome> outcomes(static_cast<size_t>(shares));
  std::vector<int64_t> done(static_cast<size_t>(shares), 0);
  std::atomic<bool> regular{true};
  runShares(shares, [&](int t) {
    const size_t s = static_cast<size_t>(t);
    if (!readLines(cuts[s], cuts[s + 1], lines[s] + 1, last, blankAfter, fields, mapType, map, &outcomes[s],
                   &done[s]))
      regular = false;
  });
  if (!regular || *std::max_element(done.begin(), done.end()) < last) return false;
  for (const RmfAsciiOutcome &part : outcomes) {
    if (part.narrowedLine) noteNarrowed(outcome, part.narrowedLine, part.narrowedField, part.narrowedValue);
    if (part.stop) outcome->stop = part.stop;
  }
  return true;
}

} // namespace

int64_t RmfAsciiShareBytes = int64_t(1) << 20;

bool RmfNumberStarts(const char *p, const char *last, bool complete) {
  double value;
  size_t used = 0;
  return p < last && startsNumber(*p) && RmfParseNumber(p, last, complete, &value, &used);
}

void RmfTokenText(const char *p, const char *last, char *text, size_t capacity) {
  if (!capacity) return;
  size_t n = 0;
  for (; p < last && !RmfIsSpace(*p) && n + 1 < capacity; p++, n++)
    text[n] = isprint(static_cast<unsigned char>(*p)) ? *p : '?';
  text[n] = 0;
}

int RmfNumberFailure(const char *number, const char *last, bool complete, bool integerField, int otherwise) {
  const char *token = number;
  while (token < last && !RmfIsSpace(*token)) token++;
  if (!integerField || (token == last && !complete)) return otherwise;
  double value = 0;
  size_t used = 0;
  if (!RmfParseNumber(number, token, true, &value, &used) || number + used != token) return otherwise;
  // The token is one whole number: an integer the field could not hold, an infinity or a NaN by its name
  // (a real beyond the range of doubles, 1e400, is a real), or a real (7.25, 1.0, 1e3, 1.5e3, .5).
  const char *digits = number + (*number == '-' || *number == '+');
  if (std::all_of(digits, token, [](char c) { return c >= '0' && c <= '9'; })) return -55;
  if (std::isalpha(static_cast<unsigned char>(*digits))) return -54;
  return -53;
}

int RmfNumbersPerRecord(int64_t firstLineNumbers, int64_t sectionNumbers, size_t fields, int64_t lineCount) {
  const int64_t perRecord = firstLineNumbers != static_cast<int64_t>(fields)
                                ? firstLineNumbers
                                : sectionNumbers / std::max<int64_t>(lineCount, 1);
  return static_cast<int>(std::min<int64_t>(perRecord, INT32_MAX));
}

void RmfFindWordLines(const char *data, int64_t from, int64_t begin, int64_t end, int threads,
                      std::vector<std::vector<int64_t>> *found) {
  // Shares of half a share of the block reads at least: a window of a few of them keeps every thread busy.
  const int shares = static_cast<int>(
      std::clamp<int64_t>((end - begin) / std::max<int64_t>(RmfAsciiShareBytes / 2, 1), 1, threads));
  found->resize(static_cast<size_t>(shares));
  runShares(shares, [&](int t) {
    const int64_t span = end - begin;
    std::vector<int64_t> &list = (*found)[static_cast<size_t>(t)];
    list.clear();
    findWordLines(data, from, begin + span * t / shares, begin + span * (t + 1) / shares, &list);
  });
}

RmfAsciiOutcome RmfReadAsciiSection(const RmfAsciiSection &section, const std::vector<RmfAsciiField> &fields,
                                    int64_t first, int64_t last, int mapType, const void *map,
                                    RmfBlockCallback callback, void *user, int threads) {
  RmfAsciiOutcome outcome;
  // A map may send two lines to one slot, where the later line must win: such reads keep to one thread.
  const bool mapped = mapType == 10 || mapType == 11;
  if (first == 1 && !callback &&
      readChunks(section, fields, last, mapType, map, mapped ? 1 : std::max(threads, 1), &outcome))
    return outcome;
  return readTokens(section, fields, first, last, mapType, map, callback, user);
}
