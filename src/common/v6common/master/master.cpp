/*
 * Finds a registered master database on whatever drive now holds it, opens its tables and shows
 * the choice on screen. openMaster goes through DBlist, turns a record's volume serial into a
 * drive letter by the array drvs, settles the folder and hands it to openMasterTables. The outcome
 * is kept in two places that have to agree, the variable pumasteropen and the first row of
 * wfMASTER. masterChoice reads both and looks the open master up in mdbs for setmaster, so
 * fillMDBS has to run before them for the list to have rows.
 */
#include "common/v6common/master/master.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QLabel>
#include <QListWidget>
#include <QStringList>
#include <QWidget>
#include <optional>

#include "common/v6common/photos/drives.h"
#include "common/v6common/photos/storedpath.h"
#include "common/v6common/database/v6openfiles.h"
#include "data/folders.h"
#include "data/layouts/layouts.h"
#include "data/tableuse.h"
#include "port/volumes.h"
#include "session/store.h"
#include "ui/dispatcher.h"
#include "ui/prompter.h"
#include "ui/vars.h"
#include "xbase/datasession.h"
#include "xbase/strings.h"

namespace v6common {

namespace fs = std::filesystem;

namespace {

QString q(const std::string& s) { return QString::fromStdString(s); }

std::string trimmed(const xbase::WorkArea& wa, const char* field) {
  return std::string(xbase::trim(wa.get(field).str()));
}

// Case ignored, blanks around both ignored; `prefix` only has to begin `text`.
bool beginsWith(std::string_view text, std::string_view prefix) {
  // Only position 0 is tried. An empty prefix begins every text, so a master asked for without a
  // short name is matched by its serial alone.
  return xbase::upper(xbase::trim(text)).rfind(xbase::upper(xbase::trim(prefix)), 0) == 0;
}

// The letter of the first drive of `drvs` with that serial.
std::optional<char> driveWithSerial(const session::Store& vars, const std::string& serial) {
  if (!vars.exists("drvs") || !vars.isArray("drvs")) return std::nullopt;
  const session::Array& drvs = vars.array("drvs");
  for (size_t r = 1; r <= drvs.rows(); ++r)
    if (drvs(r, 3).isText() && xbase::iequals(drvs(r, 3).text(), serial) && drvs(r, 1).isText() &&
        !drvs(r, 1).text().empty())
      return drvs(r, 1).text()[0];
  return std::nullopt;
}

std::string serialOfDriveC(const session::Store& vars) {
  if (!vars.exists("drvs") || !vars.isArray("drvs")) return {};
  const session::Array& drvs = vars.array("drvs");
  for (size_t r = 1; r <= drvs.rows(); ++r)
    if (drvs(r, 1).isText() && xbase::iequals(drvs(r, 1).text(), "c") && drvs(r, 3).isText()) return drvs(r, 3).text();
  return {};
}

xbase::WorkArea& masterRow(xbase::DataSession& data) {
  if (xbase::WorkArea* wa = data.find("wfMASTER")) {
    wa->goTop();
    if (!wa->eof()) return *wa;
  }
  xbase::WorkArea& wa = data.createCursor(
      "wfMASTER", {{"vserialno", 'C', 8}, {"shortname", 'C', 40}, {"usemy", 'L', 1}});
  wa.appendBlank();
  return wa;
}

// A folder as compared with the data folder: one separator at its end.
std::string asFolder(std::string s) {
  while (!s.empty() && (s.back() == '/' || s.back() == '\\')) s.pop_back();
  // The closing separator keeps a mere sibling apart: "/data/garden2/" does not begin with
  // "/data/garden/", while "/data/garden/old/" does.
  return s + '/';
}

}  // namespace

void openMasterTables(session::Store& vars, xbase::DataSession& data, const fs::path& folder) {
  closeMaster(vars, data);
  try {
    for (const MasterTable& t : kMasterTables) {
      UI_STEP("USE master table SHARED");
      data.use(folder, t.file, t.alias);
    }
  } catch (...) {
    // A set opened in part is taken down before the error goes on to the caller, so the flag set
    // below stands for a complete set.
    closeMaster(vars, data);
    throw;
  }
  vars.set("pumasteropen", true);
}

void closeMaster(session::Store& vars, xbase::DataSession& data) {
  for (const MasterTable& t : kMasterTables)
    if (data.used(t.alias)) data.close(t.alias);
  vars.set("pumasteropen", false);
}

bool openMaster(session::Store& vars, xbase::DataSession& data, ui::Prompter& prompter, const std::string& serial,
                const std::string& shortname, bool showMessages) {
  UI_STEP("wfMASTER");
  // Set before anything that can fail, and made false only once the tables are open: if the
  // function ends early or opening throws, wfMASTER still says the user's own database is in use.
  masterRow(data).replace("usemy", xbase::Value::logical(true));
  // Has to come before the serial of drive C is read, as that and the later drive lookup both go
  // by drvs.
  ensureDRVS(vars, data);
  const std::string serialC = serialOfDriveC(vars);
  const std::string fipath = ui::vars::text(vars, "fipath").toStdString();

  const QStringList inUse{"Database currently open:" + q(fipath), "",
                          "This is also your current setting for MAIN Master Database",
                          "It cannot be used for Reference purposes when adding another plant"};
  QStringList failure{"Select another database"};
  bool refusedInUse = false, opened = false;

  closeMaster(vars, data);
  {
    UI_STEP("USE DBlist SHARED");
    data::TableUse list(data, data::programFolder(vars), "DBlist");
    // Without an index order the records come as they stand in the table, and rewriting vserialno
    // cannot move one during the walk.
    list->setOrder("");
    // Databases registered on drive C follow its disk: one put in its place
    // has another serial. Only when drive C's serial is known.
    if (!serialC.empty()) {
      for (list->goTop(); !list->eof(); list->skip())
        if (!list->deleted() && xbase::iequals(trimmed(list.area(), "odrvletter"), "C") &&
            trimmed(list.area(), "vserialno") != serialC)
          list->replace("vserialno", xbase::Value::text(serialC));
    }
    // Comes after the serials are brought up to date, so it compares present ones. The first
    // record that passes the test decides: each outcome below ends in break, and a later match is
    // not tried.
    for (list->goTop(); !list->eof(); list->skip()) {
      if (list->deleted() || !list->get("masterdb").boolean()) continue;
      if (serial.empty() ? !list->get("mainmaster").boolean()
                         : !(xbase::iequals(trimmed(list.area(), "vserialno"), std::string(xbase::trim(serial))) &&
                             beginsWith(trimmed(list.area(), "shortname"), shortname)))
        continue;
      const std::string letter = trimmed(list.area(), "odrvletter");
      const bool network = letter == "\\";
      // Network records need a row in drvs as well; without one the server counts as unavailable.
      std::optional<char> drive = driveWithSerial(vars, trimmed(list.area(), "vserialno"));
      if (!drive) {
        failure = {network ? QString("Network server is not available") : q(letter) + ": Drive is not ready"};
        break;
      }
      // A network folder is used as stored. Otherwise only the part below the root is kept and set
      // on the drive found by serial: a record stored under D whose volume is now E is looked for
      // on E.
      const std::string folder = network ? trimmed(list.area(), "folderpath")
                                         : port::onDrive(port::volumes(), *drive, belowRoot(trimmed(list.area(), "folderpath")));
      // The folder as the disk names it, whatever the case it was stored in;
      // none is looked for above the drive's root.
      const std::optional<fs::path> found = findStoredPath(folder);
      if (!found) {
        failure = {"Required Master Database files could not be found", "", "Master Database details: ", q(folder)};
        break;
      }
      const fs::path local = *found;
      // Refuses the data folder itself and also a folder inside it, ignoring case. An empty fipath
      // is left out because asFolder would make it "/", which every absolute Unix path begins
      // with.
      if (!fipath.empty() && beginsWith(asFolder(local.string()), asFolder(fipath))) {
        refusedInUse = true;
        failure = inUse;
        break;
      }
      // The whole set is looked for before one table is opened, so an incomplete folder ends in a
      // message and not in an error halfway.
      bool whole = true;
      for (const MasterTable& t : kMasterTables) whole = whole && data::tableExists(local, t.file);
      if (whole) {
        openMasterTables(vars, data, local);
        masterRow(data).replace({{"vserialno", list->get("vserialno")},
                                 {"shortname", list->get("shortname")},
                                 {"usemy", xbase::Value::logical(false)}});
        opened = true;
      } else {
        failure = {"Required Master Database files could not be found", "", "Master Database details: ", q(folder)};
      }
      break;
    }
  }
  if (showMessages) {
    if (refusedInUse) {
      prompter.tell(ui::Icon::Information, "Warning", inUse);
    } else if (!opened) {
      QStringList lines{"Your preferred Master Database has not been opened", "", "Possible reason:"};
      prompter.tell(ui::Icon::Information, "Warning", lines + failure);
    }
  }
  return opened;
}

void fillMDBS(session::Store& vars, xbase::DataSession& data) {
  UI_STEP("USE DBlist SHARED");
  data::TableUse list(data, data::programFolder(vars), "DBlist");
  session::Array& mdbs = vars.createArray("mdbs", 1, 3);
  // The notice takes row 1 in advance; the first master found overwrites it and later ones get
  // added rows, so with two masters the array has two rows and no notice.
  mdbs.setRow(1, {"No Master databases defined on this computer", "", false});
  list->setOrder("");
  size_t rows = 0;
  for (list->goTop(); !list->eof(); list->skip()) {
    if (list->deleted() || !list->get("masterdb").boolean()) continue;
    size_t r = rows++ == 0 ? 1 : mdbs.addRow();
    mdbs.setRow(r, {trimmed(list.area(), "shortname"), list->get("vserialno").str(),
                    list->get("mainmaster").boolean()});
  }
}

MasterChoice masterChoice(const session::Store& vars, xbase::DataSession& data) {
  MasterChoice c;
  xbase::WorkArea* row = data.find("wfMASTER");
  if (row) row->goTop();
  if (!ui::vars::flag(vars, "pumasteropen") || !row || row->eof() || row->get("usemy").boolean()) return c;
  c.option = 2;
  c.showList = true;
  if (!vars.exists("mdbs") || !vars.isArray("mdbs")) return c;
  const std::string serial(xbase::trim(row->get("vserialno").str()));
  const std::string name(xbase::trim(row->get("shortname").str()));
  const session::Array& mdbs = vars.array("mdbs");
  for (size_t r = 1; r <= mdbs.rows(); ++r) {
    // The serial alone is not enough, as one volume can hold several masters. mdbs keeps the
    // serial as stored, hence the trim.
    if (mdbs(r, 1).isText() && mdbs(r, 2).isText() && xbase::iequals(xbase::trim(mdbs(r, 2).text()), serial) &&
        beginsWith(mdbs(r, 1).text(), name)) {
      c.row = r;
      break;
    }
  }
  return c;
}

void setmaster(const session::Store& vars, xbase::DataSession& data, QWidget& screen) {
  const MasterChoice c = masterChoice(vars, data);
  if (auto* group = screen.findChild<QButtonGroup*>("ogmaster"))
    if (QAbstractButton* b = group->button(c.option)) b->setChecked(true);
  auto* list = screen.findChild<QListWidget*>("mdbsx");
  if (list) {
    list->clear();
    if (vars.exists("mdbs") && vars.isArray("mdbs")) {
      const session::Array& mdbs = vars.array("mdbs");
      // One item is added for each row, an empty one if need be, since the selection below relies
      // on row n being item n - 1: row 3 is item 2.
      for (size_t r = 1; r <= mdbs.rows(); ++r)
        list->addItem(mdbs(r, 1).isText() ? q(mdbs(r, 1).text()) : QString());
    }
    if (c.row > 0) list->setCurrentRow(static_cast<int>(c.row) - 1);
    list->setVisible(c.showList);
    list->update();
  }
  if (auto* label = screen.findChild<QLabel*>("lblmdbsx")) label->setVisible(c.showList);
}

}  // namespace v6common
