/*
 * Prints a table's text in two passes. The first walks every record and wraps its fields into a
 * flat list of lines measured for the output device; the second draws that list downwards,
 * starting a new page when the next line would reach the footer. Both passes must use the same
 * font for a line, or the wrapped widths no longer fit.
 */
#include "screens/notesreport.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QRegularExpression>
#include <QTextLayout>

#include "ui/reporttext.h"
#include "xbase/workarea.h"

namespace kr100 {

namespace {

using ui::reportFont;
using ui::wrapText;

QFont font(double points, bool bold) { return reportFont(points, bold); }

struct Line {
  QString text;
  bool heading = false;
};

QString trimmed(const std::string& s) { return QString::fromStdString(s).trimmed(); }

std::vector<Line> linesOf(bool notes, QPaintDevice& d, xbase::WorkArea& t) {
  std::vector<Line> lines;
  const double width = d.width();
  for (t.goTop(); !t.eof(); t.skip()) {
    QString body;
    if (notes) {
      for (const char* f : {"plname", "datamode", "colour"}) {
        QString text = trimmed(t.get(f).str());
        if (text.isEmpty()) continue;
        for (const QString& l : wrapText(text, font(11, true), d, width)) lines.push_back({l, true});
      }
      lines.push_back({QString(), false});
      body = QString::fromStdString(t.get("artnotes").str());
    } else {
      body = QString::fromStdString(t.get("surfdata").str());
    }
    body.replace('\t', "    ");
    // `\r\n` comes first in the alternatives so that a pair counts as one break and adds no empty
    // paragraph.
    for (const QString& para : body.split(QRegularExpression("\r\n|\n|\r")))
      for (const QString& l : wrapText(para, font(10, false), d, width)) lines.push_back({l, false});
  }
  return lines;
}

}  // namespace

int NotesReport::render(QPainter& painter, QPagedPaintDevice& device, xbase::WorkArea& table) const {
  std::vector<Line> lines = linesOf(kind_ == kNotes, device, table);
  const QFont foot = font(8, false);
  // Keeps two footer lines free at the bottom of each page.
  const double bottom = device.height() - QFontMetricsF(foot, &device).lineSpacing() * 2;
  int page = 1;
  double y = 0;
  auto footer = [&] {
    painter.setFont(foot);
    painter.drawText(QRectF(0, bottom, device.width(), device.height() - bottom), Qt::AlignRight | Qt::AlignBottom,
                     "Page " + QString::number(page));
  };
  for (const Line& l : lines) {
    // These sizes and weights repeat those linesOf wrapped with; change them together.
    QFont f = font(l.heading ? 11 : 10, l.heading);
    QFontMetricsF m(f, &device);
    if (y + m.lineSpacing() > bottom && y > 0) {
      footer();
      device.newPage();
      ++page;
      y = 0;
    }
    painter.setFont(f);
    painter.drawText(QPointF(0, y + m.ascent()), l.text);
    y += m.lineSpacing();
  }
  // The loop foots a page only when leaving it, so the last one is done here; an empty table still
  // gives one numbered page.
  footer();
  return page;
}

}  // namespace kr100
