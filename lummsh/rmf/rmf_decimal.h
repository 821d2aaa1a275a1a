// Decimal digits to a double, correctly rounded, without the C library: the parts the mapped ASCII reads
// need most often, with a false result wherever the caller must use std::from_chars instead.
#pragma once

#include <cstdint>
#include <cstring>

namespace rmf_decimal {

inline uint64_t load8(const char *p) {
  uint64_t word;
  memcpy(&word, p, 8);
  return word;
}

// The eight bytes at `p` with each digit turned into 0..9 and every other byte into more.
inline uint64_t digitBytes(const char *p) {
  return load8(p) ^ 0x3030303030303030ull;
}

// The high nibble of each byte of a digitBytes word that was no digit.
inline uint64_t nonDigitBytes(uint64_t x) {
  return (x | ((x & 0x0F0F0F0F0F0F0F0Full) + 0x0606060606060606ull)) & 0xF0F0F0F0F0F0F0F0ull;
}

// The value of the digits 0..9 in the high bytes of `v`, one per byte and the first one highest, the bytes
// below them zero: pairs of digits, then two products that gather the pairs.
inline uint64_t highDigitsValue(uint64_t v) {
  v = v * 10 + (v >> 8);
  return ((v & 0x000000FF000000FFull) * 0x000F424000000064ull +
          ((v >> 16) & 0x000000FF000000FFull) * 0x0000271000000001ull) >>
         32;
}

// The leading digits of the eight bytes at `p` (at most eight): their count, and their value in `value`
// (0 when there is none).
inline int eightDigits(const char *p, uint64_t *value) {
  const uint64_t x = digitBytes(p);
  const uint64_t other = nonDigitBytes(x);
  const int n = other ? __builtin_ctzll(other) / 8 : 8;
  *value = n ? highDigitsValue(x << (8 * (8 - n))) : 0;
  return n;
}

constexpr uint64_t POWERS_OF_TEN[20] = {1ull,
                                        10ull,
                                        100ull,
                                        1000ull,
                                        10000ull,
                                        100000ull,
                                        1000000ull,
                                        10000000ull,
                                        100000000ull,
                                        1000000000ull,
                                        10000000000ull,
                                        100000000000ull,
                                        1000000000000ull,
                                        10000000000000ull,
                                        100000000000000ull,
                                        1000000000000000ull,
                                        10000000000000000ull,
                                        100000000000000000ull,
                                        1000000000000000000ull,
                                        10000000000000000000ull};

inline int bitLength(unsigned __int128 x) {
  const uint64_t high = static_cast<uint64_t>(x >> 64);
  return high ? 128 - __builtin_clzll(high) : x ? 64 - __builtin_clzll(static_cast<uint64_t>(x)) : 0;
}

// mantissa * 2^exponent for a mantissa of 53 bits (or 2^53 after rounding up), in the normal range.
inline double fromParts(uint64_t mantissa, int exponent) {
  if (mantissa >> 53) {
    mantissa >>= 1;
    exponent++;
  }
  const uint64_t bits =
      (static_cast<uint64_t>(exponent + 52 + 1023) << 52) | (mantissa & ((uint64_t(1) << 52) - 1));
  double value;
  memcpy(&value, &bits, 8);
  return value;
}

// q * 2^scale for a q of more than 53 bits, rounded to 53 bits, ties to even; `inexact` says that q was
// rounded down from a larger value (a remainder below its last bit). The result must lie in the normal
// range.
inline double roundToDouble(unsigned __int128 q, bool inexact, int scale) {
  const int bits = bitLength(q);
  const int drop = bits - 53;
  const unsigned __int128 one = 1;
  uint64_t mantissa = static_cast<uint64_t>(q >> drop);
  const unsigned __int128 rest = q & ((one << drop) - 1), half = one << (drop - 1);
  if (rest > half || (rest == half && (inexact || (mantissa & 1)))) mantissa++;
  return fromParts(mantissa, scale + drop);
}

// (high * 2^64 + low) / divisor for high < divisor: the quotient, and whether a remainder is left.
inline uint64_t divideWide(uint64_t high, uint64_t low, uint64_t divisor, bool *remainder) {
#if defined(__x86_64__)
  uint64_t quotient, rest;
  __asm__("divq %4" : "=a"(quotient), "=d"(rest) : "a"(low), "d"(high), "rm"(divisor));
#else
  const unsigned __int128 numerator = (static_cast<unsigned __int128>(high) << 64) | low;
  const uint64_t quotient = static_cast<uint64_t>(numerator / divisor);
  const uint64_t rest = static_cast<uint64_t>(numerator - static_cast<unsigned __int128>(quotient) * divisor);
#endif
  *remainder = rest != 0;
  return quotient;
}

// mantissa * 10^exponent, correctly rounded, when the exact value can be formed in 128 bits: exponents from
// -19 to 19 for any mantissa, up to +-22 for a mantissa of at most 53 bits. False otherwise.
inline bool toDouble(uint64_t mantissa, int exponent, double *value) {
  if (mantissa == 0) {
    *value = 0.0;
    return true;
  }
  if (mantissa <= (uint64_t(1) << 53) && exponent >= -22 && exponent <= 22) {
    // Both the digits and the power are exact doubles: one rounding, in the product or the quotient.
    static const double powers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                    1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    const double m = static_cast<double>(mantissa);
    *value = exponent < 0 ? m / powers[-exponent] : m * powers[exponent];
    return true;
  }
  if (exponent > 19 || exponent < -19) return false;
  if (exponent >= 0) {
    // The exact product, of more than 53 bits and below 2^127.
    *value = roundToDouble(static_cast<unsigned __int128>(mantissa) * POWERS_OF_TEN[exponent], false, 0);
    return true;
  }
  // mantissa * 2^scale / 10^k, the numerator of 63 bits more than the divisor: a quotient of 63 or 64 bits,
  // whose low bits and the remainder decide the rounding.
  const uint64_t divisor = POWERS_OF_TEN[-exponent];
  const int scale = 63 + (64 - __builtin_clzll(divisor)) - (64 - __builtin_clzll(mantissa));
  const unsigned __int128 numerator = static_cast<unsigned __int128>(mantissa) << scale;
  bool remainder = false;
  const uint64_t quotient = divideWide(static_cast<uint64_t>(numerator >> 64),
                                       static_cast<uint64_t>(numerator), divisor, &remainder);
  *value = roundToDouble(quotient, remainder, -scale);
  return true;
}

} // namespace rmf_decimal
