// Small text helpers shared by the engine (ASCII case rules; the codepage
// layer handles letters beyond ASCII).
#pragma once

#include <string>
#include <string_view>

namespace xbase {

std::string upper(std::string_view s);
std::string lower(std::string_view s);
bool iequals(std::string_view a, std::string_view b);
std::string_view trimRight(std::string_view s, char c = ' ');
std::string_view trimLeft(std::string_view s, char c = ' ');
std::string_view trim(std::string_view s);

// The session's text comparison: by default a prefix test over the length of
// the right-hand text; with `exact`, whole values with trailing blanks ignored.
bool textEquals(std::string_view left, std::string_view right, bool exact);

}  // namespace xbase
