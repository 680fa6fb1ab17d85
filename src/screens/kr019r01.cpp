#include "screens/kr019r01.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QRegularExpression>
#include <QTextLayout>
#include <QTextOption>
#include <algorithm>

#include "ui/reporttext.h"


namespace kr619 {

namespace {

QFont font(double points, bool bold) { return ui::reportFont(points, bold); }

QFont titleFont() { return font(14, true); }
QFont genusFont() { return font(12, false); }
QFont nodeFont() { return font(11, true); }
QFont noteFont() { return font(10, false); }
QFont footFont() { return font(8, false); }

// Device measures of the page.
struct Measures {
  double mm;
  double width, height;
  double bodyTop, bodyBottom;
  double nodeLine, noteLine;

  explicit Measures(QPaintDevice& d) {
    mm = d.logicalDpiY() / 25.4;
    width = d.width();
    height = d.height();
    QFontMetricsF title(titleFont(), &d), genus(genusFont(), &d), foot(footFont(), &d);
    bodyTop = title.lineSpacing() + genus.lineSpacing() + 6 * mm;
    bodyBottom = height - foot.lineSpacing() - 3 * mm;
    nodeLine = QFontMetricsF(nodeFont(), &d).lineSpacing();
    noteLine = QFontMetricsF(noteFont(), &d).lineSpacing();
  }
  double indent(int level) const { return (level - 1) * 8 * mm; }
};

// The paragraphs of a note: one per stored line, tabs opened out, blank
// lines at the end dropped.
QStringList paragraphs(const QString& notes) {
  QString text = notes;
  text.replace('\t', "    ");
  QStringList lines = text.split(QRegularExpression("\r\n|\n|\r"));
  for (QString& l : lines)
    while (!l.isEmpty() && l.back().isSpace()) l.chop(1);
  while (!lines.isEmpty() && lines.back().isEmpty()) lines.removeLast();
  return lines;
}

}  // namespace

KR019R01::KR019R01(const data::ReportHeading& heading)
    : genus_(QString::fromStdString(heading.genus)), date_(QString::fromStdString(heading.date)) {}

std::vector<KR019R01::Page> KR019R01::layout(QPaintDevice& device, const std::vector<data::ReportLine>& lines) const {
  Measures m(device);
  std::vector<Page> pages(1);
  double y = m.bodyTop;
  auto newPage = [&] {
    pages.emplace_back();
    y = m.bodyTop;
  };
  auto place = [&](const QString& text, double x, double height, bool node) {
    if (y + height > m.bodyBottom && !pages.back().empty()) newPage();
    pages.back().push_back({text, x, y, node});
    y += height;
  };
  bool first = true;
  for (const data::ReportLine& line : lines) {
    QString notes = QString::fromStdString(line.notes);
    QString text = QString::fromStdString(line.text());
    double x = m.indent(line.level);
    double noteX = x + 5 * m.mm;
    QStringList nodeLines = ui::wrapText(text, nodeFont(), device, m.width - x);
    QStringList noteLines;
    for (const QString& p : paragraphs(notes)) noteLines += ui::wrapText(p, noteFont(), device, m.width - noteX);

    if (!first) y += m.noteLine / 2;
    first = false;
    // Keep the node with the first line of its notes.
    double together = nodeLines.size() * m.nodeLine + (noteLines.isEmpty() ? 0 : m.noteLine);
    if (y + together > m.bodyBottom && !pages.back().empty()) newPage();
    for (const QString& l : nodeLines) place(l, x, m.nodeLine, true);
    for (const QString& l : noteLines) place(l, noteX, m.noteLine, false);
  }
  return pages;
}

int KR019R01::render(QPainter& painter, QPagedPaintDevice& device, xbase::WorkArea& workfile) const {
  std::vector<Page> pages = layout(device, data::reportLines(workfile));
  Measures m(device);
  const int count = static_cast<int>(pages.size());
  QFont title = titleFont(), genus = genusFont(), node = nodeFont(), note = noteFont(), foot = footFont();
  QFontMetricsF titleM(title, &device), genusM(genus, &device), nodeM(node, &device), noteM(note, &device),
      footM(foot, &device);
  for (int p = 0; p < count; ++p) {
    if (p > 0) device.newPage();
    painter.setFont(title);
    painter.drawText(QPointF(0, titleM.ascent()), kTitle);
    painter.drawText(QPointF(m.width - titleM.horizontalAdvance(date_), titleM.ascent()), date_);
    painter.setFont(genus);
    painter.drawText(QPointF(0, titleM.lineSpacing() + genusM.ascent()), genusLine());
    double rule = titleM.lineSpacing() + genusM.lineSpacing() + 2 * m.mm;
    painter.drawLine(QPointF(0, rule), QPointF(m.width, rule));

    for (const Placed& l : pages[static_cast<size_t>(p)]) {
      painter.setFont(l.node ? node : note);
      painter.drawText(QPointF(l.x, l.y + (l.node ? nodeM : noteM).ascent()), l.text);
    }

    painter.setFont(foot);
    QString number = "Page " + QString::number(p + 1) + " of " + QString::number(count);
    double footY = m.height - footM.descent();
    painter.drawText(QPointF(0, footY), kName);
    painter.drawText(QPointF(m.width - footM.horizontalAdvance(number), footY), number);
  }
  return count;
}

}  // namespace kr619
