// Conversion between a table's codepage and the program's text (UTF-8), and
// the letter case of stored bytes. This is the one place where stored bytes
// become text and back (codepage.cpp; the byte maps in codepage_tables.cpp).
// FORMAT.md, "Codepage marks".
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace xbase {

namespace detail {
extern const uint16_t kHigh437[128], kHigh850[128], kHigh852[128], kHigh866[128], kHigh1250[128], kHigh1251[128],
    kHigh1252[128], kHigh1253[128], kHigh1254[128], kHigh1257[128];
}

class Codepage {
 public:
  // The codepage for a header's codepage mark; 0 and unknown marks mean 1252.
  // A table with no mark (0) declares no letters beyond ASCII: its text is
  // read as 1252, but UPPER and LOWER change only a-z, as the engines that
  // write such tables do, so keys agree with theirs.
  static const Codepage& fromMark(uint8_t mark);
  // The codepage by number (437, 850, 852, 866, 1250, 1251, 1252, ...);
  // nullptr when not supported.
  static const Codepage* byNumber(int number);

  int number() const { return number_; }
  // The same codepage with all its letters' cases, for comparisons that
  // ignore case the way a person does (an unmarked table's keys change only
  // a-z, but "é" and "É" are still the same letter).
  const Codepage& letters() const { return number_ == 1252 && mark_ == 0 ? fromMark(0x03) : *this; }
  uint8_t mark() const { return mark_; }

  std::string toUtf8(std::string_view bytes) const;
  // The same, appended to `out`.
  void appendAsUtf8(std::string& out, std::string_view bytes) const;
  // Characters the codepage cannot hold become '?'.
  std::string fromUtf8(std::string_view text) const;
  // Same, but reports whether every character could be converted.
  bool fromUtf8Exact(std::string_view text, std::string& out) const;

  // Case conversion of stored bytes by the codepage's letters.
  uint8_t upperByte(uint8_t b) const { return upper_[b]; }
  uint8_t lowerByte(uint8_t b) const { return lower_[b]; }
  std::string upperBytes(std::string_view bytes) const;
  void upperInPlace(char* bytes, size_t n) const;
  std::string lowerBytes(std::string_view bytes) const;

  Codepage(int number, uint8_t mark, const uint16_t* high, bool asciiCase = false);

 private:
  int number_;
  uint8_t mark_;
  const uint16_t* high_;
  uint8_t upper_[256];
  uint8_t lower_[256];
};

// Appends code point cp to out as UTF-8.
void appendUtf8(std::string& out, uint32_t cp);
// Decodes one code point at s[i], advancing i; malformed bytes read as U+FFFD.
uint32_t nextUtf8(std::string_view s, size_t& i);

}  // namespace xbase
