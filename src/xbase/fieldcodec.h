// Encoding and decoding of the fixed-width field types within a record.
// FORMAT.md, "Records".
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "xbase/codepage.h"
#include "xbase/header.h"
#include "xbase/value.h"

namespace xbase {

// Decodes the `width` bytes of field `f`; `varLen` is the used length of a
// varchar or varbinary value.
Value decodeField(const FieldDef& f, std::string_view bytes, size_t varLen, const Codepage& cp);

// Encodes `v` into the field's bytes at `out` (width f.width). Returns the
// used length (less than the width only for a shorter varchar value).
size_t encodeField(const FieldDef& f, const Value& v, char* out, const Codepage& cp, const std::string& table);

// The commonest encodings without a Value: a number into an N or F field
// (error 39 when it does not fit), and text already in the table's codepage
// into a C, V or Q field (error 1732 when it is longer than the field,
// trailing blanks of a C field aside; returns the used length).
void encodeNumber(const FieldDef& f, double v, char* out, const std::string& table);
size_t encodeStoredText(const FieldDef& f, std::string_view bytes, char* out, const std::string& table);

// `v` as a whole number when it is one and written without decimals
// (|v| below 10^15, which a double holds exactly): the commonest numbers,
// codes, counts and positions, are written from it directly.
inline bool asWholeNumber(double v, int decimals, int64_t& out) {
  if (decimals != 0 || !(v > -1e15 && v < 1e15)) return false;
  out = static_cast<int64_t>(v);
  return static_cast<double>(out) == v;
}

// A whole number right-aligned in `width` bytes at `out` (|i| below 10^15);
// false, with nothing written, when it does not fit. Every record write
// formats its numbers, so the digits go straight to their place, two at a
// time.
inline bool formatWholeNumber(int64_t i, int width, char* out) {
  static constexpr char kPairs[] =
      "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
      "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
      "8081828384858687888990919293949596979899";
  static constexpr uint64_t kTens[] = {1,          10,          100,          1000,          10000,
                                       100000,     1000000,     10000000,     100000000,     1000000000,
                                       10000000000, 100000000000, 1000000000000, 10000000000000, 100000000000000,
                                       1000000000000000};
  uint64_t n = i < 0 ? 0 - static_cast<uint64_t>(i) : static_cast<uint64_t>(i);
  if (n >= kTens[15]) return false;
  // Digits from the bit length (log10 2 is about 1233/4096), then one look-up.
  int digits = ((64 - std::countl_zero(n | 1)) * 1233 >> 12) + 1;
  if (digits > 1 && n < kTens[digits - 1]) --digits;
  int len = digits + (i < 0 ? 1 : 0);
  if (len > width) return false;
  // Blanks over the whole field first, in a few word stores where it is
  // narrow; then the digits over their end.
  static constexpr char kBlanks[] = "                ";
  if (width <= 16 && width >= 8) {
    std::memcpy(out, kBlanks, 8);
    std::memcpy(out + width - 8, kBlanks, 8);
  } else if (width < 8 && width >= 4) {
    std::memcpy(out, kBlanks, 4);
    std::memcpy(out + width - 4, kBlanks, 4);
  } else if (width < 4) {
    out[0] = ' ';
    out[width / 2] = ' ';
    out[width - 1] = ' ';
  } else {
    std::memset(out, ' ', static_cast<size_t>(width));
  }
  char* p = out + width;
  while (n >= 100) {
    const char* d = kPairs + (n % 100) * 2;
    n /= 100;
    *--p = d[1];
    *--p = d[0];
  }
  if (n >= 10) {
    *--p = kPairs[n * 2 + 1];
    *--p = kPairs[n * 2];
  } else {
    *--p = static_cast<char>('0' + n);
  }
  if (i < 0) *--p = '-';
  return true;
}

// xBase's text form of a number in a field of `width` with `decimals`;
// false when it does not fit.
bool formatNumber(double v, int width, int decimals, std::string& out);

// Datetime as stored: Julian day and milliseconds since midnight.
void encodeDateTime(int32_t jdn, int32_t ms, char* out8);

}  // namespace xbase
