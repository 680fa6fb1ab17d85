// The report writer: previews or prints a named report layout from a
// working table. A Report lays the table's rows out on pages; a
// ReportWriter puts the pages on screen or on paper. The Qt writer shows
// Qt's print preview and prints to the default printer without a dialog;
// the scripted writer records what it was asked to print, for tests.
//
// Printing can be sent to a PDF file instead of the printer, for machines
// without one and for unattended runs: the session variable
// KR619_PRINT_PDF, or else the environment variable of that name, names
// the file. Previews are not affected.
#pragma once

#include <QString>
#include <filesystem>
#include <vector>

class QPagedPaintDevice;
class QPainter;

namespace session { class Store; }
namespace xbase { class WorkArea; }

namespace ui {

// A report layout, named by its module code.
class Report {
 public:
  virtual ~Report() = default;
  virtual QString name() const = 0;
  // What the report shows, for the preview's title ("divisions of Rosa").
  virtual QString subject() const { return name(); }
  // Paints every row of `table` (from its first row, in its current order)
  // on `device`, through `painter`, which the caller has begun on it;
  // `device` gets a new page for each page after the first. Returns the
  // number of pages.
  virtual int render(QPainter& painter, QPagedPaintDevice& device, xbase::WorkArea& table) const = 0;
};

class ReportWriter {
 public:
  virtual ~ReportWriter() = default;
  // The report in a preview window; returns when the user closes it.
  virtual void preview(const Report& report, xbase::WorkArea& table) = 0;
  // The report straight to the default printer, without a printer dialog
  // and without screen output. A printer that is not ready raises
  // xbase::Error 125.
  virtual void print(const Report& report, xbase::WorkArea& table) = 0;
  // The report to the printer the user chooses in the printer dialog,
  // without screen output; nothing when the user cancels the dialog.
  // Printing to the PDF file of the print setting asks nothing. Returns
  // whether it printed; a writer without a dialog prints as print() does.
  virtual bool printAfterDialog(const Report& report, xbase::WorkArea& table) {
    print(report, table);
    return true;
  }
};

// Raises the error of a printer that is not ready (xbase::Error 125).
[[noreturn]] void throwPrinterNotReady();

inline constexpr const char* kPrintPdfSetting = "KR619_PRINT_PDF";

// The PDF file that printing goes to instead of the printer; empty when
// printing goes to the printer.
QString printPdfPath(const session::Store& vars);

// The folders whose files an output never replaces: the garden database
// and the program folder of the session.
std::vector<std::filesystem::path> guardedFolders(const session::Store& vars);

// Writes the report into the PDF file `path` (A4, 15 mm margins) as an
// output file (data/outputfile.h): an existing PDF is replaced whole, or
// not at all; a file of `guarded`, a file of another kind, a folder or a
// link at the name raise xbase::Error 1705; a failed or short write raises
// 1105 and leaves no file behind. Returns the number of pages.
int writeReportPdf(const Report& report, xbase::WorkArea& table, const QString& path,
                   const std::vector<std::filesystem::path>& guarded);

}  // namespace ui
