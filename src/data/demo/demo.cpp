/*
 * Builds a demonstration installation under one directory: it makes the tables of a program folder
 * and a garden folder, then fills them through one shared data session. The fill steps run in a
 * fixed order, because later ones look up rows that earlier ones wrote. Paths stored in tables
 * come from the final location, while files go to the folder being built.
 */
#include "data/demo/demo.h"

#include <stdexcept>

#include "data/demo/parts.h"
#include "data/layouts/layouts.h"
#include "data/menu/menutable.h"
#include "xbase/datasession.h"

namespace data {

namespace fs = std::filesystem;

namespace demo {

// A folder that is missing or can't be examined counts as holding none, since the error code
// overload doesn't throw. Layouts of both kinds are tried, so a garden table in the program folder
// also counts.
bool holdsTables(const fs::path& folder) {
  std::error_code ec;
  if (!fs::is_directory(folder, ec)) return false;
  for (const TableLayout& t : tableLayouts())
    if (tableExists(folder, t.name)) return true;
  return false;
}

}  // namespace demo

DemoFolders makeDemo(const fs::path& dir, const fs::path& placedAt) {
  DemoFolders f{dir / "program", dir / "data"};
  for (const fs::path& p : {f.program, f.data})
    if (demo::holdsTables(p)) throw std::runtime_error("the folder " + p.string() + " already holds tables");
  // The demo's menu table is the full one a menu bar is built from.
  fs::create_directories(f.program);
  createMenuNodefile(f.program, demoMenu());
  ensureTables(f.program, FolderKind::Program);
  ensureTables(f.data, FolderKind::Data);
  demo::addReleaseTables(f.data);

  xbase::DataSession s;
  s.setDeletedHidden(true);
  // The fill functions fetch tables by name with `area()`, so all must be open first.
  for (const TableLayout& t : tableLayouts()) s.use(t.kind == FolderKind::Program ? f.program : f.data, t.name);
  demo::fillProgramFolder(s);
  demo::fillClassification(s);
  demo::fillGarden(s);
  demo::fillNotesTools(s);
  demo::fillPlants(s);
  demo::fillPlacings(s);
  demo::fillPhotos(s);
  // The tables name folders by their whole path, wherever the program starts.
  const fs::path where = fs::absolute(placedAt.empty() ? dir : placedAt).lexically_normal();
  const DemoFolders placed{where / "program", where / "data"};
  demo::fillPhotoFolder(s, demoPhotoFolder(f), demoPhotoFolder(placed));
  demo::fillMaster(demoMasterFolder(f));
  demo::registerMaster(s, demoMasterFolder(placed));
  return f;
}

}  // namespace data
