// The substitute host's main window with the suite's menu bar (kr619
// --menu): the menu is built from `nodefile` of the programs folder, and its
// items start the suite's programs. The programs this build carries (KR619,
// the user guide options KR100S68) run in this process; any other is
// started as a program file of the programs folder.
#pragma once

#include <QMainWindow>
#include <QPointer>

#include "ui/context.h"

namespace start {

class MenuWindow : public QMainWindow {
  Q_OBJECT
 public:
  explicit MenuWindow(ui::Context& ctx);
  // Builds the menu bar; false when `nodefile` has none to build.
  bool buildMenu();
  // Runs one of the programs this build carries; false for any other.
  bool runOwn(const QString& progname);

 protected:
  void closeEvent(QCloseEvent* e) override;

 private:
  ui::Context& ctx_;
  QPointer<QWidget> options_;  // the open KR100S68, one at a time
  bool exiting_ = false;
};

}  // namespace start
