// A writer killed (SIGKILL, TerminateProcess) at random moments on a table of 20,000 rows: appends,
// changes with memos, tag rebuilds and replacements, as the program and
// the tool do them on a shared table. After every kill, `xbase check`
// finds no damage (no key without its record, no key out of place, no
// page twice), every tag walks in full down its tree and along its
// leaves, every write reported done is there, and the one the kill cut
// short is there whole or not at all; reindex clears what check reports.
//
// KR619_KILL_ROUNDS sets the number of kills (a few dozen by default, for
// the test run, half as many in the Windows build; thousands for a soak); KR619_XBASE_TOOL the tool to use.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <random>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "soundness.h"
#include "support/child.h"
#include "support/command.h"
#include "xbase/cdx.h"
#include "xbase/cdx_key.h"
#include "xbase/datasession.h"
#include "xbase/file.h"
#include "xbase/strings.h"
#include "testutil.h"

using namespace xbase;
using testutil::TempDir;
namespace fs = std::filesystem;

namespace {

constexpr uint32_t kRows = 20000;

// A row follows from its code and how often it was changed.
struct Row {
  int code = 0;
  int gen = 0;
  bool peer = false;  // appended by the peer below: no memo, no keys
};

std::string nameFor(const Row& r) {
  std::string s;
  uint32_t h = static_cast<uint32_t>(r.code) * 2654435761u + static_cast<uint32_t>(r.gen) * 40503u;
  for (int k = 0; k < 12; ++k, h = h * 1103515245u + 12345u) s += static_cast<char>('a' + (h >> 16) % 26);
  return s;
}

std::string noteFor(const Row& r) {
  if (r.peer && r.gen == 0) return {};
  std::string s = "code " + std::to_string(r.code) + " gen " + std::to_string(r.gen) + ":";
  // Lengths from none to several blocks.
  s.append(static_cast<size_t>((r.code * 37 + r.gen * 101) % 900), static_cast<char>('a' + r.gen % 26));
  return s;
}

std::vector<std::pair<std::string, Value>> valuesOf(const Row& r) {
  return {{"CODE", Value::number(r.code)},
          {"NAME", Value::text(nameFor(r))},
          {"GRP", Value::number(r.code % 11)},
          {"NOTE", Value::text(noteFor(r))}};
}

void makeTable(const fs::path& dbf) {
  DataSession s;
  WorkArea& wa = s.createTable(dbf, {{"CODE", 'N', 8}, {"NAME", 'C', 20}, {"GRP", 'N', 3}, {"NOTE", 'M'}}, "t", {},
                               true);
  for (uint32_t i = 1; i <= kRows; ++i) wa.append(valuesOf({static_cast<int>(i), 0}));
  wa.index()->createTag("code", "code", "", {.candidate = true});
  wa.index()->createTag("name", "upper(name)", "", {});
  wa.index()->createTag("grp", "str(grp, 3) + name", "", {.descending = true});
  wa.index()->createTag("odd", "name", "code % 2 = 1", {});
}

// The writer: one operation after another, each announced ("A code",
// "U recno gen", "R") and confirmed ("D recno") to the parent. Args: the
// table, its record count, the next code, the seed.
TEST_CHILD_ROLE(churn) {
  auto count = static_cast<uint32_t>(std::stoul(args.at(1)));
  int nextCode = std::stoi(args.at(2));
  std::mt19937 rnd(static_cast<unsigned>(std::stoul(args.at(3))));
  DataSession s;
  WorkArea& wa = s.usePath(port::pathFromUtf8(args.at(0)), "t");
  auto say = testsupport::tell;
  say("ready");
  for (;;) {
    unsigned pick = rnd() % 100;
    if (pick < 45) {
      Row r{nextCode++, 0};
      say("A " + std::to_string(r.code));
      wa.append(valuesOf(r));
      say("D " + std::to_string(wa.recno()));
      ++count;
    } else if (pick < 95) {
      uint32_t recno = rnd() % count + 1;
      wa.go(recno);
      Row r{static_cast<int>(wa.get("CODE").num()), 0};
      // The generation is read back from the note the record holds.
      std::string note = wa.get("NOTE").str();
      r.gen = note.empty() ? 1 : std::atoi(note.c_str() + note.find(" gen ") + 5) + 1;
      say("U " + std::to_string(recno) + " " + std::to_string(r.gen));
      auto v = valuesOf(r);
      v.erase(v.begin());  // the code stays
      wa.replace(v);
      say("D " + std::to_string(recno));
    } else {
      say("R");
      if (!wa.lockFile()) throw std::runtime_error("no file lock");
      if (pick < 98)
        wa.index()->reindex();
      else
        wa.index()->createTag("name", pick % 2 ? "upper(name)" : "upper(name) + ''", "", {});
      wa.unlock();
      say("D 0");
    }
  }
}


// ---------------------------------------------------------------------------
// The peer: an engine that counts a shared table's records by the size of
// its file, as the common CDX engines of this family do, and appends under
// the same header lock at the end of what it counts. It keeps no index.

struct Peer {
  static constexpr uint64_t kHeaderLock = 0x7FFFFFFE;

  File f;
  uint32_t headerCount = 0;
  size_t headerLength = 0, recordLength = 0;

  explicit Peer(const fs::path& dbf) : f(File::open(dbf, File::Mode::ReadWrite)) {
    uint8_t h[12];
    f.readAt(0, h, 12);
    headerLength = h[8] | h[9] << 8;
    recordLength = h[10] | h[11] << 8;
  }
  uint32_t count() {
    uint8_t b[4];
    f.readAt(4, b, 4);
    headerCount = static_cast<uint32_t>(b[0] | b[1] << 8 | b[2] << 16) | static_cast<uint32_t>(b[3]) << 24;
    return static_cast<uint32_t>((f.size() - headerLength) / recordLength);
  }
  // Records first..last, in one read.
  std::string records(uint32_t first, uint32_t last) {
    std::string r(static_cast<size_t>(last - first + 1) * recordLength, '\0');
    if (!r.empty()) f.readAt(headerLength + (first - 1) * recordLength, r.data(), r.size());
    return r;
  }
  // CODE N 8, NAME C 20, GRP N 3, NOTE M (no memo).
  void append(const Row& row) {
    if (!f.lock(kHeaderLock, 1, 3000)) throw std::runtime_error("peer: header locked");
    uint32_t n = count();
    char code[16], grp[8];
    std::snprintf(code, sizeof code, "%8d", row.code);
    std::snprintf(grp, sizeof grp, "%3d", row.code % 11);
    std::string name = nameFor(row);
    name.resize(20, ' ');
    std::string rec = std::string(" ") + code + name + grp + std::string(4, '\0');
    rec.push_back(0x1A);
    f.writeAt(headerLength + n * recordLength, rec.data(), rec.size());
    uint8_t b[4] = {static_cast<uint8_t>((n + 1) & 0xFF), static_cast<uint8_t>(((n + 1) >> 8) & 0xFF),
                    static_cast<uint8_t>(((n + 1) >> 16) & 0xFF), static_cast<uint8_t>((n + 1) >> 24)};
    f.writeAt(4, b, 4);
    f.unlock(kHeaderLock, 1);
  }
};

// Both readers see as many records as the model knows, and records
// `from` on byte for byte the same.
void expectSameRecords(const fs::path& dbf, size_t known, uint32_t from) {
  Peer peer(dbf);
  DataSession s;
  WorkArea& wa = s.usePath(dbf, "t", {.readOnly = true});
  uint32_t ours = wa.recCount(), theirs = peer.count();
  ASSERT_EQ(ours, theirs) << "our engine and the one counting by size (header " << peer.headerCount << ")";
  ASSERT_EQ(ours, known);
  std::string bytes = peer.records(from, ours);
  for (uint32_t r = from; r <= ours; ++r) {
    wa.go(r);
    ASSERT_EQ(wa.record(), bytes.substr((r - from) * peer.recordLength, peer.recordLength)) << "record " << r;
  }
}

struct Model {
  std::vector<Row> rows;  // by record number - 1
  int nextCode = static_cast<int>(kRows) + 1;
};

struct Tally {
  int kills = 0, appendsCut = 0, appendsLanded = 0, changesCut = 0, changesLanded = 0, rebuildsCut = 0;
  int pastCount = 0, nextOurs = 0, nextPeers = 0;
  int lagged = 0, lagLines = 0;
  std::map<std::string, int> lagKinds;
};

// A report line with its numbers and keys left out.
std::string kindOf(const std::string& line) {
  static const std::regex numbers("[0-9]+"), key(" with key .* (is missing|does not belong there)");
  return std::regex_replace(std::regex_replace(line, key, " with a key $1"), numbers, "N");
}

// One round: a writer started on the table, killed at a random moment, and
// everything it had reported folded into the model. Returns the operation
// cut short ("" when none was under way).
std::string killOnce(const fs::path& dbf, Model& m, std::mt19937& rnd) {
  unsigned seed = rnd();
  auto count = static_cast<uint32_t>(m.rows.size());
  testsupport::Child writer = testsupport::Child::start(
      "churn", {port::utf8(dbf), std::to_string(count), std::to_string(m.nextCode), std::to_string(seed)});
  // Most kills land within the first few operations; some wait long enough
  // to reach into a rebuild of the whole index.
  int after = static_cast<int>(rnd() % 6);
  auto delay = std::chrono::microseconds(rnd() % 5 == 0 ? rnd() % 60000 : rnd() % 600);
  int done = -1;  // "ready" counts as the first
  std::string pending;
  bool killed = false;
  for (std::string l; writer.readLine(l);) {
    if (l == "ready" || l[0] == 'D') {
      if (l[0] == 'D') {
        std::istringstream s(pending);
        char kind;
        s >> kind;
        if (kind == 'A') {
          int code;
          s >> code;
          m.rows.push_back({code, 0});
          m.nextCode = code + 1;
        } else if (kind == 'U') {
          uint32_t recno;
          int gen;
          s >> recno >> gen;
          m.rows[recno - 1].gen = gen;
          m.rows[recno - 1].peer = false;
        }
        pending.clear();
      }
      if (++done == after && !killed) {
        std::this_thread::sleep_for(delay);
        writer.kill();
        killed = true;  // lines still in the pipe were written before the kill
      }
    } else {
      pending = l;
    }
  }
  EXPECT_EQ(writer.wait(), port::Process::kKilled) << "the writer ended by itself";
  return pending;
}

}  // namespace

TEST(Kill, WritersKilledAtRandomMomentsLeaveSoundFilesAndEveryReportedWrite) {
#ifdef _WIN32
  int rounds = 20;  // processes start slowly under Wine
#else
  int rounds = 40;
#endif
  if (const char* env = std::getenv("KR619_KILL_ROUNDS")) rounds = std::atoi(env);
  TempDir dir;
  fs::path dbf = dir / "t.dbf";
  makeTable(dbf);
  Model m;
  for (uint32_t i = 1; i <= kRows; ++i) m.rows.push_back({static_cast<int>(i), 0});
  std::mt19937 rnd(20240611u + static_cast<unsigned>(rounds));
  Tally tally;
  const char* toolEnv = std::getenv("KR619_XBASE_TOOL");  // a copy, for a soak while building
  const std::string tool = std::string(toolEnv ? toolEnv : XBASE_TOOL) + " ";

  for (int round = 0; round < rounds; ++round) {
    SCOPED_TRACE("kill " + std::to_string(round + 1));
    std::string cut = killOnce(dbf, m, rnd);
    ++tally.kills;
    std::set<uint32_t> changing;
    bool update = false;

    // Records: every reported write there; the one cut short whole or absent.
    {
      DataSession s;
      UseOptions o;
      o.readOnly = true;
      WorkArea& wa = s.usePath(dbf, "t", o);
      uint32_t count = wa.recCount();
      uint32_t known = static_cast<uint32_t>(m.rows.size());
      bool appendCut = !cut.empty() && cut[0] == 'A';
      ASSERT_TRUE(count == known || (appendCut && count == known + 1)) << count << " records, " << known << " known";
      if (appendCut) {
        ++tally.appendsCut;
        if (count > known) {
          ++tally.appendsLanded;
          m.rows.push_back({std::atoi(cut.c_str() + 2), 0});
          m.nextCode = m.rows.back().code + 1;
          changing.insert(count);
        }
      }
      uint32_t cutRecno = 0;
      int cutGen = 0;
      if (!cut.empty() && cut[0] == 'U') {
        std::sscanf(cut.c_str() + 2, "%u %d", &cutRecno, &cutGen);
        ++tally.changesCut;
        changing.insert(cutRecno);
        update = true;
      }
      if (!cut.empty() && cut[0] == 'R') ++tally.rebuildsCut;
      // The reader counting by size sees what ours sees.
      Peer peer(dbf);
      ASSERT_EQ(peer.count(), count) << "our engine and the one counting by size (header " << peer.headerCount << ")";
      std::string theirs = peer.records(1, count);
      for (uint32_t r = 1; r <= count; ++r) {
        wa.go(r);
        ASSERT_EQ(wa.record(), theirs.substr((r - 1) * peer.recordLength, peer.recordLength)) << "record " << r;
        Row want = m.rows[r - 1];
        Row got{static_cast<int>(wa.get("CODE").num()), want.gen, want.peer};
        if (r == cutRecno && wa.get("NAME").str().rfind(nameFor({want.code, cutGen}), 0) == 0) {
          got.gen = cutGen;
          got.peer = false;
          m.rows[r - 1].gen = cutGen;
          m.rows[r - 1].peer = false;
          ++tally.changesLanded;
        }
        ASSERT_EQ(got.code, want.code) << "record " << r;
        ASSERT_EQ(std::string(trimRight(wa.get("NAME").str())), nameFor(got)) << "record " << r;
        ASSERT_EQ(wa.get("NOTE").str(), noteFor(got)) << "record " << r;
      }

      // Every tag walks in full, both ways other engines walk it.
      StructuralIndex& ix = *wa.index();
      std::string file = testutil::readFile(dir / "t.cdx");
      for (const soundness::TagRoot& t : soundness::tagRoots(file)) {
        int tag = ix.findTag(t.name);
        ASSERT_GE(tag, 0) << t.name;
        soundness::Walk down = soundness::walkTree(ix, tag);
        soundness::Walk along = soundness::walkLeaves(file, t.root, t.keyLength, cdx::padByte(ix.tagInfo(tag).keyType));
        for (const soundness::Walk* w : {&down, &along}) {
          ASSERT_EQ(w->error, "") << "tag " << t.name;
          for (const soundness::Entry& e : w->entries) ASSERT_LE(e.recno, count) << "tag " << t.name;
        }
        ASSERT_EQ(soundness::leavesBeyondTree(down, along), "") << "tag " << t.name;
      }
    }

    // check: no damage, and what lags is what a kill may leave.
    auto checkNoDamage = [&](const std::string& when) {
      testsupport::Ran c = testsupport::run(tool + "check " + testsupport::quote(dbf));
      std::vector<std::string> report;
      std::istringstream lines(c.out);
      for (std::string l; std::getline(lines, l);)
        if (l.rfind("ok: ", 0) != 0) report.push_back(l);
      EXPECT_EQ(c.status, report.empty() ? 0 : 1) << c.out;
      soundness::Sorted sorted = soundness::sortReport(report, changing, update);
      for (const std::string& l : sorted.damage) ADD_FAILURE() << when << ": " << l;
      return report;
    };
    std::vector<std::string> report = checkNoDamage("after '" + cut + "'");
    if (HasFailure()) return;
    for (const std::string& l : report) tally.pastCount += l.find("past the header's count") != std::string::npos;

    // A next append, by the peer's rule or by ours, every few kills and
    // always after one that left a record past the count: both readers
    // still agree, and it keeps every record either saw.
    bool past = std::any_of(report.begin(), report.end(),
                            [](const std::string& l) { return l.find("past the header's count") != std::string::npos; });
    if (past || round % 4 == 0) {
      Row row{m.nextCode++, 0, false};
      if ((tally.nextOurs + tally.nextPeers) % 2 == 0) {
        DataSession s;
        WorkArea& wa = s.usePath(dbf, "t");
        wa.append(valuesOf(row));
        ASSERT_EQ(wa.recno(), m.rows.size() + 1);
        ++tally.nextOurs;
      } else {
        row.peer = true;
        Peer(dbf).append(row);
        changing.insert(static_cast<uint32_t>(m.rows.size() + 1));
        ++tally.nextPeers;
      }
      m.rows.push_back(row);
      // What came before it is as both saw it above.
      expectSameRecords(dbf, m.rows.size(), static_cast<uint32_t>(m.rows.size() - 1));
      if (HasFailure()) return;
      std::vector<std::string> after = checkNoDamage("after the next append");
      if (HasFailure()) return;
      for (const std::string& l : after)
        EXPECT_EQ(l.find("past the header's count"), std::string::npos) << "the next append left " << l;
      report.insert(report.end(), after.begin(), after.end());
    }
    if (!report.empty()) {
      ++tally.lagged;
      tally.lagLines += static_cast<int>(report.size());
      for (const std::string& l : report) ++tally.lagKinds[kindOf(l)];
      testsupport::Ran fixed = testsupport::run(tool + "repair " + testsupport::quote(dbf));
      ASSERT_EQ(fixed.status, 0) << fixed.out;
      testsupport::Ran again = testsupport::run(tool + "check " + testsupport::quote(dbf));
      ASSERT_EQ(again.status, 0) << again.out;
    }
  }

  std::printf("%d kills: appends cut %d (%d landed, %d of them past the header's count), changes cut %d (%d "
              "landed), rebuilds cut %d; damage 0; next appends by our rule %d, by the size-counting peer's %d, both "
              "readers agreeing; lag after %d kills (%d lines), cleared by repair\n",
              tally.kills, tally.appendsCut, tally.appendsLanded, tally.pastCount, tally.changesCut,
              tally.changesLanded, tally.rebuildsCut, tally.nextOurs, tally.nextPeers, tally.lagged, tally.lagLines);
  for (const auto& [kind, n] : tally.lagKinds) std::printf("  %5d  %s\n", n, kind.c_str());
}
