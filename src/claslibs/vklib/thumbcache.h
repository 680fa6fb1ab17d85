// Thumbnails of the user's photo files kept in the desktop's shared
// thumbnail cache ($XDG_CACHE_HOME/thumbnails, else ~/.cache/thumbnails):
// `normal/` (128 pixels) or `large/` (256 pixels), each a PNG named by the
// MD5 of the file's URI and carrying `Thumb::URI` and `Thumb::MTime`, so
// that other programs share them and a changed photo is made afresh. A file
// that cannot be read as a picture is noted under `fail/kr619-VERSION/`, so
// that it is not decoded again until it changes.
#pragma once

#include <QImage>
#include <QString>

namespace vklib {

class ThumbCache {
 public:
  // `size` 128 (normal) or 256 (large); `root` the cache's thumbnails folder
  // (empty: the desktop's).
  explicit ThumbCache(int size = 128, const QString& root = {});

  // The cache's own folder: $XDG_CACHE_HOME/thumbnails or ~/.cache/thumbnails.
  static QString defaultRoot();
  // The file URI of `path` as the cache keys it, and the cache file name.
  static QString uriOf(const QString& path);
  static QString nameOf(const QString& uri);

  int size() const { return size_; }
  QString thumbPath(const QString& path) const;
  QString failPath(const QString& path) const;

  // The thumbnail of the photo file `path`: from the cache when it is there
  // and still for the file as it is, else decoded and stored. A null image
  // when the file is missing or cannot be read as a picture. Safe to call
  // from any thread.
  QImage thumbnail(const QString& path) const;

  // Whether `path` may be cached: a regular file outside the cache itself.
  bool cacheable(const QString& path) const;

 private:
  QImage cached(const QString& file, const QString& uri, qint64 mtime) const;
  void store(const QString& file, const QImage& image, const QString& uri, qint64 mtime) const;

  int size_;
  QString root_;
};

}  // namespace vklib
