#include "claslibs/vklib/picholder.h"

#include <QGridLayout>
#include <QScrollBar>
#include <QThread>

#include "claslibs/vklib/thumbloader.h"

namespace vklib {

namespace {

// Requests kept out at once beyond those in sight: enough to keep every
// worker busy, few enough that what scrolls into sight goes first.
int budget() { return 2 * std::max(2, QThread::idealThreadCount()); }

}  // namespace

picholder::picholder(QWidget* parent, ThumbLoader* loader) : QScrollArea(parent), loader_(loader) {
  setObjectName("picholder");
  setWindowTitle("Form1");
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  setWidgetResizable(true);
  if (!loader_) loader_ = own_ = new ThumbLoader(ThumbCache(), this);
  content_ = new QWidget;
  content_->setObjectName("thumbs");
  grid_ = new QGridLayout(content_);
  grid_->setContentsMargins(4, 4, 4, 4);
  grid_->setSpacing(6);
  grid_->setAlignment(Qt::AlignTop | Qt::AlignLeft);
  setWidget(content_);
  connect(loader_, &ThumbLoader::ready, this, &picholder::arrived);
  connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { loadPictures(); });
}

picholder::~picholder() {
  // The loader may outlive the holder: what it still makes for these
  // thumbnails is not wanted.
  if (!own_) disconnect(loader_, nullptr, this, nullptr);
}

void picholder::setColumns(int columns) {
  columns_ = std::max(1, columns);
  for (int i = 0; i < thumbs_.size(); ++i) grid_->addWidget(thumbs_[i], i / columns_, i % columns_);
}

void picholder::add(Thumb* thumb) {
  const int i = static_cast<int>(thumbs_.size());
  thumbs_ << thumb;
  grid_->addWidget(thumb, i / columns_, i % columns_);
}

void picholder::clearThumbs() {
  for (Thumb* t : thumbs_) {
    grid_->removeWidget(t);
    delete t;
  }
  thumbs_.clear();
  // What is still made for them is dropped as it arrives.
  waiting_.clear();
  outstanding_ = 0;
  if (own_) loader_->cancelPending();
}

QList<Thumb*> picholder::inSight() const {
  QList<Thumb*> out;
  const QRect view(QPoint(horizontalScrollBar()->value(), verticalScrollBar()->value()), viewport()->size());
  for (Thumb* t : thumbs_)
    if (t->geometry().intersects(view)) out << t;
  return out;
}

bool picholder::ask(Thumb* t, int priority) {
  if (!t->requestPicture(*loader_, priority)) return false;
  waiting_.insert(t->loadId(), t);
  ++outstanding_;
  return true;
}

void picholder::loadPictures() {
  if (thumbs_.isEmpty()) return;
  content_->layout()->activate();  // the thumbnails' places, before the holder is first painted
  const QList<Thumb*> sight = inSight();
  for (Thumb* t : sight) ask(t, ThumbLoader::kVisible);
  // Then the nearest below what is in sight, then those above it.
  const qsizetype first = sight.isEmpty() ? 0 : thumbs_.indexOf(sight.front());
  const qsizetype last = sight.isEmpty() ? -1 : thumbs_.indexOf(sight.back());
  for (qsizetype i = last + 1; i < thumbs_.size() && outstanding_ < budget(); ++i) ask(thumbs_[i], ThumbLoader::kLater);
  for (qsizetype i = first - 1; i >= 0 && outstanding_ < budget(); --i) ask(thumbs_[i], ThumbLoader::kLater);
}

void picholder::arrived(quint64 id, const QImage& image) {
  auto it = waiting_.find(id);
  if (it == waiting_.end()) return;
  QPointer<Thumb> t = it.value();
  waiting_.erase(it);
  --outstanding_;
  if (t) {
    t->showThumb(image);
    emit pictureShown(t);
  }
  loadPictures();
}

void picholder::showEvent(QShowEvent* e) {
  QScrollArea::showEvent(e);
  loadPictures();
}

void picholder::resizeEvent(QResizeEvent* e) {
  QScrollArea::resizeEvent(e);
  loadPictures();
}

}  // namespace vklib
