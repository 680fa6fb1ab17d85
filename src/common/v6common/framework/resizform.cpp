/*
 * Puts a screen back where its user left it and stores its place again when it goes. The record is
 * found by the user number in the session and the folded screen name. The balloon and predictive
 * entry settings travel with it: restoring copies them into session variables, and storing reads
 * them back from there. The main window's place is stored by the shutdown routine under a name of
 * its own.
 */
#include "common/v6common/framework/resizform.h"

#include <QPalette>

#include "common/v6common/framework/formposn.h"
#include "common/v6common/framework/mycolors.h"
#include "data/folders.h"
#include "session/store.h"
#include "ui/form.h"
#include "ui/prompter.h"
#include "ui/vars.h"

namespace v6common {

namespace {

double usercd(const session::Store& vars) { return ui::vars::number(vars, "puusercd"); }

// With a record, the place, settings and background are applied and the first-time message is
// passed over. Without one, the form keeps its size and place and both settings are switched on.
void restore(ui::Context& ctx, ui::Form& form, const QString& name) {
  session::Store& vars = ctx.vars;
  std::filesystem::path folder = data::programFolder(vars);
  std::optional<FormposnRecord> r = readFormposn(ctx.data, folder, usercd(vars), name);
  if (r) {
    Restored place = restoredPlace(r->place, currentDesktop(), titleBarHeight());
    form.move(place.topLeft);
    form.resize(place.size);
    vars.set("usepredict", r->usepredict);
    vars.set("pShowBalloons", r->balloons);
    // The background changes only when the scheme is found; otherwise the form's palette stays as
    // it was.
    if (ui::vars::flag(vars, "pudocolors"))
      if (std::optional<ColourScheme> scheme = schemeOne(ctx.data, folder)) {
        QPalette p = form.palette();
        p.setColor(QPalette::Window, scheme->screen);
        form.setPalette(p);
        form.setAutoFillBackground(true);
      }
    return;
  }
  vars.set("pShowBalloons", true);
  vars.set("usepredict", true);
  double shown = ui::vars::number(vars, "punagcount");
  // The count goes up with each message, so counts 0, 1 and 2 each show one and 3 shows none. Only
  // the first comes without "REMEMBER:".
  if (ui::vars::flag(vars, "punagger") && shown < kFirstTimeMessagesPerRun && name.toUpper().endsWith("S01")) {
    vars.set("punagcount", shown + 1);
    ctx.prompter.tell(ui::Icon::Information, "Information", firstTimeMessage(name, shown > 0));
  }
}

}  // namespace

void resizform(ui::Context& ctx, ui::Form& form, const QString& screen, const QString& mode) {
  QString name = foldedScreenName(screen);
  if (mode == QLatin1String("I")) {
    // The switch is tested for restoring alone; storing below goes ahead without it.
    if (!ui::vars::flag(ctx.vars, "useresize")) return;
    restore(ctx, form, name);
    return;
  }
  StoredPlace place = placeToStore(form.placeToRemember(), form.size(), currentDesktop());
  ScreenSettings settings{ui::vars::flag(ctx.vars, "pShowBalloons"), ui::vars::flag(ctx.vars, "usepredict")};
  storeFormposn(ctx.data, data::programFolder(ctx.vars), usercd(ctx.vars), name, place, settings);
}

QStringList firstTimeMessage(const QString& name, bool remember) {
  QStringList lines;
  if (remember) lines << "REMEMBER:" << "";
  lines << "Windows in Coffrin are resizable and can be repositioned" << ""
        << "To reposition: Click the title bar and drag" << ""
        << "To rezize: Click in the bottom right corner and drag" << "";
  if (name.toUpper() == QLatin1String("CF498S01")) {
    lines << "Dont show this message again?"
          << "UN-CHECK the checkbox on this screen which says: -Show Screen Resize messages";
  } else {
    lines << "More information:"
          << "This dialog box appears when you start a NEW program and is not"
          << "shown again for that program"
          << "The new window size and position will be saved"
          << "YOUR preferences will be restored next time you open a window"
          << ""
          << "Dont show this message again?"
          << "You can set this message OFF in User Preferences";
  }
  return lines;
}

// With `pudoshutcode` unset even endRun is not called. With `pucanusefiles` unset only the storing
// is left out and the run still ends.
void MYshutdown(ui::Context& ctx, const QRect& mainWindow, const std::function<void()>& endRun) {
  if (!ui::vars::flag(ctx.vars, "pudoshutcode")) return;
  if (ui::vars::flag(ctx.vars, "pucanusefiles")) {
    // Stored as it is, not clamped: the host puts it back itself.
    QPoint rel = mainWindow.topLeft() - currentDesktop().origin();
    // The top comes before the left, so y goes first: a window at x 150, y 80 on a desktop
    // starting at 100, 0 is stored as top 80, left 50.
    StoredPlace place{rel.y(), rel.x(), mainWindow.width(), mainWindow.height()};
    storeFormposn(ctx.data, data::programFolder(ctx.vars), usercd(ctx.vars), "MENUSIZE", place, std::nullopt);
    // This program keeps no resource files beside it to remove.
  }
  if (endRun) endRun();
}

}  // namespace v6common
