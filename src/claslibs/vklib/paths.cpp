#include "claslibs/vklib/paths.h"

#include <filesystem>

#include "port/volumes.h"
#include "xbase/file.h"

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
  const fs::path found = xbase::resolveCase(port::volumes().localPath(path.toStdString()));
  std::error_code ec;
  if (found.empty() || !fs::is_regular_file(found, ec)) return {};
  return QString::fromStdString(found.string());
}

}  // namespace vklib
