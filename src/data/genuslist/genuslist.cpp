#include "data/genuslist/genuslist.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "data/place.h"
#include "session/store.h"
#include "xbase/datasession.h"
#include "xbase/strings.h"

namespace data {

GenusRow genusRowOf(const xbase::WorkArea& gen, bool hasHybridG) {
  GenusRow g;
  g.code = gen.get("genuscd").num();
  if (hasHybridG) {
    std::string h = gen.get("hybridG").str();
    if (!xbase::trim(h).empty()) g.prefix = h;
  }
  g.display = g.prefix + gen.get("genus").str();
  return g;
}

std::vector<GenusRow> fillgens(xbase::DataSession& data, double initno, bool hasHybridG) {
  xbase::WorkArea& stru = data.area("genstru");
  xbase::WorkArea& gen = data.area("gendata");
  KeepPlace keepStru(stru), keepGen(gen);
  struct Taken {
    std::string name;
    std::string sortKey;  // the stored bytes, for character order
    double code;
    std::string prefix;
  };
  std::vector<Taken> rows;
  stru.setOrder("gcxsonxde");
  gen.setOrder("genuscd");
  bool any = false;
  double last = 0;
  for (stru.goTop(); !stru.eof(); stru.skip()) {
    if (stru.get("dadcd").num() != 0) continue;
    double code = stru.get("genuscd").num();
    if (any && code == last) continue;
    any = true;
    last = code;
    Taken t{std::string(), std::string(), code, std::string()};
    if (gen.seek(xbase::Value::number(code)) && gen.get("genuscd").num() == code) {
      GenusRow g = genusRowOf(gen, hasHybridG);
      t.name = gen.get("genus").str();
      t.sortKey = std::string(gen.table().rawField(gen.record(), gen.fieldIndex("genus")));
      t.prefix = g.prefix;
    }
    rows.push_back(std::move(t));
  }
  std::vector<GenusRow> out;
  if (rows.empty()) {
    out.push_back({"None", initno, ""});
    return out;
  }
  std::stable_sort(rows.begin(), rows.end(), [](const Taken& a, const Taken& b) { return a.sortKey < b.sortKey; });
  for (auto& r : rows) out.push_back({r.prefix + r.name, r.code, r.prefix});
  return out;
}

GenusMatch lookUpGenus(xbase::DataSession& data, const std::string& text) {
  xbase::WorkArea& gen = data.area("gendata");
  gen.setOrder("genus");
  const xbase::Codepage& cp = gen.table().codepage();
  std::string key = cp.upperBytes(cp.fromUtf8(text));
  gen.seekKeyBytes(key);
  GenusMatch m;
  m.recno = gen.recno();
  if (gen.eof()) return m;
  std::string stored(gen.table().rawField(gen.record(), gen.fieldIndex("genus")));
  const xbase::Codepage& letters = cp.letters();
  std::string typed = letters.upperBytes(cp.fromUtf8(text));
  if (stored.size() >= typed.size() && letters.upperBytes(stored.substr(0, typed.size())) == typed) {
    m.matched = true;
    m.name = std::string(xbase::trim(gen.get("genus").str()));
  }
  return m;
}

std::string cutAtCursor(const std::string& text, size_t cursor) {
  std::string s = text.substr(0, std::min(cursor, text.size()));
  return std::string(xbase::trimLeft(s));
}

int selectionAfterFill(int selected, int rowCount) { return selected < 1 || selected > rowCount ? 1 : selected; }

void storeGens(session::Store& vars, const std::vector<GenusRow>& rows) {
  session::Array& a = vars.createArray("gens", rows.size(), 3);
  for (size_t i = 0; i < rows.size(); ++i) a.setRow(i + 1, {rows[i].display, rows[i].code, rows[i].prefix});
}

const GenusRow* genusOnRow(const std::vector<GenusRow>& rows, int row, double initno) {
  if (row < 1 || row > static_cast<int>(rows.size())) return nullptr;
  const GenusRow& g = rows[static_cast<size_t>(row - 1)];
  return g.code == initno ? nullptr : &g;
}

std::optional<Refusal> checkGenusListed(xbase::DataSession& data, double genuscd) {
  if (genusHasHierarchy(data, genuscd)) return std::nullopt;
  return Refusal::note("ERROR:- Record not found in GENSTRU");
}

namespace {

// The genus code `text` spells as a whole number.
std::optional<double> wholeNumber(std::string_view text) {
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  double n = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
  if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(n) || std::floor(n) != n)
    return std::nullopt;
  return n;
}

}  // namespace

std::optional<GenusRow> findGenus(xbase::DataSession& data, std::string_view name) {
  xbase::WorkArea& gen = data.area("gendata");
  std::string wanted(xbase::trim(name));
  bool found = false;
  if (!wanted.empty()) {
    GenusMatch m = lookUpGenus(data, wanted);
    const xbase::Codepage& letters = gen.table().codepage().letters();
    found = m.matched && letters.upperBytes(letters.fromUtf8(m.name)) == letters.upperBytes(letters.fromUtf8(wanted));
  }
  if (!found) {
    std::optional<double> code = wholeNumber(wanted);
    if (!code) return std::nullopt;
    gen.setOrder("genuscd");
    if (!gen.seek(xbase::Value::number(*code)) || gen.get("genuscd").num() != *code) return std::nullopt;
  }
  return genusRowOf(gen, gen.hasField("hybridG"));
}

TypeAhead typeAhead(xbase::DataSession& data, const std::string& text, size_t cursor) {
  TypeAhead t;
  t.text = cutAtCursor(text, cursor);
  t.match = lookUpGenus(data, t.text);
  return t;
}

GenusMatch genusAt(xbase::DataSession& data, uint32_t recno) {
  xbase::WorkArea& gen = data.area("gendata");
  GenusMatch m;
  m.recno = recno;
  if (recno < 1 || recno > gen.recCount()) return m;
  gen.go(recno);
  m.matched = true;
  m.name = std::string(xbase::trim(gen.get("genus").str()));
  return m;
}

GenusToAdd genusToAdd(xbase::DataSession& data, uint32_t recno) {
  xbase::WorkArea& gen = data.area("gendata");
  GenusToAdd g;
  if (recno < 1 || recno > gen.recCount()) return g;
  gen.go(recno);
  g.found = true;
  g.name = gen.get("genus").str();
  g.code = gen.get("genuscd").num();
  if (genusHasHierarchy(data, g.code))
    g.refusal = Refusal::notice("Information", {"Genus:- " + g.name, "", "This Genus is already included in the list"});
  return g;
}

AddResult addGenus(xbase::DataSession& data, double genuscd, bool hasSEQ) {
  return appendNode(data, firstDivision(genuscd), hasSEQ);
}

uint32_t goNearPosition(xbase::DataSession& data, const std::string& text) {
  xbase::WorkArea& gen = data.area("gendata");
  if (text.empty()) return gen.eof() ? gen.recCount() + 1 : gen.recno();
  gen.setOrder("genus");
  const xbase::Codepage& cp = gen.table().codepage();
  std::string key = cp.upperBytes(cp.fromUtf8(text));
  for (size_t n = 1; n <= key.size(); ++n) {
    if (!gen.seekKeyBytes(key.substr(0, n))) break;
  }
  return gen.recno();
}

GenusBrowse genusBrowse(xbase::DataSession& data) {
  xbase::WorkArea& gen = data.area("gendata");
  KeepPlace keep(gen);
  gen.setOrder("genus");
  GenusBrowse b;
  for (gen.goTop(); !gen.eof(); gen.skip()) b.rows.push_back({gen.recno(), gen.get("genus").str()});
  b.endRecno = gen.recCount() + 1;
  return b;
}

}  // namespace data
