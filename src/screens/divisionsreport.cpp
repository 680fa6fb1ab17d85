#include "screens/divisionsreport.h"

#include <QDate>
#include <optional>
#include <string>

#include "data/divisionlist/reportrows.h"
#include "data/genuslist/genuslist.h"
#include "data/sentinels.h"
#include "screens/kr019r01.h"
#include "screens/kr619session.h"
#include "session/store.h"
#include "ui/dispatcher.h"
#include "ui/prompter.h"
#include "ui/reportwriter.h"
#include "ui/tell.h"
#include "ui/vars.h"
#include "xbase/datasession.h"
#include "xbase/strings.h"

namespace kr619 {

DivisionsPrint printDivisions(ui::Context& ctx, const std::vector<data::DivRow>& rows, int printx,
                              ui::ReportWriter& writer) {
  DivisionsPrint result;
  if (std::optional<data::Refusal> no = data::checkPrintable(rows)) {
    ui::tell(ctx.prompter, *no);
    return result;
  }
  UI_STEP("CREATE CURSOR workfile; SEEK specdata");
  data::WorkfileBuild b =
      data::buildWorkfile(ctx.data, ui::vars::number(ctx.vars, "genuscd"), rows,
                          [&](const data::DivRow&) { ui::tell(ctx.prompter, data::companionMissing()); });
  result.rows = b.written;
  result.missing = b.missing;
  // Every node was reported missing: an empty report would say nothing more.
  if (b.written == 0) {
    result.status = DivisionsPrint::NoRows;
    return result;
  }
  KR019R01 report(ui::vars::text(ctx.vars, "genus"), sessionDate(ctx.vars, QDate::currentDate()));
  xbase::WorkArea& wf = ctx.data.area("workfile");
  if (printx == kPrint) {
    UI_STEP("REPORT FORM kr019r01 TO PRINTER NOCONSOLE");
    writer.print(report, wf);
  } else {
    UI_STEP("REPORT FORM kr019r01 PREVIEW");
    writer.preview(report, wf);
  }
  result.status = DivisionsPrint::Printed;
  return result;
}

namespace {

// Printing and previewing both go into one PDF file.
class PdfWriter : public ui::ReportWriter {
 public:
  PdfWriter(QString path, std::vector<std::filesystem::path> guarded)
      : path_(std::move(path)), guarded_(std::move(guarded)) {}
  void preview(const ui::Report& report, xbase::WorkArea& table) override { print(report, table); }
  void print(const ui::Report& report, xbase::WorkArea& table) override {
    ui::writeReportPdf(report, table, path_, guarded_);
  }

 private:
  QString path_;
  std::vector<std::filesystem::path> guarded_;
};

// The tables the report needs, opened for the time being when they are
// not open already; deleted rows hidden meanwhile.
class Tables {
 public:
  explicit Tables(ui::Context& ctx) : data_(ctx.data), hidden_(ctx.data.deletedHidden()) {
    data_.setDeletedHidden(true);
    for (const char* name : {"genstru", "gendata", "specdata"}) {
      if (data_.used(name)) continue;
      data_.use(dataFolder(ctx.vars), name);
      opened_.push_back(name);
    }
  }
  ~Tables() {
    for (const auto& name : opened_) data_.close(name);
    data_.setDeletedHidden(hidden_);
  }
  Tables(const Tables&) = delete;
  Tables& operator=(const Tables&) = delete;

 private:
  xbase::DataSession& data_;
  bool hidden_;
  std::vector<std::string> opened_;
};

}  // namespace

DivisionsPdf writeDivisionsPdf(ui::Context& ctx, const QString& genus, const QString& pdfPath) {
  DivisionsPdf result;
  Tables tables(ctx);
  std::optional<data::GenusRow> found = data::findGenus(ctx.data, genus.trimmed().toStdString());
  if (!found) return result;
  result.genus = QString::fromStdString(found->display);
  ctx.vars.set("genuscd", found->code);
  ctx.vars.set("genus", found->display);

  std::vector<data::DivRow> rows = data::filldivs(ctx.data, found->code, data::initno(ctx.vars));
  data::storeDivs(ctx.vars, rows);
  PdfWriter writer(pdfPath, ui::guardedFolders(ctx.vars));
  DivisionsPrint printed = printDivisions(ctx, rows, kPrint, writer);
  result.rows = printed.rows;
  result.missing = printed.missing;
  switch (printed.status) {
    case DivisionsPrint::Printed: result.status = DivisionsPdf::Written; break;
    case DivisionsPrint::NothingToPrint: result.status = DivisionsPdf::NothingToPrint; break;
    case DivisionsPrint::NoRows: result.status = DivisionsPdf::NoRows; break;
  }
  return result;
}

}  // namespace kr619
