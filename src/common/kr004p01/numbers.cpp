#include "common/kr004p01/numbers.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>

namespace kr004p01 {

namespace {

using Wide = __int128;

// value = digits × 10^-scale, digits without sign.
struct Decimal {
  Wide digits = 0;
  int scale = 0;
  bool negative = false;
  bool tooLong = false;  // a whole number beyond kMaxDigits
};

constexpr int kMaxDigits = 36;  // 10^36 still leaves room below 2^127

Wide power10(int n) {
  Wide p = 1;
  for (int i = 0; i < n; ++i) p *= 10;
  return p;
}

// How many decimal digits `v` has.
int digitCount(Wide v) {
  int n = 1;
  for (; v >= 10; v /= 10) ++n;
  return n;
}

// The decimal value of `x` as xBase engines print and round numbers: its
// first 15 significant digits (so 1.0499999999999998, the product of 0.35
// and 3, is 1.05), without trailing zeros.
Decimal decimalOf(double x) {
  char buf[64];
  const int n = std::snprintf(buf, sizeof buf, "%.14e", x);
  const char* end = buf + n;
  Decimal d;
  const char* p = buf;
  if (*p == '-') {
    d.negative = true;
    ++p;
  }
  int fraction = 0;
  bool afterPoint = false;
  for (; p < end && *p != 'e'; ++p) {
    if (*p == '.') {
      afterPoint = true;
      continue;
    }
    d.digits = d.digits * 10 + (*p - '0');
    if (afterPoint) ++fraction;
  }
  const int exponent = p < end ? std::atoi(p + 1) : 0;
  d.scale = fraction - exponent;
  while (d.digits != 0 && d.digits % 10 == 0) {
    d.digits /= 10;
    --d.scale;
  }
  if (d.scale < 0) {
    if (digitCount(d.digits) - d.scale > kMaxDigits) d.tooLong = true;
    else d.digits *= power10(-d.scale);
    d.scale = 0;
  }
  return d;
}

// round(num / den), halves away from zero; den > 0.
Wide roundedDivision(Wide num, Wide den) {
  Wide q = num / den, r = num % den;
  if (2 * r >= den) ++q;
  return q;
}

// `units` × 10^-decimals as the nearest double.
double fromUnits(Wide units, int decimals, bool negative) {
  char buf[64];
  int k = sizeof buf;
  buf[--k] = '\0';
  if (units == 0) buf[--k] = '0';
  for (; units > 0; units /= 10) buf[--k] = static_cast<char>('0' + static_cast<int>(units % 10));
  if (negative) buf[--k] = '-';
  std::string text(buf + k);
  text += "e-" + std::to_string(decimals);
  double v = std::strtod(text.c_str(), nullptr);
  return v == 0 ? 0.0 : v;  // no -0
}

// The exact rounding, or nothing when the numbers are too long for it.
std::optional<double> exactQuotient(double a, double b, double c, int decimals) {
  const Decimal da = decimalOf(a), db = decimalOf(b), dc = decimalOf(c);
  const bool negative = (da.negative != db.negative) != dc.negative;
  if (da.digits == 0 || db.digits == 0) return 0.0;
  if (da.tooLong || db.tooLong || dc.tooLong) return std::nullopt;
  if (digitCount(da.digits) + digitCount(db.digits) > kMaxDigits) return std::nullopt;
  Wide num = da.digits * db.digits, den = dc.digits;
  // a×b/c × 10^decimals = num × 10^(dc.scale - da.scale - db.scale + decimals) / den
  int shift = dc.scale - da.scale - db.scale + decimals;
  if (shift >= 0) {
    if (digitCount(num) + shift > kMaxDigits) return std::nullopt;
    num *= power10(shift);
  } else {
    const int denDigits = digitCount(den) - shift;
    if (denDigits > kMaxDigits) {
      // Below a tenth of the last place, nothing is left of it.
      if (digitCount(num) <= denDigits - 2) return 0.0;
      return std::nullopt;
    }
    den *= power10(-shift);
  }
  return fromUnits(roundedDivision(num, den), decimals, negative);
}

}  // namespace

double roundQuotient(double a, double b, double c, int decimals) {
  if (c == 0) return 0;
  if (!std::isfinite(a) || !std::isfinite(b) || !std::isfinite(c)) return a * b / c;
  if (std::optional<double> r = exactQuotient(a, b, c, decimals)) return *r;
  // Beyond 36 digits the binary value is as good as any.
  const double scale = std::pow(10.0, decimals);
  return std::round(a * b / c * scale) / scale;
}

double roundTo(double x, int decimals) { return roundQuotient(x, 1, 1, decimals); }

std::string fixedText(double x, int decimals) {
  double r = roundTo(x, decimals);
  if (r == 0) r = 0;  // no "-0"
  char buf[400];
  std::snprintf(buf, sizeof buf, "%.*f", decimals, r);
  return buf;
}

std::string fittedText(double x, int width, int decimals) {
  for (int d = decimals; d > 0; --d) {
    std::string s = fixedText(x, d);
    if (static_cast<int>(s.size()) <= width) return s;
  }
  return fixedText(x, 0);
}

}  // namespace kr004p01
