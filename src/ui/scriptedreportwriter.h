// A report writer for tests: records each preview and print with the rows
// the working table held at that moment, and can stand for a printer that
// is not ready. With a PDF file set it writes the report there as well, so
// a test can read the printed text.
#pragma once

#include <QString>
#include <filesystem>
#include <string>
#include <vector>

#include "ui/reportwriter.h"
#include "xbase/value.h"

namespace ui {

class ScriptedReportWriter : public ReportWriter {
 public:
  struct Job {
    enum Kind { Preview, Print, PrintAfterDialog } kind;
    QString report;                              // the report's name
    std::vector<std::string> fields;             // the table's field names, upper case
    std::vector<std::vector<xbase::Value>> rows;  // every row, in the table's current order
    int pages = 0;                               // when written to PDF
  };

  void preview(const Report& report, xbase::WorkArea& table) override;
  void print(const Report& report, xbase::WorkArea& table) override;
  // The dialog is answered by `dialogAnswer`: false cancels it.
  bool printAfterDialog(const Report& report, xbase::WorkArea& table) override;
  bool dialogAnswer = true;

  // false: print raises error 125, as a printer that is not ready does.
  bool printerReady = true;
  // Not empty: each job is also written into this PDF file, which never
  // replaces a file of `guarded`.
  QString pdfPath;
  std::vector<std::filesystem::path> guarded;

  std::vector<Job> jobs;

 private:
  void record(Job::Kind kind, const Report& report, xbase::WorkArea& table);
};

}  // namespace ui
