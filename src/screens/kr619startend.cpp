/*
 * Prepares the session before the program's first screen, clears it afterwards and looks up the
 * registered data version. prepareSession keeps a fixed order because later steps read session
 * variables that earlier ones set. endSession releases or resets its variables before it hands
 * over to data::endTables.
 */
#include "screens/kr619startend.h"

#include "common/krprocs/register.h"
#include "data/programtables.h"
#include "session/store.h"
#include "ui/vars.h"

namespace kr619 {

namespace fs = std::filesystem;

void prepareSession(ui::Context& ctx, const ui::Trap& trap) {
  session::Store& vars = ctx.vars;
  UI_STEP("CLOSE TABLES ALL");
  // Dates follow the host's datefmt with four-digit years (the program
  // shows no dates of its own).
  data::beginTables(ctx.data);
  vars.set("progname", kProgram);
  vars.create("hasSEQ");
  // The lambda reads progname whenever it is called, not now, and holds vars by reference, so the
  // store must outlive the installed trap.
  ctx.dispatcher.install(trap, [&vars] { return ui::vars::text(vars, "progname"); });
  UI_STEP("USE grconfig, plants; setpubvars");
  data::readSettings(vars, ctx.data);
  // Taken after readSettings, since the folder is worked out from the session variables.
  fs::path dir = dataFolder(vars);
  UI_STEP("USE (fipath+'genstru')");
  // The result of openTable is kept as the answer to whether genstru has the SEQ field; gendata
  // and specdata below are treated alike for theirs.
  vars.set("hasSEQ", data::openTable(ctx.data, dir, "genstru", "SEQ"));
  UI_STEP("USE (fipath+'gendata')");
  vars.set("hybgfield", data::openTable(ctx.data, dir, "gendata", "HYBRIDG"));
  UI_STEP("USE (fipath+'specdata')");
  vars.set("hybspfield", data::openTable(ctx.data, dir, "specdata", "HYBRIDSP"));
  UI_STEP("USE (fipath+'artsourc')");
  data::openTable(ctx.data, dir, "artsourc");
  UI_STEP("USE (fipath+'plants')");
  data::openTable(ctx.data, dir, "plants");
}

void endSession(ui::Context& ctx) {
  session::Store& vars = ctx.vars;
  for (const char* name : {"hasSEQ", "gens", "divs", "adding", "genuscd", "genus", "info", "divdesc"})
    vars.release(name);
  vars.set("tutison", false);
  vars.set("getoutprog", false);
  vars.set("puMasterOpen", false);
  data::endTables(vars, ctx.data);
}

double registeredVersion(ui::Context& ctx) {
  fs::path folder = programFolder(ctx.vars);
  if (!data::tableExists(folder, "proglog")) return 0;
  UI_STEP("getOKF('KR619')");
  return krprocs::getOKF(ctx.data, folder, kProgram);
}

QStringList versionWarning(const QString& caption) {
  return {"Program:- " + caption,
          "",
          "This program is out of date and incompatible",
          "",
          "The program may crash with a system error if you attempt to run it",
          "",
          "Do NOT attempt to Add, Change or Delete any data as this may cause data corruption",
          "",
          "Solution:-",
          "Contact your local agent",
          "Under the Help tab on the Menu, use the program:- Your local agent details-KR655"};
}

}  // namespace kr619
