// A report writer for unattended runs: previews and prints alike go into
// one PDF file (writeReportPdf), which never replaces a file of the
// guarded folders.
#pragma once

#include <QString>
#include <filesystem>
#include <vector>

#include "ui/reportwriter.h"

namespace ui {

class PdfReportWriter : public ReportWriter {
 public:
  PdfReportWriter(QString path, std::vector<std::filesystem::path> guarded)
      : path_(std::move(path)), guarded_(std::move(guarded)) {}
  void preview(const Report& report, xbase::WorkArea& table) override { print(report, table); }
  void print(const Report& report, xbase::WorkArea& table) override {
    writeReportPdf(report, table, path_, guarded_);
  }

 private:
  QString path_;
  std::vector<std::filesystem::path> guarded_;
};

}  // namespace ui
