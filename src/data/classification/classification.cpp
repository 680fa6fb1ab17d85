#include "data/classification/classification.h"

#include <algorithm>

#include "data/place.h"
#include "xbase/datasession.h"
#include "xbase/expr.h"
#include "xbase/strings.h"

namespace data {

namespace {

using xbase::Value;
using xbase::WorkArea;

// A number as the keys hold it: STR(n, 10).
std::string numKey(double n) { return xbase::xbaseStr(n, 10, 0); }

double num(const WorkArea& wa, const char* field) { return wa.get(field).num(); }

// A text in the table's codepage, in capitals, trailing blanks removed: the
// form in which upper-cased keys are compared.
std::string upperText(const WorkArea& wa, const std::string& utf8) {
  const xbase::Codepage& cp = wa.table().codepage().letters();
  return cp.upperBytes(xbase::trimRight(cp.fromUtf8(utf8)));
}

std::string upperField(const WorkArea& wa, const char* field) {
  const xbase::Codepage& cp = wa.table().codepage().letters();
  return cp.upperBytes(xbase::trimRight(wa.table().rawField(wa.record(), wa.fieldIndex(field))));
}

// Seeks `key` as a leading part in `tag` and calls `visit` for every live row
// while `belongs` holds; stops early when `visit` returns true. Returns
// whether it stopped early (the area then stands on that row).
template <class Belongs, class Visit>
bool walk(WorkArea& wa, const char* tag, const std::string& key, Belongs belongs, Visit visit) {
  wa.setOrder(tag);
  wa.seekKeyBytes(key);
  for (; !wa.eof() && belongs(); wa.skip()) {
    if (wa.deleted()) continue;
    if (visit()) return true;
  }
  return false;
}

// Whether a live row of the genus (and of the parent, with `sameParent`) has
// the text in `field`, whole value in capitals. The walk covers the whole
// group rather than seeking the text, because engines differ in how UPPER()
// treats letters beyond ASCII: the stored keys cannot be trusted to sort
// where our capitals would.
bool textTaken(WorkArea& wa, const char* tag, const char* field, double genuscd, double dadcd, bool sameParent,
               const std::string& want) {
  KeepPlace keep(wa);
  std::string key = numKey(genuscd) + (sameParent ? numKey(dadcd) : std::string());
  auto belongs = [&] { return num(wa, "genuscd") == genuscd && (!sameParent || num(wa, "dadcd") == dadcd); };
  return walk(wa, tag, key, belongs, [&] { return upperField(wa, field) == want; });
}

}  // namespace

double nextNodeCode(xbase::DataSession& s, double genuscd) {
  WorkArea& sp = s.area("specdata");
  KeepPlace keep(sp);
  double high = 1;
  if (sp.recCount() > 0) {
    walk(
        sp, "gcxsc", numKey(genuscd), [&] { return num(sp, "genuscd") == genuscd; },
        [&] {
          high = std::max(high, num(sp, "speciescd"));
          return false;
        });
  }
  return high + 1;
}

double nextListingOrder(xbase::DataSession& s, double genuscd, double dadcd) {
  WorkArea& stru = s.area("genstru");
  KeepPlace keep(stru);
  double next = 1;
  walk(
      stru, "gcxdadxseq", numKey(genuscd) + numKey(dadcd),
      [&] { return num(stru, "genuscd") == genuscd && num(stru, "dadcd") == dadcd; },
      [&] {
        double seq = num(stru, "seq");
        if (seq >= next) next = seq + 1;
        return false;
      });
  return next;
}

bool genusHasHierarchy(xbase::DataSession& s, double genuscd) {
  WorkArea& stru = s.area("genstru");
  KeepPlace keep(stru);
  return walk(
      stru, "gcxdadxde", numKey(genuscd), [&] { return num(stru, "genuscd") == genuscd; }, [] { return true; });
}

bool nodeHasChildren(xbase::DataSession& s, double genuscd, double soncd) {
  WorkArea& stru = s.area("genstru");
  KeepPlace keep(stru);
  return walk(
      stru, "gcxdadxde", numKey(genuscd) + numKey(soncd),
      [&] { return num(stru, "genuscd") == genuscd && num(stru, "dadcd") == soncd; }, [] { return true; });
}

namespace {

// The live row of the genus whose `field` holds `code`, through `tag`
// (genus code and that code leading its key); the area is left on it.
std::optional<uint32_t> findByCode(WorkArea& wa, const char* tag, const char* field, double genuscd, double code) {
  KeepPlace keep(wa);
  bool found = walk(
      wa, tag, numKey(genuscd) + numKey(code),
      [&] { return num(wa, "genuscd") == genuscd && num(wa, field) == code; }, [] { return true; });
  if (!found) return std::nullopt;
  keep.keepRecord();
  return wa.recno();
}

}  // namespace

std::optional<uint32_t> findNode(xbase::DataSession& s, double genuscd, double soncd) {
  return findByCode(s.area("genstru"), "gcxsonxde", "soncd", genuscd, soncd);
}

std::optional<uint32_t> findCompanion(xbase::DataSession& s, double genuscd, double soncd) {
  return findByCode(s.area("specdata"), "gcxsc", "speciescd", genuscd, soncd);
}

std::optional<uint32_t> findDeletedCompanion(xbase::DataSession& s, double genuscd, double soncd) {
  WorkArea& sp = s.area("specdata");
  KeepPlace keep(sp);
  ShowDeleted all(s);
  sp.setOrder("gcxsc");
  sp.seekKeyBytes(numKey(genuscd) + numKey(soncd));
  for (; !sp.eof() && num(sp, "genuscd") == genuscd && num(sp, "speciescd") == soncd; sp.skip()) {
    if (sp.deleted()) {
      keep.keepRecord();
      return sp.recno();
    }
  }
  return std::nullopt;
}

bool siblingDescriptionTaken(xbase::DataSession& s, double genuscd, double dadcd, const std::string& divdesc) {
  WorkArea& stru = s.area("genstru");
  std::string want = upperText(stru, divdesc);
  return textTaken(stru, "gcxdadxde", "divdesc", genuscd, dadcd, true, want);
}

bool groupCodeTaken(xbase::DataSession& s, double genuscd, const std::string& abrdesc) {
  WorkArea& stru = s.area("genstru");
  std::string want = upperText(stru, abrdesc);
  return textTaken(stru, "gcxabrde", "abrdesc", genuscd, 0, false, want);
}

bool abbreviationTaken(xbase::DataSession& s, double genuscd, const std::string& species) {
  WorkArea& sp = s.area("specdata");
  std::string want = upperText(sp, species);
  return textTaken(sp, "gcxspecies", "species", genuscd, 0, false, want);
}

NewNode firstDivision(double genuscd) {
  NewNode n;
  n.genuscd = genuscd;
  n.dadcd = 0;
  n.divdesc = "Division 1\?\?(Edit to suit)";
  n.species = n.divdesc;
  n.seq = 0;
  return n;
}

namespace {

class HeaderLock {
 public:
  explicit HeaderLock(xbase::Table& t) : t_(t) {}
  ~HeaderLock() { t_.unlockHeader(); }
  HeaderLock(const HeaderLock&) = delete;
  HeaderLock& operator=(const HeaderLock&) = delete;

 private:
  xbase::Table& t_;
};

using Row = std::vector<std::pair<std::string, Value>>;

// Encodes the row into a scratch record, so that a value that does not fit
// is refused before anything reaches the file.
void checkFits(WorkArea& wa, const Row& row) {
  std::string rec = wa.table().blankRecord();
  for (const auto& [name, v] : row) {
    int f = wa.fieldIndex(name);
    if (wa.table().field(f).isMemo()) continue;
    wa.table().setValue(rec, f, v);
  }
}

}  // namespace

int levelUnder(xbase::DataSession& s, double genuscd, double dadcd) {
  WorkArea& stru = s.area("genstru");
  KeepPlace keep(stru);
  int level = 1;
  // Bounded: a loop of parents in a damaged table ends the walk as too deep.
  for (double dad = dadcd; dad != 0 && level <= kMaxLevel; ++level) {
    if (!findNode(s, genuscd, dad)) break;  // a parent gone: the chain ends there
    dad = num(stru, "dadcd");
  }
  return level;
}

AddResult appendNode(xbase::DataSession& s, const NewNode& node, bool hasSEQ, int lockWaitMs) {
  WorkArea& stru = s.area("genstru");
  WorkArea& sp = s.area("specdata");
  AddResult r;
  auto refuse = [&r](AddRefusal why) {
    r.reason = why;
    r.refusal = refusalOf(why);
    return r;
  };
  if (levelUnder(s, node.genuscd, node.dadcd) > kMaxLevel) return refuse(AddRefusal::TooDeep);
  if (!sp.table().lockHeader(lockWaitMs)) return refuse(AddRefusal::Busy);
  HeaderLock held(sp.table());

  r.code = nextNodeCode(s, node.genuscd);
  if (r.code > kMaxNodeCode) return refuse(AddRefusal::CodeTooHigh);
  Row nodeRow{{"genuscd", Value::number(node.genuscd)},
              {"dadcd", Value::number(node.dadcd)},
              {"soncd", Value::number(r.code)},
              {"divdesc", Value::text(node.divdesc)}};
  if (hasSEQ) {
    r.seq = node.seq ? *node.seq : nextListingOrder(s, node.genuscd, node.dadcd);
    if (r.seq > kMaxListingOrder) return refuse(AddRefusal::OrderTooHigh);
    nodeRow.emplace_back("seq", Value::number(r.seq));
    nodeRow.emplace_back("abrdesc", Value::text(node.abrdesc));
  }
  Row companion{{"genuscd", Value::number(node.genuscd)},
                {"speciescd", Value::number(r.code)},
                {"species", Value::text(node.species)}};
  checkFits(stru, nodeRow);
  checkFits(sp, companion);

  stru.append(nodeRow);
  r.genstruRecno = stru.recno();
  try {
    sp.append(companion);
  } catch (...) {
    // A node without its companion row would break the tree's invariant:
    // take the node back before reporting the failure.
    try {
      stru.go(r.genstruRecno);
      stru.deleteRecord();
    } catch (...) {
    }
    throw;
  }
  r.specdataRecno = sp.recno();
  return r;
}

Refusal refusalOf(AddRefusal why) {
  switch (why) {
    case AddRefusal::None:
    case AddRefusal::Entry:
      break;
    case AddRefusal::CodeTooHigh:
      return Refusal::warning("Operation Cancelled",
                              {"The codes of this Genus have reached " + std::to_string(static_cast<int>(kMaxNodeCode)),
                               "", "No more Categories/Divisions can be added to this Genus"});
    case AddRefusal::OrderTooHigh:
      return Refusal::warning("Operation Cancelled",
                              {"The listing orders under this Category have reached " +
                                   std::to_string(static_cast<int>(kMaxListingOrder)),
                               "", "No more Sub Divisions can be added at this place"});
    case AddRefusal::TooDeep:
      return Refusal::warning("Warning", {"Not programmed to this level", "",
                                          "A genus has no more than " + std::to_string(kMaxLevel) +
                                              " levels of Categories/Divisions"});
    case AddRefusal::Busy:
      return Refusal::warning("Warning",
                              {"Another user is adding to this Genus at the moment", "", "Please try again"});
  }
  return {};
}

}  // namespace data
