// The sentinels of "no entry": `initno`, a number above any code, and
// `initchar`, a text. The session set-up gives them one pair of values and
// the genus list screen another when it starts; routines compare with the
// values the session holds.
#pragma once

namespace session { class Store; }

namespace data {

// The values the genus list screen sets.
inline constexpr double kInitNo = 999999999999.0;
inline constexpr const char* kInitChar = "xxxxxxxxxxx";

// `initno` as the session holds it (0 when it holds no number); kInitNo
// when the session has none, as for the divisions printed from the command
// line, where no screen has started.
double initno(const session::Store& vars);

}  // namespace data
