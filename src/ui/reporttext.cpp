#include "ui/reporttext.h"

#include <QPaintDevice>
#include <QTextLayout>
#include <QTextOption>

namespace ui {

QFont reportFont(double points, bool bold) {
  QFont f("DejaVu Sans");
  f.setStyleHint(QFont::SansSerif);
  f.setPointSizeF(points);
  f.setBold(bold);
  return f;
}

QStringList wrapText(const QString& text, const QFont& font, QPaintDevice& device, double width) {
  if (text.isEmpty()) return {QString()};
  QStringList out;
  QTextLayout layout(text, font, &device);
  QTextOption option;
  option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  layout.setTextOption(option);
  layout.beginLayout();
  for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
    line.setLineWidth(width);
    QString part = text.mid(line.textStart(), line.textLength());
    while (!part.isEmpty() && part.back().isSpace()) part.chop(1);
    out << part;
  }
  layout.endLayout();
  return out;
}

}  // namespace ui
