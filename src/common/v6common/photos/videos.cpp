/*
 * Finds and plays the videos recorded in `picheads`, and looks up whether a file type is a video.
 * `getVIDpaxnm` takes folder code, name and type from the current record, lets `locate` turn the
 * code into a folder and try the other drives, and leaves the outcome in `wfPAxNM`. `playVideo`
 * works from a path alone: it checks the file, picks a player from `players` and hands both to a
 * `MediaLauncher`, which the caller can replace.
 */
#include "common/v6common/photos/videos.h"

#include <QDesktopServices>
#include <QProcess>
#include <QUrl>
#include <optional>

#include "common/v6common/database/v6openfiles.h"
#include "common/v6common/photos/drives.h"
#include "common/v6common/photos/storedpath.h"
#include "data/folders.h"
#include "data/tableuse.h"
#include "port/separator.h"
#include "port/volumes.h"
#include "session/store.h"
#include "ui/dispatcher.h"
#include "ui/prompter.h"
#include "xbase/datasession.h"
#include "xbase/strings.h"

namespace v6common {

namespace fs = std::filesystem;

namespace {

class SystemLauncher : public MediaLauncher {
 public:
  bool startPlayer(const fs::path& player, const fs::path& video) override {
    // Detached, the player runs on after the program ends. True means that it started, not that it
    // could play the video.
    return QProcess::startDetached(QString::fromStdString(player.string()), {QString::fromStdString(video.string())});
  }
  bool openWithDesktop(const fs::path& video) override {
    return QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(video.string())));
  }
};

std::string trimmed(const xbase::WorkArea& wa, const char* field) {
  return std::string(xbase::trim(wa.get(field).str()));
}

// The file at `path` (written as the suite writes paths) as this system
// has it, whatever the case of its names; nothing when it is not there.
std::optional<fs::path> existing(const std::string& path) {
  std::optional<fs::path> found = findStoredPath(path);
  std::error_code ec;
  // `findStoredPath` finds folders as well. A record with blank name and type gives the name ".",
  // which resolves to the folder itself and is refused here.
  if (!found || !fs::is_regular_file(*found, ec)) return std::nullopt;
  return found;
}

// `path` is a real file only when `found` is true; otherwise it is empty or the mark "ZZ-Server".
struct Located {
  std::string path;
  bool otherDrive = false;
  bool found = false;
};

// Looks up the folder of `folderCode` in `pths` (column 1 the folder, column 2 its code), tries
// the file there, then tries the same path on each drive of `drvs` in turn. The first hit wins. A
// missing array or an unlisted code gives the empty result.
Located locate(const session::Store& vars, ui::Prompter& prompter, double folderCode, const std::string& name) {
  Located r;
  if (!vars.exists("pths") || !vars.isArray("pths")) return r;
  const session::Array& pths = vars.array("pths");
  std::string folder;
  bool listed = false;
  for (size_t row = 1; row <= pths.rows() && !listed; ++row) {
    const session::Value& code = pths(row, 2);
    if (code.isNumber() && code.num() == folderCode && pths(row, 1).isText()) {
      folder = std::string(xbase::trim(pths(row, 1).text()));
      listed = true;
    }
  }
  if (!listed) return r;
  // An empty folder gets no separator: one would turn the bare name into a path from the root
  // instead of the current folder.
  if (!folder.empty() && !port::isSeparator(folder.back())) folder += port::isNetworkPath(folder) ? '\\' : port::kSeparator;
  const std::string full = folder + name;
  if (std::optional<fs::path> f = existing(full)) return {f->string(), false, true};
  // A network path has no drive letter to exchange, so the drives are not searched and the mark
  // tells the caller why.
  if (port::isNetworkPath(folder)) return {"ZZ-Server", false, false};
  if (!vars.exists("drvs") || !vars.isArray("drvs")) return r;
  const session::Array& drvs = vars.array("drvs");
  for (size_t row = 1; row <= drvs.rows(); ++row) {
    const session::Value& letter = drvs(row, 1);
    // Rows without a letter are passed over, and so are those whose second column is 2, the flash
    // disks.
    if (!letter.isText() || letter.text().empty() || (drvs(row, 2).isNumber() && drvs(row, 2).num() == 2)) continue;
    prompter.status(QString::fromStdString("Searching for VIDEO on drive= " + letter.text() + ":"),
                    ui::StatusMode::NoWait, 1000);
    // Only the same path below the drive's root: camera file names repeat
    // on every card, so a file of that name elsewhere is another video.
    const std::string candidate = onOtherDrive(full, letter.text()[0]);
    if (candidate.empty()) continue;
    if (std::optional<fs::path> f = existing(candidate)) return {f->string(), true, true};
  }
  return r;
}

}  // namespace

MediaLauncher& systemLauncher() {
  static SystemLauncher launcher;
  return launcher;
}

void getVIDpaxnm(session::Store& vars, xbase::DataSession& data, ui::Prompter& prompter) {
  xbase::WorkArea& heads = data.area("picheads");
  const double folderCode = heads.get("picpathcd").num();
  // The name is put in capitals, "rose" and "mp4" giving "ROSE.mp4", so on a disk that tells case
  // apart it is found only because `existing` ignores case.
  const std::string name = xbase::upper(trimmed(heads, "picfname")) + "." + trimmed(heads, "picftype");

  UI_STEP("CREATE CURSOR wfPAxNM");
  xbase::WorkArea& result = data.createCursor(
      "wfPAxNM", {{"pathxname", 'M', 4, 0, false, false}, {"diffdrive", 'L', 1}, {"gottit", 'L', 1}});
  // The row starts out as "not found", so it is already there to read if the search below throws.
  result.append({{"pathxname", xbase::Value::text("")},
                 {"diffdrive", xbase::Value::logical(false)},
                 {"gottit", xbase::Value::logical(false)}});
  // Must come before `locate`, which only reads `drvs` and gives up the drive search without it.
  ensureDRVS(vars, data);
  Located where = locate(vars, prompter, folderCode, name);
  result.replace({{"pathxname", xbase::Value::text(where.path)},
                  {"diffdrive", xbase::Value::logical(where.otherDrive)},
                  {"gottit", xbase::Value::logical(where.found)}});
}

bool checkIfVideo(const session::Store& vars, xbase::DataSession& data, const std::string& type) {
  UI_STEP("USE phototyp ORDER phototyp SHARED");
  data::TableUse types(data, vars.text("fipath"), "phototyp");
  types->setOrder("phototyp");
  // `videotype` is read from the record the seek stopped on, so the find and the deleted mark are
  // tested first. An unknown type is no video.
  return types->seek(xbase::Value::text(xbase::upper(xbase::trim(type))), true) && !types->deleted() &&
         types->get("videotype").boolean();
}

bool playVideo(const session::Store& vars, xbase::DataSession& data, ui::Prompter& prompter, const std::string& path,
               MediaLauncher& launcher) {
  // A video that is not there is told as such: handed on, its stored name
  // would reach the player as a name in the current folder.
  const std::optional<fs::path> video = existing(path);
  if (!video) {
    prompter.tell(ui::Icon::Exclamation, "Warning", {"Video file not found", "", QString::fromStdString(path)});
    return false;
  }
  std::optional<fs::path> player;
  // Kept apart from `player` to tell "none preferred" from "preferred but missing": only the first
  // may fall back to the desktop.
  bool preferred = false;
  {
    UI_STEP("USE players SHARED");
    data::TableUse players(data, data::programFolder(vars), "players");
    players->setOrder("");
    // The first undeleted preferred row decides, even when its player is missing; later preferred
    // rows are not tried.
    for (players->goTop(); !players->eof(); players->skip()) {
      if (players->deleted() || !players->get("preferred").boolean()) continue;
      preferred = true;
      player = existing(trimmed(players.area(), "playerfile"));
      if (!player)
        prompter.tell(ui::Icon::Question, "Warning",
                      {"Preferred Media Player not found on this computer", "",
                       "Choose a Video player to play this video"});
      break;
    }
  }
  bool started = false;
  // With a preferred player that is missing neither branch runs, `started` stays false, and the
  // user sees the message below after the warning above.
  if (player)
    started = launcher.startPlayer(*player, *video);
  else if (!preferred)
    started = launcher.openWithDesktop(*video);
  if (!started) prompter.tell(ui::Icon::Information, "Bad news", {"Preferred Media Player not found"});
  return started;
}

}  // namespace v6common
