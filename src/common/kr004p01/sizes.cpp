#include "common/kr004p01/sizes.h"

#include <cmath>

#include "common/kr004p01/numbers.h"
#include "session/store.h"

namespace kr004p01 {

namespace {

// ¼, ½ and ¾ (characters 188 to 190 of the Windows Western code page).
const char* const kQuarters[] = {"", "\xC2\xBC", "\xC2\xBD", "\xC2\xBE"};
const char kInchMark[] = "\"";

std::string textOf(const session::Store& vars, const char* name) {
  if (!vars.exists(name) || vars.isArray(name)) return {};
  const session::Value& v = vars.get(name);
  return v.isText() ? v.text() : std::string();
}

// A size as whole units and the nearest quarter (rounded as decimals, so a
// size that is a unit and a half quarter shows the same, however it was
// computed); four quarters are the next whole unit.
struct InQuarters {
  double whole;
  int quarters;
};
InQuarters splitQuarters(double size, double unit, double quarter) {
  double whole = std::trunc(size / unit);
  double quarters = roundQuotient(size - whole * unit, 1, quarter, 0);
  if (quarters >= 4) return {whole + 1, 0};
  return {whole, static_cast<int>(quarters)};
}

// Whole units (left out when 0) followed by the quarter's character; a
// size below an eighth of the unit is written 0, so that a number stands
// before the unit.
std::string inQuarters(double size, double unit, double quarter) {
  InQuarters q = splitQuarters(size, unit, quarter);
  if (q.whole == 0 && q.quarters == 0) return "0";
  std::string text = q.whole != 0 ? fixedText(q.whole, 0) : std::string();
  if (q.quarters > 0) text += kQuarters[q.quarters];
  return text;
}

// size / unit to one decimal, left out when the rounded value is whole.
std::string inDecimals(double size, double unit) {
  double r = roundQuotient(size, 1, unit, 1);
  return fixedText(r, r == std::trunc(r) ? 0 : 1);
}

std::string range(const std::string& low, const std::string& high, bool single, const char* unit) {
  return single ? low + unit : low + "-" + high + unit;
}

}  // namespace

std::string cvins(double w) {
  double whole = std::trunc(w / 100);
  // The hundredths of the size's decimal value: 824.4999999999999 (8.245
  // inches computed) is 8 inches and 25 hundredths.
  double fraction = roundTo(w, 0) - 100 * whole;
  if (fraction == 0) return fixedText(whole, 0);
  if (fraction == 25 || fraction == 50 || fraction == 75) {
    std::string lead = whole != 0 ? fixedText(whole, 0) : std::string();
    return lead + kQuarters[static_cast<int>(fraction / 25)];
  }
  bool tenths = std::fmod(fraction, 10) == 0;
  return fittedText(w / 100, 5, tenths ? 1 : 2);
}

std::string getcsize(double sz1, double sz2) {
  if (sz1 <= 0) return {};
  return range(cvins(sz1), cvins(sz2), sz1 == sz2, kInchMark);
}

std::string cvflsize(double sz1, double sz2) {
  if (sz1 <= 0) return {};
  return range(cvins(sz1), cvins(sz2), sz1 == sz2 || sz2 == 0, kInchMark);
}

std::string cvsizes(const session::Store& vars, double sz1, double sz2, const std::string& csz1) {
  if (sz1 == 0 && csz1.empty()) return {};
  const bool quarters = !csz1.empty() && csz1[0] == 'Q';
  char unit = csz1.size() > 1 ? csz1[1] : ' ';
  std::string low, high;
  const char* unitText = nullptr;
  auto each = [&](auto&& write) {
    low = write(sz1);
    high = write(sz2);
  };
  if (textOf(vars, "uomsystem") == "I") {
    if (unit == 'M') unit = 'F';
    if (unit == 'C' || unit == 'm') unit = 'I';
    if (unit != 'F' && unit != 'I') return {};
    const double whole = unit == 'F' ? kFoot : kInch;
    const double quarter = unit == 'F' ? kQuarterFoot : kQuarterInch;
    unitText = unit == 'F' ? "ft" : "in";
    if (quarters)
      each([&](double s) { return inQuarters(s, whole, quarter); });
    else
      each([&](double s) { return inDecimals(s, whole); });
  } else {
    if (unit == 'F') unit = 'M';
    if (unit == 'I') unit = 'C';
    switch (unit) {
      case 'M':
        unitText = "m";
        each([](double s) { return inDecimals(s, 1000); });
        break;
      case 'C':
        unitText = "cm";
        each([](double s) { return inDecimals(s, 10); });
        break;
      case 'm':
        unitText = "mm";
        each([](double s) { return fixedText(s, 0); });
        break;
      default: return {};
    }
  }
  return range(low, high, sz1 == sz2, unitText);
}

std::string uomsetter(const session::Store& vars, const std::string& parmuom) {
  if (parmuom.empty()) return parmuom;
  const bool metric = textOf(vars, "uomsystem") == "M";
  struct Map {
    const char* code;
    const char* metric;
    const char* other;
  };
  static const Map kMap[] = {{"DM", "DM", "DF"}, {"DC", "DC", "DI"}, {"Dm", "DC", "DI"}, {"DF", "DM", "DF"},
                             {"DI", "DC", "DI"}, {"QF", "DM", "QF"}, {"QI", "DC", "QI"}};
  for (const Map& m : kMap)
    if (parmuom == m.code) return metric ? m.metric : m.other;
  return parmuom;
}

void NumsForEdit(session::Store& vars, double parmsize1, double parmsize2, const std::string& parmuom) {
  for (const char* n : {"npubvar1", "npubvar2", "npubvar3", "npubvar4"}) vars.set(n, 0);
  if (parmuom.empty() || parmsize1 == 0 || parmsize2 == 0) return;
  double n1 = 0, n2 = 0, m1 = 0, m2 = 0;
  auto decimal = [&](double unit) {
    n1 = roundQuotient(parmsize1, 1, unit, 1);
    n2 = roundQuotient(parmsize2, 1, unit, 1);
    m1 = unit * n1;
    m2 = unit * n2;
  };
  auto quarters = [&](double unit, double quarter) {
    auto count = [&](double size) {
      InQuarters q = splitQuarters(size, unit, quarter);
      return q.whole + 0.25 * q.quarters;
    };
    n1 = count(parmsize1);
    n2 = count(parmsize2);
    m1 = parmsize1;
    m2 = parmsize2;
  };
  if (parmuom == "DM") decimal(1000);
  else if (parmuom == "DC") decimal(10);
  else if (parmuom == "DF") decimal(kFoot);
  else if (parmuom == "DI") decimal(kInch);
  else if (parmuom == "QF") quarters(kFoot, kQuarterFoot);
  else if (parmuom == "QI") quarters(kInch, kQuarterInch);
  else return;
  vars.set("npubvar1", n1);
  vars.set("npubvar2", n2);
  vars.set("npubvar3", m1);
  vars.set("npubvar4", m2);
}

double dectofract(double w) {
  double whole = std::trunc(w);
  double hundredths = roundQuotient(w, 100, 1, 0) - 100 * whole;
  if (hundredths <= 12) return whole;
  if (hundredths <= 37) return whole + 0.25;
  if (hundredths <= 62) return whole + 0.5;
  if (hundredths <= 87) return whole + 0.75;
  return whole + 1;
}

}  // namespace kr004p01
