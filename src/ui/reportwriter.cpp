#include "ui/reportwriter.h"

#include <QFile>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <cstdlib>

#include "session/store.h"
#include "ui/vars.h"
#include "xbase/error.h"

namespace ui {

void throwPrinterNotReady() { throw xbase::Error(xbase::kPrinterNotReady, "Printer is not ready"); }

QString printPdfPath(const session::Store& vars) {
  QString path = vars::text(vars, kPrintPdfSetting).trimmed();
  if (!path.isEmpty()) return path;
  if (const char* env = std::getenv(kPrintPdfSetting)) return QString::fromLocal8Bit(env).trimmed();
  return {};
}

int writeReportPdf(const Report& report, xbase::WorkArea& table, const QString& path) {
  // QPdfWriter only reports a file it cannot open by a painter that will
  // not begin; open it first to tell the user which file and why.
  {
    QFile probe(path);
    if (!probe.open(QIODevice::WriteOnly))
      throw xbase::Error(xbase::kErrorWriting, "cannot write " + path.toStdString() + ": " +
                                                   probe.errorString().toStdString(),
                         path.toStdString());
  }
  QPdfWriter pdf(path);
  pdf.setTitle(report.name());
  pdf.setCreator("KR619");
  pdf.setResolution(300);
  pdf.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(15, 15, 15, 15),
                                QPageLayout::Millimeter));
  QPainter painter;
  if (!painter.begin(&pdf))
    throw xbase::Error(xbase::kErrorWriting, "cannot write " + path.toStdString(), path.toStdString());
  int pages = report.render(painter, pdf, table);
  if (!painter.end())
    throw xbase::Error(xbase::kErrorWriting, "cannot write " + path.toStdString(), path.toStdString());
  return pages;
}

}  // namespace ui
