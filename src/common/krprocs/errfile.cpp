#include "common/krprocs/errfile.h"

#include <utility>
#include <vector>

#include "data/layouts/layouts.h"
#include "xbase/datasession.h"
#include "xbase/error.h"
#include "xbase/value.h"

namespace krprocs {

namespace fs = std::filesystem;

namespace {

constexpr const char* kTable = "errfile";

// `text` cut to fit the character field: its width counts the bytes the
// table's codepage needs.
std::string fitted(const xbase::Table& table, int field, const QString& text) {
  const xbase::FieldDef& f = table.field(field);
  if (f.type != 'C') return text.toStdString();
  QString t = text.left(f.width);
  while (!t.isEmpty() && table.codepage().fromUtf8(t.toStdString()).size() > f.width)
    t.chop(t.size() >= 2 && t.back().isLowSurrogate() ? 2 : 1);
  return t.toStdString();
}

void ensureTable(const fs::path& folder) {
  if (data::tableExists(folder, kTable)) return;
  const data::TableLayout* layout = data::findLayout(kTable);
  if (!layout) throw xbase::Error(xbase::kFileNotFound, "the error log has no layout to be created from");
  // False when another program created it a moment ago: that one is used.
  data::createTable(folder, *layout);
}

}  // namespace

ErrorRow errorRow(const ui::TrapInput& in, const QDateTime& when) {
  ErrorRow r;
  r.program = in.program;
  r.errnum = in.errnum;
  r.ermesage = in.message.left(kErrorTextLength);
  r.linenumb = in.line;
  r.progcode = in.statement.left(kErrorTextLength);
  r.progproc = in.routine;
  QDate d = when.date();
  r.errdate = xbase::julianDay(d.year(), d.month(), d.day());
  r.errtime = when.time().toString("HH:mm:ss");
  return r;
}

void appendErrorRow(const fs::path& folder, const ErrorRow& row) {
  ensureTable(folder);
  xbase::DataSession session;
  xbase::WorkArea& log = session.use(folder, kTable);
  const xbase::Table& table = log.table();
  std::vector<std::pair<std::string, xbase::Value>> values;
  // Only the fields the table has: a log made by another program may lack
  // some, and still takes the rest.
  auto put = [&](const char* name, xbase::Value v) {
    if (table.fieldIndex(name) >= 0) values.emplace_back(name, std::move(v));
  };
  auto putText = [&](const char* name, const QString& text) {
    int i = table.fieldIndex(name);
    if (i >= 0) values.emplace_back(name, xbase::Value::text(fitted(table, i, text)));
  };
  putText("program", row.program);
  put("errnum", xbase::Value::number(row.errnum));
  putText("ermesage", row.ermesage);
  put("linenumb", xbase::Value::number(row.linenumb));
  putText("progcode", row.progcode);
  putText("progproc", row.progproc);
  put("errdate", xbase::Value::date(row.errdate));
  putText("errtime", row.errtime);
  log.append(values);
  session.close(kTable);
}

std::string unloggedReport(const ErrorRow& row, const fs::path& folder, const std::string& why) {
  std::string program = row.program.isEmpty() ? "error trap" : row.program.toStdString();
  return program + ": error " + std::to_string(row.errnum) + " could not be logged in " +
         (folder / kTable).string() + " (" + why + "): " + row.ermesage.toStdString() + " [" +
         row.progproc.toStdString() + ", line " + std::to_string(row.linenumb) + ": " + row.progcode.toStdString() +
         "]";
}

}  // namespace krprocs
