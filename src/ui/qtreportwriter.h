// The report writer of the running program: Qt's print preview on screen,
// and the default printer (or the PDF file of the print setting) on paper.
#pragma once

#include "ui/reportwriter.h"

class QWidget;

namespace ui {

class QtReportWriter : public ReportWriter {
 public:
  // `vars` holds the print setting; `parent` owns the preview window.
  explicit QtReportWriter(const session::Store& vars, QWidget* parent = nullptr) : vars_(vars), parent_(parent) {}

  void preview(const Report& report, xbase::WorkArea& table) override;
  void print(const Report& report, xbase::WorkArea& table) override;
  bool printAfterDialog(const Report& report, xbase::WorkArea& table) override;

 private:
  const session::Store& vars_;
  QWidget* parent_;
};

}  // namespace ui
