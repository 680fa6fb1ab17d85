/*
 * Decodes pictures and shows them in a label, fitted to its present size. Both read functions go
 * through readFrom, which sets orientation and size limit before decoding. The show functions and
 * the rotation and mirror setters change the stored state and then call redraw. That builds the
 * pixmap anew from `image_`, so repeated resizing never scales an already scaled picture.
 */
#include "claslibs/vklib/picturebox.h"

#include <QBuffer>
#include <QImageReader>
#include <QResizeEvent>
#include <QTransform>

#include "claslibs/vklib/artwork.h"

namespace vklib {

namespace {

// A picture larger than this is kept at this size for showing.
constexpr int kLargest = 1600;

QImage readFrom(QImageReader& reader, int largest) {
  // Upright as the camera meant it (its Exif orientation), as every other
  // program shows the photo and its thumbnail; the control's own rotation
  // and mirroring come on top of that.
  reader.setAutoTransform(true);
  const QSize size = reader.size();
  // With a limit of 1600, a 4000 by 3000 picture is decoded at 1600 by 1200, and a smaller one is
  // not enlarged. When the reader cannot tell the size beforehand, the picture is decoded in full.
  if (largest > 0 && size.isValid() && (size.width() > largest || size.height() > largest))
    reader.setScaledSize(size.scaled(largest, largest, Qt::KeepAspectRatio));
  QImage img = reader.read();
  return img;
}

}  // namespace

QImage readPicture(const QString& path, int largest) {
  QImageReader reader(path);
  return readFrom(reader, largest);
}

QImage readPictureBytes(const QByteArray& bytes, int largest) {
  QBuffer buffer;
  buffer.setData(bytes);
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer);
  return readFrom(reader, largest);
}

PictureBox::PictureBox(const QString& name, QWidget* parent) : QLabel(parent) {
  setObjectName(name);
  setAlignment(Qt::AlignCenter);
  setMinimumSize(16, 16);
  // The layout ignores the size hint, so a pixmap set by redraw cannot make the label grow and set
  // off another resize.
  setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
}

void PictureBox::prepare() {
  keepAspect_ = true;
  rotation_ = 0;
  mirrored_ = false;
  redraw();
}

bool PictureBox::showFile(const QString& path) {
  QImage img = readPicture(path, kLargest);
  // The path is kept as the source even when the placeholder is shown.
  source_ = path;
  placeholder_ = img.isNull();
  image_ = placeholder_ ? artwork(kPlaceholder) : img;
  redraw();
  return !placeholder_;
}

void PictureBox::showImage(const QImage& image, const QString& source) {
  source_ = source;
  placeholder_ = image.isNull();
  image_ = placeholder_ ? artwork(kPlaceholder) : image;
  redraw();
}

void PictureBox::showArtwork(const QString& name) {
  source_ = name;
  placeholder_ = false;
  image_ = artwork(name);
  redraw();
}

void PictureBox::clearPicture() {
  source_.clear();
  placeholder_ = false;
  image_ = QImage();
  redraw();
}

void PictureBox::setRotation(int degrees) {
  // The sign stays: 450 becomes 90 and -90 remains -90.
  rotation_ = degrees % 360;
  redraw();
}

void PictureBox::setMirrored(bool on) {
  mirrored_ = on;
  redraw();
}

QSize PictureBox::sizeHint() const { return {160, 120}; }
QSize PictureBox::minimumSizeHint() const { return {16, 16}; }

void PictureBox::resizeEvent(QResizeEvent* e) {
  QLabel::resizeEvent(e);
  redraw();
}

void PictureBox::redraw() {
  if (image_.isNull() || width() <= 0 || height() <= 0) {
    clear();
    return;
  }
  QImage shown = image_;
  if (rotation_ || mirrored_) {
    QTransform t;
    t.rotate(rotation_);
    shown = shown.transformed(t);
    // Mirrored after the rotation, so the flip is left to right as seen on the screen.
    if (mirrored_) shown = shown.mirrored(true, false);
  }
  const qreal dpr = devicePixelRatioF();
  // Scaled in device pixels: at a ratio of 2, a label 100 wide gets 200 pixels, and the ratio set
  // on the pixmap brings it back to 100.
  const QSize target = size() * dpr;
  QImage scaled = shown.scaled(target, keepAspect_ ? Qt::KeepAspectRatio : Qt::IgnoreAspectRatio,
                               Qt::SmoothTransformation);
  QPixmap pm = QPixmap::fromImage(scaled);
  pm.setDevicePixelRatio(dpr);
  setPixmap(pm);
}

}  // namespace vklib
