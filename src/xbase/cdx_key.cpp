// Index key encodings. FORMAT.md, "Key encodings".
#include "xbase/cdx_key.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace xbase::cdx {

// Turns values into key bytes whose memcmp order is the order of the values, and turns such bytes
// back into readable text for messages. Numbers, dates and datetimes all go through the same
// 8-byte double encoding, while text is fitted to the key length and logicals take one letter.
void encodeDouble(double d, uint8_t* out) {
  if (d == 0) d = 0;  // folds -0 into +0
  uint64_t bits;
  std::memcpy(&bits, &d, 8);
  // 1.0 (3FF0 then zeros) becomes BFF0..., -1.0 (BFF0...) becomes 400F FFFF..., and -2.0 (C000...)
  // becomes 3FFF FFFF..., so they sort as -2, -1, 1.
  if (bits & (uint64_t{1} << 63)) {
    bits = ~bits;
  } else {
    bits |= uint64_t{1} << 63;
  }
  for (int i = 0; i < 8; ++i) out[i] = static_cast<uint8_t>(bits >> (56 - 8 * i));
}

double decodeDouble(const uint8_t* in) {
  uint64_t bits = 0;
  for (int i = 0; i < 8; ++i) bits = (bits << 8) | in[i];
  // The top bit is set in keys of non-negative numbers, the reverse of a plain double.
  if (bits & (uint64_t{1} << 63)) {
    bits &= ~(uint64_t{1} << 63);
  } else {
    bits = ~bits;
  }
  double d;
  std::memcpy(&d, &bits, 8);
  return d;
}

char keyTypeOf(const Value& v) {
  switch (v.type()) {
    case Value::Type::Text:
    case Value::Type::Binary: return 'C';
    case Value::Type::Number: return 'N';
    case Value::Type::Date: return 'D';
    case Value::Type::DateTime: return 'T';
    case Value::Type::Logical: return 'L';
    case Value::Type::Null: return 0;
  }
  return 0;
}

int fixedKeyLength(char keyType) {
  switch (keyType) {
    case 'N':
    case 'D':
    case 'T': return 8;
    case 'L': return 1;
    default: return 0;
  }
}

bool encodeKey(const Value& v, char keyType, int len, std::string& out) {
  // Resized before the type is looked at, so after a false return `out` holds no usable key.
  out.resize(static_cast<size_t>(len));
  auto* o = reinterpret_cast<uint8_t*>(out.data());
  switch (keyType) {
    case 'C': {
      if (!v.isText() && !v.isBinary()) return false;
      const std::string& s = v.str();
      // At length 4, "ABCDE" becomes "ABCD" and "AB" gets two blanks.
      size_t n = std::min(s.size(), out.size());
      std::memcpy(o, s.data(), n);
      std::memset(o + n, ' ', out.size() - n);
      return true;
    }
    case 'N':
      if (!v.isNumber() || len != 8) return false;
      encodeDouble(v.num(), o);
      return true;
    case 'D':
      if (!(v.isDate() || v.isDateTime()) || len != 8) return false;
      encodeDouble(v.julian(), o);
      return true;
    case 'T':
      if (!(v.isDate() || v.isDateTime()) || len != 8) return false;
      // Day 2451545 with 43200000 milliseconds gives 2451545.5.
      encodeDouble(dateTimeNumber(v.julian(), v.msecs()), o);
      return true;
    case 'L':
      if (!v.isLogical() || len != 1) return false;
      // 'F' is below 'T', so false sorts first.
      o[0] = v.boolean() ? 'T' : 'F';
      return true;
    default: return false;
  }
}

std::string describeKey(const std::string& key, char keyType) {
  // A numeric key of another length falls through to the quoted form.
  if ((keyType == 'N' || keyType == 'D' || keyType == 'T') && key.size() == 8) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.17g", decodeDouble(reinterpret_cast<const uint8_t*>(key.data())));
    return buf;
  }
  std::string s = "\"";
  for (unsigned char c : key) {
    if (c >= 0x20 && c < 0x7F && c != '"' && c != '\\') {
      s += static_cast<char>(c);
    } else {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\x%02X", c);
      s += buf;
    }
  }
  return s + "\"";
}

}  // namespace xbase::cdx
