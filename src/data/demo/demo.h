// A demonstration installation: a program folder and a garden database with
// genera, species, three-level hierarchies with notes, plants filed under
// divisions, reference sources, gardeners and areas, and help texts in both
// languages. Everything is written through the table engine, so every index
// tag is current.
#pragma once

#include <filesystem>
#include <vector>

#include "data/layouts/layouts.h"

namespace data {

struct DemoFolders {
  std::filesystem::path program;  // DIR/program
  std::filesystem::path data;     // DIR/data
};

// The demo's photo folder (in the garden database's folder) and its master
// database (in the program folder, outside the garden database, as a
// master must be).
inline std::filesystem::path demoPhotoFolder(const DemoFolders& f) { return f.data / "photos"; }
inline std::filesystem::path demoMasterFolder(const DemoFolders& f) { return f.program / "master"; }

// Creates DIR/program and DIR/data with their tables and content, the
// photo folder and the master database. The tables name the photo folder
// and the master where they are once the demo stands in `placedAt` (DIR
// when empty). Throws std::runtime_error, changing nothing, when either
// folder already holds a table (the demo is never written over a database).
DemoFolders makeDemo(const std::filesystem::path& dir, const std::filesystem::path& placedAt = {});

// Puts the demo in place under DIR/program and DIR/data. The demo is built
// in a temporary folder inside DIR and each of the two folders is renamed
// into place, so that a start killed half-way leaves nothing at their names
// but whole folders, and the next call finishes the work.
//
// Fresh (kr619 --make-demo): throws std::runtime_error, changing nothing,
// when either folder already holds a table.
// Repair (the built-in demo): a folder that holds every table of its kind
// is kept; one that lacks some (a damaged demo, or one an older start left
// half made) is moved aside to NAME.incomplete (NAME.incomplete-2, ...) and
// made afresh; nothing is removed.
enum class DemoInstallMode { Fresh, Repair };

struct DemoInstall {
  DemoFolders folders;
  std::vector<std::filesystem::path> setAside;  // the incomplete folders moved aside
  bool built = false;                           // anything was put in place
};

DemoInstall installDemo(const std::filesystem::path& dir, DemoInstallMode mode);

// Whether `folder` holds every table of its kind.
bool demoFolderComplete(const std::filesystem::path& folder, FolderKind kind);

// The number of the demo's second language (German).
constexpr int kDemoLanguageNo = 2;

}  // namespace data
