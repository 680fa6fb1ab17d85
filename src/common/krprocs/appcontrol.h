// The application control the error trap needs to end the program: close
// every window, show the shutdown window and end the process. The Qt
// implementation is QtAppControl; ScriptedAppControl records the calls so
// that tests can check the order without ending the test program.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace krprocs {

// The exit status of a program ended by the error trap.
constexpr int kShutdownExitStatus = 4;

class AppControl {
 public:
  virtual ~AppControl() = default;
  // Closes every open window and screen of the application, innermost
  // modal window first.
  virtual void closeAllWindows() = 0;
  // Shows the system shutdown window modally; returns when it has closed.
  virtual void showShutdownWindow() = 0;
  // Ends every event loop and the application with `status`. The Qt
  // implementation does not return.
  virtual void quit(int status) = 0;
};

class ScriptedAppControl : public AppControl {
 public:
  // "closeAllWindows", "showShutdownWindow", "quit 4"
  std::vector<std::string> calls;
  // Runs when the shutdown window would show (the test looks at the session
  // as the window finds it).
  std::function<void()> onShow;

  void closeAllWindows() override { calls.push_back("closeAllWindows"); }
  void showShutdownWindow() override {
    calls.push_back("showShutdownWindow");
    if (onShow) onShow();
  }
  void quit(int status) override { calls.push_back("quit " + std::to_string(status)); }
};

// The control that the standard trap uses. The program installs one at
// start, before the first screen; returns the one installed before.
AppControl* setAppControl(AppControl* control);
AppControl* appControl();

}  // namespace krprocs
