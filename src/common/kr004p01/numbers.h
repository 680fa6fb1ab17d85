// Rounding and writing numbers the way the plant-data routines show them.
#pragma once

#include <string>

namespace kr004p01 {

// Rounded to `decimals` places, halves away from zero.
double roundTo(double x, int decimals);

// The number with exactly `decimals` places and no blanks ("3.10", "4").
std::string fixedText(double x, int decimals);

// The number in at most `width` characters with up to `decimals` places:
// places are given up, as STR() gives them up, until it fits; a whole part
// that alone is wider is written in full.
std::string fittedText(double x, int width, int decimals);

}  // namespace kr004p01
