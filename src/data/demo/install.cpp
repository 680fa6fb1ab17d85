// Putting the demo in place through a temporary folder.
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <system_error>

#include "data/demo/demo.h"
#include "data/demo/parts.h"
#include "data/layouts/layouts.h"
#include "port/system.h"
#include "xbase/error.h"

namespace data {

namespace fs = std::filesystem;

namespace {

// The process number and a dash follow this prefix in a build folder's name.
// `removeAbandonedBuilds` reads the number back, so the two have to change together.
constexpr const char* kBuildPrefix = ".demo-build-";

// A missing folder and an empty one both count as nothing. A plain file at that name counts as
// something, and in Repair mode it is moved aside too.
bool holdsAnything(const fs::path& folder) {
  std::error_code ec;
  return fs::exists(folder, ec) && !(fs::is_directory(folder, ec) && fs::is_empty(folder, ec));
}

// Build folders of starts that were killed: their process is gone.
void removeAbandonedBuilds(const fs::path& dir) {
  std::error_code ec;
  for (const fs::directory_entry& e : fs::directory_iterator(dir, ec)) {
    std::string name = e.path().filename().string();
    if (name.rfind(kBuildPrefix, 0) != 0) continue;
    // strtol stops at the dash after the number, so ".demo-build-4711-x" gives 4711. A name
    // without digits gives 0 and is left alone, as is a folder of this process or of one still
    // running.
    long pid = std::strtol(name.c_str() + std::char_traits<char>::length(kBuildPrefix), nullptr, 10);
    if (pid > 0 && pid != port::processId() && !port::processAlive(static_cast<int>(pid)))
      fs::remove_all(e.path(), ec);
  }
}

fs::path asideName(const fs::path& folder) {
  fs::path aside = folder;
  aside += ".incomplete";
  // symlink_status looks at the link itself, so a link whose target is gone still counts as a name
  // in use. With ".incomplete" taken, the next name tried ends in "-2".
  for (int n = 2; fs::exists(fs::symlink_status(aside)); ++n) {
    aside = folder;
    aside += ".incomplete-" + std::to_string(n);
  }
  return aside;
}

void renameOrThrow(const fs::path& from, const fs::path& to) {
  std::error_code ec;
  fs::rename(from, to, ec);
  if (ec) xbase::throwErrno(ec, "cannot put the demo folder in place", port::utf8(to), true);
}

// The temporary build folder, removed on every way out.
class BuildFolder {
 public:
  explicit BuildFolder(const fs::path& dir) {
    std::error_code ec;
    path_ = port::makePrivateFolder(dir, kBuildPrefix + std::to_string(port::processId()) + "-", ec);
    if (ec) xbase::throwErrno(ec, "cannot make a folder to build the demo in", port::utf8(dir), true);
  }
  ~BuildFolder() {
    // With the error code remove_all reports failure without throwing, which matters when the
    // destructor runs during another exception. Folders already renamed into place are no longer
    // below `path_` and are not touched.
    std::error_code ec;
    fs::remove_all(path_, ec);
  }
  BuildFolder(const BuildFolder&) = delete;
  BuildFolder& operator=(const BuildFolder&) = delete;
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

}  // namespace

bool demoFolderComplete(const fs::path& folder, FolderKind kind) {
  std::error_code ec;
  if (!fs::is_directory(folder, ec)) return false;
  for (const TableLayout& t : tableLayouts())
    if (t.kind == kind && !tableExists(folder, t.name)) return false;
  return true;
}

DemoInstall installDemo(const fs::path& dir, DemoInstallMode mode) {
  DemoInstall r;
  r.folders = {dir / "program", dir / "data"};
  struct Part {
    fs::path target;
    FolderKind kind;
    const char* name;
  };
  const Part parts[] = {{r.folders.program, FolderKind::Program, "program"},
                        {r.folders.data, FolderKind::Data, "data"}};
  if (mode == DemoInstallMode::Fresh)
    for (const Part& p : parts)
      if (demo::holdsTables(p.target))
        throw std::runtime_error("the folder " + p.target.string() + " already holds tables");
  // With both folders complete the call ends before anything is created or cleared up, and `built`
  // stays false.
  if (demoFolderComplete(r.folders.program, FolderKind::Program) && demoFolderComplete(r.folders.data, FolderKind::Data)) return r;

  fs::create_directories(dir);
  removeAbandonedBuilds(dir);
  BuildFolder build(dir);
  // The tables are built in the temporary folder but record paths below `dir`, where the folders
  // will stand after the renaming.
  makeDemo(build.path(), dir);
  for (const Part& p : parts) {
    // A complete folder is kept even when the other one has to be replaced, so the two may come
    // from different builds.
    if (demoFolderComplete(p.target, p.kind)) continue;
    // Fresh never gets here with tables in the way; anything else there
    // is not ours to remove.
    if (mode == DemoInstallMode::Repair && holdsAnything(p.target)) {
      fs::path aside = asideName(p.target);
      renameOrThrow(p.target, aside);
      r.setAside.push_back(aside);
    }
    std::error_code ec;
    // The build folder lies inside `dir`, so this is a rename between neighbouring folders and not
    // a copy: the target name appears with its full content.
    fs::rename(build.path() / p.name, p.target, ec);
    if (ec) {
      // Another first start may have put its own in place meanwhile.
      if (demoFolderComplete(p.target, p.kind)) continue;
      xbase::throwErrno(ec, "cannot put the demo folder in place", port::utf8(p.target), true);
    }
    r.built = true;
  }
  return r;
}

}  // namespace data
