/*
 * Draws a flower whose colours and petal count follow from the seed and saves it as a JPEG.
 */
#include "data/photos/samplejpeg.h"

#include <QColor>
#include <QImage>
#include <QPainter>
#include <cmath>
#include <stdexcept>

namespace data::photos {

void writeSampleJpeg(const std::filesystem::path& path, uint32_t seed, int width, int height) {
  QImage image(width, height, QImage::Format_RGB32);
  // The hue stays within 90 to 129: seed 6 gives 90 + 42 % 40 = 92.
  image.fill(QColor::fromHsv(90 + static_cast<int>(seed * 7 % 40), 140, 110));
  {
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    const QColor petal = QColor::fromHsv(static_cast<int>(seed * 137 % 360), 170, 235);
    const double cx = width / 2.0, cy = height / 2.0, r = std::min(width, height) / 5.0;
    // Five to seven petals: seed 4 gives 5 + 4 % 3 = 6, set 60 degrees apart.
    const int petals = 5 + static_cast<int>(seed % 3);
    p.setBrush(petal);
    for (int i = 0; i < petals; ++i) {
      double a = 2 * M_PI * i / petals;
      p.drawEllipse(QPointF(cx + r * std::cos(a), cy + r * std::sin(a)), r * 0.8, r * 0.8);
    }
    p.setBrush(QColor(240, 200, 40));
    p.drawEllipse(QPointF(cx, cy), r * 0.55, r * 0.55);
  }
  // The painter's block has closed, so drawing is finished before the image is saved.
  if (!image.save(QString::fromStdString(path.string()), "JPEG", 85))
    throw std::runtime_error("cannot write the picture " + path.string());
}

}  // namespace data::photos
