// Small text helpers shared by the engine (ASCII case rules; the codepage
// layer handles letters beyond ASCII).
// FORMAT.md, "The engine's headers".
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace xbase {

std::string upper(std::string_view s);
std::string lower(std::string_view s);
bool iequals(std::string_view a, std::string_view b);
std::string_view trimRight(std::string_view s, char c = ' ');
std::string_view trimLeft(std::string_view s, char c = ' ');
std::string_view trim(std::string_view s);

// Copies and blank fills of a few bytes (fields, key parts), done with
// overlapping word moves instead of a library call; longer runs go to
// memcpy/memset.
inline void copyShort(char* to, const char* from, size_t n) {
  if (n > 16) {
    std::memcpy(to, from, n);
  } else if (n >= 8) {
    uint64_t a, b;
    std::memcpy(&a, from, 8);
    std::memcpy(&b, from + n - 8, 8);
    std::memcpy(to, &a, 8);
    std::memcpy(to + n - 8, &b, 8);
  } else if (n >= 4) {
    uint32_t a, b;
    std::memcpy(&a, from, 4);
    std::memcpy(&b, from + n - 4, 4);
    std::memcpy(to, &a, 4);
    std::memcpy(to + n - 4, &b, 4);
  } else if (n > 0) {
    char a = from[0], b = from[n / 2], c = from[n - 1];
    to[0] = a;
    to[n / 2] = b;
    to[n - 1] = c;
  }
}
inline void blankShort(char* to, size_t n) {
  static constexpr char kBlanks[] = "                ";
  if (n > 16)
    std::memset(to, ' ', n);
  else
    copyShort(to, kBlanks, n);
}

// The session's text comparison: by default a prefix test over the length of
// the right-hand text; with `exact`, whole values with trailing blanks ignored.
bool textEquals(std::string_view left, std::string_view right, bool exact);

}  // namespace xbase
