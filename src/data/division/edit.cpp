/*
 * Remembers a node when its dialog opens, then checks and writes changed texts against that
 * memory. rememberDivision has to come first, while both tables stand on the node's rows, because
 * its StoredDivision supplies the record numbers, parent code and old texts used by
 * checkDivisionChange and saveDivision. saveDivision runs the checks itself and refreshes the
 * remembered texts, so the same struct serves the next Save.
 */
#include "data/division/edit.h"

#include "data/classification/classification.h"
#include "data/place.h"
#include "xbase/codepage.h"
#include "xbase/datasession.h"
#include "xbase/error.h"
#include "xbase/strings.h"

namespace data {

namespace {

using xbase::Value;
using xbase::WorkArea;

// Equal but for case and trailing blanks, by the table's own letters (the
// rule the uniqueness checks use).
bool sameIgnoringCase(const WorkArea& wa, std::string_view a, std::string_view b) {
  const xbase::Codepage& cp = wa.table().codepage().letters();
  std::string ea = cp.fromUtf8(a);
  std::string eb = cp.fromUtf8(b);
  // Trailing blanks are cut before the case is folded: "Ferns  " and "FERNS" are equal, but "
  // Ferns" differs from both.
  return cp.upperBytes(xbase::trimRight(ea)) == cp.upperBytes(xbase::trimRight(eb));
}

// Insists on a real row, since the record number remembered from it is where Save will write
// later.
WorkArea& currentRow(xbase::DataSession& s, const char* alias) {
  WorkArea& wa = s.area(alias);
  if (wa.eof() || wa.recno() < 1)
    throw xbase::Error(xbase::kRecordOutOfRange, std::string("no current row to edit in ") + alias, alias);
  return wa;
}

Refusal cancelled(std::string text, const char* focus) {
  return Refusal::warning("Operation Cancelled", {std::move(text)}, focus);
}

}  // namespace

StoredDivision rememberDivision(xbase::DataSession& s, bool hasSEQ) {
  WorkArea& stru = currentRow(s, "genstru");
  WorkArea& sp = currentRow(s, "specdata");
  StoredDivision d;
  d.orecno = stru.recno();
  d.oDivDesc = stru.get("divdesc").str();
  d.odadcd = stru.get("dadcd").num();
  d.soncd = stru.get("soncd").num();
  if (hasSEQ) d.oabrdesc = stru.get("abrdesc").str();
  d.oSrecno = sp.recno();
  d.oSpecies = sp.get("species").str();
  d.notes = sp.get("spknowledg").str();
  return d;
}

GroupCodeExit leaveGroupCode(std::string_view boxText) {
  GroupCodeExit e;
  e.text = normaliseGroupCode(boxText);
  // The padding is cut from the new text and the blanks from the old before comparing. "(ab)"
  // becomes "ab" plus six blanks and counts as changed; " ab " gives the same text but does not.
  e.changed = xbase::trimRight(e.text) != xbase::trim(boxText);
  return e;
}

std::optional<Refusal> checkDivisionChange(xbase::DataSession& s, double genuscd, const StoredDivision& node,
                                           const DivisionEntry& entry, bool hasSEQ) {
  WorkArea& stru = s.area("genstru");
  WorkArea& sp = s.area("specdata");
  if (isBlank(entry.divdesc)) return cancelled("Division description required", kDescriptionBox);
  // The look-up is given no record to leave out, so a description the node already holds is
  // settled here first. Otherwise the node's own row could count as the duplicate.
  if (!sameIgnoringCase(stru, entry.divdesc, node.oDivDesc) &&
      siblingDescriptionTaken(s, genuscd, node.odadcd, entry.divdesc))
    return cancelled("This Category/Division already exists", kDescriptionBox);
  if (hasSEQ) {
    if (isBlank(entry.abrdesc)) return cancelled("Classification Group  required", kGroupCodeBox);
    if (!sameIgnoringCase(stru, entry.abrdesc, node.oabrdesc) && groupCodeTaken(s, genuscd, entry.abrdesc))
      return cancelled("Classification Group already exists", kGroupCodeBox);
  }
  if (isBlank(entry.species)) return cancelled("Abbreviated description required", kAbbreviationBox);
  if (!sameIgnoringCase(sp, entry.species, node.oSpecies) && abbreviationTaken(s, genuscd, entry.species))
    return cancelled("Abbreviated Division description already exists", kAbbreviationBox);
  return std::nullopt;
}

std::optional<Refusal> saveDivision(xbase::DataSession& s, double genuscd, StoredDivision& node,
                                    const DivisionEntry& entry, bool hasSEQ) {
  {
    WholeValueCompare whole(s);
    if (auto refusal = checkDivisionChange(s, genuscd, node, entry, hasSEQ)) return refusal;
  }
  WorkArea& stru = s.area("genstru");
  WorkArea& sp = s.area("specdata");
  std::vector<std::pair<std::string, Value>> texts{{"divdesc", Value::text(entry.divdesc)}};
  if (hasSEQ) texts.emplace_back("abrdesc", Value::text(entry.abrdesc));
  // Goes to the remembered records, so the save does not depend on where the two work areas stand
  // by now.
  stru.go(node.orecno);
  stru.replace(texts);
  sp.go(node.oSrecno);
  sp.replace("species", Value::text(entry.species));
  // Reached only after both rows are written. If "Ferns" was saved as "Mosses", the next Save must
  // compare with "Mosses", or the node's own new text would be looked up as a possible duplicate.
  node.oDivDesc = entry.divdesc;
  if (hasSEQ) node.oabrdesc = entry.abrdesc;
  node.oSpecies = entry.species;
  return std::nullopt;
}

}  // namespace data
