// The program's way out when the system asks it to end: SIGTERM (a logout, a
// shutdown, `kill`), SIGHUP (its terminal gone) and SIGINT (Ctrl+C). Each is
// turned into a call on the Qt event loop, however deep in modal dialogs the
// program stands, so that it can end in order: its screens closed, its
// tables closed, its work folder removed. The handler itself only writes the
// signal's number into a pipe (a self-pipe), the one thing it may safely do;
// a QSocketNotifier on the other end makes the call.
//
// On Windows the console's Ctrl+C, Ctrl+Break, close, logoff and shutdown
// events take the same way in.
#pragma once

#include <QObject>
#include <functional>

class QSocketNotifier;

namespace start {

class ExitSignals : public QObject {
 public:
  // `end` receives the exit status a shell expects of a program ended by
  // that signal (128 + its number: 143, 129, 130) and is not expected to
  // return; it is called once, for the first signal. Only one ExitSignals
  // may exist at a time.
  explicit ExitSignals(std::function<void(int status)> end, QObject* parent = nullptr);
  ~ExitSignals() override;
  ExitSignals(const ExitSignals&) = delete;
  ExitSignals& operator=(const ExitSignals&) = delete;

  // The first call ends the program through `end`; later ones do nothing.
  // The platform's handler reaches it on the program's thread.
  void deliver(int status);

 private:
  void arrived();

  std::function<void(int)> end_;
  QSocketNotifier* notifier_ = nullptr;
  bool ending_ = false;
};

// The exit status of a program ended by signal `signo`.
constexpr int statusOfSignal(int signo) { return 128 + signo; }

}  // namespace start
