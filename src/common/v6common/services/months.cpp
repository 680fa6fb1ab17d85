/*
 * Fills a fresh working table with one row per month, taking the names from the message records.
 * The message table is opened first because its codepage is given to the new table, and it stays
 * open while the names are looked up. The language flag and the year are read once and hold for
 * all rows.
 */
#include "common/v6common/services/months.h"

#include "common/v6common/help/messagerow.h"
#include "data/divisionlist/worktable.h"
#include "data/folders.h"
#include "data/layouts/layouts.h"
#include "data/tableuse.h"
#include "ui/vars.h"
#include "xbase/datasession.h"

namespace v6common {

namespace {

constexpr int kLastDay[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
constexpr uint8_t kWindows1252 = 0x03;

}  // namespace

// The codes run on from 34, so month 1 ends in 34 and month 12 in 45.
QString monthCallcode(int month) { return QString("CF421S01%1").arg(33 + month); }

xbase::WorkArea& makeMONTHS(ui::Context& ctx, QDate today) {
  // Held open for the twelve look-ups, and closed again when opened here.
  data::TableUse messages(ctx.data, data::programFolder(ctx.vars), "messages", data::WhenMissing::Skip,
                          "callcode");
  // The names are stored under the codepage mark of the table they come from; the constant serves
  // only when that table is not available.
  uint8_t codepage = messages.available() ? messages->table().codepage().mark() : kWindows1252;
  using namespace data::layout;
  xbase::WorkArea& months =
      data::recreateWorkingTable(ctx.data, "wfMonths", {N("monthno", 2), C("monthname", 14), D("medate")}, codepage);
  months.index()->createTag("monthno", "monthno", "", {});
  months.index()->createTag("monthname", "monthname", "", {});

  bool second = ui::vars::flag(ctx.vars, "pa_altlang");
  int year = today.year();
  for (int m = 1; m <= 12; ++m) {
    std::optional<MessageRow> row =
        findMessage(ctx.vars, ctx.data, monthCallcode(m).toStdString(), data::WhenMissing::Skip);
    bool found = row.has_value();
    // January is let through without a name so that its blank row is still written; the break
    // after the append then ends the list. A record that exists but has a blank text counts as
    // found and gives a row with a blank name.
    if (!found && m > 1) continue;
    QString name = found ? QString::fromStdString(second ? row->omesage : row->mesage).trimmed() : QString();
    months.append({{"monthno", xbase::Value::number(m)},
                   {"monthname", xbase::Value::text(name.toStdString())},
                   {"medate", xbase::Value::date(static_cast<int32_t>(QDate(year, m, kLastDay[m - 1]).toJulianDay()))}});
    if (!found) break;
  }
  return months;
}

}  // namespace v6common
