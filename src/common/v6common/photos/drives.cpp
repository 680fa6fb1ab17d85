/*
 * Identifies disks by volume serial and keeps the session array `drvs` that links serials to drive
 * letters. Serial reading goes through the platform's volume service, and a failed read turns into
 * one of two fixed texts that callers compare against. Filling the array first collects the usable
 * drives and only then opens `mydisks` to add their names. Code that reads `drvs` calls ensureDRVS
 * first, which refills the array only when it is unusable.
 */
#include "common/v6common/photos/drives.h"

#include <filesystem>

#include "common/v6common/database/v6openfiles.h"
#include "data/folders.h"
#include "data/tableuse.h"
#include "port/volumes.h"
#include "session/store.h"
#include "ui/dispatcher.h"
#include "xbase/datasession.h"
#include "xbase/strings.h"

namespace v6common {

namespace {

char currentDrive() {
  // The error code form does not throw when the current folder cannot be read; 0 then stands for
  // no drive.
  std::error_code ec;
  std::filesystem::path here = std::filesystem::current_path(ec);
  return ec ? 0 : port::volumes().driveOf(here.string());
}

}  // namespace

std::string DiskSerial(const std::string& letter) {
  // Just the first character counts, so "c" and "c:\" name the same drive.
  char l = letter.empty() ? currentDrive() : letter[0];
  if (!l) return kNoVolume;
  std::optional<uint32_t> serial = port::volumes().volumeSerial(std::string{l, ':', '\\'});
  return serial ? port::serialText(*serial) : kNoVolume;
}

std::string getnwSerialNO(const std::string& root) {
  std::optional<uint32_t> serial = port::volumes().volumeSerial(root);
  return serial ? port::serialText(*serial) : kNoShareSerial;
}

std::string GetSerial(const std::string& path) {
  // The two kinds of path fail with different texts: kNoVolume for a drive, kNoShareSerial for a
  // network path.
  if (!port::isNetworkPath(path)) {
    char letter = port::volumes().driveOf(path);
    return letter ? DiskSerial(std::string(1, letter)) : kNoVolume;
  }
  // From the third separator on, each one closes a longer root.
  int seen = 0;
  for (size_t i = 0; i < path.size(); ++i) {
    if (path[i] != '\\' && path[i] != '/') continue;
    // The first two separators open the network path and the third ends the server name. For
    // "\\srv\pics\x" the roots tried are "\\srv\" and then "\\srv\pics\", and the first readable
    // serial ends the search.
    if (++seen < 3) continue;
    std::string serial = getnwSerialNO(path.substr(0, i + 1));
    if (serial != kNoShareSerial) return serial;
  }
  return kNoShareSerial;
}

std::string getDiskType(int code) {
  switch (code) {
    case 2: return "Flash Disk";
    case 3: return "Hard Disk";
    case 4: return "Removable Drive or Network Drive";
    case 5: return "CD ROM";
    case 6: return "RAM Disk";
    default: return "No Type";
  }
}

void fillDRVS(session::Store& vars, xbase::DataSession& data) {
  struct Row {
    std::string letter;
    int type;
    std::string serial;
  };
  std::vector<Row> rows;
  port::Volumes& volumes = port::volumes();
  for (char letter = 'B'; letter <= 'Z'; ++letter) {
    int type = volumes.driveType(letter);
    if (type == port::kNoDrive) continue;
    std::string lower(1, static_cast<char>(letter - 'A' + 'a'));
    std::string serial = DiskSerial(lower);
    // A drive without a readable volume gets no row, as its placeholder serial could not tell it
    // from other empty drives.
    if (serial == kNoVolume) continue;
    rows.push_back({lower, type, serial});
  }
  // Leaving here, before the table is opened and the array created, keeps an existing `drvs`
  // intact.
  if (rows.empty()) return;

  UI_STEP("USE mydisks ORDER vserialno SHARED");
  data::TableUse disks(data, data::programFolder(vars), "mydisks");
  disks->setOrder("vserialno");
  session::Array& drvs = vars.createArray("drvs", rows.size(), 4);
  for (size_t i = 0; i < rows.size(); ++i) {
    std::string name = "(Un-named)";
    // A deleted record counts as no name, so the row keeps "(Un-named)".
    if (disks->seek(xbase::Value::text(rows[i].serial), true) && !disks->deleted())
      name = std::string(xbase::trim(disks->get("mydiskname").str()));
    // Array rows count from 1, the collected rows from 0.
    drvs.setRow(i + 1, {rows[i].letter, rows[i].type, rows[i].serial, name});
  }
}

void ensureDRVS(session::Store& vars, xbase::DataSession& data) {
  auto shaped = [&] { return vars.exists("drvs") && vars.isArray("drvs") && vars.array("drvs").cols() == 4; };
  auto namesADrive = [&] {
    const session::Array& drvs = vars.array("drvs");
    for (size_t r = 1; r <= drvs.rows(); ++r)
      if (drvs(r, 1).isText() && !drvs(r, 1).text().empty()) return true;
    return false;
  };
  // The shape is tested first because namesADrive reads the array as it stands and needs it to
  // exist.
  if (shaped() && namesADrive()) return;
  fillDRVS(vars, data);
  // Reached with a wrong shape only if no drive qualified. The blank row gives readers four
  // columns to index, and its empty letter tells them to pass it over.
  if (!shaped()) vars.createArray("drvs", 1, 4).setRow(1, {"", static_cast<int>(port::kNoDrive), "", ""});
}

}  // namespace v6common
