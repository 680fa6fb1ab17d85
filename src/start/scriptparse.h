// The script language of kr619 --script: one action a line, checked whole
// before anything runs, so that a wrong line is reported with its number
// and nothing of the script has been done.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace start {

enum class ScriptAction {
  Type, Clear, Key, Click, RightClick, Wheel, Select, DoubleClick, Answer, Wait, Move, Resize, Where
};
enum class ScriptKey { Return, Enter, Escape, Tab, Left, Right, Up, Down, Backspace, Home, End, Space, F1 };
enum class ScriptAnswer { Yes, No, Ok, Cancel, Retry };

struct ScriptStep {
  int line = 0;          // in the script file, from 1
  std::string text;      // the line as written, for messages
  ScriptAction action = ScriptAction::Wait;
  std::string control;   // the control's name; empty for answer and wait
  std::string typed;     // type: the text, blanks kept
  ScriptKey key = ScriptKey::Return;
  ScriptAnswer answer = ScriptAnswer::Ok;
  int number = 0;        // select: the row (from 1); wait: milliseconds; move: left; resize: width
  int number2 = 0;       // move: top; resize: height
};

inline constexpr int kMaxScriptWaitMs = 600000;
inline constexpr int kMaxScriptRow = 1000000;
inline constexpr int kMaxScriptPlace = 100000;  // move and resize, in pixels either way

// Parses the script `text`. Blank lines and lines starting with # are
// skipped. False with `problem` ("SOURCE line N: ...") at the first line
// that is not a well-formed action.
bool parseScript(std::string_view text, const std::string& source, std::vector<ScriptStep>& steps,
                 std::string& problem);

}  // namespace start
