#include "start/exitsignals.h"

#include <QMetaObject>
#include <QPointer>
#include <QSocketNotifier>
#include <stdexcept>

#ifdef _WIN32
#include <windows.h>
#else
#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>
#endif

namespace start {

#ifndef _WIN32

namespace {

constexpr int kSignals[] = {SIGTERM, SIGHUP, SIGINT};
int pipeEnds[2] = {-1, -1};
struct sigaction previous[3];

void onSignal(int signo) {
  const int saved = errno;
  const unsigned char b = static_cast<unsigned char>(signo);
  // Non-blocking: should the pipe ever be full, the signals already in it
  // end the program all the same.
  [[maybe_unused]] ssize_t n = ::write(pipeEnds[1], &b, 1);
  errno = saved;
}

}  // namespace

ExitSignals::ExitSignals(std::function<void(int)> end, QObject* parent) : QObject(parent), end_(std::move(end)) {
  if (pipeEnds[0] >= 0) throw std::logic_error("only one ExitSignals at a time");
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, pipeEnds) != 0)
    throw std::runtime_error("cannot make the pipe for the program's signals");
  notifier_ = new QSocketNotifier(pipeEnds[0], QSocketNotifier::Read, this);
  connect(notifier_, &QSocketNotifier::activated, this, &ExitSignals::arrived);
  for (size_t i = 0; i < std::size(kSignals); ++i) {
    struct sigaction sa {};
    sa.sa_handler = onSignal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;  // a signal does not make a read or write of a table fail
    ::sigaction(kSignals[i], &sa, &previous[i]);
  }
}

ExitSignals::~ExitSignals() {
  for (size_t i = 0; i < std::size(kSignals); ++i) ::sigaction(kSignals[i], &previous[i], nullptr);
  delete notifier_;
  ::close(pipeEnds[0]);
  ::close(pipeEnds[1]);
  pipeEnds[0] = pipeEnds[1] = -1;
}

void ExitSignals::arrived() {
  unsigned char b = 0;
  if (::read(pipeEnds[0], &b, 1) == 1) deliver(statusOfSignal(b));
}

#else

namespace {

ExitSignals* current = nullptr;

// Runs on a thread of its own: the call is queued to the program's thread.
BOOL WINAPI onConsoleEvent(DWORD event) {
  int status = 0;
  switch (event) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT: status = statusOfSignal(2); break;      // as SIGINT
    case CTRL_CLOSE_EVENT: status = statusOfSignal(1); break;      // as SIGHUP
    case CTRL_LOGOFF_EVENT:
    case CTRL_SHUTDOWN_EVENT: status = statusOfSignal(15); break;  // as SIGTERM
    default: return FALSE;
  }
  if (!current) return FALSE;
  QPointer<ExitSignals> target(current);
  QMetaObject::invokeMethod(
      current, [target, status] { if (target) target->deliver(status); }, Qt::QueuedConnection);
  // The system ends the process once this returns from these events: wait
  // for the program to end itself first.
  if (event == CTRL_CLOSE_EVENT || event == CTRL_LOGOFF_EVENT || event == CTRL_SHUTDOWN_EVENT) Sleep(INFINITE);
  return TRUE;
}

}  // namespace

ExitSignals::ExitSignals(std::function<void(int)> end, QObject* parent) : QObject(parent), end_(std::move(end)) {
  if (current) throw std::logic_error("only one ExitSignals at a time");
  current = this;
  SetConsoleCtrlHandler(onConsoleEvent, TRUE);
}

ExitSignals::~ExitSignals() {
  SetConsoleCtrlHandler(onConsoleEvent, FALSE);
  current = nullptr;
}

void ExitSignals::arrived() {}

#endif

void ExitSignals::deliver(int status) {
  // No second call while the first ends the program (closing a screen may
  // run the event loop).
  if (ending_) return;
  ending_ = true;
  if (notifier_) notifier_->setEnabled(false);
  end_(status);
}

}  // namespace start
