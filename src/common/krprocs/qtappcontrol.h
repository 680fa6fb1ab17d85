// The application control of a Qt program.
//
// The trap runs inside an event handler, often several modal exec() loops
// deep. Closing the windows would normally let Qt end the application at
// once (the last window closed, or a handler that quits when the first
// screen finishes), before the shutdown window has been seen; so from
// closeAllWindows() on, requests to quit are held back. quit() then ends the
// process itself: once the nested loops returned, their handlers would go
// on working on closed tables, so none of them is let run again.
#pragma once

#include <QObject>
#include <functional>

#include "common/krprocs/appcontrol.h"

namespace krprocs {

class QtAppControl : public AppControl {
 public:
  // `shutdownWindow` shows the system shutdown window modally and returns
  // when the user has closed it; `beforeExit` runs last of all before the
  // process ends (the program's own clean-up: its work files).
  explicit QtAppControl(std::function<void()> shutdownWindow, std::function<void()> beforeExit = {});
  ~QtAppControl() override;
  QtAppControl(const QtAppControl&) = delete;
  QtAppControl& operator=(const QtAppControl&) = delete;

  void closeAllWindows() override;
  void showShutdownWindow() override;
  // Runs the clean-up, flushes the standard streams and ends the process
  // with `status`, wherever the call is made; does not return.
  [[noreturn]] void quit(int status) override;

  // Whether quit requests are being held back.
  bool holdingQuit() const { return blocker_ != nullptr; }

 private:
  std::function<void()> window_;
  std::function<void()> beforeExit_;
  QObject* blocker_ = nullptr;
  bool quitOnLastWindowClosed_ = true;
};

}  // namespace krprocs
