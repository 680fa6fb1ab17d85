// Rounding and writing numbers the way the plant-data routines show them.
// Rounding works on the decimal values the numbers stand for (as ROUND()
// of the xBase engines does), not on their nearest binary fractions: a
// cost of 1.005 is a half cent, and rounds up.
#pragma once

#include <string>

namespace kr004p01 {

// Rounded to `decimals` places (0 to 15), halves away from zero, as
// ROUND() does: the number is taken as the decimal of its first 15
// significant digits (1.005 for the double nearest 1.005).
double roundTo(double x, int decimals);

// a × b / c rounded to `decimals` places, halves away from zero, each of
// the three taken as its decimal value (as roundTo takes it) and the
// result computed exactly (2.01 × 3 / 2 is 3.015 and rounds to 3.02); 0
// when c is 0.
double roundQuotient(double a, double b, double c, int decimals);

// The number with exactly `decimals` places and no blanks ("3.10", "4").
std::string fixedText(double x, int decimals);

// The number in at most `width` characters with up to `decimals` places:
// places are given up, as STR() gives them up, until it fits; a whole part
// that alone is wider is written in full.
std::string fittedText(double x, int width, int decimals);

}  // namespace kr004p01
