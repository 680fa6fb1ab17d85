/*
 * Reads the sources in `artsourc` as a sorted list, by number, or from the current record. The
 * functions share the session's open work area and move it: listing runs it to its end, and
 * seeking changes its order and position. currentSource therefore depends on what was called
 * before it.
 */
#include "data/references/artsourc.h"

#include <algorithm>
#include <cmath>

#include "xbase/datasession.h"
#include "xbase/expr.h"
#include "xbase/workarea.h"

namespace data {

namespace {

Source fromRecord(const xbase::WorkArea& wa) {
  return {wa.get("bookmagno").num(), wa.get("author").str(), wa.get("title").str()};
}

}  // namespace

std::vector<SourceRow> sourceList(xbase::DataSession& s, SourceOrder order) {
  xbase::WorkArea& wa = s.area("artsourc");
  std::vector<SourceRow> rows;
  for (wa.goTop(); !wa.eof(); wa.skip()) {
    Source src = fromRecord(wa);
    // The author keeps its trailing blanks, so titles line up in a column; number 12 starts the
    // row as "  12 ".
    rows.push_back({xbase::xbaseStr(src.bookmagno, 4, 0) + " " + src.author + " " + src.title, src, false});
  }
  if (rows.empty()) {
    // The row's source keeps its defaults (number 0, empty texts), so `none` is what tells it from
    // a real source.
    SourceRow none;
    none.display = "None";
    none.none = true;
    rows.push_back(none);
    return rows;
  }
  // The sort is stable: two books by one author stay in the sequence the table's current order
  // gave them.
  std::stable_sort(rows.begin(), rows.end(), [order](const SourceRow& a, const SourceRow& b) {
    switch (order) {
      case SourceOrder::Number: return a.source.bookmagno < b.source.bookmagno;
      case SourceOrder::Author: return a.source.author < b.source.author;
      case SourceOrder::Title: break;
    }
    return a.source.title < b.source.title;
  });
  return rows;
}

std::optional<Source> seekSource(xbase::DataSession& s, double bookmagno) {
  xbase::WorkArea& wa = s.area("artsourc");
  // The look-up needs the order keyed on the number, and that order stays set afterwards.
  wa.setOrder("bookmagno");
  if (!wa.seek(xbase::Value::number(bookmagno))) return std::nullopt;
  return fromRecord(wa);
}

std::optional<Source> currentSource(xbase::DataSession& s) {
  xbase::WorkArea& wa = s.area("artsourc");
  // A record marked deleted can still be the current one, so it is ruled out here as well as both
  // ends.
  if (wa.eof() || wa.bof() || wa.deleted()) return std::nullopt;
  return fromRecord(wa);
}

// "12" becomes " [12]", the leading blank parting it from the text before.
std::string sourceReference(const std::string& digits) { return " [" + digits + "]"; }

}  // namespace data
