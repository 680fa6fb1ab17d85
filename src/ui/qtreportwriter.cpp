#include "ui/qtreportwriter.h"

#include <QMarginsF>
#include <QPageLayout>
#include <QPainter>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <exception>

namespace ui {

namespace {

void setMargins(QPrinter& printer) { printer.setPageMargins(QMarginsF(15, 15, 15, 15), QPageLayout::Millimeter); }

}  // namespace

void QtReportWriter::preview(const Report& report, xbase::WorkArea& table) {
  QPrinter printer(QPrinter::HighResolution);
  setMargins(printer);
  QPrintPreviewDialog dialog(&printer, parent_);
  dialog.setWindowTitle(report.name());
  // The preview paints whenever it needs the pages again; an error cannot
  // leave through Qt's event loop, so it closes the preview and is raised
  // once the window is gone.
  std::exception_ptr failed;
  QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog, [&](QPrinter* p) {
    if (failed) return;
    try {
      QPainter painter;
      if (!painter.begin(p)) throwPrinterNotReady();
      report.render(painter, *p, table);
    } catch (...) {
      failed = std::current_exception();
      QMetaObject::invokeMethod(&dialog, &QDialog::reject, Qt::QueuedConnection);
    }
  });
  dialog.exec();
  if (failed) std::rethrow_exception(failed);
}

void QtReportWriter::print(const Report& report, xbase::WorkArea& table) {
  QString pdf = printPdfPath(vars_);
  if (!pdf.isEmpty()) {
    writeReportPdf(report, table, pdf, guardedFolders(vars_));
    return;
  }
  QPrinterInfo info = QPrinterInfo::defaultPrinter();
  if (info.isNull()) throwPrinterNotReady();
  QPrinter printer(info, QPrinter::HighResolution);
  if (!printer.isValid() || printer.printerState() == QPrinter::Error) throwPrinterNotReady();
  setMargins(printer);
  printer.setDocName(report.name());
  QPainter painter;
  if (!painter.begin(&printer)) throwPrinterNotReady();
  try {
    report.render(painter, printer, table);
  } catch (...) {
    // Half a report is not sent to the printer.
    printer.abort();
    throw;
  }
  if (!painter.end() || printer.printerState() == QPrinter::Error) throwPrinterNotReady();
}

}  // namespace ui
