#include "data/divisionlist/reportrows.h"

#include <algorithm>

#include "data/classification/classification.h"
#include "data/divisionlist/worktable.h"
#include "data/place.h"
#include "xbase/datasession.h"

namespace data {

namespace {
constexpr size_t kWidestText = 254;  // the widest character field a table can have
}

std::optional<Refusal> checkPrintable(const std::vector<DivRow>& rows) {
  if (!rows.empty() && !rows.front().none()) return std::nullopt;
  return Refusal::warning("WARNING", {"Nothing to print"});
}

WorkfileBuild buildWorkfile(xbase::DataSession& s, double genuscd, const std::vector<DivRow>& rows,
                            const std::function<void(const DivRow&)>& onMissing) {
  xbase::WorkArea& sp = s.area("specdata");
  KeepPlace keep(sp);
  size_t width = 100;
  for (const DivRow& r : rows) width = std::max(width, r.display.size());
  width = std::min(width, kWidestText);
  xbase::WorkArea& wf = recreateWorkingTable(
      s, "workfile", {{"divisionde", 'C', static_cast<int>(width)}, {"strutext", 'M'}}, sp.table().codepage().mark());
  WorkfileBuild b;
  b.workfile = &wf;
  for (const DivRow& r : rows) {
    if (r.none()) continue;
    if (!findCompanion(s, genuscd, r.soncd)) {
      ++b.missing;
      if (onMissing) onMissing(r);
      continue;
    }
    wf.append({{"divisionde", xbase::Value::text(r.display)}, {"strutext", sp.get("spknowledg")}});
    ++b.written;
  }
  return b;
}

}  // namespace data
