// A writer killed (SIGKILL, TerminateProcess) at random moments on a table of 20,000 rows: appends,
// changes with memos, tag rebuilds and replacements, as the program and
// the tool do them on a shared table. After every kill, `xbase check`
// finds no damage (no key without its record, no key out of place, no
// page twice), every tag walks in full down its tree and along its
// leaves, every write reported done is there, and the one the kill cut
// short is there whole or not at all; reindex clears what check reports.
//
// KR619_KILL_ROUNDS sets the number of kills (a few dozen by default, for
// the test run; thousands for a soak); KR619_XBASE_TOOL the tool to use.
#include <gtest/gtest.h>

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
};

std::string nameFor(const Row& r) {
  std::string s;
  uint32_t h = static_cast<uint32_t>(r.code) * 2654435761u + static_cast<uint32_t>(r.gen) * 40503u;
  for (int k = 0; k < 12; ++k, h = h * 1103515245u + 12345u) s += static_cast<char>('a' + (h >> 16) % 26);
  return s;
}

std::string noteFor(const Row& r) {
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
      r.gen = std::atoi(note.c_str() + note.find(" gen ") + 5) + 1;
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

struct Model {
  std::vector<Row> rows;  // by record number - 1
  int nextCode = static_cast<int>(kRows) + 1;
};

struct Tally {
  int kills = 0, appendsCut = 0, appendsLanded = 0, changesCut = 0, changesLanded = 0, rebuildsCut = 0;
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
  int rounds = 40;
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
      for (uint32_t r = 1; r <= count; ++r) {
        wa.go(r);
        Row want = m.rows[r - 1];
        Row got{static_cast<int>(wa.get("CODE").num()), want.gen};
        if (r == cutRecno && wa.get("NAME").str().rfind(nameFor({want.code, cutGen}), 0) == 0) {
          got.gen = cutGen;
          m.rows[r - 1].gen = cutGen;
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

    // check: no damage; what lags, reindex clears.
    testsupport::Ran c = testsupport::run(tool + "check " + testsupport::quote(dbf));
    std::vector<std::string> report;
    std::istringstream lines(c.out);
    for (std::string l; std::getline(lines, l);)
      if (l.rfind("ok: ", 0) != 0) report.push_back(l);
    soundness::Sorted sorted = soundness::sortReport(report, changing, update);
    for (const std::string& l : sorted.damage) ADD_FAILURE() << "after '" << cut << "': " << l;
    if (HasFailure()) return;
    if (!report.empty()) {
      ++tally.lagged;
      tally.lagLines += static_cast<int>(report.size());
      for (const std::string& l : report) ++tally.lagKinds[kindOf(l)];
      ASSERT_EQ(testsupport::run(tool + "reindex " + testsupport::quote(dbf)).status, 0);
      testsupport::Ran again = testsupport::run(tool + "check " + testsupport::quote(dbf));
      ASSERT_EQ(again.status, 0) << again.out;
    }
  }

  std::printf("%d kills: appends cut %d (%d landed), changes cut %d (%d landed), rebuilds cut %d; "
              "damage 0; lag after %d kills (%d lines), cleared by reindex\n",
              tally.kills, tally.appendsCut, tally.appendsLanded, tally.changesCut, tally.changesLanded,
              tally.rebuildsCut, tally.lagged, tally.lagLines);
  for (const auto& [kind, n] : tally.lagKinds) std::printf("  %5d  %s\n", n, kind.c_str());
}
