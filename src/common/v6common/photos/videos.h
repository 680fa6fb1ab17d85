// Videos among the photos: telling a video's file type, finding its file
// when its drive changed letter, and playing it with the user's player.
#pragma once

#include <filesystem>
#include <string>

namespace session { class Store; }
namespace xbase { class DataSession; }
namespace ui { class Prompter; }

namespace v6common {

// Starts programs for the videos: the user's player, or the desktop's own
// handler for the file.
class MediaLauncher {
 public:
  virtual ~MediaLauncher() = default;
  // Starts `player` with the video as its one argument (no shell between).
  virtual bool startPlayer(const std::filesystem::path& player, const std::filesystem::path& video) = 0;
  virtual bool openWithDesktop(const std::filesystem::path& video) = 0;
};

// The launcher that starts real processes.
MediaLauncher& systemLauncher();

// Fills the one row of the fresh work table `wfPAxNM` for the current
// `picheads` record: `pathxname` the video's file as found (or "ZZ-Server"
// for a network folder that is not there), `diffdrive` when it was found
// on another drive of `drvs` (fixed disks, CDs and shares; flash disks are
// not searched), `gottit` when it was found. The folder comes from `pths`.
void getVIDpaxnm(session::Store& vars, xbase::DataSession& data, ui::Prompter& prompter);

// Whether file type `type` (any case) is a video type in `phototyp`, which
// is opened from the data folder when it is not open.
bool checkIfVideo(const session::Store& vars, xbase::DataSession& data, const std::string& type);

// Plays the video at `path` (a stored path, found whatever its case) with
// the preferred player of `players` (opened from the program folder when it
// is not open); with no preferred player, with the desktop's handler for
// the file. False, after telling the user, when the video is not found
// (nothing is started then), when the preferred player is missing or when
// nothing could be started.
bool playVideo(const session::Store& vars, xbase::DataSession& data, ui::Prompter& prompter,
               const std::string& path, MediaLauncher& launcher = systemLauncher());

}  // namespace v6common
