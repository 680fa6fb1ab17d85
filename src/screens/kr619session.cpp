#include "screens/kr619session.h"

#include "common/krprocs/register.h"
#include "port/system.h"
#include "session/pubvars.h"
#include "session/store.h"
#include "ui/vars.h"
#include "xbase/datasession.h"
#include "xbase/error.h"
#include "xbase/file.h"
#include "xbase/strings.h"

namespace kr619 {

namespace fs = std::filesystem;

fs::path bareNameFolder(const session::Store& vars, const std::string& table) {
  for (const fs::path& dir : {dataFolder(vars), programFolder(vars)})
    if (!xbase::findFile(dir, table, ".dbf").empty()) return dir;
  return dataFolder(vars);  // not found anywhere: the error names the data folder
}

namespace {

bool hasFieldStarting(xbase::WorkArea& wa, const std::string& prefix) {
  for (const auto& f : wa.fields())
    if (f.name.compare(0, prefix.size(), prefix) == 0) return true;
  return false;
}

}  // namespace

void prepareSession(ui::Context& ctx, const ui::Trap& trap) {
  session::Store& vars = ctx.vars;
  xbase::DataSession& data = ctx.data;
  UI_STEP("CLOSE TABLES ALL");
  data.closeAll();
  // Dates follow the host's datefmt with four-digit years (the program
  // shows no dates of its own); deleted rows are hidden; text comparison
  // is by prefix.
  data.setDeletedHidden(true);
  data.setExact(false);
  vars.set("progname", kProgram);
  vars.create("hasSEQ");
  ctx.dispatcher.install(trap, [&vars] { return ui::vars::text(vars, "progname"); });
  UI_STEP("USE grconfig, plants; setpubvars");
  data.use(bareNameFolder(vars, "grconfig"), "grconfig");
  data.use(bareNameFolder(vars, "plants"), "plants").setOrder("name");
  session::setpubvars(vars, data);
  vars.set("callcode", std::string(10, ' '));
  data.close("grconfig");
  data.close("plants");
  fs::path dir = dataFolder(vars);
  UI_STEP("USE (fipath+'genstru')");
  xbase::WorkArea& stru = data.use(dir, "genstru");
  vars.set("hasSEQ", hasFieldStarting(stru, "SEQ"));
  UI_STEP("USE (fipath+'gendata')");
  xbase::WorkArea& gen = data.use(dir, "gendata");
  vars.set("hybgfield", hasFieldStarting(gen, "HYBRIDG"));
  UI_STEP("USE (fipath+'specdata')");
  xbase::WorkArea& species = data.use(dir, "specdata");
  vars.set("hybspfield", hasFieldStarting(species, "HYBRIDSP"));
  UI_STEP("USE (fipath+'artsourc')");
  data.use(dir, "artsourc");
  UI_STEP("USE (fipath+'plants')");
  data.use(dir, "plants");
}

void endSession(ui::Context& ctx) {
  session::Store& vars = ctx.vars;
  for (const char* name : {"hasSEQ", "gens", "divs", "adding", "genuscd", "genus", "info", "divdesc"})
    vars.release(name);
  vars.set("tutison", false);
  vars.set("getoutprog", false);
  vars.set("puMasterOpen", false);
  session::relpubvars(vars, ctx.data);
  ctx.data.closeAll();
}

double registeredVersion(ui::Context& ctx) {
  fs::path folder = programFolder(ctx.vars);
  if (xbase::findFile(folder, "proglog", ".dbf").empty()) return 0;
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
