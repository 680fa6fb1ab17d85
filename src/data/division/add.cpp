/*
 * Checks a typed entry against the entry rules and the genus's existing nodes, then hands it to
 * appendNode for writing. The checks end at the first refusal, so a refused entry never reaches
 * the append. The result of appendNode is returned as it comes and can carry a refusal of its own.
 */
#include "data/division/add.h"

#include "data/place.h"
#include "xbase/datasession.h"

namespace data {

std::optional<Refusal> checkNewDivision(xbase::DataSession& s, const DivisionPlace& place,
                                        const DivisionEntry& entry, bool hasSEQ) {
  if (isBlank(entry.divdesc)) return Refusal::warning("Warning", {"A description is required"}, kDescriptionBox);
  // For a top-level division parent() is 0, so the description is compared under parent 0. The
  // group code and abbreviation below are looked up by genus alone, without the parent.
  if (siblingDescriptionTaken(s, place.genuscd, place.parent(), entry.divdesc))
    return Refusal::warning("Operation Cancelled", {"This Plant Division already exists"}, kDescriptionBox);
  if (hasSEQ) {
    if (isBlank(entry.abrdesc))
      return Refusal::warning("Warning", {"A Classification Group Code is required"}, kGroupCodeBox);
    if (groupCodeTaken(s, place.genuscd, entry.abrdesc))
      return Refusal::warning("Operation Cancelled", {"Classification Group already exists"}, kGroupCodeBox);
  }
  if (isBlank(entry.species))
    return Refusal::warning("Warning", {"Abbreviated description required"}, kAbbreviationBox);
  if (abbreviationTaken(s, place.genuscd, entry.species))
    return Refusal::warning("Operation Cancelled", {"Abbreviated description already exists"}, kAbbreviationBox);
  return std::nullopt;
}

AddResult addDivision(xbase::DataSession& s, const DivisionPlace& place, const DivisionEntry& entry, bool hasSEQ) {
  {
    // Held for the checks only: the block closes before appendNode runs.
    WholeValueCompare whole(s);
    if (std::optional<Refusal> no = checkNewDivision(s, place, entry, hasSEQ)) {
      AddResult refused;
      refused.refusal = std::move(no);
      refused.reason = AddRefusal::Entry;
      return refused;
    }
  }
  NewNode node;
  node.genuscd = place.genuscd;
  node.dadcd = place.parent();
  node.divdesc = entry.divdesc;
  node.species = entry.species;
  node.abrdesc = entry.abrdesc;  // written only with hasSEQ; the listing order follows the siblings
  return appendNode(s, node, hasSEQ);
}

}  // namespace data
