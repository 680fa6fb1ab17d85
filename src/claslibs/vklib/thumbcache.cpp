#include "claslibs/vklib/thumbcache.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QImageWriter>
#include <QSaveFile>
#include <QStringList>
#include <cstring>

#include "claslibs/vklib/picturebox.h"

namespace vklib {

namespace {

constexpr const char* kFailFolder = "fail/kr619-3.0";

constexpr QFileDevice::Permissions kPrivateFolder =
    QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;
constexpr QFileDevice::Permissions kPrivateFile = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

// The cache holds pictures of the user's files: every folder of it that is
// made here, from the cache's own folder down, is the user's only.
bool makePrivateFolder(const QString& root, const QString& folder) {
  const QString top = QDir::cleanPath(root);
  QString path = QDir::cleanPath(folder);
  QStringList missing;
  while (!QFileInfo(path).isDir()) {
    missing.prepend(path);
    const QString up = QFileInfo(path).path();
    if (up == path) return false;
    path = up;
  }
  bool outside = true;
  for (const QString& f : missing) {
    if (!QDir().mkdir(f) && !QFileInfo(f).isDir()) return false;
    if (f == top || f.startsWith(top + "/")) outside = false;
    if (!outside) QFile::setPermissions(f, kPrivateFolder);
  }
  return true;
}

// What a file URI keeps as it is in a path: the same characters the
// desktop's own libraries keep, so that they find our thumbnails by the
// same name and we find theirs.
bool keptInUri(unsigned char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
         std::strchr("!$&'()*+,-./:=@_~", c) != nullptr;
}

}  // namespace

ThumbCache::ThumbCache(int size, const QString& root) : size_(size > 128 ? 256 : 128), root_(root) {
  if (root_.isEmpty()) root_ = defaultRoot();
}

QString ThumbCache::defaultRoot() {
  QString base = qEnvironmentVariable("XDG_CACHE_HOME");
  if (base.isEmpty() || !QDir::isAbsolutePath(base)) base = QDir::homePath() + "/.cache";
  return base + "/thumbnails";
}

QString ThumbCache::uriOf(const QString& path) {
  // Absolute and without "." or ".." parts; links are not followed, as a
  // file manager names the file by the path it was shown.
  const QByteArray bytes = QFile::encodeName(QDir::cleanPath(QFileInfo(path).absoluteFilePath()));
  // A path with a drive letter ("C:/...") takes the slash a URI's path
  // begins with.
  QByteArray uri = bytes.startsWith('/') ? "file://" : "file:///";
  for (const char ch : bytes) {
    const auto c = static_cast<unsigned char>(ch);
    if (c != 0 && keptInUri(c)) {
      uri += ch;
    } else {
      static const char hex[] = "0123456789ABCDEF";
      uri += '%';
      uri += hex[c >> 4];
      uri += hex[c & 15];
    }
  }
  return QString::fromLatin1(uri);
}

QString ThumbCache::nameOf(const QString& uri) {
  return QString::fromLatin1(QCryptographicHash::hash(uri.toUtf8(), QCryptographicHash::Md5).toHex()) + ".png";
}

QString ThumbCache::thumbPath(const QString& path) const {
  return root_ + (size_ == 256 ? "/large/" : "/normal/") + nameOf(uriOf(path));
}

QString ThumbCache::failPath(const QString& path) const {
  return root_ + "/" + kFailFolder + "/" + nameOf(uriOf(path));
}

bool ThumbCache::cacheable(const QString& path) const {
  QFileInfo fi(path);
  if (!fi.exists() || !fi.isFile()) return false;
  const QString inside = QDir(root_).absolutePath() + "/";
  return !fi.absoluteFilePath().startsWith(inside);
}

QImage ThumbCache::cached(const QString& file, const QString& uri, qint64 mtime) const {
  // The texts are read with the picture: the reader's header texts split
  // keys at their first colon.
  QImageReader reader(file, "png");
  QImage img = reader.read();
  if (img.isNull() || img.text("Thumb::URI") != uri || img.text("Thumb::MTime") != QString::number(mtime)) return {};
  return img;
}

void ThumbCache::store(const QString& file, const QImage& image, const QString& uri, qint64 mtime) const {
  if (!makePrivateFolder(root_, QFileInfo(file).absolutePath())) return;
  // 8 bits a channel with an alpha channel, as thumbnails are to be.
  QImage out = image.convertToFormat(QImage::Format_ARGB32);
  out.setText("Thumb::URI", uri);
  out.setText("Thumb::MTime", QString::number(mtime));
  out.setText("Software", "KR619");
  // Written beside its place and renamed in, so that a reader never meets
  // half a thumbnail; a cache that cannot be written costs only speed.
  // The file is the user's only before it takes its name.
  QSaveFile save(file);
  if (!save.open(QIODevice::WriteOnly) || !save.setPermissions(kPrivateFile)) return;
  QImageWriter writer(&save, "png");
  if (!writer.write(out)) {
    save.cancelWriting();
    return;
  }
  save.commit();
}

QImage ThumbCache::thumbnail(const QString& path) const {
  QFileInfo fi(path);
  if (!fi.exists() || !fi.isFile()) return {};
  if (!cacheable(path)) return readPicture(path, size_);
  const QString uri = uriOf(path);
  const qint64 mtime = fi.lastModified().toSecsSinceEpoch();
  const QString name = nameOf(uri);
  const QString thumb = root_ + (size_ == 256 ? "/large/" : "/normal/") + name;
  const QString fail = root_ + "/" + kFailFolder + "/" + name;
  if (QImage hit = cached(thumb, uri, mtime); !hit.isNull()) return hit;
  if (QFileInfo::exists(fail) && !cached(fail, uri, mtime).isNull()) return {};
  QImage img = readPicture(path, size_);
  if (img.isNull()) {
    QImage mark(1, 1, QImage::Format_ARGB32);
    mark.fill(Qt::transparent);
    store(fail, mark, uri, mtime);
    return {};
  }
  if (img.width() > size_ || img.height() > size_) img = img.scaled(size_, size_, Qt::KeepAspectRatio, Qt::SmoothTransformation);
  store(thumb, img, uri, mtime);
  return img;
}

}  // namespace vklib
