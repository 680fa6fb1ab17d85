#include "data/folders.h"

#include "port/system.h"
#include "session/store.h"

namespace data {

namespace {

std::filesystem::path folderIn(const session::Store& vars, const char* name) {
  if (!vars.exists(name) || vars.isArray(name) || !vars.get(name).isText()) return {};
  return port::pathFromUtf8(vars.text(name));
}

}  // namespace

std::filesystem::path dataFolder(const session::Store& vars) { return folderIn(vars, "fipath"); }
std::filesystem::path programFolder(const session::Store& vars) { return folderIn(vars, "progspath"); }

}  // namespace data
