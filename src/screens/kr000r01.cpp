#include "screens/kr000r01.h"

#include <QAbstractTextDocumentLayout>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QTextBlockFormat>
#include <QTextCursor>
#include <QTextDocument>

#include "ui/reporttext.h"
#include "xbase/workarea.h"

namespace kr000 {

namespace {

QFont font(double points, bool bold) { return ui::reportFont(points, bold); }

}  // namespace

int KR000R01::render(QPainter& painter, QPagedPaintDevice& device, xbase::WorkArea& printtop) const {
  QTextDocument doc;
  doc.documentLayout()->setPaintDevice(&device);
  QTextCursor c(&doc);
  bool first = true;
  for (printtop.goTop(); !printtop.eof(); printtop.skip()) {
    QTextCharFormat heading;
    heading.setFont(font(13, true));
    QTextCharFormat body;
    body.setFont(font(11, false));
    QTextBlockFormat gap;
    gap.setTopMargin(first ? 0 : 24);
    gap.setBottomMargin(12);
    if (!first) c.insertBlock();
    c.setBlockFormat(gap);
    c.insertText(QString::fromStdString(printtop.get("helptopic").str()), heading);
    QString text = QString::fromStdString(printtop.get("helpdets").str());
    text.replace("\r\n", "\n");
    for (const QString& line : text.split('\n')) {
      c.insertBlock(QTextBlockFormat());
      c.insertText(line, body);
    }
    first = false;
  }
  const QRect page(QPoint(0, 0), QSize(device.width(), device.height()));
  const int footHeight = painter.fontMetrics().height() * 3;
  QSizeF body(page.width(), page.height() - footHeight);
  doc.setPageSize(body);
  int pages = doc.pageCount();
  for (int p = 0; p < pages; ++p) {
    if (p > 0) device.newPage();
    painter.save();
    painter.translate(0, -p * body.height());
    QRectF clip(0, p * body.height(), body.width(), body.height());
    doc.drawContents(&painter, clip);
    painter.restore();
    painter.setFont(font(8, false));
    painter.drawText(QRect(0, page.height() - footHeight, page.width(), footHeight), Qt::AlignRight | Qt::AlignBottom,
                     "Page " + QString::number(p + 1));
  }
  return pages;
}

}  // namespace kr000
