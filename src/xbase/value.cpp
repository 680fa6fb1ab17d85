// Values. FORMAT.md, "The engine's headers".
#include "xbase/value.h"

#include <cstdio>

namespace xbase {

int32_t julianDay(int y, int m, int d) {
  // Fliegel and Van Flandern's conversion for the proleptic Gregorian calendar.
  int a = (14 - m) / 12;
  // Years are counted from March here, which puts the leap day at the very end: for February a is
  // 1, so yy belongs to the year before and mm is 11, while March gives a = 0 and mm = 0.
  int yy = y + 4800 - a;
  int mm = m + 12 * a - 3;
  // For 1 January 2000, yy is 6799 and mm is 10, and the sum 1 + 306 + 2481635 + 1699 - 67 + 16 -
  // 32045 gives 2451545.
  return d + (153 * mm + 2) / 5 + 365 * yy + yy / 4 - yy / 100 + yy / 400 - 32045;
}

void civilFromJulian(int32_t jdn, int& y, int& m, int& d) {
  // 64-bit arithmetic keeps any stored day number defined.
  int64_t a = static_cast<int64_t>(jdn) + 32044;
  // 146097 days make 400 years and 1461 make four, so b counts whole centuries, dd the years
  // within one and mm the months since March.
  int64_t b = (4 * a + 3) / 146097;
  int64_t c = a - 146097 * b / 4;
  int64_t dd = (4 * c + 3) / 1461;
  int64_t e = c - 1461 * dd / 4;
  int64_t mm = (5 * e + 2) / 153;
  d = static_cast<int>(e - (153 * mm + 2) / 5 + 1);
  m = static_cast<int>(mm + 3 - 12 * (mm / 10));
  y = static_cast<int>(100 * b + dd - 4800 + mm / 10);
}

int32_t julianFromDtos(std::string_view t) {
  // Only the first eight characters count; blanks fail the digit test and so give 0.
  if (t.size() < 8) return 0;
  int v[8];
  for (int i = 0; i < 8; ++i) {
    if (t[i] < '0' || t[i] > '9') return 0;
    v[i] = t[i] - '0';
  }
  int y = v[0] * 1000 + v[1] * 100 + v[2] * 10 + v[3];
  int m = v[4] * 10 + v[5];
  int d = v[6] * 10 + v[7];
  if (m < 1 || m > 12 || d < 1 || d > 31 || y == 0) return 0;
  // The day test lets 31 through in each month, so the number is converted back: "20230231"
  // becomes 3 March 2023, which differs from the input and gives 0.
  int32_t j = julianDay(y, m, d);
  int cy, cm, cd;
  civilFromJulian(j, cy, cm, cd);
  if (cy != y || cm != m || cd != d) return 0;  // 31 February and the like
  return j;
}

std::string dtos(int32_t jdn) {
  if (jdn <= 0 || jdn > kLastJulianDay) return std::string(8, ' ');
  int y, m, d;
  civilFromJulian(jdn, y, m, d);
  char buf[16];
  std::snprintf(buf, sizeof buf, "%04d%02d%02d", y % 10000, m, d);
  return buf;
}

bool Value::operator==(const Value& o) const {
  // Types are compared first, so text and binary with the same bytes differ, while two nulls are
  // equal.
  if (type_ != o.type_) return false;
  switch (type_) {
    case Type::Null: return true;
    case Type::Text:
    case Type::Binary: return str_ == o.str_;
    case Type::Number:
    case Type::Logical: return num_ == o.num_;
    case Type::Date: return jdn_ == o.jdn_;
    case Type::DateTime: return jdn_ == o.jdn_ && ms_ == o.ms_;
  }
  return false;
}

const char* typeName(Value::Type t) {
  switch (t) {
    case Value::Type::Null: return "null";
    case Value::Type::Text: return "text";
    case Value::Type::Number: return "number";
    case Value::Type::Logical: return "logical";
    case Value::Type::Date: return "date";
    case Value::Type::DateTime: return "datetime";
    case Value::Type::Binary: return "binary";
  }
  return "?";
}

std::string Value::debugString() const {
  char buf[64];
  switch (type_) {
    case Type::Null: return ".NULL.";
    case Type::Text: return '"' + str_ + '"';
    case Type::Binary: return "<" + std::to_string(str_.size()) + " bytes>";
    case Type::Number: std::snprintf(buf, sizeof buf, "%.15g", num_); return buf;
    case Type::Logical: return num_ != 0 ? ".T." : ".F.";
    case Type::Date: return dtos(jdn_);
    case Type::DateTime: std::snprintf(buf, sizeof buf, "%s %d ms", dtos(jdn_).c_str(), ms_); return buf;
  }
  return {};
}

}  // namespace xbase
