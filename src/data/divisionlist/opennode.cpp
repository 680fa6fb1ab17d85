#include "data/divisionlist/opennode.h"

#include "data/classification/classification.h"
#include "data/place.h"
#include "xbase/datasession.h"

namespace data {

namespace {

EditTarget find(xbase::DataSession& s, double genuscd, const DivRow& row) {
  EditTarget t;
  if (row.none()) return t;
  xbase::WorkArea& stru = s.area("genstru");
  if (row.recnum < 1 || row.recnum > stru.recCount()) return t;
  {
    KeepPlace keep(stru);
    stru.go(static_cast<uint32_t>(row.recnum));
    t.nodeListed =
        !stru.deleted() && stru.get("genuscd").num() == genuscd && stru.get("soncd").num() == row.soncd;
  }
  if (!t.nodeListed) return t;
  t.genstruRecno = static_cast<uint32_t>(row.recnum);
  if (auto live = findCompanion(s, genuscd, row.soncd)) {
    t.companion = CompanionState::Live;
    t.specdataRecno = *live;
  } else if (auto gone = findDeletedCompanion(s, genuscd, row.soncd)) {
    t.companion = CompanionState::Deleted;
    t.specdataRecno = *gone;
  }
  return t;
}

}  // namespace

EditTarget locateForEdit(xbase::DataSession& s, double genuscd, const DivRow& row) {
  EditTarget t = find(s, genuscd, row);
  if (row.none()) return t;  // nothing to open, nothing to say
  if (!t.nodeListed)
    t.refusal = Refusal::note("ERROR:- Record not found in GENSTRU");
  else if (t.companion == CompanionState::Missing)
    t.refusal = companionMissing();
  return t;
}

Refusal recoveryRefused() {
  return Refusal::warning("WARNING", {"Record in SPECDATA has NOT been reactivated", "", "The Error had NOT been fixed"});
}

void recallCompanion(xbase::DataSession& s, const EditTarget& t) {
  xbase::WorkArea& sp = s.area("specdata");
  sp.go(t.specdataRecno);
  sp.recall();
}

void positionForEdit(xbase::DataSession& s, const EditTarget& t) {
  s.area("genstru").go(t.genstruRecno);
  s.area("specdata").go(t.specdataRecno);
}

}  // namespace data
