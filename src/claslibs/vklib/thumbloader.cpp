#include "claslibs/vklib/thumbloader.h"

#include <QMetaObject>
#include <QRunnable>

#include "claslibs/vklib/picturebox.h"

namespace vklib {

ThumbLoader::ThumbLoader(const ThumbCache& cache, QObject* parent) : QObject(parent), cache_(cache) {
  pool_.setMaxThreadCount(std::max(2, QThread::idealThreadCount() - 1));
}

ThumbLoader::~ThumbLoader() {
  // Nothing may post to this loader once it is gone: the results still
  // queued for it are dropped with it.
  pool_.clear();
  pool_.waitForDone();
}

void ThumbLoader::deliver(quint64 id, const QImage& image) {
  QMetaObject::invokeMethod(this, [this, id, image] { emit ready(id, image); }, Qt::QueuedConnection);
}

void ThumbLoader::request(quint64 id, const QString& path, int priority) {
  pool_.start(QRunnable::create([this, id, path] { deliver(id, cache_.thumbnail(path)); }), priority);
}

void ThumbLoader::requestBytes(quint64 id, const QByteArray& bytes, int priority) {
  const int size = cache_.size();
  pool_.start(QRunnable::create([this, id, bytes, size] { deliver(id, readPictureBytes(bytes, size)); }), priority);
}

void ThumbLoader::cancelPending() { pool_.clear(); }

void ThumbLoader::waitForDone() { pool_.waitForDone(); }

}  // namespace vklib
