#include "data/division/add.h"

#include "xbase/datasession.h"

namespace data {

namespace {

DivisionMessage refused(std::string title, std::string text, DivisionBox focus) {
  return {std::move(title), {std::move(text)}, focus};
}

}  // namespace

std::optional<DivisionMessage> checkNewDivision(xbase::DataSession& s, const DivisionPlace& place,
                                                const DivisionEntry& entry, bool hasSEQ) {
  using B = DivisionBox;
  if (isBlank(entry.divdesc)) return refused("Warning", "A description is required", B::Description);
  if (siblingDescriptionTaken(s, place.genuscd, place.parent(), entry.divdesc))
    return refused("Operation Cancelled", "This Plant Division already exists", B::Description);
  if (hasSEQ) {
    if (isBlank(entry.abrdesc)) return refused("Warning", "A Classification Group Code is required", B::GroupCode);
    if (groupCodeTaken(s, place.genuscd, entry.abrdesc))
      return refused("Operation Cancelled", "Classification Group already exists", B::GroupCode);
  }
  if (isBlank(entry.species)) return refused("Warning", "Abbreviated description required", B::Abbreviation);
  if (abbreviationTaken(s, place.genuscd, entry.species))
    return refused("Operation Cancelled", "Abbreviated description already exists", B::Abbreviation);
  return std::nullopt;
}

AddDivisionOutcome addDivision(xbase::DataSession& s, const DivisionPlace& place, const DivisionEntry& entry,
                               bool hasSEQ) {
  AddDivisionOutcome out;
  {
    WholeValueCompare whole(s);
    out.refusal = checkNewDivision(s, place, entry, hasSEQ);
  }
  if (out.refusal) return out;
  NewNode node;
  node.genuscd = place.genuscd;
  node.dadcd = place.parent();
  node.divdesc = entry.divdesc;
  node.species = entry.species;
  node.abrdesc = entry.abrdesc;  // written only with hasSEQ; the listing order follows the siblings
  out.added = appendNode(s, node, hasSEQ);
  if (!out.added.ok()) {
    RefusalMessage m = refusalMessage(out.added);
    out.refusal = DivisionMessage{m.title, m.lines, std::nullopt};
  }
  return out;
}

}  // namespace data
