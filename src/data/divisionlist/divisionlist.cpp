#include "data/divisionlist/divisionlist.h"

#include <algorithm>
#include <span>
#include <string_view>

#include "data/classification/classification.h"
#include "data/divisionlist/worktable.h"
#include "data/place.h"
#include "session/store.h"
#include "xbase/datasession.h"
#include "xbase/expr.h"
#include "xbase/strings.h"

namespace data {

namespace {

using xbase::Value;
using xbase::WorkArea;

std::string numKey(double n) { return xbase::xbaseStr(n, 10, 0); }

// A live node of the genus as the scan meets it. Its description is
// stored bytes (the table's codepage) without trailing blanks, kept in the
// scan's text buffer.
struct Node {
  double dadcd;
  double soncd;
  double seq;
  uint32_t recno;
  uint32_t descAt, descLen;
};

// The live nodes of the genus, grouped by parent and each group in listing
// order, with the texts they point into.
struct Scan {
  std::vector<Node> nodes;
  std::string texts;
  struct Group {
    double dadcd;
    size_t begin, end;
  };
  std::vector<Group> groups;  // by parent code

  std::string_view desc(const Node& n) const { return std::string_view(texts).substr(n.descAt, n.descLen); }
  // The children of `dad`, in listing order; empty when it has none.
  std::span<const Node> childrenOf(double dad) const {
    auto it = std::lower_bound(groups.begin(), groups.end(), dad,
                               [](const Group& g, double d) { return g.dadcd < d; });
    if (it == groups.end() || it->dadcd != dad) return {};
    return std::span<const Node>(nodes).subspan(it->begin, it->end - it->begin);
  }
};

// A node as it is added to `tempdivs`: its level, its positions and its
// parent.
struct Added {
  const Node* node;
  int level;
  double p1, p2, p3;
  double dadcd;
  // Where its children were added (together, in listing order).
  uint32_t kids = 0, kidCount = 0;
};

int fieldWidth(const WorkArea& wa, const char* name, int atLeast) {
  int f = wa.table().fieldIndex(name);
  return f < 0 ? atLeast : std::max(atLeast, static_cast<int>(wa.fields()[static_cast<size_t>(f)].width));
}

// The layout of `tempdivs`, wide enough for every value `genstru` holds.
std::vector<xbase::FieldSpec> tempdivsFields(WorkArea& stru, size_t rows) {
  int code = std::max(fieldWidth(stru, "dadcd", 3), fieldWidth(stru, "soncd", 3));
  int seq = fieldWidth(stru, "seq", 2);
  int pos = std::max(3, digitsOf(static_cast<double>(rows)));
  int rec = std::max(7, digitsOf(static_cast<double>(stru.table().recordCount())));
  int desc = fieldWidth(stru, "divdesc", 100);
  return {{"levelcd", 'C', 1}, {"seq1", 'N', pos},    {"seq2", 'N', pos},   {"seq3", 'N', pos},
          {"divdesc", 'C', desc}, {"recnum", 'N', rec}, {"dadcd", 'N', code}, {"soncd", 'N', code},
          {"seq", 'N', seq}};
}

// One pass over the genus in `tag` order, whose key puts the children of a
// parent together and in listing order, as a look-up of each parent in turn
// would find them.
Scan scanGenus(WorkArea& stru, const char* tag, bool hasSeq, double genuscd) {
  Scan scan;
  const int fGenus = stru.fieldIndex("genuscd"), fDad = stru.fieldIndex("dadcd"), fSon = stru.fieldIndex("soncd"),
            fDesc = stru.fieldIndex("divdesc"), fSeq = hasSeq ? stru.fieldIndex("seq") : -1;
  const xbase::Table& t = stru.table();
  scan.nodes.reserve(256);
  scan.texts.reserve(256 * 32);
  stru.setOrder(tag);
  stru.seekKeyBytes(numKey(genuscd));
  for (; !stru.eof(); stru.skip()) {
    if (stru.get(fGenus).num() != genuscd) break;
    if (stru.deleted()) continue;
    std::string_view desc = xbase::trimRight(t.rawField(stru.record(), fDesc));
    scan.nodes.push_back({stru.get(fDad).num(), stru.get(fSon).num(), fSeq >= 0 ? stru.get(fSeq).num() : 0.0,
                          stru.recno(), static_cast<uint32_t>(scan.texts.size()), static_cast<uint32_t>(desc.size())});
    scan.texts += desc;
  }
  // The key orders parents by their codes' text; grouped by the codes'
  // values (a stable sort keeps each group's listing order).
  auto byParent = [](const Node& a, const Node& b) { return a.dadcd < b.dadcd; };
  if (!std::is_sorted(scan.nodes.begin(), scan.nodes.end(), byParent))
    std::stable_sort(scan.nodes.begin(), scan.nodes.end(), byParent);
  for (size_t i = 0; i < scan.nodes.size(); ++i) {
    if (scan.groups.empty() || scan.groups.back().dadcd != scan.nodes[i].dadcd)
      scan.groups.push_back({scan.nodes[i].dadcd, i, i});
    scan.groups.back().end = i + 1;
  }
  return scan;
}

// Re-creates `tempdivs` holding `added` in that order, with its tag. The
// table is this session's alone, so its appends go to the file together;
// the tag is built once the rows are all there.
void writeTempdivs(xbase::DataSession& s, WorkArea& stru, const Scan& scan, const std::vector<Added>& added) {
  WorkArea& tmp = recreateWorkingTable(s, "tempdivs", tempdivsFields(stru, added.size()),
                                       stru.table().codepage().mark());
  xbase::Table& t = tmp.table();
  const int fLevel = t.fieldIndex("levelcd"), fSeq1 = t.fieldIndex("seq1"), fSeq2 = t.fieldIndex("seq2"),
            fSeq3 = t.fieldIndex("seq3"), fDesc = t.fieldIndex("divdesc"), fRec = t.fieldIndex("recnum"),
            fDad = t.fieldIndex("dadcd"), fSon = t.fieldIndex("soncd"), fSeq = t.fieldIndex("seq");
  const std::string blank = t.blankRecord();
  std::string rec;
  for (const Added& a : added) {
    const Node& n = *a.node;
    rec = blank;
    const char level = static_cast<char>('0' + a.level);
    t.setStoredText(rec, fLevel, std::string_view(&level, 1));
    t.setNumber(rec, fSeq1, a.p1);
    t.setNumber(rec, fSeq2, a.p2);
    t.setNumber(rec, fSeq3, a.p3);
    t.setStoredText(rec, fDesc, scan.desc(n));  // both tables share the codepage
    t.setNumber(rec, fRec, n.recno);
    t.setNumber(rec, fDad, a.dadcd);
    t.setNumber(rec, fSon, n.soncd);
    t.setNumber(rec, fSeq, n.seq);
    t.appendRecord(rec);
  }
  t.flushAppends();
  tmp.index()->createTag("disporder", "Str( seq1, 10 ) + Str( seq2, 10 ) + Str( seq3, 10 )", "", {});
  tmp.setOrder("disporder");
  tmp.goTop();
}

}  // namespace

std::vector<DivRow> filldivs(xbase::DataSession& s, double genuscd, double initno) {
  WorkArea& stru = s.area("genstru");
  KeepPlace keep(stru);
  bool hasSeq = stru.hasField("seq");
  const char* tag = hasSeq ? "gcxdadxseq" : "gcxdadxde";
  const Scan scan = scanGenus(stru, tag, hasSeq, genuscd);

  std::vector<Added> added;
  added.reserve(scan.nodes.size());
  // The children of added[at], added together after the rows so far.
  auto addChildren = [&](size_t at, double dad, int level, double p1, double p2) {
    std::span<const Node> kids = dad == 0 ? std::span<const Node>() : scan.childrenOf(dad);
    added[at].kids = static_cast<uint32_t>(added.size());
    added[at].kidCount = static_cast<uint32_t>(kids.size());
    for (size_t k = 0; k < kids.size(); ++k) {
      double pos = double(k + 1);
      added.push_back({&kids[k], level, p1, level == 2 ? pos : p2, level == 3 ? pos : 0, dad});
    }
  };
  // Level 1 first, then each top node's sub-divisions followed by theirs
  // (code 0 would be the top level again).
  std::span<const Node> tops = scan.childrenOf(0);
  for (size_t i = 0; i < tops.size(); ++i) added.push_back({&tops[i], 1, double(i + 1), 0, 0, 0});
  for (size_t i = 0; i < tops.size(); ++i) {
    addChildren(i, tops[i].soncd, 2, double(i + 1), 0);
    const uint32_t from = added[i].kids, to = from + added[i].kidCount;  // added grows meanwhile
    for (uint32_t m = from; m < to; ++m) addChildren(m, added[m].node->soncd, 3, added[m].p1, added[m].p2);
  }

  writeTempdivs(s, stru, scan, added);

  // The display order is the order of `disporder` (positions 1, 2, 3): each
  // node followed by its sub-divisions, each followed by theirs.
  std::vector<uint32_t> order;
  order.reserve(added.size());
  for (uint32_t i = 0; i < tops.size(); ++i) {
    order.push_back(i);
    for (uint32_t m = added[i].kids; m < added[i].kids + added[i].kidCount; ++m) {
      order.push_back(m);
      for (uint32_t l = added[m].kids; l < added[m].kids + added[m].kidCount; ++l) order.push_back(l);
    }
  }
  const xbase::Codepage& cp = stru.table().codepage();
  std::vector<DivRow> rows;
  rows.reserve(added.size());
  for (uint32_t i : order) {
    const Added& a = added[i];
    const Node& n = *a.node;
    DivRow& r = rows.emplace_back();
    std::string_view desc = scan.desc(n);  // trailing blanks gone already
    r.display.reserve(DivRow::indentOf(a.level) + desc.size());
    r.display.append(DivRow::indentOf(a.level), ' ');
    cp.appendAsUtf8(r.display, desc);
    r.recnum = n.recno;
    r.row = i + 1;
    r.dadcd = a.dadcd;
    r.soncd = n.soncd;
    r.seq = n.seq;
    r.level = a.level;
  }
  if (rows.empty()) rows.push_back({"None", initno, initno, initno, initno, initno, 0});
  return rows;
}

void storeDivs(session::Store& vars, const std::vector<DivRow>& rows) {
  session::Array& a = vars.createArray("divs", rows.size(), 6);
  for (size_t i = 0; i < rows.size(); ++i) {
    const DivRow& r = rows[i];
    a.setRow(i + 1, {r.display, r.recnum, r.row, r.dadcd, r.soncd, r.seq});
  }
}

int selectionAfterRebuild(int selected, int rowCount) { return selected > rowCount ? rowCount : selected; }

const DivRow* nodeOnRow(const std::vector<DivRow>& rows, int row) {
  if (row < 1 || row > static_cast<int>(rows.size())) return nullptr;
  const DivRow& r = rows[static_cast<size_t>(row - 1)];
  return r.none() ? nullptr : &r;
}

int rowOfNode(const std::vector<DivRow>& rows, double soncd) {
  for (size_t i = 0; i < rows.size(); ++i)
    if (!rows[i].none() && rows[i].soncd == soncd) return static_cast<int>(i) + 1;
  return 0;
}

std::optional<Refusal> checkAddBelow(const DivRow& row, const std::string& supportSite) {
  if (row.level < kMaxLevel) return std::nullopt;
  return Refusal::warning("Warning", {"Not programmed to this level", "",
                                      "If you have found a Genus which requires more that 3 levels",
                                      "please contact " + supportSite + " for a program amendment", "",
                                      "In this event please give details of the Genus and the number",
                                      "of levels required"});
}

Refusal companionMissing() { return Refusal::warning("WARNING", {"ERROR:- not found in SPECDATA"}); }

}  // namespace data
