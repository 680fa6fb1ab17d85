// The separator this system writes between folders.
#pragma once

namespace port {

#ifdef _WIN32
inline constexpr char kSeparator = '\\';
#else
inline constexpr char kSeparator = '/';
#endif

inline bool isSeparator(char c) { return c == '/' || c == '\\'; }

}  // namespace port
