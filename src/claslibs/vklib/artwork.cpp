#include "claslibs/vklib/artwork.h"

#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

namespace vklib {

namespace {

// A new QImage holds uninitialised pixels, so the fill is needed even for a transparent ground.
QImage canvas(int w, int h, const QColor& fill) {
  QImage img(w, h, QImage::Format_ARGB32_Premultiplied);
  img.fill(fill);
  return img;
}

// Points right, with its tip halfway down the right edge of `r`. It leaves its brush and the
// missing outline set on the painter, so callers draw it last.
void playTriangle(QPainter& p, const QRectF& r, const QColor& colour) {
  QPolygonF tri;
  tri << QPointF(r.left(), r.top()) << QPointF(r.right(), r.center().y()) << QPointF(r.left(), r.bottom());
  p.setPen(Qt::NoPen);
  p.setBrush(colour);
  p.drawPolygon(tri);
}

// A band of leaves across a pale ground: what a separator entry looks like.
QImage separator(int w, int h) {
  QImage img = canvas(w, h, QColor(236, 244, 228));
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(QColor(70, 120, 60), h / 30.0 + 1));
  p.drawLine(QPointF(w * 0.08, h / 2.0), QPointF(w * 0.92, h / 2.0));
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(90, 150, 70));
  for (int i = 1; i < 8; ++i) {
    // Seven leaves stand at eighths of the line. At 128 by 96 they are 13.4 apart and 21.9 long;
    // odd ones curve up and even ones down, so neighbours on the same side, 26.9 apart, do not
    // touch.
    const double x = w * (0.08 + 0.84 * i / 8.0);
    const double s = h / 7.0;
    QPainterPath leaf;
    leaf.moveTo(x, h / 2.0);
    leaf.quadTo(x + s, h / 2.0 - s * (i % 2 ? 1.4 : -1.4), x + s * 1.6, h / 2.0);
    leaf.quadTo(x + s, h / 2.0 - s * (i % 2 ? 0.2 : -0.2), x, h / 2.0);
    p.drawPath(leaf);
  }
  return img;
}

QImage playVideo(int w, int h) {
  QImage img = canvas(w, h, QColor(40, 44, 52));
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing);
  // Sized by the shorter side: 640 by 480 gives 192, hence a ring of radius 144 around a triangle
  // 115 wide and 134 high.
  const double s = std::min(w, h) * 0.4;
  p.setPen(QPen(QColor(235, 235, 235), s / 12));
  p.setBrush(Qt::NoBrush);
  p.drawEllipse(QPointF(w / 2.0, h / 2.0), s * 0.75, s * 0.75);
  playTriangle(p, QRectF(w / 2.0 - s * 0.25, h / 2.0 - s * 0.35, s * 0.6, s * 0.7), QColor(235, 235, 235));
  return img;
}

// The corners outside the disc stay transparent and the disc is translucent, so the thumbnail
// beneath shows through.
QImage arrow(int size) {
  QImage img = canvas(size, size, Qt::transparent);
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(0, 0, 0, 150));
  p.drawEllipse(QRectF(0, 0, size, size));
  playTriangle(p, QRectF(size * 0.36, size * 0.26, size * 0.4, size * 0.48), Qt::white);
  return img;
}

// A frame with a crossed-out picture: a photo that is not there.
QImage placeholder(int w, int h) {
  QImage img = canvas(w, h, QColor(238, 238, 238));
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(QColor(150, 150, 150), 2));
  const QRectF r(w * 0.2, h * 0.2, w * 0.6, h * 0.6);
  p.drawRect(r);
  QPolygonF hill;
  // An open line with peaks at 35% and 75% of the frame's width, starting and ending in its lower
  // corners.
  hill << QPointF(r.left(), r.bottom()) << QPointF(r.left() + r.width() * 0.35, r.top() + r.height() * 0.45)
       << QPointF(r.left() + r.width() * 0.6, r.top() + r.height() * 0.7)
       << QPointF(r.left() + r.width() * 0.75, r.top() + r.height() * 0.55) << QPointF(r.right(), r.bottom());
  p.drawPolyline(hill);
  p.setPen(QPen(QColor(180, 60, 60), 2));
  p.drawLine(r.topLeft(), r.bottomRight());
  return img;
}

}  // namespace

// Names must match exactly, including case. Each call paints a new image.
QImage artwork(const QString& name) {
  if (name == QLatin1String(kSeparatorThumb)) return separator(128, 96);
  if (name == QLatin1String(kSeparatorLarge)) return separator(640, 480);
  if (name == QLatin1String(kPlayVideo)) return playVideo(640, 480);
  if (name == QLatin1String(kVideoArrowTN)) return arrow(24);
  if (name == QLatin1String(kPlaceholder)) return placeholder(128, 96);
  return {};
}

}  // namespace vklib
