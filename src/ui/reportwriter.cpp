#include "ui/reportwriter.h"

#include <QBuffer>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <cstdlib>

#include "data/output/outputfile.h"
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

std::vector<std::filesystem::path> guardedFolders(const session::Store& vars) {
  std::vector<std::filesystem::path> folders;
  for (const char* name : {"fipath", "progspath"}) {
    QString folder = vars::text(vars, name).trimmed();
    if (!folder.isEmpty()) folders.emplace_back(folder.toStdString());
  }
  return folders;
}

int writeReportPdf(const Report& report, xbase::WorkArea& table, const QString& path,
                   const std::vector<std::filesystem::path>& guarded) {
  // The target is checked and its temporary file made before any work.
  data::OutputFile out(path.toStdString(), data::kPdfOutput, guarded);
  QBuffer bytes;
  bytes.open(QIODevice::WriteOnly);
  int pages = 0;
  {
    QPdfWriter pdf(&bytes);
    pdf.setTitle(report.name());
    pdf.setCreator("KR619");
    pdf.setResolution(300);
    pdf.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(15, 15, 15, 15),
                                  QPageLayout::Millimeter));
    QPainter painter;
    if (!painter.begin(&pdf))
      throw xbase::Error(xbase::kErrorWriting, "cannot lay out the PDF file", path.toStdString());
    pages = report.render(painter, pdf, table);
    if (!painter.end()) throw xbase::Error(xbase::kErrorWriting, "cannot lay out the PDF file", path.toStdString());
  }
  out.write(std::string_view(bytes.data().constData(), static_cast<size_t>(bytes.data().size())));
  out.commit();
  return pages;
}

}  // namespace ui
