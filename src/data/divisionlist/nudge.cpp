#include "data/divisionlist/nudge.h"

#include <optional>

#include "data/place.h"
#include "xbase/datasession.h"

namespace data {

namespace {

// The genstru row still holds the live node of this genus and code.
bool stillTheNode(xbase::WorkArea& stru, double recnum, double genuscd, double soncd) {
  if (recnum < 1 || recnum > stru.recCount()) return false;
  stru.go(static_cast<uint32_t>(recnum));
  return !stru.deleted() && stru.get("genuscd").num() == genuscd && stru.get("soncd").num() == soncd;
}

std::optional<Refusal> refusalOf(NudgeResult r) {
  switch (r) {
    case NudgeResult::NoSelection: return Refusal::warning("WARNING", {"Click once on a line before Nudging"});
    case NudgeResult::FirstRow: return Refusal::passingNote("Cannot shuffle up any further");
    case NudgeResult::LastRow: return Refusal::passingNote("Cannot shuffle down any further");
    case NudgeResult::FirstSibling: return Refusal::warning("WARNING", {"Unable to nudge this line. BOF reached"});
    case NudgeResult::LastSibling: return Refusal::warning("WARNING", {"Unable to nudge this line. EOF reached"});
    // Another program changed the rows since the list was built.
    case NudgeResult::Changed: return Refusal::note("ERROR:- Record not found in GENSTRU");
    case NudgeResult::NoListingOrder:
    case NudgeResult::Moved: break;
  }
  return std::nullopt;
}

// The nudge of one node, before it is told.
Nudge exchange(xbase::DataSession& s, double genuscd, const std::vector<DivRow>& rows, int selected,
               NudgeDirection dir) {
  Nudge n;
  int count = static_cast<int>(rows.size());
  if (selected < 1 || selected > count) return n;
  bool up = dir == NudgeDirection::Up;
  if (up && selected == 1) return {NudgeResult::FirstRow, 0, {}};
  if (!up && selected == count) return {NudgeResult::LastRow, 0, {}};
  const DivRow& node = rows[static_cast<size_t>(selected - 1)];
  if (node.none()) return n;

  xbase::WorkArea& stru = s.area("genstru");
  if (!nudgingOffered(s)) return {NudgeResult::NoListingOrder, 0, {}};
  xbase::WorkArea& tmp = s.area("tempdivs");
  KeepPlace keepTmp(tmp);
  tmp.setOrder("");
  uint32_t last = tmp.recCount();
  uint32_t from = static_cast<uint32_t>(node.row);
  std::optional<uint32_t> sibling;
  if (up) {
    for (uint32_t r = from; r > 1 && !sibling;) {
      tmp.go(--r);
      if (tmp.get("dadcd").num() == node.dadcd) sibling = r;
    }
  } else {
    for (uint32_t r = from; r < last && !sibling;) {
      tmp.go(++r);
      if (tmp.get("dadcd").num() == node.dadcd) sibling = r;
    }
  }
  if (!sibling) return {up ? NudgeResult::FirstSibling : NudgeResult::LastSibling, 0, {}};
  double otherRecnum = tmp.get("recnum").num();
  double otherSon = tmp.get("soncd").num();

  KeepPlace keepStru(stru);
  if (!stillTheNode(stru, otherRecnum, genuscd, otherSon)) return {NudgeResult::Changed, 0, {}};
  double otherSeq = stru.get("seq").num();
  if (!stillTheNode(stru, node.recnum, genuscd, node.soncd)) return {NudgeResult::Changed, 0, {}};
  double nodeSeq = stru.get("seq").num();
  stru.replace("seq", xbase::Value::number(otherSeq));
  stru.go(static_cast<uint32_t>(otherRecnum));
  stru.replace("seq", xbase::Value::number(nodeSeq));
  return {NudgeResult::Moved, node.soncd, {}};
}

}  // namespace

bool nudgingOffered(xbase::DataSession& s) { return s.area("genstru").hasField("seq"); }

Nudge nudge(xbase::DataSession& s, double genuscd, const std::vector<DivRow>& rows, int selected,
            NudgeDirection dir) {
  Nudge n = exchange(s, genuscd, rows, selected, dir);
  n.refusal = refusalOf(n.result);
  return n;
}

}  // namespace data
