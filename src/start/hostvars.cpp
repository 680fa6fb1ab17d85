#include "start/hostvars.h"

#include <cmath>
#include <cstdlib>
#include <fstream>

#include "port/system.h"
#include "xbase/strings.h"

namespace start {

using K = HostValue::Kind;

const std::vector<HostVarDef>& hostVarDefs() {
  static const std::vector<HostVarDef> defs = {
      {"fipath", K::Text, "", "data folder (the garden database), ending in a separator"},
      {"progspath", K::Text, "", "program folder"},
      {"stpath", K::Text, "", "start folder"},
      {"datefmt", K::Text, "BRITISH", "name of the session's date format"},
      {"puusercd", K::Number, "1", "user number"},
      {"pucanusefiles", K::Logical, "T", "the user's own tables may be used"},
      {"vantorcode", K::Text, "I", "edition: I standard, P Pro, B Tessaly"},
      {"sysissue", K::Text, "6", "issue code of the running suite"},
      {"hortivaguy", K::Logical, "F", "author mode of the maker's staff"},
      {"PA_altlang", K::Logical, "F", "start in the second language"},
      {"puShowflag", K::Logical, "T", "show the language flag"},
      {"eflag", K::Number, "1", "flag number of the main language (0 none)"},
      {"oflag", K::Number, "2", "flag number of the second language (0 none)"},
      {"altlangno", K::Number, "2", "second language number"},
      {"olangname", K::Text, "Deutsch", "second language name"},
      {"puVersText", K::Text, "Version", "the second language's word for version"},
      {"puShowBoth", K::Logical, "F", "help shows both languages side by side"},
      {"useresize", K::Logical, "F", "proportional rescaling of some screens"},
      {"scrWidth", K::Number, "1280", "screen width the layouts assume"},
      {"scrHeight", K::Number, "800", "screen height the layouts assume"},
      {"addtofont", K::Number, "0", "points added to fonts by proportional rescaling"},
      {"pudocolors", K::Logical, "F", "apply the colour scheme"},
      {"pufontsize", K::Number, "9", "general font size"},
      {"puuserfont", K::Text, "", "general font name (empty: as designed)"},
      {"pufontbold", K::Logical, "F", "general font bold"},
      {"windowshade", K::Logical, "T", "cover a screen while its child is open"},
      {"punagger", K::Logical, "F", "reminder messages"},
      {"punagcount", K::Number, "0", "reminder count"},
      {"pShowBalloons", K::Logical, "F", "balloon help"},
      {"usepredict", K::Logical, "F", "predictive entry"},
      {"tutison", K::Logical, "F", "a tutorial is primed"},
      {"tutorno", K::Number, "0", "number of the primed tutorial"},
      {"tutorde", K::Text, "", "title of the primed tutorial"},
      {"stepno", K::Number, "0", "current tutorial step"},
      {"getoutprog", K::Logical, "F", "navigation flag: leave the program"},
      {"goscreen1", K::Logical, "F", "navigation flag: back to the first screen"},
      {"pudoshutcode", K::Logical, "F", "the host's shutdown saves the main window's place"},
      {"putraceformlogs", K::Logical, "F", "trace the open-forms register"},
      {"pumasteropen", K::Logical, "F", "a master database is open"},
      {"ugrempath", K::Text, "", "on-line user guide address"},
      {"uglocpath", K::Text, "", "local user guide folder"},
      {"puUserGuid", K::Text, "R", "user guide in use: R on-line, L local"},
      {"uomsystem", K::Text, "M", "units: M metric, I imperial"},
      {"hemisphere", K::Text, "N", "hemisphere: N or S"},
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
      {"searchSite", K::Text, "https://duckduckgo.com/?q=", "the web search service; the search text is appended"},
  };
  return defs;
}

const HostVarDef* findHostVar(const std::string& name) {
  for (const auto& d : hostVarDefs())
    if (xbase::iequals(d.name, name)) return &d;
  return nullptr;
}

std::optional<HostValue> parseHostValue(K kind, const std::string& raw) {
  std::string text(xbase::trim(raw));
  HostValue v;
  v.kind = kind;
  switch (kind) {
    case K::Text:
      if (text.size() >= 2 && text.front() == '"' && text.back() == '"') text = text.substr(1, text.size() - 2);
      v.text = text;
      return v;
    case K::Number: {
      if (text.empty()) return std::nullopt;
      char* end = nullptr;
      double d = std::strtod(text.c_str(), &end);
      if (*end || !std::isfinite(d)) return std::nullopt;
      v.number = d;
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
  for (const auto& d : hostVarDefs()) vars[d.name] = *parseHostValue(d.kind, d.defaultValue);
  return vars;
}

bool setHostVar(HostVars& vars, const std::string& name, const std::string& value, std::string& problem) {
  const HostVarDef* d = findHostVar(name);
  if (!d) {
    problem = "unknown setting '" + name + "'";
    return false;
  }
  auto v = parseHostValue(d->kind, value);
  if (!v) {
    const char* want = d->kind == K::Number ? "a number" : "T or F";
    problem = "setting '" + std::string(d->name) + "' needs " + want + ", not '" + std::string(xbase::trim(value)) + "'";
    return false;
  }
  vars[d->name] = *v;
  return true;
}

bool readSettingsFile(const std::string& path, HostVars& vars, std::vector<std::string>& problems) {
  std::ifstream in(port::pathFromUtf8(path));
  if (!in) {
    problems.push_back("cannot read the settings file " + path);
    return false;
  }
  HostVars staged = vars;
  std::string line;
  int n = 0;
  size_t before = problems.size();
  while (std::getline(in, line)) {
    ++n;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::string_view t = xbase::trim(line);
    if (t.empty() || t.front() == '#') continue;
    auto eq = t.find('=');
    std::string where = path + " line " + std::to_string(n) + ": ";
    if (eq == std::string_view::npos) {
      problems.push_back(where + "expected name = value, not '" + std::string(t) + "'");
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
