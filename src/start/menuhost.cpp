#include "start/menuhost.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QStatusBar>

#include "common/v6common/framework/formlisttable.h"
#include "common/v6common/framework/resizform.h"
#include "common/v6common/menu/menubar.h"
#include "data/folders.h"
#include "data/userguide/userguide.h"
#include "screens/kr100s68.h"
#include "screens/kr619s01.h"
#include "ui/dispatcher.h"
#include "ui/vars.h"

namespace start {

MenuWindow::MenuWindow(ui::Context& ctx) : ctx_(ctx) {
  setObjectName("MAINFORM");
  setWindowTitle(ui::vars::text(ctx.vars, "vantorcode") == QLatin1String("B") ? "Tessaly" : "Hortiva Vantor");
  auto* hint = new QLabel("Choose a program from the menu.", this);
  hint->setObjectName("lblMenuHint");
  hint->setAlignment(Qt::AlignCenter);
  hint->setMargin(40);
  setCentralWidget(hint);
  statusBar();  // the menu items' status texts show here
  resize(760, 420);
  // The register of screens with changes showing is open for the menu's
  // programs, shared.
  ctx.dispatcher.run("MAINFORM.Load", [&] { v6common::openformlist(ctx, "SH"); });
  // The host knows where the local user guide is from the installation's paths.
  if (ui::vars::text(ctx.vars, "uglocpath").isEmpty())
    ctx.dispatcher.run("MAINFORM.Init", [&] {
      ui::vars::setText(ctx.vars, "uglocpath",
                        QString::fromStdString(data::userGuideFolder(ctx.data, data::programFolder(ctx.vars))));
    });
}

bool MenuWindow::buildMenu() {
  v6common::MenuHost host;
  host.runOwn = [this](const QString& prog) { return runOwn(prog); };
  host.exit = [this] {
    // Exit leaves without the host's shutdown (no place is stored).
    exiting_ = true;
    close();
    QApplication::quit();
  };
  bool built = false;
  ctx_.dispatcher.run("DoOtherMenu", [&] { built = v6common::DoOtherMenu(ctx_, *this, host); });
  return built;
}

bool MenuWindow::runOwn(const QString& progname) {
  QString p = progname.toUpper();
  if (p == QLatin1String("KR619")) {
    kr619::KR619S01 first(ctx_, this);
    if (first.start()) first.exec();
    return true;
  }
  if (p == QLatin1String("KR100S68")) {
    // One that is closing (the menu closes the screens before a program runs) makes way for a new one.
    if (options_ && options_->isVisible()) {
      options_->raise();
      options_->activateWindow();
      return true;
    }
    auto* form = new kr100::KR100S68(ctx_, this);
    form->setAttribute(Qt::WA_DeleteOnClose);
    options_ = form;
    if (form->start()) form->show();
    else delete form;
    return true;
  }
  return false;
}

void MenuWindow::closeEvent(QCloseEvent* e) {
  if (!exiting_) {
    QRect place = frameGeometry();
    ctx_.dispatcher.run("MYshutdown", [&] { v6common::MYshutdown(ctx_, place, [] {}); });
  }
  e->accept();
}

}  // namespace start
