#include "common/kr004p01/numbers.h"

#include <cmath>
#include <cstdio>

namespace kr004p01 {

double roundTo(double x, int decimals) {
  double scale = std::pow(10.0, decimals);
  return std::round(x * scale) / scale;
}

std::string fixedText(double x, int decimals) {
  double r = roundTo(x, decimals);
  if (r == 0) r = 0;  // no "-0"
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.*f", decimals, r);
  return buf;
}

std::string fittedText(double x, int width, int decimals) {
  for (int d = decimals; d > 0; --d) {
    std::string s = fixedText(x, d);
    if (static_cast<int>(s.size()) <= width) return s;
  }
  return fixedText(x, 0);
}

}  // namespace kr004p01
