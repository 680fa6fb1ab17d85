#include "common/kr004p01/namelookups.h"

#include "data/place.h"
#include "xbase/datasession.h"
#include "xbase/expr.h"
#include "xbase/strings.h"

namespace kr004p01 {

const NameTables kOwnTables{"plants", "gendata", "specdata", "ssptypes", "genstru"};
const NameTables kMasterTables{"mplants", "mgendata", "mspecdata", "mssp", "mgenstru"};

namespace {

std::string numKey(double n) { return xbase::xbaseStr(n, 10, 0); }

// The stored bytes of a character field of the current record; empty when
// the table has no such field.
std::string_view stored(const xbase::WorkArea& wa, const char* field) {
  int f = wa.table().fieldIndex(field);
  if (f < 0) return {};
  return wa.table().rawField(wa.record(), f);
}

// Looks `key` up in `tag` and reports whether a live record whose key
// begins with it was found; the area's place and order are kept.
template <typename Use>
void lookUp(xbase::WorkArea* wa, const char* tag, const std::string& key, Use use) {
  if (!wa || !wa->index() || wa->index()->findTag(tag) < 0) return;
  data::KeepPlace keep(*wa);
  wa->setOrder(tag);
  for (bool hit = wa->seekKeyBytes(key); hit && !wa->eof(); wa->skip()) {
    if (!wa->deleted()) {
      use(*wa);
      return;
    }
  }
}

}  // namespace

NameLookups::NameLookups(xbase::DataSession& data, const NameTables& tables) : data_(data), tables_(tables) {}

xbase::WorkArea* NameLookups::open(const char* alias) { return data_.find(alias); }

const std::string& NameLookups::genusMark(double genuscd) {
  if (genuscd == lastGenus_) return *lastGenusMark_;
  auto [it, fresh] = genusMarks_.try_emplace(genuscd);
  lastGenus_ = genuscd;
  lastGenusMark_ = &it->second;
  if (!fresh) return it->second;
  xbase::WorkArea* wa = open(tables_.gendata);
  if (!wa || !wa->index()) return it->second;
  int tag = wa->index()->findTag("genuscd");
  if (tag < 0) return it->second;
  lookUp(wa, "genuscd", wa->index()->seekKey(tag, xbase::Value::number(genuscd)), [&](xbase::WorkArea& g) {
    if (g.get("genuscd").num() != genuscd) return;
    std::string_view mark = stored(g, "hybridg");
    if (!xbase::trim(mark).empty()) it->second = mark;
  });
  return it->second;
}

const std::string& NameLookups::speciesMark(double genuscd, double speciescd) {
  if (lastSpecies_ == std::pair{genuscd, speciescd}) return *lastSpeciesMark_;
  auto [it, fresh] = speciesMarks_.try_emplace({genuscd, speciescd});
  lastSpecies_ = {genuscd, speciescd};
  lastSpeciesMark_ = &it->second;
  if (!fresh) return it->second;
  lookUp(open(tables_.specdata), "gcxsc", numKey(genuscd) + numKey(speciescd), [&](xbase::WorkArea& s) {
    if (s.get("genuscd").num() != genuscd || s.get("speciescd").num() != speciescd) return;
    it->second = xbase::trimRight(stored(s, "hybridsp"));
  });
  return it->second;
}

const SubspeciesType& NameLookups::subspeciesType(char sspcode) {
  auto [it, fresh] = types_.try_emplace(sspcode);
  if (!fresh) return it->second;
  lookUp(open(tables_.ssptypes), "sspcode", std::string(1, sspcode), [&](xbase::WorkArea& t) {
    std::string_view code = stored(t, "sspcode");
    if (code.empty() || code[0] != sspcode) return;
    SubspeciesType& type = it->second;
    type.found = true;
    type.word = xbase::trim(stored(t, "ssptype"));
    type.partOfName = t.hasField("partofname") && t.get("partofname").boolean();
    type.addADot = t.hasField("addadot") && t.get("addadot").boolean();
  });
  return it->second;
}

const std::string* NameLookups::divisionCode(double genuscd, double divcd) {
  auto [it, fresh] = divisions_.try_emplace({genuscd, divcd});
  if (fresh) {
    xbase::WorkArea* wa = open(tables_.genstru);
    if (wa && wa->hasField("abrdesc"))
      lookUp(wa, "gcxsonxde", numKey(genuscd) + numKey(divcd), [&](xbase::WorkArea& n) {
        if (n.get("genuscd").num() != genuscd || n.get("soncd").num() != divcd) return;
        it->second = {true, std::string(xbase::trim(stored(n, "abrdesc")))};
      });
  }
  return it->second.first ? &it->second.second : nullptr;
}

}  // namespace kr004p01
