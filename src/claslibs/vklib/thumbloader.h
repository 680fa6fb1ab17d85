// Makes thumbnails away from the event loop, on a pool of worker threads:
// photo files through the thumbnail cache, photos stored in a record from
// their bytes. Each result comes back on the loader's thread as ready();
// the requests made with a higher priority start first, so that what the
// screen shows is made before what is scrolled out of sight.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QObject>
#include <QString>
#include <QThreadPool>

#include "claslibs/vklib/thumbcache.h"

namespace vklib {

class ThumbLoader : public QObject {
  Q_OBJECT
 public:
  explicit ThumbLoader(const ThumbCache& cache = ThumbCache(), QObject* parent = nullptr);
  ~ThumbLoader() override;

  // Priorities: what is on the screen, then the rest.
  static constexpr int kVisible = 10;
  static constexpr int kLater = 0;

  void request(quint64 id, const QString& path, int priority = kLater);
  void requestBytes(quint64 id, const QByteArray& bytes, int priority = kLater);
  // Drops the requests not yet started.
  void cancelPending();
  // Waits for the requests under way (for tests and benchmarks).
  void waitForDone();

  const ThumbCache& cache() const { return cache_; }

 signals:
  // `image` is null when the picture is missing or cannot be read.
  void ready(quint64 id, const QImage& image);

 private:
  void deliver(quint64 id, const QImage& image);

  ThumbCache cache_;
  QThreadPool pool_;
};

}  // namespace vklib
