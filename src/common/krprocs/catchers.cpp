// The catchers the menu installs while it starts another program of the
// suite. Their texts follow the edition.
#include "common/krprocs/errormap.h"
#include "common/krprocs/traps.h"
#include "session/store.h"
#include "ui/prompter.h"
#include "ui/vars.h"
#include "xbase/error.h"

namespace krprocs {

namespace {

// The edition code; a missing one is the standard edition. Compared as the
// session compares texts, over the length of the code asked for.
bool isEdition(const session::Store& vars, const char* code) {
  QString edition = ui::vars::exists(vars, "vantorcode") ? ui::vars::text(vars, "vantorcode") : QString("I");
  return edition.startsWith(QLatin1String(code));
}

QString supportSite(const session::Store& vars) { return ui::vars::text(vars, "supportSite"); }

QStringList reportLines(const QString& first, int errnum, const QString& site) {
  return {first, "", "Please report problem and following error number to " + site,
          "Error No: " + QString::number(errnum)};
}

QStringList notFoundLines(const QString& prname, const QString& product, const QString& site) {
  return {"Program " + prname + " not found",
          "",
          "Click on " + product + " on the Web button",
          "to hyperlink to the " + site + " web site. On the web site,",
          "navigate to Program Updates and download program: " + prname};
}

}  // namespace

void errcatcher(ui::Context& ctx, int given, const QString& prname) {
  int errnum = trapNumber(given);
  QStringList lines;
  if (errnum != xbase::kFileNotFound)
    lines = reportLines("Unexpected Error. Cannot resolve in the KRPROCS Error Catcher", errnum, supportSite(ctx.vars));
  else if (isEdition(ctx.vars, "I") || isEdition(ctx.vars, "P"))
    lines = notFoundLines(prname, "Hortiva Vantor", "Hortiva Vantor");
  else if (isEdition(ctx.vars, "B"))
    lines = notFoundLines(prname, "Tessaly", "Product Support");
  else
    lines = reportLines("Unexpected Error. Cannot resolve in KRPROCS Error Catcher for this VantorCode", errnum,
                        supportSite(ctx.vars));
  ctx.prompter.tell(ui::Icon::Exclamation, "Warning", lines);
}

void errcatch204(ui::Context& ctx, int given, const QString&) {
  int errnum = trapNumber(given);
  QStringList lines;
  if (errnum == xbase::kFileNotFound)
    lines = {"Upgrade program not found",
             "",
             "This program is not required by new customers",
             "",
             "If you need to upgrade:",
             "Click on the Hortiva Vantor on the Web - KR153 button to visit our Product support website",
             "Look for the topic: Upgrading to Hortiva Vantor Pro. You will find a link to the Upgrade BUY page",
             "Thank you for supporting this project"};
  else
    lines = reportLines("Unexpected Error.", errnum, supportSite(ctx.vars));
  ctx.prompter.tell(ui::Icon::Exclamation, "Warning", lines);
}

}  // namespace krprocs
