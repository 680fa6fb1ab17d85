#include "claslibs/vklib/paths.h"

#include <filesystem>

#include "common/v6common/photos/storedpath.h"

namespace vklib {

namespace {

qsizetype lastSeparator(const QString& path) {
  return std::max(path.lastIndexOf('/'), path.lastIndexOf('\\'));
}

}  // namespace

QString fileNamePart(const QString& path) { return path.mid(lastSeparator(path) + 1); }

QString folderPart(const QString& path) {
  const qsizetype at = lastSeparator(path);
  return at < 0 ? QString() : path.left(at);
}

QString existingFile(const QString& path) {
  if (path.trimmed().isEmpty()) return {};
  namespace fs = std::filesystem;
  // Found as every photo routine finds a stored path: each part whatever
  // its case, never above its drive's root, not on a drive that is gone.
  const std::optional<fs::path> found = v6common::findStoredPath(path.toStdString());
  std::error_code ec;
  if (!found || !fs::is_regular_file(*found, ec)) return {};
  return QString::fromStdString(found->string());
}

}  // namespace vklib
