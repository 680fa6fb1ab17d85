// The standard trap errtrapa and the shutdown it ends with.
#include "common/krprocs/traps.h"

#include <QDateTime>
#include <filesystem>
#include <iostream>
#include <stdexcept>

#include "common/krprocs/errfile.h"
#include "common/krprocs/errormap.h"
#include "port/system.h"
#include "session/store.h"
#include "ui/prompter.h"
#include "ui/vars.h"
#include "xbase/datasession.h"
#include "xbase/error.h"

namespace krprocs {

namespace fs = std::filesystem;

namespace {

struct Explanation {
  QStringList lines;
  bool goOn;  // false: the application ends
};

Explanation explain(int errnum) {
  switch (errnum) {
    case xbase::kAccessDenied:
      return {{"File access is denied", "", "Check if Hortiva Vantor files are in use in another session"}, true};
    case xbase::kHyperlinkError: return {{"Error in hyperlink", "", "Edit the hyperlink"}, true};
    case xbase::kDeviceNotReady:
      return {{"Device is not ready", "", "Check if CD has been inserted in the correct drive"}, false};
    case xbase::kErrorWriting:
      return {{"Error writing record ", "", "To update files on a CD drive you must use a Rewritable drive"}, false};
    case xbase::kReadOnlyMedia:
      return {{"Critical Error:", "", "You cannot change the files on this media e.g. CD"}, false};
    case xbase::kFileNotFound:
      return {{"File does not exist on this Drive or in this Directory", "-OR-", "Server is not ready", "",
               "If attempting to read from CD check if correct CD has been inserted"},
              false};
    default: return {{"SYSTEM ERROR. See Error File for details"}, false};
  }
}

void warn(ui::Prompter& prompter, const QStringList& lines) {
  prompter.ask({ui::Icon::Exclamation, "Warning", lines, ui::Buttons::Ok, ui::Answer::Ok, 0});
}

// The folder `errfile` lives in: the program folder, or the current one
// where the host names none.
fs::path workingFolder(const session::Store& vars) {
  QString folder = ui::vars::text(vars, "progspath");
  if (folder.isEmpty()) return fs::current_path();
  return port::pathFromUtf8(folder.toStdString());
}

// A log that cannot be written must not stop the trap: the error is
// reported on the standard error stream instead.
void logError(const session::Store& vars, const ui::TrapInput& in) {
  ErrorRow row = errorRow(in, QDateTime::currentDateTime());
  fs::path folder;
  try {
    folder = workingFolder(vars);
    appendErrorRow(folder, row);
  } catch (const std::exception& e) {
    std::cerr << unloggedReport(row, folder, e.what()) << std::endl;
  }
}

}  // namespace

TrapOutcome errtrapa(ui::Context& ctx, AppControl& app, const ui::TrapInput& given) {
  ui::TrapInput in = given;
  in.errnum = trapNumber(in.errnum);
  if (in.errnum == xbase::kPrinterNotReady) {
    warn(ctx.prompter, {"Printer is not ready"});
    return TrapOutcome::GoOn;
  }
  if (in.errnum == xbase::kInvalidPath) {
    // A routine trying a remembered folder says so beforehand.
    QString callcode = ui::vars::text(ctx.vars, "callcode");
    if (callcode == "ALLOWGOBACK") {
      warn(ctx.prompter, {"Most recently used photos folder not found", "", "Drive may not be connected", "",
                          "Hortiva Vantor will now allow you to choose a photo from another folder"});
      return TrapOutcome::GoOn;
    }
    if (callcode == "BADSTARTFOLDER") {
      warn(ctx.prompter, {"The START folder is Invalid.", "", "Hortiva Vantor will use another setting"});
      return TrapOutcome::GoOn;
    }
  }
  in.message = in.message.left(kErrorTextLength);
  in.statement = in.statement.left(kErrorTextLength);
  ctx.data.closeAll();
  logError(ctx.vars, in);
  Explanation e = explain(in.errnum);
  warn(ctx.prompter, e.lines);
  if (e.goOn) {
    ctx.vars.set("newerror", true);
    return TrapOutcome::GoOn;
  }
  shutdown(ctx, app);
  return TrapOutcome::ShutDown;
}

ui::Trap standardTrap(ui::Context& ctx) {
  AppControl* app = appControl();
  if (!app) throw std::logic_error("the error trap needs an application control (krprocs::setAppControl)");
  return [&ctx, app](const ui::TrapInput& in) { errtrapa(ctx, *app, in); };
}

void shutdown(ui::Context& ctx, AppControl& app) {
  // pudoshutcode tells the host's own shutdown to store the main window's
  // place; an error end must not.
  ctx.vars.set("pudoshutcode", false);
  app.closeAllWindows();
  ctx.vars.createArray("pfrms", 1, 2).setRow(1, {"MAINFORM", false});
  app.showShutdownWindow();
  ctx.vars.set("pudoshutcode", false);
  app.quit(kShutdownExitStatus);
}

}  // namespace krprocs
