// Arbitrary bytes as a settings file and as a script: both parsers must
// end without a crash, keep their messages short, and let through only
// values each host variable may take.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "start/hostvars.h"
#include "start/scriptparse.h"

namespace {

size_t lineCount(std::string_view text) {
  size_t n = 1;
  for (char c : text) n += c == '\n';
  return n;
}

bool allowed(const start::HostVarDef& def, const start::HostValue& v) {
  if (v.kind != def.kind) return false;
  if (def.kind == start::HostValue::Kind::Number)
    return v.number >= def.min && v.number <= def.max && v.number == static_cast<double>(static_cast<long long>(v.number));
  if (def.kind != start::HostValue::Kind::Text || !def.choices) return true;
  std::string_view choices = def.choices;
  for (size_t at = 0; at <= choices.size();) {
    size_t bar = choices.find('|', at);
    if (bar == std::string_view::npos) bar = choices.size();
    if (choices.substr(at, bar - at) == v.text) return true;
    at = bar + 1;
  }
  return false;
}

void checkSettings(std::string_view text) {
  static const start::HostVars defaults = start::defaultHostVars();
  start::HostVars vars = defaults;
  std::vector<std::string> problems;
  bool ok = start::parseSettings(text, "fuzz", vars, problems);
  if (ok != problems.empty() || problems.size() > lineCount(text)) std::abort();
  for (const std::string& p : problems)
    if (p.size() > 400) std::abort();  // outside text is quoted in part only
  if (vars.size() != start::hostVarDefs().size()) std::abort();
  for (const start::HostVarDef& def : start::hostVarDefs()) {
    auto it = vars.find(def.name);
    if (it == vars.end() || !allowed(def, it->second)) std::abort();
  }
}

void checkScript(std::string_view text) {
  std::vector<start::ScriptStep> steps;
  std::string problem;
  bool ok = start::parseScript(text, "fuzz", steps, problem);
  if (ok != problem.empty() || (!ok && !steps.empty()) || problem.size() > 400) std::abort();
  int last = 0;
  for (const start::ScriptStep& s : steps) {
    if (s.line <= last || s.text.size() > text.size()) std::abort();
    last = s.line;
    bool named = s.action != start::ScriptAction::Answer && s.action != start::ScriptAction::Wait;
    if (named == s.control.empty()) std::abort();
    if (s.action == start::ScriptAction::Select && (s.number < 1 || s.number > start::kMaxScriptRow)) std::abort();
    if (s.action == start::ScriptAction::Wait && (s.number < 0 || s.number > start::kMaxScriptWaitMs)) std::abort();
    if (s.action == start::ScriptAction::Resize && (s.number < 1 || s.number2 < 1)) std::abort();
    if ((s.action == start::ScriptAction::Move || s.action == start::ScriptAction::Resize) &&
        (std::abs(s.number) > start::kMaxScriptPlace || std::abs(s.number2) > start::kMaxScriptPlace))
      std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  checkSettings(text);
  checkScript(text);
  return 0;
}
