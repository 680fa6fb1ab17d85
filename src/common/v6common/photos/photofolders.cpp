/*
 * Reads and updates the photo folder records and turns table rows into the sorted lists that
 * screens show. The routines share the open tables, so each one holds a KeepPlace while it changes
 * a table's order or record. Lists start with a placeholder row that the first real record
 * overwrites. The thumbnail folder is found by matching a stored volume serial against the
 * session's `drvs`, so it follows its disk to a new drive letter.
 */
#include "common/v6common/photos/photofolders.h"

#include <QDateTime>

#include "common/v6common/photos/drives.h"
#include "common/v6common/photos/storedpath.h"
#include "data/place.h"
#include "port/separator.h"
#include "port/system.h"
#include "port/volumes.h"
#include "session/fieldvars.h"
#include "session/store.h"
#include "xbase/datasession.h"
#include "xbase/strings.h"

namespace v6common {

namespace {

xbase::Value now() {
  // Date and time come from one reading of the clock, so midnight cannot fall between them.
  QDateTime t = QDateTime::currentDateTime();
  QDate d = t.date();
  return xbase::Value::dateTime(xbase::julianDay(d.year(), d.month(), d.day()), t.time().msecsSinceStartOfDay());
}

std::string trimmed(const xbase::WorkArea& wa, const char* field) {
  return std::string(xbase::trim(wa.get(field).str()));
}

// The folder's record in `paths`, looked up by its code.
bool findFolder(xbase::WorkArea& paths, double pathcd) {
  // This changes the table's order and record, so callers take a KeepPlace before calling.
  paths.setOrder("pathcd");
  return paths.seek(xbase::Value::number(pathcd), true) && !paths.deleted();
}

// Adds a row to `a`, the first one in place of its placeholder row.
size_t nextRow(session::Array& a, size_t& rows) { return rows++ == 0 ? 1 : a.addRow(); }

void fillPeople(const session::Store& vars, xbase::WorkArea& table, const char* nameField, const char* noField,
                session::Array& list) {
  const session::Value initno = vars.get("initno");
  list = session::Array(1, 3);
  // This row survives only if the loop finds no undeleted record; otherwise nextRow hands out row
  // 1 for the first record and adds rows from then on.
  list.setRow(1, {"None", initno, initno});
  data::KeepPlace keep(table);
  // The walk needs no index, since the rows are sorted once they are all collected.
  table.setOrder("");
  size_t rows = 0;
  for (table.goTop(); !table.eof(); table.skip()) {
    if (table.deleted()) continue;
    list.setRow(nextRow(list, rows), {session::fieldValue(table, table.fieldIndex(nameField)),
                                      session::fieldValue(table, table.fieldIndex(noField)),
                                      static_cast<double>(table.recno())});
  }
  list.sortRows(1);
}

}  // namespace

void V6FillPTHS(session::Store& vars, xbase::DataSession& data) {
  xbase::WorkArea& paths = data.area("paths");
  const int stamp = paths.fieldIndex("lastdttime");
  session::Array& pths = vars.createArray("pths", 1, 3);
  // The placeholder's third column is made from the field's own description, to match the values
  // the real rows take from that field.
  pths.setRow(1, {"None", vars.get("initno"), session::emptyValue(paths.table().field(stamp))});
  data::KeepPlace keep(paths);
  paths.setOrder("");
  size_t rows = 0;
  for (paths.goTop(); !paths.eof(); paths.skip()) {
    if (paths.deleted() || !paths.get("pathp").boolean()) continue;
    std::string folder = trimmed(paths, "picpath");
    // The blank becomes part of the listed text, so it has to come off before the text is used as
    // a path.
    if (port::isNetworkPath(folder)) folder.insert(folder.begin(), ' ');
    pths.setRow(nextRow(pths, rows), {folder, paths.get("pathcd").num(), session::fieldValue(paths, stamp)});
  }
  pths.sortRows(1);
}

void setlastDtTime(xbase::DataSession& data, double pathcd) {
  xbase::WorkArea& paths = data.area("paths");
  data::KeepPlace keep(paths);
  // An unknown or deleted folder is passed over without a write.
  if (findFolder(paths, pathcd)) paths.replace("lastdttime", now());
}

void getPathPhotog(xbase::DataSession& data, PhotoScreen& screen, double pathcd) {
  // Cleared before the lookup, so a folder that is not found cannot leave the previous folder's
  // defaults on the screen.
  screen.papicowner = 0;
  screen.palocationno = 0;
  xbase::WorkArea& paths = data.area("paths");
  data::KeepPlace keep(paths);
  if (paths.recCount() == 0 || !findFolder(paths, pathcd)) return;
  screen.papicowner = paths.get("picowner").num();
  screen.palocationno = paths.get("locationno").num();
}

void setPathPhotog(xbase::DataSession& data, double pathcd, double picowner, double locationno) {
  xbase::WorkArea& paths = data.area("paths");
  data::KeepPlace keep(paths);
  if (paths.recCount() == 0 || !findFolder(paths, pathcd)) return;
  // Both defaults and the stamp go in with one replace, so a change of defaults also counts as a
  // use of the folder.
  paths.replace({{"picowner", xbase::Value::number(picowner)},
                 {"locationno", xbase::Value::number(locationno)},
                 {"lastdttime", now()}});
}

void fillPHOTOGS(const session::Store& vars, xbase::DataSession& data, PhotoScreen& screen) {
  fillPeople(vars, data.area("photogrs"), "picownerna", "picowner", screen.photogs);
}

void fillLOCNS(const session::Store& vars, xbase::DataSession& data, PhotoScreen& screen) {
  fillPeople(vars, data.area("locatns"), "locationna", "locationno", screen.locns);
}

std::string getTNpath(session::Store& vars, xbase::DataSession& data) {
  xbase::WorkArea& folders = data.area("WPfoldrs");
  data::KeepPlace keep(folders);
  folders.setOrder("projno");
  if (!folders.seek(xbase::Value::number(0), true) || folders.deleted()) return {};
  const std::string serial = trimmed(folders, "vserialno");
  // A serial is required even for a network folder; without one the result is empty before the
  // path is looked at.
  if (serial.empty()) return {};
  // A backslash in place of a drive letter marks a network folder, whose full path is returned as
  // stored, with no look at the drives.
  if (trimmed(folders, "drvletter") == "\\") return trimmed(folders, "folderpath");
  const std::string rest = trimmed(folders, "nodrvpath");
  if (rest.empty()) return {};
  // Has to come before `drvs` is read: it ensures the array exists with the four columns indexed
  // below.
  ensureDRVS(vars, data);
  const session::Array& drvs = vars.array("drvs");
  for (size_t r = 1; r <= drvs.rows(); ++r) {
    const session::Value& s = drvs(r, 3);
    // The match is on the serial, not on the letter the record holds: if the disk was D when
    // recorded and its serial now stands in row "e", the folder is built on E. The letter test
    // passes over a blank placeholder row. The first match wins.
    if (s.isText() && s.text() == serial && drvs(r, 1).isText() && !drvs(r, 1).text().empty()) {
      // Never above the drive's root, also while the folder is not made yet.
      std::string folder = port::onDrive(port::volumes(), drvs(r, 1).text()[0], belowRoot(rest));
      // The folder as the disk names it, when it is there.
      if (std::optional<std::filesystem::path> found = findStoredPath(folder); found && !folder.empty()) {
        // The final character is noted before the folder is replaced, because the found path may
        // lack a closing separator: "e:\thumbs\" found as "E:\Thumbs" gets its backslash back.
        // Callers can thus rely on the ending the record gave.
        const char end = folder.back();
        folder = port::utf8(*found);
        if (port::isSeparator(end) && !port::isSeparator(folder.back())) folder += end;
      }
      return folder;
    }
  }
  return {};
}

}  // namespace v6common
