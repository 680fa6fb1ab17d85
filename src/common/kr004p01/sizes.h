// Plant heights, spreads and flower sizes as the user reads them: stored
// sizes (millimetres, or hundredths of an inch for the older fields) shown
// in the user's measuring system, metric or imperial, decimal or in
// quarters written with the characters ¼, ½ and ¾.
//
// Unit codes are two characters, compared case-sensitively: "D" decimal or
// "Q" quarters, then "M" metres, "C" centimetres, "m" millimetres, "F" feet
// or "I" inches ("DM", "DC", "Dm", "DF", "DI", "QF", "QI").
#pragma once

#include <string>

namespace session { class Store; }

namespace kr004p01 {

// One foot and a quarter foot in millimetres, computed in double precision
// as the stored sizes were (304.79999999999995 and 76.19999999999999).
inline constexpr double kFoot = 25.4 * 12;
inline constexpr double kQuarterFoot = 25.4 * 3;
inline constexpr double kInch = 25.4;
inline constexpr double kQuarterInch = 6.35;

// A size in hundredths of an inch as inches, without the inch mark: whole
// inches with ¼, ½ or ¾, or the decimal value (one decimal when it is a
// whole number of tenths, else two) in at most 5 characters.
std::string cvins(double w);

// A size or range in hundredths of an inch with the inch mark ("); empty
// when `sz1` is 0 or less. An upper bound of 0 gives a range ending in "-0".
std::string getcsize(double sz1, double sz2);
// The same, except that an upper bound of 0 means a single size.
std::string cvflsize(double sz1, double sz2);

// A size or range in millimetres in the user's system (`uomsystem` "I"
// imperial, anything else metric), the unit of `csz1` mapped onto that
// system. Empty for an unknown unit, and when `sz1` is 0 and there is no
// unit code.
std::string cvsizes(const session::Store& vars, double sz1, double sz2, const std::string& csz1);

// The unit code to use in the user's system (`uomsystem` "M" metric).
std::string uomsetter(const session::Store& vars, const std::string& parmuom);

// Sizes in millimetres turned into the numbers an edit box shows in the
// code's unit (`npubvar1`, `npubvar2`) and the millimetres those numbers
// stand for (`npubvar3`, `npubvar4`); all four 0 when the code is empty,
// either size is 0, or the code is not one of the editable ones.
void NumsForEdit(session::Store& vars, double parmsize1, double parmsize2, const std::string& parmuom);

// A decimal number rounded to quarters (hundredths 0-12 down, 13-37 a
// quarter, 38-62 a half, 63-87 three quarters, 88 and above up).
double dectofract(double w);

}  // namespace kr004p01
