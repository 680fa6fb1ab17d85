#include "start/hostvars.h"

#include <cmath>
#include <cstdlib>
#include <cstdio>

#include "start/textfile.h"
#include "xbase/strings.h"

namespace start {

using K = HostValue::Kind;

const std::vector<HostVarDef>& hostVarDefs() {
  static const std::vector<HostVarDef> defs = {
      {"fipath", K::Text, "", "data folder (the garden database), ending in a separator"},
      {"progspath", K::Text, "", "program folder"},
      {"stpath", K::Text, "", "start folder"},
      {"datefmt", K::Text, "BRITISH", "name of the session's date format", 0, 0,
       "AMERICAN|ANSI|BRITISH|FRENCH|GERMAN|ITALIAN|JAPAN|TAIWAN|USA|MDY|DMY|YMD"},
      {"puusercd", K::Number, "1", "user number", 0, 9999999999},
      {"pucanusefiles", K::Logical, "T", "the user's own tables may be used"},
      {"vantorcode", K::Text, "I", "edition: I standard, P Pro, B Tessaly", 0, 0, "I|P|B"},
      {"sysissue", K::Text, "6", "issue code of the running suite"},
      {"hortivaguy", K::Logical, "F", "author mode of the maker's staff"},
      {"PA_altlang", K::Logical, "F", "start in the second language"},
      {"puShowflag", K::Logical, "T", "show the language flag"},
      {"eflag", K::Number, "1", "flag number of the main language (0 none)", 0, 999},
      {"oflag", K::Number, "2", "flag number of the second language (0 none)", 0, 999},
      {"altlangno", K::Number, "2", "second language number", 0, 999},
      {"olangname", K::Text, "Deutsch", "second language name"},
      {"puVersText", K::Text, "Version", "the second language's word for version"},
      {"puShowBoth", K::Logical, "F", "help shows both languages side by side"},
      {"useresize", K::Logical, "T", "restore each screen's remembered size and place (and scale some in proportion)"},
      {"scrWidth", K::Number, "1280", "screen width the layouts assume", 1, 32767},
      {"scrHeight", K::Number, "800", "screen height the layouts assume", 1, 32767},
      {"addtofont", K::Number, "0", "points added to fonts by proportional rescaling", -72, 72},
      {"pudocolors", K::Logical, "F", "apply the colour scheme"},
      {"pufontsize", K::Number, "9", "general font size (0 keeps the designed sizes)", 0, 72},
      {"puuserfont", K::Text, "", "general font name (empty: as designed)"},
      {"pufontbold", K::Logical, "F", "general font bold"},
      {"windowshade", K::Logical, "T", "cover a screen while its child is open"},
      {"punagger", K::Logical, "F", "reminder messages"},
      {"punagcount", K::Number, "0", "reminder count", 0, 999999999},
      {"pShowBalloons", K::Logical, "F", "balloon help"},
      {"usepredict", K::Logical, "F", "predictive entry"},
      {"tutison", K::Logical, "F", "a tutorial is primed"},
      {"tutorno", K::Number, "0", "number of the primed tutorial", 0, 99999},
      {"tutorde", K::Text, "", "title of the primed tutorial"},
      {"stepno", K::Number, "0", "current tutorial step", 0, 99999},
      {"getoutprog", K::Logical, "F", "navigation flag: leave the program"},
      {"goon", K::Logical, "F", "the system warning's answer, as the caller presets it"},
      {"goscreen1", K::Logical, "F", "navigation flag: back to the first screen"},
      {"pudoshutcode", K::Logical, "F", "the host's shutdown saves the main window's place"},
      {"putraceformlogs", K::Logical, "F", "trace the open-forms register"},
      {"pumasteropen", K::Logical, "F", "a master database is open"},
      {"ugrempath", K::Text, "", "on-line user guide address"},
      {"uglocpath", K::Text, "", "local user guide folder"},
      {"puUserGuid", K::Text, "R", "user guide in use: R on-line, L local", 0, 0, "R|L"},
      {"uomsystem", K::Text, "M", "units: M metric, I imperial", 0, 0, "M|I"},
      {"hemisphere", K::Text, "N", "hemisphere: N or S", 0, 0, "N|S"},
      {"pufullname", K::Logical, "T", "plant names in full"},
      {"tradebit1", K::Text, "", "trade designation text 1"},
      {"tradebit2", K::Text, "", "trade designation text 2"},
      {"showdiv", K::Logical, "T", "show the division in plant names"},
      {"showpbr", K::Logical, "T", "show plant breeders' rights marks"},
      {"showsymbol", K::Logical, "T", "show plant symbols"},
      {"showagm", K::Logical, "T", "show award marks"},
      {"GRname", K::Text, "", "gardener name heading of the notes editor"},
      {"conddesc", K::Text, "", "condition heading of the notes editor"},
      {"mesage", K::Text, "", "text the system shutdown window shows"},
      {"modemsg06", K::Text, "", "mode text of the add and edit dialogs"},
      {"supportSite", K::Text, "support@hortiva.example", "the maker's support address quoted in messages"},
      {"productSite", K::Text, "https://www.hortiva.example/", "the product's web address shown in the help window"},
      {"KR619_PRINT_PDF", K::Text, "", "send printing to this PDF file instead of the printer"},
      {"searchSite", K::Text, "https://www.google.com", "the web search service (scheme and host); searches go to its /search"},
  };
  return defs;
}

const HostVarDef* findHostVar(const std::string& name) {
  for (const auto& d : hostVarDefs())
    if (xbase::iequals(d.name, name)) return &d;
  return nullptr;
}

namespace {

// Decimal numbers only: a sign, digits, a point and digits.
bool isDecimal(std::string_view t) {
  size_t i = (!t.empty() && (t[0] == '-' || t[0] == '+')) ? 1 : 0;
  size_t digits = 0;
  bool point = false;
  for (; i < t.size(); ++i) {
    if (t[i] >= '0' && t[i] <= '9') ++digits;
    else if (t[i] == '.' && !point) point = true;
    else return false;
  }
  return digits > 0;
}

std::vector<std::string_view> choicesOf(const HostVarDef& def) {
  std::vector<std::string_view> out;
  std::string_view all = def.choices ? def.choices : "";
  while (!all.empty()) {
    size_t bar = all.find('|');
    out.push_back(all.substr(0, bar));
    all = bar == std::string_view::npos ? std::string_view() : all.substr(bar + 1);
  }
  return out;
}

// Outside text quoted in a message, cut where a long one says no more.
std::string quoted(std::string_view t) {
  constexpr size_t kMax = 80;
  return "'" + std::string(t.substr(0, kMax)) + (t.size() > kMax ? "...'" : "'");
}

std::string wholeNumber(double d) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.0f", d);
  return buf;
}

}  // namespace

std::string expectedValue(const HostVarDef& def) {
  switch (def.kind) {
    case K::Number: return "a whole number from " + wholeNumber(def.min) + " to " + wholeNumber(def.max);
    case K::Logical: return "T or F";
    case K::Text: break;
  }
  std::vector<std::string_view> c = choicesOf(def);
  if (c.empty()) return "a text";
  std::string out = "one of ";
  for (size_t i = 0; i < c.size(); ++i) out += (i ? ", " : "") + std::string(c[i]);
  return out;
}

std::optional<HostValue> parseHostValue(const HostVarDef& def, const std::string& raw) {
  std::string text(xbase::trim(raw));
  HostValue v;
  v.kind = def.kind;
  switch (def.kind) {
    case K::Text: {
      if (text.size() >= 2 && text.front() == '"' && text.back() == '"') text = text.substr(1, text.size() - 2);
      std::vector<std::string_view> c = choicesOf(def);
      if (c.empty()) {
        v.text = text;
        return v;
      }
      for (std::string_view choice : c)
        if (xbase::iequals(choice, text)) {
          v.text = std::string(choice);
          return v;
        }
      return std::nullopt;
    }
    case K::Number: {
      if (!isDecimal(text)) return std::nullopt;
      double d = std::strtod(text.c_str(), nullptr);
      if (!std::isfinite(d) || d != std::floor(d) || d < def.min || d > def.max) return std::nullopt;
      v.number = d + 0.0;  // "-0" is 0
      return v;
    }
    case K::Logical: {
      std::string u = xbase::upper(text);
      if (u == "T" || u == ".T." || u == "TRUE" || u == "YES" || u == "Y" || u == "1") v.logical = true;
      else if (u == "F" || u == ".F." || u == "FALSE" || u == "NO" || u == "N" || u == "0") v.logical = false;
      else return std::nullopt;
      return v;
    }
  }
  return std::nullopt;
}

HostVars defaultHostVars() {
  HostVars vars;
  for (const auto& d : hostVarDefs()) vars[d.name] = *parseHostValue(d, d.defaultValue);
  return vars;
}

bool setHostVar(HostVars& vars, const std::string& name, const std::string& value, std::string& problem) {
  const HostVarDef* d = findHostVar(name);
  if (!d) {
    problem = "unknown setting " + quoted(name);
    return false;
  }
  auto v = parseHostValue(*d, value);
  if (!v) {
    problem = "setting '" + std::string(d->name) + "' needs " + expectedValue(*d) + ", not " +
              quoted(xbase::trim(value));
    return false;
  }
  vars[d->name] = *v;
  return true;
}

bool readSettingsFile(const std::string& path, HostVars& vars, std::vector<std::string>& problems) {
  std::string text, problem;
  if (!readTextFile(path, "settings file", text, problem)) {
    problems.push_back(problem);
    return false;
  }
  return parseSettings(text, path, vars, problems);
}

bool parseSettings(std::string_view text, const std::string& source, HostVars& vars,
                   std::vector<std::string>& problems) {
  HostVars staged = vars;
  int n = 0;
  size_t before = problems.size();
  while (!text.empty()) {
    size_t nl = text.find('\n');
    std::string_view line = text.substr(0, nl);
    text = nl == std::string_view::npos ? std::string_view() : text.substr(nl + 1);
    ++n;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    std::string_view t = xbase::trim(line);
    if (t.empty() || t.front() == '#') continue;
    auto eq = t.find('=');
    std::string where = source + " line " + std::to_string(n) + ": ";
    if (eq == std::string_view::npos) {
      problems.push_back(where + "expected name = value, not " + quoted(t));
      continue;
    }
    std::string name(xbase::trim(t.substr(0, eq)));
    std::string problem;
    if (!setHostVar(staged, name, std::string(t.substr(eq + 1)), problem)) problems.push_back(where + problem);
  }
  if (problems.size() != before) return false;
  vars = std::move(staged);
  return true;
}

}  // namespace start
