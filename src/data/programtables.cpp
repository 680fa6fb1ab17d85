/*
 * Sets up the session's tables at the program's start and releases them at its end. beginTables
 * gives a known state, readSettings fills the session variables from tables it opens only for that
 * purpose, and openTable leaves its table open for the caller. endTables undoes this.
 */
#include "data/programtables.h"

#include "data/folders.h"
#include "session/pubvars.h"
#include "session/store.h"
#include "xbase/datasession.h"
#include "xbase/file.h"

namespace data {

namespace fs = std::filesystem;

void beginTables(xbase::DataSession& data) {
  data.closeAll();
  data.setDeletedHidden(true);
  data.setExact(false);
}

bool tableExists(const fs::path& folder, const std::string& name) {
  return !xbase::findFile(folder, name, ".dbf").empty();
}

fs::path bareNameFolder(const session::Store& vars, const std::string& table) {
  for (const fs::path& dir : {dataFolder(vars), programFolder(vars)})
    if (tableExists(dir, table)) return dir;
  return dataFolder(vars);
}

void readSettings(session::Store& vars, xbase::DataSession& data) {
  data.use(bareNameFolder(vars, "grconfig"), "grconfig");
  // Both tables must be open, `plants` in order `name`, before setpubvars is handed the session.
  data.use(bareNameFolder(vars, "plants"), "plants").setOrder("name");
  session::setpubvars(vars, data);
  // Set after setpubvars, so these ten blanks are the value that remains.
  vars.set("callcode", std::string(10, ' '));
  data.close("grconfig");
  data.close("plants");
}

bool openTable(xbase::DataSession& data, const fs::path& folder, const std::string& name,
               std::string_view fieldPrefix) {
  // The table stays open whatever is returned; the result speaks only of the field.
  xbase::WorkArea& wa = data.use(folder, name);
  if (fieldPrefix.empty()) return false;
  // The match is case-sensitive, and a name shorter than the prefix simply fails to match.
  for (const auto& f : wa.fields())
    if (std::string_view(f.name).substr(0, fieldPrefix.size()) == fieldPrefix) return true;
  return false;
}

void endTables(session::Store& vars, xbase::DataSession& data) {
  // The variables are released while the tables are still open, since relpubvars is given the
  // session too.
  session::relpubvars(vars, data);
  data.closeAll();
}

}  // namespace data
