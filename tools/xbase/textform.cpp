#include "textform.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <stdexcept>

#include "xbase/fieldcodec.h"
#include "xbase/strings.h"

namespace xbasetool {

using xbase::FieldDef;
using xbase::Value;

namespace {

std::string hex(const std::string& bytes) {
  static const char* digits = "0123456789ABCDEF";
  std::string out;
  out.reserve(bytes.size() * 2);
  for (unsigned char c : bytes) {
    out.push_back(digits[c >> 4]);
    out.push_back(digits[c & 15]);
  }
  return out;
}

std::string unhex(const std::string& what, const std::string& s) {
  if (s.size() % 2) throw std::invalid_argument(what + ": hex value has an odd number of digits");
  std::string out;
  for (size_t i = 0; i < s.size(); i += 2) {
    int v = 0;
    auto r = std::from_chars(s.data() + i, s.data() + i + 2, v, 16);
    if (r.ec != std::errc() || r.ptr != s.data() + i + 2)
      throw std::invalid_argument(what + ": '" + s + "' is not hex");
    out.push_back(static_cast<char>(v));
  }
  return out;
}

std::string shortest(double d) {
  char buf[64];
  auto r = std::to_chars(buf, buf + sizeof buf, d);
  return std::string(buf, r.ptr);
}

bool binaryField(const FieldDef& f) {
  return f.binary() || f.type == 'Q' || f.type == 'G' || f.type == 'W' || f.type == 'P';
}

}  // namespace

std::string escapeText(const std::string& s) {
  std::string out;
  out.reserve(s.size());
  for (char c : s) {
    switch (c) {
      case '\t': out += "\\t"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\\': out += "\\\\"; break;
      default: out.push_back(c);
    }
  }
  return out;
}

std::string unescapeText(const std::string& s) {
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '\\' && i + 1 < s.size()) {
      char n = s[++i];
      switch (n) {
        case 't': out.push_back('\t'); break;
        case 'n': out.push_back('\n'); break;
        case 'r': out.push_back('\r'); break;
        case '\\': out.push_back('\\'); break;
        default: out.push_back('\\'); out.push_back(n);
      }
    } else {
      out.push_back(s[i]);
    }
  }
  return out;
}

std::string formatValue(const FieldDef& f, const Value& v, bool blank) {
  if (v.isNull()) return "\\N";
  switch (v.type()) {
    case Value::Type::Text: return escapeText(v.str());
    case Value::Type::Binary: return hex(v.str());
    case Value::Type::Logical: return v.boolean() ? "T" : "F";
    case Value::Type::Date: return v.julian() ? xbase::dtos(v.julian()) : "";
    case Value::Type::DateTime: {
      if (!v.julian()) return "";
      int ms = v.msecs();
      char buf[16];
      std::snprintf(buf, sizeof buf, "%02d%02d%02d", ms / 3600000, (ms / 60000) % 60, (ms / 1000) % 60);
      return xbase::dtos(v.julian()) + buf;
    }
    case Value::Type::Number: {
      if (blank) return "";
      if (f.type == 'N' || f.type == 'F') {
        std::string s;
        if (xbase::formatNumber(v.num(), 40, f.decimals, s)) {
          size_t p = s.find_first_not_of(' ');
          return s.substr(p == std::string::npos ? 0 : p);
        }
      }
      if (f.type == 'I') return std::to_string(static_cast<long long>(v.num()));
      return shortest(v.num());
    }
    case Value::Type::Null: return "\\N";
  }
  return {};
}

namespace {

// `what` names the value in messages ("field NAME").
Value parse(const FieldDef& f, const std::string& what, const std::string& text) {
  if (text == "\\N") return Value::null();
  switch (f.type) {
    case 'C':
    case 'V':
    case 'M':
      if (binaryField(f)) return Value::binary(unhex(what, text));
      return Value::text(unescapeText(text));
    case 'Q':
    case 'G':
    case 'W':
    case 'P': return Value::binary(unhex(what, text));
    case 'N':
    case 'F':
    case 'I':
    case 'B':
    case 'Y': {
      if (text.empty()) return Value::number(0);
      double d = 0;
      auto r = std::from_chars(text.data(), text.data() + text.size(), d);
      if (r.ec != std::errc() || r.ptr != text.data() + text.size() || !std::isfinite(d))
        throw std::invalid_argument(what + ": '" + text + "' is not a number");
      return Value::number(d);
    }
    case 'L':
      if (text == "T" || text == "t" || text == "Y" || text == "y") return Value::logical(true);
      if (text == "F" || text == "f" || text == "N" || text == "n" || text.empty()) return Value::logical(false);
      throw std::invalid_argument(what + ": '" + text + "' is not T or F");
    case 'D': {
      if (text.empty()) return Value::date(0);
      int32_t j = text.size() == 8 ? xbase::julianFromDtos(text) : 0;
      if (!j) throw std::invalid_argument(what + ": '" + text + "' is not a date YYYYMMDD");
      return Value::date(j);
    }
    case 'T': {
      if (text.empty()) return Value::dateTime(0, 0);
      int32_t j = text.size() >= 8 ? xbase::julianFromDtos(text.substr(0, 8)) : 0;
      int h = 0, m = 0, s = 0;
      bool ok = j != 0 && (text.size() == 8 || (text.size() == 14 && std::sscanf(text.c_str() + 8, "%2d%2d%2d", &h, &m, &s) == 3 &&
                                                 h < 24 && m < 60 && s < 60));
      if (!ok) throw std::invalid_argument(what + ": '" + text + "' is not a datetime YYYYMMDDhhmmss");
      return Value::dateTime(j, ((h * 60 + m) * 60 + s) * 1000);
    }
    default: throw std::invalid_argument(what + ": type " + f.type + " cannot be set");
  }
}


}  // namespace

Value parseValue(const FieldDef& f, const std::string& text) { return parse(f, "field " + f.name, text); }

Value parseKey(char keyType, const std::string& tag, const std::string& text) {
  FieldDef f;
  f.name = tag;
  // Character, date, datetime and logical keys read as fields of their type;
  // every other key type is a number.
  f.type = keyType == 'C' || keyType == 'D' || keyType == 'T' || keyType == 'L' ? keyType : 'N';
  return parse(f, "the key of tag " + xbase::upper(tag), text);
}

}  // namespace xbasetool
