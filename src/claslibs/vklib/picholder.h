// The scrolling form that holds a photo screen's thumbnails, in rows of a
// given number of columns. It asks for the pictures of the thumbnails in
// sight first and for the others a few at a time, nearest first, so that a
// strip of hundreds of photos shows its first screenful at once and
// scrolls without waiting.
#pragma once

#include <QHash>
#include <QList>
#include <QPointer>
#include <QScrollArea>

#include "claslibs/vklib/thumb.h"

class QGridLayout;

namespace vklib {

class ThumbLoader;

class picholder : public QScrollArea {
  Q_OBJECT
 public:
  // `loader` makes the pictures (the holder's own when null).
  explicit picholder(QWidget* parent = nullptr, ThumbLoader* loader = nullptr);
  ~picholder() override;

  void setColumns(int columns);
  int columns() const { return columns_; }

  // Places `thumb` after the last one; the holder owns it.
  void add(Thumb* thumb);
  // Removes every thumbnail.
  void clearThumbs();
  const QList<Thumb*>& thumbs() const { return thumbs_; }

  // The thumbnails now in sight.
  QList<Thumb*> inSight() const;
  // Asks for what is in sight, then for more while few requests are out.
  void loadPictures();
  int outstanding() const { return outstanding_; }

  ThumbLoader& loader() { return *loader_; }

 signals:
  // A thumbnail's picture is shown.
  void pictureShown(Thumb* thumb);

 protected:
  void showEvent(QShowEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;

 private:
  void arrived(quint64 id, const QImage& image);
  bool ask(Thumb* t, int priority);

  QWidget* content_;
  QGridLayout* grid_;
  int columns_ = 1;
  QList<Thumb*> thumbs_;
  QHash<quint64, QPointer<Thumb>> waiting_;
  ThumbLoader* loader_;
  ThumbLoader* own_ = nullptr;
  int outstanding_ = 0;
};

}  // namespace vklib
