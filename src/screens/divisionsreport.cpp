#include "screens/divisionsreport.h"

#include <QDate>
#include <optional>
#include <string>

#include "data/divisionlist/reportrows.h"
#include "data/genuslist/genuslist.h"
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
  explicit PdfWriter(QString path) : path_(std::move(path)) {}
  void preview(const ui::Report& report, xbase::WorkArea& table) override { print(report, table); }
  void print(const ui::Report& report, xbase::WorkArea& table) override {
    ui::writeReportPdf(report, table, path_);
  }

 private:
  QString path_;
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

std::string trimmed(const std::string& s) { return std::string(xbase::trim(s)); }

// The gendata row of the genus named `name` (ignoring case), or of the code
// `name` spells.
std::optional<uint32_t> findGenus(xbase::DataSession& data, const QString& name) {
  xbase::WorkArea& gen = data.area("gendata");
  std::string wanted = name.trimmed().toStdString();
  if (!wanted.empty()) {
    data::GenusMatch m = data::lookUpGenus(data, wanted);
    if (m.matched && QString::fromStdString(m.name).compare(name.trimmed(), Qt::CaseInsensitive) == 0)
      return m.recno;
  }
  bool isNumber = false;
  double code = name.trimmed().toDouble(&isNumber);
  if (!isNumber || code != static_cast<double>(static_cast<long long>(code))) return std::nullopt;
  gen.setOrder("genuscd");
  if (gen.seek(xbase::Value::number(code)) && gen.get("genuscd").num() == code) return gen.recno();
  return std::nullopt;
}

}  // namespace

DivisionsPdf writeDivisionsPdf(ui::Context& ctx, const QString& genus, const QString& pdfPath) {
  DivisionsPdf result;
  Tables tables(ctx);
  std::optional<uint32_t> recno = findGenus(ctx.data, genus);
  if (!recno) return result;
  xbase::WorkArea& gen = ctx.data.area("gendata");
  gen.go(*recno);
  double code = gen.get("genuscd").num();
  std::string prefix;
  if (gen.hasField("hybridG") && !trimmed(gen.get("hybridG").str()).empty()) prefix = gen.get("hybridG").str();
  std::string display = prefix + gen.get("genus").str();
  result.genus = QString::fromStdString(display);
  ctx.vars.set("genuscd", code);
  ctx.vars.set("genus", display);

  double initno = ui::vars::exists(ctx.vars, "initno") ? ui::vars::number(ctx.vars, "initno") : kInitNo;
  std::vector<data::DivRow> rows = data::filldivs(ctx.data, code, initno);
  data::storeDivs(ctx.vars, rows);
  PdfWriter writer(pdfPath);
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
