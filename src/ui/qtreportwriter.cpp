#include "ui/qtreportwriter.h"

#include <QAction>
#include <QComboBox>
#include <QGraphicsView>
#include <QLineEdit>
#include <QMarginsF>
#include <QPageLayout>
#include <QPainter>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPrintPreviewWidget>
#include <QPrinterInfo>
#include <QScreen>
#include <QToolButton>
#include <algorithm>
#include <exception>

namespace ui {

namespace {

void setMargins(QPrinter& printer) { printer.setPageMargins(QMarginsF(15, 15, 15, 15), QPageLayout::Millimeter); }

// Qt's preview as the program shows it: most of the screen's height, the
// page at the window's width, every tool reached by Tab, and a name for
// each control that has no caption.
void fitPreview(QPrintPreviewDialog& dialog) {
  if (QScreen* screen = dialog.screen()) {
    QRect area = screen->availableGeometry();
    int height = area.height() * 9 / 10;
    dialog.resize(std::min(area.width() * 9 / 10, height * 4 / 5), height);
  }
  if (auto* fitWidth = dialog.findChild<QAction*>("fitWidthAction")) fitWidth->trigger();
  else if (auto* pages = dialog.findChild<QPrintPreviewWidget*>()) pages->fitToWidth();
  for (QToolButton* tool : dialog.findChildren<QToolButton*>()) {
    tool->setFocusPolicy(Qt::TabFocus);
    if (tool->objectName() == "qt_toolbar_ext_button") {
      tool->setToolTip("More tools");
      tool->setAccessibleName("More tools");
    }
  }
  if (auto* zoom = dialog.findChild<QComboBox*>()) {
    zoom->setAccessibleName("Zoom");
    if (QLineEdit* typed = zoom->lineEdit()) typed->setAccessibleName("Zoom");
  }
  for (QLineEdit* box : dialog.findChildren<QLineEdit*>())
    if (box->accessibleName().isEmpty()) box->setAccessibleName("Page number");
  if (auto* pages = dialog.findChild<QGraphicsView*>()) {
    pages->setAccessibleName("Pages");
    pages->setAccessibleDescription("Page Up and Page Down move through the report");
  }
}

}  // namespace

void QtReportWriter::preview(const Report& report, xbase::WorkArea& table) {
  QPrinter printer(QPrinter::HighResolution);
  setMargins(printer);
  QPrintPreviewDialog dialog(&printer, parent_);
  dialog.setWindowTitle("Preview - " + report.subject());
  fitPreview(dialog);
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

namespace {

void printOn(QPrinter& printer, const Report& report, xbase::WorkArea& table);

}  // namespace

bool QtReportWriter::printAfterDialog(const Report& report, xbase::WorkArea& table) {
  QString pdf = printPdfPath(vars_);
  if (!pdf.isEmpty()) {
    writeReportPdf(report, table, pdf, guardedFolders(vars_));
    return true;
  }
  QPrinter printer(QPrinter::HighResolution);
  setMargins(printer);
  QPrintDialog dialog(&printer, parent_);
  dialog.setWindowTitle("Print - " + report.subject());
  if (dialog.exec() != QDialog::Accepted) return false;
  printOn(printer, report, table);
  return true;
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
  setMargins(printer);
  printOn(printer, report, table);
}

namespace {

void printOn(QPrinter& printer, const Report& report, xbase::WorkArea& table) {
  if (!printer.isValid() || printer.printerState() == QPrinter::Error) throwPrinterNotReady();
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

}  // namespace

}  // namespace ui
