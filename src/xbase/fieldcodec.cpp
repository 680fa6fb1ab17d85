// Field values in record bytes. FORMAT.md, "Records".
#include "xbase/fieldcodec.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "xbase/error.h"
#include "xbase/strings.h"

namespace xbase {

namespace {

int32_t rdI32(const char* p) {
  uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<uint8_t>(p[i]);
  return static_cast<int32_t>(v);
}
int64_t rdI64(const char* p) {
  uint64_t v = 0;
  for (int i = 7; i >= 0; --i) v = (v << 8) | static_cast<uint8_t>(p[i]);
  return static_cast<int64_t>(v);
}
void wrI32(char* p, int32_t v) {
  auto u = static_cast<uint32_t>(v);
  for (int i = 0; i < 4; ++i) p[i] = static_cast<char>((u >> (8 * i)) & 0xFF);
}
void wrI64(char* p, int64_t v) {
  auto u = static_cast<uint64_t>(v);
  for (int i = 0; i < 8; ++i) p[i] = static_cast<char>((u >> (8 * i)) & 0xFF);
}

// Plain decimal text with at most 15 digits: the digits form an integer a
// double holds exactly and the power of ten is exact, so one division gives
// the correctly rounded value, as strtod would.
bool parseSimple(std::string_view s, double& out) {
  size_t i = 0;
  bool negative = false;
  if (i < s.size() && (s[i] == '-' || s[i] == '+')) negative = s[i++] == '-';
  uint64_t mant = 0;
  int digits = 0, scale = 0;
  bool point = false;
  for (; i < s.size(); ++i) {
    char c = s[i];
    if (c >= '0' && c <= '9') {
      if (++digits > 15) return false;
      mant = mant * 10 + static_cast<uint64_t>(c - '0');
      if (point) ++scale;
    } else if ((c == '.' || c == ',') && !point) {
      point = true;
    } else {
      return false;
    }
  }
  if (digits == 0) return false;
  static constexpr double kTen[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
  double v = static_cast<double>(mant) / kTen[scale];
  out = negative ? -v : v;
  return true;
}

double parseNumber(std::string_view s) {
  s = trim(s);
  if (s.empty()) return 0;
  double quick;
  if (parseSimple(s, quick)) return quick;
  char buf[64];
  size_t n = std::min(s.size(), sizeof buf - 1);
  for (size_t i = 0; i < n; ++i) buf[i] = s[i] == ',' ? '.' : s[i];
  buf[n] = 0;
  char* end = nullptr;
  double d = std::strtod(buf, &end);
  if (end == buf || !std::isfinite(d)) return 0;  // "****" overflow marks and other junk read as 0
  return d;
}

[[noreturn]] void mismatch(const FieldDef& f, const Value& v, const std::string& table) {
  throw Error(kDataTypeMismatch,
              std::string("field ") + f.name + " (type " + f.type + ") cannot take a " + typeName(v.type()) + " value",
              table);
}

double numberOf(const FieldDef& f, const Value& v, const std::string& table) {
  if (!v.isNumber()) mismatch(f, v, table);
  double d = v.num();
  if (!std::isfinite(d)) throw Error(kNumericOverflow, "field " + f.name + ": the value is not a finite number", table);
  return d;
}

}  // namespace

namespace {
constexpr double kPow10[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10,
                             1e11, 1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18};

// The common case without printf: the value scaled to an integer that a
// double holds exactly. Writes `width` bytes at `out`.
bool formatFast(double v, int width, int decimals, char* out) {
  if (decimals < 0 || decimals > 18) return false;
  double scaled = std::round(v * kPow10[decimals]);
  if (!(std::fabs(scaled) < 4503599627370496.0)) return false;  // 2^52
  bool negative = scaled < 0;
  uint64_t n = static_cast<uint64_t>(negative ? -scaled : scaled);
  // Written backwards from the end of the field: digits, then the point
  // after `decimals` of them, then the sign.
  char* p = out + width;
  int digits = 0;
  do {
    if (digits == decimals && decimals > 0) {
      if (p == out) return false;
      *--p = '.';
    }
    if (p == out) return false;
    *--p = static_cast<char>('0' + n % 10);
    n /= 10;
    ++digits;
  } while (n > 0 || digits <= decimals);
  if (negative) {
    if (p == out) return false;
    *--p = '-';
  }
  while (p > out) *--p = ' ';
  return true;
}

}  // namespace

namespace {

// Writes all `width` bytes at `out`, or nothing when the number does not fit.
bool formatNumberInto(double v, int width, int decimals, char* out) {
  if (width <= 0 || width > 255) return false;
  int64_t whole;
  if (asWholeNumber(v, decimals, whole)) return formatWholeNumber(whole, width, out);
  char buf[400];
  if (formatFast(v, width, decimals, buf)) {
    std::memcpy(out, buf, static_cast<size_t>(width));
    return true;
  }
  double scale = std::pow(10.0, decimals);
  double r = std::round(v * scale) / scale;
  if (r == 0) r = 0;  // no "-0.00"
  int n = std::snprintf(buf, sizeof buf, "%*.*f", width, decimals, r);
  if (n < 0 || n > width) return false;
  std::memcpy(out, buf, static_cast<size_t>(n));
  return true;
}
}  // namespace

bool formatNumber(double v, int width, int decimals, std::string& out) {
  std::string s(static_cast<size_t>(std::max(width, 0)), ' ');
  if (!formatNumberInto(v, width, decimals, s.data())) return false;
  out = std::move(s);
  return true;
}

void encodeNumber(const FieldDef& f, double v, char* out, const std::string& table) {
  if (!std::isfinite(v)) throw Error(kNumericOverflow, "field " + f.name + ": the value is not a finite number", table);
  if (!formatNumberInto(v, f.width, f.decimals, out))
    throw Error(kNumericOverflow, "field " + f.name + " (" + std::to_string(f.width) + "," + std::to_string(f.decimals) +
                                      ") cannot hold " + Value::number(v).debugString(), table);
}

size_t encodeStoredText(const FieldDef& f, std::string_view bytes, char* out, const std::string& table) {
  bool variable = f.type != 'C';
  if (bytes.size() > f.width) {
    // Trailing blanks beyond the width are padding; anything else would be lost.
    if (variable || !trimRight(bytes.substr(f.width)).empty())
      throw Error(kValueTooLong, "field " + f.name + " holds " + std::to_string(f.width) + " characters; the value has " +
                                     std::to_string(bytes.size()), table);
    bytes = bytes.substr(0, f.width);
  }
  char pad = f.type == 'Q' ? '\0' : ' ';
  std::memcpy(out, bytes.data(), bytes.size());
  std::memset(out + bytes.size(), pad, f.width - bytes.size());
  return variable ? bytes.size() : f.width;
}

void encodeDateTime(int32_t jdn, int32_t ms, char* out8) {
  wrI32(out8, jdn);
  wrI32(out8 + 4, ms);
}

Value decodeField(const FieldDef& f, std::string_view b, size_t varLen, const Codepage& cp) {
  switch (f.type) {
    case 'C':
    case 'V':
    case 'Q': {
      std::string_view used = b.substr(0, varLen);
      if (f.binary() || f.type == 'Q') return Value::binary(std::string(used));
      return Value::text(cp.toUtf8(used));
    }
    case 'N':
    case 'F': return Value::number(parseNumber(b));
    case 'L': {
      char c = b[0];
      return Value::logical(c == 'T' || c == 't' || c == 'Y' || c == 'y');
    }
    case 'D': return Value::date(julianFromDtos(b));
    case 'T': {
      int32_t jdn = rdI32(b.data());
      int32_t ms = rdI32(b.data() + 4);
      if (b.substr(0, 8) == "        ") jdn = ms = 0;
      if (jdn < 0 || jdn > kLastJulianDay || ms < 0 || ms >= 86400000) jdn = ms = 0;
      return Value::dateTime(jdn, ms);
    }
    case 'I': return Value::number(rdI32(b.data()));
    case 'B': {
      double d;
      uint64_t u = static_cast<uint64_t>(rdI64(b.data()));
      std::memcpy(&d, &u, 8);
      return Value::number(d);
    }
    case 'Y': return Value::number(static_cast<double>(rdI64(b.data())) / 10000.0);
    default: return Value::binary(std::string(b));
  }
}

size_t encodeField(const FieldDef& f, const Value& v, char* out, const Codepage& cp, const std::string& table) {
  switch (f.type) {
    case 'C':
    case 'V':
    case 'Q': {
      if (v.isText() && !f.binary() && f.type != 'Q') return encodeStoredText(f, cp.fromUtf8(v.str()), out, table);
      if (v.isText() || v.isBinary()) return encodeStoredText(f, v.str(), out, table);
      mismatch(f, v, table);
    }
    case 'N':
    case 'F':
      encodeNumber(f, numberOf(f, v, table), out, table);
      return f.width;
    case 'L':
      if (!v.isLogical()) mismatch(f, v, table);
      out[0] = v.boolean() ? 'T' : 'F';
      return 1;
    case 'D': {
      if (!v.isDate() && !v.isDateTime()) mismatch(f, v, table);
      std::string s = dtos(v.julian());
      std::memcpy(out, s.data(), 8);
      return 8;
    }
    case 'T':
      if (!v.isDate() && !v.isDateTime()) mismatch(f, v, table);
      encodeDateTime(v.julian(), v.msecs(), out);
      return 8;
    case 'I': {
      double d = numberOf(f, v, table);
      double r = std::round(d);
      if (r < -2147483648.0 || r > 2147483647.0)
        throw Error(kNumericOverflow, "field " + f.name + " (integer) cannot hold " + v.debugString(), table);
      wrI32(out, static_cast<int32_t>(r));
      return 4;
    }
    case 'B': {
      double d = numberOf(f, v, table);
      uint64_t u;
      std::memcpy(&u, &d, 8);
      wrI64(out, static_cast<int64_t>(u));
      return 8;
    }
    case 'Y': {
      double d = numberOf(f, v, table);
      double scaled = std::round(d * 10000.0);
      if (std::fabs(scaled) >= 9.2e18)
        throw Error(kNumericOverflow, "field " + f.name + " (currency) cannot hold " + v.debugString(), table);
      wrI64(out, static_cast<int64_t>(scaled));
      return 8;
    }
    default:
      throw Error(kNotSupported, std::string("fields of type ") + f.type + " cannot be written", table);
  }
}

}  // namespace xbase
