// An image control of the containers and photo screens (`Image1`): shows a
// picture scaled to fit with its proportions kept, from a file, from bytes
// or one of the library's own pictures; a file that is missing or cannot be
// read shows the placeholder, never a message.
#pragma once

#include <QImage>
#include <QLabel>
#include <QString>

namespace vklib {

class PictureBox : public QLabel {
  Q_OBJECT
 public:
  explicit PictureBox(const QString& name, QWidget* parent = nullptr);

  // Scaled with its proportions kept, neither rotated nor mirrored.
  void prepare();

  // Shows the picture in file `path`; false (the placeholder shown) when it
  // cannot be read.
  bool showFile(const QString& path);
  // Shows a picture already decoded; `source` says what it is.
  void showImage(const QImage& image, const QString& source);
  // Shows one of the library's pictures (artwork.h) by its name.
  void showArtwork(const QString& name);
  void clearPicture();

  // What is shown: the file, the picture's name, or empty.
  const QString& source() const { return source_; }
  bool empty() const { return image_.isNull(); }
  bool showsPlaceholder() const { return placeholder_; }
  const QImage& image() const { return image_; }

  bool keepAspect() const { return keepAspect_; }
  int rotation() const { return rotation_; }
  bool mirrored() const { return mirrored_; }
  void setRotation(int degrees);
  void setMirrored(bool on);

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  void resizeEvent(QResizeEvent* e) override;

 private:
  void redraw();

  QString source_;
  QImage image_;
  bool placeholder_ = false;
  bool keepAspect_ = true;
  int rotation_ = 0;
  bool mirrored_ = false;
};

// Reads the picture in `path` no larger than `largest` on either side
// (0: as it is), decoding JPEGs at a reduced scale where they allow it; a
// null image when it cannot be read.
QImage readPicture(const QString& path, int largest);
// The same for a picture's bytes.
QImage readPictureBytes(const QByteArray& bytes, int largest);

}  // namespace vklib
