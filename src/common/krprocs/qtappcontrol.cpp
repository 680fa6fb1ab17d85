#include "common/krprocs/qtappcontrol.h"

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QWidget>
#include <cstdio>
#include <cstdlib>
#include <iostream>

namespace krprocs {

namespace {

// Swallows the application's quit requests.
class QuitBlocker : public QObject {
 public:
  using QObject::QObject;
  bool eventFilter(QObject* watched, QEvent* e) override {
    if (watched == QCoreApplication::instance() && e->type() == QEvent::Quit) return true;
    return QObject::eventFilter(watched, e);
  }
};

// Closes `w`, running its own closing steps; a window that refuses is
// hidden all the same.
void closeWindow(QWidget* w) {
  QPointer<QWidget> guard(w);
  w->close();
  if (guard && guard->isVisible()) guard->hide();
}

}  // namespace

QtAppControl::QtAppControl(std::function<void()> shutdownWindow, std::function<void()> beforeExit)
    : window_(std::move(shutdownWindow)), beforeExit_(std::move(beforeExit)) {}

QtAppControl::~QtAppControl() {
  if (blocker_) {
    QGuiApplication::setQuitOnLastWindowClosed(quitOnLastWindowClosed_);
    delete blocker_;
  }
}

void QtAppControl::closeAllWindows() {
  if (!blocker_) {
    quitOnLastWindowClosed_ = QGuiApplication::quitOnLastWindowClosed();
    QGuiApplication::setQuitOnLastWindowClosed(false);
    blocker_ = new QuitBlocker;
    QCoreApplication::instance()->installEventFilter(blocker_);
  }
  // The modal chain from the innermost window out, then everything else.
  QWidget* last = nullptr;
  while (QWidget* modal = QApplication::activeModalWidget()) {
    if (modal == last) break;  // it will not go: the sweep below hides it
    last = modal;
    closeWindow(modal);
  }
  for (QWidget* w : QApplication::topLevelWidgets()) {
    QPointer<QWidget> guard(w);
    if (guard && guard->isVisible()) closeWindow(guard);
  }
}

void QtAppControl::showShutdownWindow() {
  if (window_) window_();
}

void QtAppControl::quit(int status) {
  if (beforeExit_) {
    // Once only, should the clean-up itself end in here.
    auto run = std::move(beforeExit_);
    beforeExit_ = nullptr;
    run();
  }
  std::cout.flush();
  std::cerr.flush();
  std::fflush(nullptr);
  // Every table was closed before the shutdown window; nothing that is
  // still on the stack may run again.
  std::_Exit(status);
}

}  // namespace krprocs
