#include "ui/scriptedreportwriter.h"

#include "xbase/workarea.h"

namespace ui {

void ScriptedReportWriter::preview(const Report& report, xbase::WorkArea& table) {
  record(Job::Preview, report, table);
}

void ScriptedReportWriter::print(const Report& report, xbase::WorkArea& table) {
  if (!printerReady) throwPrinterNotReady();
  record(Job::Print, report, table);
}

bool ScriptedReportWriter::printAfterDialog(const Report& report, xbase::WorkArea& table) {
  if (!dialogAnswer) return false;
  if (!printerReady) throwPrinterNotReady();
  record(Job::PrintAfterDialog, report, table);
  return true;
}

void ScriptedReportWriter::record(Job::Kind kind, const Report& report, xbase::WorkArea& table) {
  Job job{kind, report.name(), {}, {}, 0};
  for (const auto& f : table.fields()) job.fields.push_back(f.name);
  for (table.goTop(); !table.eof(); table.skip()) {
    std::vector<xbase::Value> row;
    for (int f = 0; f < static_cast<int>(job.fields.size()); ++f) row.push_back(table.get(f));
    job.rows.push_back(std::move(row));
  }
  if (!pdfPath.isEmpty()) job.pages = writeReportPdf(report, table, pdfPath, guarded);
  jobs.push_back(std::move(job));
}

}  // namespace ui
