#include "screens/divisionsreport.h"

#include <QDate>
#include <chrono>
#include <optional>

#include "data/divisionlist/reportpage.h"
#include "data/divisionlist/reportrows.h"
#include "data/folders.h"
#include "data/genuslist/genuslist.h"
#include "data/sentinels.h"
#include "screens/kr019r01.h"
#include "session/store.h"
#include "ui/dispatcher.h"
#include "ui/pdfreportwriter.h"
#include "ui/prompter.h"
#include "ui/reportwriter.h"
#include "ui/tell.h"
#include "ui/vars.h"

namespace kr619 {

namespace {

std::chrono::year_month_day today() {
  QDate d = QDate::currentDate();
  return std::chrono::year_month_day{std::chrono::year{d.year()}, std::chrono::month{static_cast<unsigned>(d.month())},
                                     std::chrono::day{static_cast<unsigned>(d.day())}};
}

}  // namespace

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
  KR019R01 report(data::reportHeading(ctx.vars, today()));
  if (printx == kPrint) {
    UI_STEP("REPORT FORM kr019r01 TO PRINTER NOCONSOLE");
    writer.print(report, *b.workfile);
  } else {
    UI_STEP("REPORT FORM kr019r01 PREVIEW");
    writer.preview(report, *b.workfile);
  }
  result.status = DivisionsPrint::Printed;
  return result;
}

DivisionsPdf writeDivisionsPdf(ui::Context& ctx, const QString& genus, const QString& pdfPath) {
  DivisionsPdf result;
  data::ReportTables tables(ctx.data, data::dataFolder(ctx.vars));
  std::optional<data::GenusRow> found = data::findGenus(ctx.data, genus.trimmed().toStdString());
  if (!found) return result;
  result.genus = QString::fromStdString(found->display);
  ctx.vars.set("genuscd", found->code);
  ctx.vars.set("genus", found->display);

  std::vector<data::DivRow> rows = data::filldivs(ctx.data, found->code, data::initno(ctx.vars));
  data::storeDivs(ctx.vars, rows);
  ui::PdfReportWriter writer(pdfPath, ui::guardedFolders(ctx.vars));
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
