#include "ui/dispatcher.h"

#include <exception>
#include <new>

#include "ui/exceptionnumber.h"
#include "xbase/error.h"

namespace ui {

namespace {
thread_local const char* currentStatement = nullptr;
thread_local int currentLine = 0;
// The innermost step an error unwound through, kept for the trap.
thread_local const char* failedStatement = nullptr;
thread_local int failedLine = 0;
}  // namespace

Step::Step(const char* statement, int line)
    : prevStatement_(currentStatement), prevLine_(currentLine), uncaught_(std::uncaught_exceptions()) {
  currentStatement = statement;
  currentLine = line;
}

Step::~Step() {
  if (std::uncaught_exceptions() > uncaught_ && !failedStatement) {
    failedStatement = currentStatement;
    failedLine = currentLine;
  }
  currentStatement = prevStatement_;
  currentLine = prevLine_;
}

void Dispatcher::install(Trap trap, std::function<QString()> program) {
  trap_ = std::move(trap);
  program_ = std::move(program);
}

void Dispatcher::raise(TrapInput input) {
  if (input.program.isEmpty() && program_) input.program = program_();
  if (inTrap_ || !trap_) {
    if (fallback_) fallback_(input);
    return;
  }
  inTrap_ = true;
  try {
    trap_(input);
  } catch (...) {
    inTrap_ = false;
    if (fallback_) fallback_(input);
    return;
  }
  inTrap_ = false;
}

bool Dispatcher::run(const QString& routine, const std::function<void()>& handler) {
  const char* savedStatement = currentStatement;
  int savedLine = currentLine;
  TrapInput in;
  in.routine = routine;
  failedStatement = nullptr;
  failedLine = 0;
  // A handler starts with no step of its own: a screen opened from inside
  // a step of its parent does not report its errors under that step.
  currentStatement = nullptr;
  currentLine = 0;
  try {
    handler();
    currentStatement = savedStatement;
    currentLine = savedLine;
    return true;
  } catch (const xbase::Error& e) {
    in.errnum = e.code();
    in.message = QString::fromStdString(e.what());
  } catch (const std::bad_alloc&) {
    in.errnum = xbase::kOutOfMemory;
    in.message = "Insufficient memory";
  } catch (const std::exception& e) {
    in.errnum = errorNumberFor(e);
    in.message = QString::fromStdString(e.what());
  }
  // The statement and line of the innermost step that was running.
  const char* st = failedStatement ? failedStatement : currentStatement;
  in.statement = QString::fromUtf8(st ? st : "");
  in.line = failedStatement ? failedLine : currentLine;
  failedStatement = nullptr;
  currentStatement = savedStatement;
  currentLine = savedLine;
  raise(in);
  return false;
}

}  // namespace ui
