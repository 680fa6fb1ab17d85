// Every event handler runs through the dispatcher. An error that escapes a
// handler is handed to the installed trap together with what was being done
// at the time; the handler itself is abandoned and the program goes on at
// the event loop (a failed step cannot be resumed without reporting success
// for work that never happened).
#pragma once

#include <QString>
#include <functional>

namespace ui {

// The inputs a trap receives, evaluated at the moment of the error.
struct TrapInput {
  QString program;    // the running program's code
  int errnum = 0;
  QString message;
  int line = 0;
  QString statement;  // a description of the operation that failed
  QString routine;    // the handler or routine that was running
};

using Trap = std::function<void(const TrapInput&)>;

// Marks the operation a routine is carrying out, so that an error raised
// inside it is reported with that description and line.
class Step {
 public:
  Step(const char* statement, int line);
  ~Step();
  Step(const Step&) = delete;
  Step& operator=(const Step&) = delete;

 private:
  const char* prevStatement_;
  int prevLine_;
  int uncaught_;
};

// Steps follow one another in a scope: each marks the operation from where
// it stands to the end of the scope or the next step.
#define UI_STEP(text) ::ui::Step UI_STEP_NAME(__LINE__)(text, __LINE__)
#define UI_STEP_NAME(line) UI_STEP_JOIN(uiStep_, line)
#define UI_STEP_JOIN(a, b) a##b

class Dispatcher {
 public:
  // Installs `trap` in place of the previous one; `program` is asked for
  // the program code when an error happens. An empty trap shows a plain
  // message through `fallback`.
  void install(Trap trap, std::function<QString()> program = {});
  void setFallback(Trap fallback) { fallback_ = std::move(fallback); }
  bool installed() const { return static_cast<bool>(trap_); }

  // Runs `handler` named `routine`. Returns false when it was abandoned
  // because of an error (which went to the trap).
  bool run(const QString& routine, const std::function<void()>& handler);

  // Hands an error caught elsewhere to the trap. An error raised while a
  // trap runs goes to the fallback instead of recursing.
  void raise(TrapInput input);

 private:
  Trap trap_;
  Trap fallback_;
  std::function<QString()> program_;
  bool inTrap_ = false;
};

}  // namespace ui
