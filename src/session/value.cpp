#include "session/value.h"

#include <cstdio>

#include "session/errors.h"
#include "xbase/value.h"

namespace session {

const char* kindName(Kind k) {
  switch (k) {
    case Kind::Logical: return "logical";
    case Kind::Number: return "number";
    case Kind::Text: return "text";
    case Kind::Date: return "date";
    case Kind::DateTime: return "datetime";
  }
  return "?";
}

Value Value::date(int32_t jdn) {
  Value v;
  v.kind_ = Kind::Date;
  v.jdn_ = jdn;
  return v;
}

Value Value::dateTime(int32_t jdn, int32_t msecs) {
  Value v;
  v.kind_ = Kind::DateTime;
  v.jdn_ = jdn;
  v.ms_ = msecs;
  return v;
}

void Value::wrongKind(const char* wanted) const {
  throw xbase::Error(xbase::kDataTypeMismatch, std::string("Data type mismatch: ") + kindName(kind_) + " value, not " + wanted);
}

const std::string& Value::text() const {
  if (kind_ != Kind::Text) wrongKind("text");
  return text_;
}

double Value::num() const {
  if (kind_ != Kind::Number) wrongKind("number");
  return num_;
}

bool Value::logical() const {
  if (kind_ != Kind::Logical) wrongKind("logical");
  return num_ != 0;
}

int32_t Value::date() const {
  if (kind_ != Kind::Date && kind_ != Kind::DateTime) wrongKind("date");
  return jdn_;
}

int32_t Value::msecs() const {
  if (kind_ != Kind::DateTime) wrongKind("datetime");
  return ms_;
}

bool Value::operator==(const Value& o) const { return compare(*this, o) == 0; }

int Value::compare(const Value& a, const Value& b) {
  auto sign = [](auto x, auto y) { return x < y ? -1 : (y < x ? 1 : 0); };
  if (a.kind_ != b.kind_) return sign(static_cast<int>(a.kind_), static_cast<int>(b.kind_));
  switch (a.kind_) {
    case Kind::Logical:
    case Kind::Number: return sign(a.num_, b.num_);
    case Kind::Text: return sign(a.text_, b.text_);
    case Kind::Date: return sign(a.jdn_, b.jdn_);
    case Kind::DateTime: {
      int c = sign(a.jdn_, b.jdn_);
      return c ? c : sign(a.ms_, b.ms_);
    }
  }
  return 0;
}

std::string Value::debugString() const {
  switch (kind_) {
    case Kind::Logical: return num_ ? ".T." : ".F.";
    case Kind::Number: {
      char buf[32];
      std::snprintf(buf, sizeof buf, "%.10g", num_);
      return buf;
    }
    case Kind::Text: return "\"" + text_ + "\"";
    case Kind::Date: return "{" + xbase::dtos(jdn_) + "}";
    case Kind::DateTime: return "{" + xbase::dtos(jdn_) + " +" + std::to_string(ms_) + "ms}";
  }
  return "?";
}

}  // namespace session
