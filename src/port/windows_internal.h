// Shared by windows.cpp and windows_process.cpp: Windows errors as the
// generic errors the rest of the program knows, and UTF-8 / UTF-16 text.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>
#include <system_error>

namespace port {

std::error_code fromWin32(DWORD error);
inline std::error_code lastWin32Error() { return fromWin32(GetLastError()); }

std::wstring widen(std::string_view utf8);
std::string narrow(std::wstring_view utf16);

}  // namespace port
