// A flag picture for the flags table: a PNG of one colour.
#pragma once

#include <QBuffer>
#include <QColor>
#include <QImage>
#include <string>

namespace testsupport {

inline std::string flagPicture(const QColor& colour, int width = 30, int height = 20) {
  QImage picture(width, height, QImage::Format_RGB32);
  picture.fill(colour);
  QByteArray png;
  QBuffer buffer(&png);
  buffer.open(QIODevice::WriteOnly);
  picture.save(&buffer, "PNG");
  return png.toStdString();
}

}  // namespace testsupport
