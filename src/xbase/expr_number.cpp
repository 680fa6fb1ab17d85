// Numbers as xBase writes them: STR() and STRZERO(), ROUND(), VAL(), and
// numbers shown as text.
// FORMAT.md, "Key and FOR expressions".
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "xbase/expr_impl.h"
#include "xbase/strings.h"

namespace xbase {
namespace expr {

namespace {

// |v| rounded half away from zero at `dec` decimals (dec may be negative),
// over its first 15 significant digits so that 2.675 rounds as written
// rather than as its binary neighbour 2.67499... Digits d[0..n) with the
// decimal point after `point` of them; zeros are implied beyond either end;
// n == 0 is zero.
struct Digits {
  char d[24];
  int n = 0;
  int point = 0;
};

Digits roundDigits(double av, int dec) {
  Digits r;
  if (!(av > 0)) return r;
  char buf[40];
  std::snprintf(buf, sizeof buf, "%.14e", av);
  char tmp[24];
  int n = 0;
  tmp[n++] = '0';  // room for a carry
  const char* p = buf;
  for (; *p && *p != 'e'; ++p)
    if (*p >= '0' && *p <= '9') tmp[n++] = *p;
  int point = std::atoi(p + 1) + 2;
  long keep = long(point) + dec;
  if (keep <= 0) return r;
  if (keep < n) {
    bool up = tmp[keep] >= '5';
    n = int(keep);
    if (up) {
      int i = n - 1;
      while (tmp[i] == '9') tmp[i--] = '0';
      ++tmp[i];
    }
  }
  int lead = 0;
  while (lead < n && tmp[lead] == '0') ++lead;
  while (n > lead && tmp[n - 1] == '0') --n;
  r.n = n - lead;
  std::memcpy(r.d, tmp + lead, size_t(r.n));
  r.point = point - lead;
  return r;
}

// Writes v with `dec` decimals (no padding) into out[0..cap); returns the
// length it needs, which may exceed cap.
int formatFixed(char* out, int cap, double v, int dec) {
  int len = 0;
  auto put = [&](char ch) {
    if (len < cap) out[len] = ch;
    ++len;
  };
  bool neg = v < 0;
  double av = std::fabs(v);
  if (av < 1e15 && av == std::floor(av)) {
    char ib[24];
    auto res = std::to_chars(ib, ib + sizeof ib, static_cast<long long>(av));
    if (neg && av != 0) put('-');
    for (const char* q = ib; q < res.ptr; ++q) put(*q);
    if (dec > 0) {
      put('.');
      for (int i = 0; i < dec; ++i) put('0');
    }
    return len;
  }
  if (dec <= 15) {
    // Scaled by 10^dec, away from a rounding tie both ways of rounding agree
    // (the 15-digit view moves the value by at most 5e-15 of itself), so
    // the common case skips the decimal conversion.
    static const double kPow10[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                    1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    double x = av * kPow10[dec];
    double whole = std::floor(x), frac = x - whole;
    if (x < 1e15 && std::fabs(frac - 0.5) > 1e-14 * x + 1e-9) {
      auto units = static_cast<long long>(frac > 0.5 ? whole + 1 : whole);
      char ib[24];
      auto res = std::to_chars(ib, ib + sizeof ib, units);
      int nd = int(res.ptr - ib);
      if (neg && units != 0) put('-');
      if (nd <= dec) put('0');
      else for (int i = 0; i < nd - dec; ++i) put(ib[i]);
      if (dec > 0) {
        put('.');
        for (int i = 0; i < dec - nd; ++i) put('0');
        for (int i = std::max(0, nd - dec); i < nd; ++i) put(ib[i]);
      }
      return len;
    }
  }
  Digits r = roundDigits(av, dec);
  if (neg && r.n > 0) put('-');
  if (r.n == 0 || r.point <= 0) {
    put('0');
  } else {
    for (int i = 0; i < r.point; ++i) put(i < r.n ? r.d[i] : '0');
  }
  if (dec > 0) {
    put('.');
    for (int j = 0; j < dec; ++j) {
      int idx = r.point + j;
      put(idx >= 0 && idx < r.n ? r.d[idx] : '0');
    }
  }
  return len;
}

}  // namespace

// STR(): right-aligned in len characters. Decimals that do not fit are given
// up first (12345.678 in 7 with 2 decimals is "12345.7"); when the integer
// part does not fit either the result is asterisks.
void appendStr(std::string& out, double v, int len, int dec) {
  if (len <= 0) return;
  if (len > 255) len = 255;
  if (dec < 0) dec = 0;
  if (std::isfinite(v)) {
    char buf[256];
    for (int d = std::min(dec, std::max(0, len - 2)); d >= 0; --d) {
      int n = formatFixed(buf, int(sizeof buf), v, d);
      if (n <= len) {
        out.append(size_t(len - n), ' ');
        out.append(buf, size_t(n));
        return;
      }
    }
  }
  out.append(size_t(len), '*');
}

double roundTo(double v, int dec) {
  if (!std::isfinite(v)) return v;
  if (dec >= 0 && v == std::floor(v)) return v;
  Digits r = roundDigits(std::fabs(v), dec);
  if (r.n == 0) return 0.0;
  char buf[64];
  int k = 0;
  if (v < 0) buf[k++] = '-';
  buf[k++] = '0';
  buf[k++] = '.';
  std::memcpy(buf + k, r.d, size_t(r.n));
  k += r.n;
  std::snprintf(buf + k, sizeof buf - size_t(k), "e%d", r.point);
  return std::strtod(buf, nullptr);
}

// A number as PADL() and friends show it: no padding, no trailing zeros.
void appendNumberText(std::string& out, double v) {
  char buf[256];
  int n = formatFixed(buf, int(sizeof buf), v, 10);
  if (n > int(sizeof buf)) {
    n = std::snprintf(buf, sizeof buf, "%.15g", v);
  } else if (std::memchr(buf, '.', size_t(n))) {
    while (buf[n - 1] == '0') --n;
    if (buf[n - 1] == '.') --n;
  }
  out.append(buf, size_t(n));
}

double parseVal(std::string_view s) {
  size_t i = 0, n = s.size();
  while (i < n && (s[i] == ' ' || s[i] == '\t')) ++i;
  char buf[80];
  size_t k = 0;
  auto isDigit = [&](size_t j) { return j < n && s[j] >= '0' && s[j] <= '9'; };
  if (i < n && (s[i] == '+' || s[i] == '-')) buf[k++] = s[i++];
  bool digits = false;
  while (isDigit(i) && k < 60) buf[k++] = s[i++], digits = true;
  if (i < n && s[i] == '.') {
    buf[k++] = s[i++];
    while (isDigit(i) && k < 70) buf[k++] = s[i++], digits = true;
  }
  if (!digits) return 0;
  if (i < n && (s[i] == 'e' || s[i] == 'E')) {
    size_t j = i + 1;
    if (j < n && (s[j] == '+' || s[j] == '-')) ++j;
    if (isDigit(j)) {
      buf[k++] = 'e';
      if (s[j - 1] == '-') buf[k++] = '-';
      for (size_t q = 0; isDigit(j) && q < 4; ++q) buf[k++] = s[j++];
    }
  }
  buf[k] = 0;
  return std::strtod(buf, nullptr);
}

namespace {

// Whether `t` (a stored number without its leading blanks) is exactly what
// STR() writes for its value with `dec` decimals: an optional minus on a
// value that is not zero, the integer digits without leading zeros, and
// `dec` decimals. Up to 15 digits, so that the value read from the text
// gives the text back.
bool writtenAsStr(std::string_view t, int dec) {
  size_t i = 0, n = t.size();
  bool minus = n > 0 && t[0] == '-';
  if (minus) ++i;
  size_t intStart = i;
  while (i < n && t[i] >= '0' && t[i] <= '9') ++i;
  size_t intDigits = i - intStart;
  if (intDigits == 0 || (intDigits > 1 && t[intStart] == '0')) return false;
  size_t digits = intDigits;
  if (dec > 0) {
    if (i >= n || t[i] != '.') return false;
    size_t decStart = ++i;
    while (i < n && t[i] >= '0' && t[i] <= '9') ++i;
    if (i - decStart != size_t(dec)) return false;
    digits += size_t(dec);
  }
  if (i != n || digits > 15) return false;
  return !minus || t.substr(intStart).find_first_not_of("0.") != std::string_view::npos;
}

// STR() and STRZERO().
class StrNode : public TextNode {
 public:
  StrNode(const char* n, std::vector<NodePtr> k, bool zero) : TextNode(n, std::move(k)), zero_(zero) {
    // STR( field, len, dec ) with literal sizes may copy the stored digits.
    auto literal = [&](size_t i, double& out) {
      if (kids.size() <= i) return true;
      const Value* v = kids[i]->constant();
      if (!v || !v->isNumber()) return false;
      out = v->num();
      return true;
    };
    double len = 10, dec = 0;
    if (!zero_ && !kids.empty() && literal(1, len) && literal(2, dec)) {
      fixedLen_ = std::min(toInt(len), 255);
      fixedDec_ = std::max(toInt(dec), 0);
    }
  }
  bool appendText(const ExprContext& c, std::string& out, const char*) const override {
    std::string_view stored;
    int storedDec;
    if (fixedLen_ > 0 && kids[0]->storedNumber(c, stored, storedDec) && storedDec == fixedDec_) {
      makeRoom(c, out, size_t(fixedLen_), name);
      if (appendStoredStr(out, stored, fixedLen_, fixedDec_)) return true;
    }
    double v, len = 10, dec = 0;
    if (!numArg(*kids[0], c, v, name)) return false;
    if (kids.size() > 1 && !numArg(*kids[1], c, len, name)) return false;
    if (kids.size() > 2 && !numArg(*kids[2], c, dec, name)) return false;
    makeRoom(c, out, size_t(std::clamp(toInt(len), 0, 255)), name);
    size_t s = out.size();
    appendStr(out, v, toInt(len), toInt(dec));
    if (zero_ && s < out.size() && out[s] != '*') {
      size_t p = s;
      while (p < out.size() && out[p] == ' ') ++p;
      if (p < out.size() && out[p] == '-' && p > s) {
        out[s] = '-';
        std::fill(out.begin() + long(s) + 1, out.begin() + long(p) + 1, '0');
      } else {
        std::fill(out.begin() + long(s), out.begin() + long(p), '0');
      }
    }
    return true;
  }
  bool copyParts(std::vector<Expression::CopyPart>& out) const override {
    std::vector<Expression::CopyPart> field;
    if (fixedLen_ <= 0 || !kids[0]->copyParts(field) || field.size() != 1 || field[0].str) return false;
    out.push_back({field[0].alias, field[0].field, true, fixedLen_, fixedDec_});
    return true;
  }

 private:
  bool zero_;
  int fixedLen_ = 0;  // the literal length and decimals, when both are literal
  int fixedDec_ = 0;
};

}  // namespace

NodePtr makeStr(const char* name, std::vector<NodePtr>&& args) {
  return std::make_unique<StrNode>(name, std::move(args), false);
}
NodePtr makeStrZero(const char* name, std::vector<NodePtr>&& args) {
  return std::make_unique<StrNode>(name, std::move(args), true);
}

}  // namespace expr

bool writeStoredStr(char* out, std::string_view stored, int len, int dec) {
  // One pass over the field: leading blanks, then what writtenAsStr()
  // accepts.
  size_t i = 0, n = stored.size();
  while (i < n && stored[i] == ' ') ++i;
  std::string_view t = stored.substr(i);
  if (len <= 0 || t.size() > size_t(len) || !expr::writtenAsStr(t, dec)) return false;
  size_t pad = size_t(len) - t.size();
  blankShort(out, pad);
  copyShort(out + pad, t.data(), t.size());
  return true;
}

bool appendStoredStr(std::string& out, std::string_view stored, int len, int dec) {
  size_t at = out.size();
  if (len <= 0) return false;
  out.resize(at + size_t(len));
  if (writeStoredStr(out.data() + at, stored, len, dec)) return true;
  out.resize(at);
  return false;
}

std::string xbaseStr(double value, int len, int dec) {
  std::string s;
  expr::appendStr(s, value, len, dec);
  return s;
}

}  // namespace xbase
