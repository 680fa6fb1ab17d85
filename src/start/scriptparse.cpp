#include "start/scriptparse.h"

#include <charconv>
#include <utility>

#include "xbase/strings.h"

namespace start {

namespace {

template <typename E>
using Names = std::vector<std::pair<std::string_view, E>>;

const Names<ScriptAction>& actions() {
  static const Names<ScriptAction> n{{"type", ScriptAction::Type},
                                     {"clear", ScriptAction::Clear},
                                     {"key", ScriptAction::Key},
                                     {"click", ScriptAction::Click},
                                     {"rightclick", ScriptAction::RightClick},
                                     {"wheel", ScriptAction::Wheel},
                                     {"select", ScriptAction::Select},
                                     {"doubleclick", ScriptAction::DoubleClick},
                                     {"answer", ScriptAction::Answer},
                                     {"wait", ScriptAction::Wait},
                                     {"move", ScriptAction::Move},
                                     {"resize", ScriptAction::Resize},
                                     {"where", ScriptAction::Where}};
  return n;
}

const Names<ScriptKey>& keys() {
  static const Names<ScriptKey> n{{"Return", ScriptKey::Return}, {"Enter", ScriptKey::Enter},
                                  {"Escape", ScriptKey::Escape}, {"Tab", ScriptKey::Tab},
                                  {"Left", ScriptKey::Left},     {"Right", ScriptKey::Right},
                                  {"Up", ScriptKey::Up},         {"Down", ScriptKey::Down},
                                  {"Backspace", ScriptKey::Backspace}, {"Home", ScriptKey::Home},
                                  {"End", ScriptKey::End},       {"Space", ScriptKey::Space},
                                  {"F1", ScriptKey::F1}};
  return n;
}

const Names<ScriptAnswer>& answers() {
  static const Names<ScriptAnswer> n{{"Yes", ScriptAnswer::Yes},
                                     {"No", ScriptAnswer::No},
                                     {"Ok", ScriptAnswer::Ok},
                                     {"Cancel", ScriptAnswer::Cancel},
                                     {"Retry", ScriptAnswer::Retry}};
  return n;
}

// Finds `word` among `names`: actions and keys exactly, answers in any case.
template <typename E>
bool lookUp(const Names<E>& names, std::string_view word, bool anyCase, E& out) {
  for (const auto& [name, e] : names)
    if (anyCase ? xbase::iequals(name, word) : name == word) {
      out = e;
      return true;
    }
  return false;
}

template <typename E>
std::string listOf(const Names<E>& names) {
  std::string out;
  for (const auto& [name, e] : names) out += (out.empty() ? "" : ", ") + std::string(name);
  return out;
}

bool isBlank(char c) { return c == ' ' || c == '\t'; }

// Blanks and a line end's carriage return cut from both ends.
std::string_view trimmed(std::string_view t) {
  while (!t.empty() && (isBlank(t.front()) || t.front() == '\r')) t.remove_prefix(1);
  while (!t.empty() && (isBlank(t.back()) || t.back() == '\r')) t.remove_suffix(1);
  return t;
}

// The next word of `rest`, which is left after it and its blanks.
std::string_view nextWord(std::string_view& rest) {
  size_t end = 0;
  while (end < rest.size() && !isBlank(rest[end])) ++end;
  std::string_view word = rest.substr(0, end);
  rest.remove_prefix(end);
  while (!rest.empty() && isBlank(rest.front())) rest.remove_prefix(1);
  return word;
}

bool wholeNumber(std::string_view word, int min, int max, int& out) {
  int v = 0;
  auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), v);
  if (ec != std::errc() || end != word.data() + word.size() || v < min || v > max) return false;
  out = v;
  return true;
}

std::string quoted(std::string_view t) {
  constexpr size_t kMax = 60;
  return "'" + std::string(t.substr(0, kMax)) + (t.size() > kMax ? "...'" : "'");
}

// One line's step; the reason when it is not well formed.
bool parseLine(std::string_view t, ScriptStep& s, std::string& why) {
  std::string_view rest = t;
  std::string_view word = nextWord(rest);
  if (!lookUp(actions(), word, false, s.action)) {
    why = "unknown action " + quoted(word);
    return false;
  }
  std::string action(word);
  if (s.action == ScriptAction::Answer || s.action == ScriptAction::Wait) {
    std::string_view arg = nextWord(rest);
    if (!rest.empty()) {
      why = action + " takes one word";
      return false;
    }
    if (s.action == ScriptAction::Answer && !lookUp(answers(), arg, true, s.answer)) {
      why = "answer takes " + listOf(answers()) + ", not " + quoted(arg);
      return false;
    }
    if (s.action == ScriptAction::Wait && !wholeNumber(arg, 0, kMaxScriptWaitMs, s.number)) {
      why = "wait takes milliseconds from 0 to " + std::to_string(kMaxScriptWaitMs) + ", not " + quoted(arg);
      return false;
    }
    return true;
  }
  if (s.action == ScriptAction::Type) {
    // The text is everything after the one blank that follows the name.
    size_t cut = 0;
    while (cut < rest.size() && !isBlank(rest[cut])) ++cut;
    s.control = std::string(rest.substr(0, cut));
    if (cut < rest.size()) s.typed = std::string(rest.substr(cut + 1));
  } else {
    s.control = std::string(nextWord(rest));
  }
  if (s.control.empty()) {
    why = action + " needs the name of a control";
    return false;
  }
  if (s.action == ScriptAction::Type) return true;
  if (s.action == ScriptAction::Move || s.action == ScriptAction::Resize) {
    bool move = s.action == ScriptAction::Move;
    int low = move ? -kMaxScriptPlace : 1;
    std::string_view a = nextWord(rest), b = nextWord(rest);
    if (rest.empty() && wholeNumber(a, low, kMaxScriptPlace, s.number) &&
        wholeNumber(b, low, kMaxScriptPlace, s.number2))
      return true;
    why = move ? "move takes a left and a top from " + std::to_string(low) + " to " + std::to_string(kMaxScriptPlace)
               : "resize takes a width and a height from 1 to " + std::to_string(kMaxScriptPlace);
    return false;
  }
  std::string_view arg = nextWord(rest);
  if (!rest.empty()) {
    why = "too many words for " + action;
    return false;
  }
  switch (s.action) {
    case ScriptAction::Key:
      if (lookUp(keys(), arg, false, s.key)) return true;
      why = "key takes " + listOf(keys()) + ", not " + quoted(arg);
      return false;
    case ScriptAction::Select:
      if (wholeNumber(arg, 1, kMaxScriptRow, s.number)) return true;
      why = "select takes a row number from 1, not " + quoted(arg);
      return false;
    default:
      if (arg.empty()) return true;
      why = "too many words for " + action;
      return false;
  }
}

}  // namespace

bool parseScript(std::string_view text, const std::string& source, std::vector<ScriptStep>& steps,
                 std::string& problem) {
  steps.clear();
  int n = 0;
  while (!text.empty()) {
    size_t nl = text.find('\n');
    std::string_view line = text.substr(0, nl);
    text = nl == std::string_view::npos ? std::string_view() : text.substr(nl + 1);
    ++n;
    std::string_view t = trimmed(line);
    if (t.empty() || t.front() == '#') continue;
    ScriptStep s;
    s.line = n;
    s.text = std::string(t);
    std::string why;
    if (!parseLine(t, s, why)) {
      problem = source + " line " + std::to_string(n) + ": " + why;
      steps.clear();
      return false;
    }
    steps.push_back(std::move(s));
  }
  return true;
}

}  // namespace start
