#include "data/division/delete.h"

#include <vector>

#include "data/classification/classification.h"
#include "data/place.h"
#include "xbase/datasession.h"
#include "xbase/expr.h"

namespace data {

using xbase::Value;
using xbase::WorkArea;

int releasePlants(xbase::DataSession& s, double genuscd, double nodeCode) {
  WorkArea& pl = s.area("plants");
  KeepPlace keep(pl);
  // Collect first: changing a species code moves the plant within gcxsc,
  // which would make a walk that writes as it goes skip or repeat plants.
  std::vector<uint32_t> filed;
  pl.setOrder("gcxsc");
  pl.seekKeyBytes(xbase::xbaseStr(genuscd, 10, 0));
  for (; !pl.eof() && pl.get("genuscd").num() == genuscd; pl.skip()) {
    if (pl.deleted()) continue;
    if (pl.get("divcd").num() == nodeCode) filed.push_back(pl.recno());
  }
  for (uint32_t recno : filed) {
    pl.go(recno);
    std::vector<std::pair<std::string, Value>> change{{"divcd", Value::number(0)}};
    if (pl.get("speciescd").num() == nodeCode) change.emplace_back("speciescd", Value::number(1));
    pl.replace(change);
  }
  return static_cast<int>(filed.size());
}

Refusal deletionDeclined() {
  return Refusal::warning("Operation Cancelled", {"Category/Division was NOT deleted"}, kDescriptionBox);
}

DeleteResult deleteDivision(xbase::DataSession& s, double genuscd, const StoredDivision& node) {
  DeleteResult out;
  if (nodeHasChildren(s, genuscd, node.soncd)) {
    out.refusal = Refusal::warning("Warning", {"This Category has SUB-CATEGORIES", "",
                                               "Delete all Sub Categories before attempting to delete this Category"});
    return out;
  }
  // Every table is reached before the first row is marked, so a missing one
  // stops the deletion before anything is written.
  WorkArea& stru = s.area("genstru");
  WorkArea& sp = s.area("specdata");
  s.area("plants");
  stru.go(node.orecno);
  stru.deleteRecord();
  sp.go(node.oSrecno);
  sp.deleteRecord();
  out.plantsReleased = releasePlants(s, genuscd, node.soncd);
  return out;
}

}  // namespace data
