// Every moment a writer can die at, one by one: each operation runs in a
// child that stops dead before its k-th write (what a SIGKILL between two
// system calls leaves), for k = 0, 1, ... until it completes. After every
// stop the files must hold together for any reader: each tag walks in full
// down its tree and along its leaves, no key points at a record that is not
// there or holds a key no record had, every record is as before or as the
// operation meant it, and what `check` reports is at most the lag of the
// change cut short, which reindex clears.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "port/file.h"
#include "port/system.h"
#include "soundness.h"
#include "support/child.h"
#include "support/command.h"
#include "xbase/cdx.h"
#include "xbase/cdx_key.h"
#include "xbase/datasession.h"
#include "testutil.h"

using namespace xbase;
using testutil::TempDir;
namespace fs = std::filesystem;

namespace {

// ---------------------------------------------------------------------------
// Stopping a writer before its k-th write

int writesLeft = -1;
int writesDone = 0;

void countWrite() {
  if (writesLeft >= 0 && writesLeft-- == 0) std::_Exit(99);
  ++writesDone;
}

void copyTable(const fs::path& from, const fs::path& to) {
  fs::remove_all(to);
  fs::create_directories(to);
  for (const auto& e : fs::directory_iterator(from))
    if (e.path().extension() != ".txt") fs::copy_file(e.path(), to / e.path().filename());
}

// An operation on the table, in words a child can be given (perform()
// below): "append CODE NAME NOTELENGTH", "change RECNO NAME NOTELENGTH",
// "reindex", "tag NAME EXPR", "delete-tag NAME", "exclusive-appends N",
// "carry-on".
using Op = std::vector<std::string>;
void perform(const Op& op, const fs::path& dbf);

// Args: the folder, k, the operation. Runs it, stopping before write k.
TEST_CHILD_ROLE(stopped) {
  fs::path dir = port::pathFromUtf8(args.at(0));
  writesLeft = std::stoi(args.at(1));
  port::setWriteHook(countWrite);
  perform(Op(args.begin() + 2, args.end()), dir / "t.dbf");
  port::setWriteHook(nullptr);
  std::ofstream(dir / "writes.txt") << writesDone;
}

// Runs `op` on `dir`, stopping it before write `k` (never with k < 0).
// Returns the number of writes it made when it ran to the end, -1 when
// stopped.
int runStopped(const fs::path& dir, int k, const Op& op) {
  fs::path count = dir / "writes.txt";
  std::vector<std::string> args = {port::utf8(dir), std::to_string(k)};
  args.insert(args.end(), op.begin(), op.end());
  int rc = testsupport::Child::start("stopped", args).wait();
  if (rc == 99) return -1;
  EXPECT_EQ(rc, 0) << "the operation failed";
  int n = -1;
  std::ifstream(count) >> n;
  return n;
}

// ---------------------------------------------------------------------------
// What a stopped copy holds

struct State {
  std::vector<std::string> rows;  // every field of every record, as text
  std::vector<std::string> report;
  // Per tag: the walks down the tree and along the leaves.
  std::vector<soundness::Walk> tree, leaves;
  std::vector<std::string> tagNames;
};

std::string rowText(WorkArea& wa) {
  std::string s = wa.deleted() ? "*" : " ";
  for (size_t f = 0; f < wa.fields().size(); ++f) s += "|" + wa.get(static_cast<int>(f)).debugString();
  return s;
}

State inspect(const fs::path& dir) {
  State st;
  DataSession session;
  UseOptions o;
  o.readOnly = true;
  WorkArea& wa = session.usePath(dir / "t.dbf", "t", o);
  for (uint32_t r = 1; r <= wa.recCount(); ++r) {
    wa.go(r);
    st.rows.push_back(rowText(wa));
  }
  StructuralIndex& ix = *wa.index();
  ix.check(st.report);
  std::string file = testutil::readFile(dir / "t.cdx");
  for (const soundness::TagRoot& t : soundness::tagRoots(file)) {
    int tag = ix.findTag(t.name);
    if (tag < 0) continue;
    st.tagNames.push_back(t.name);
    st.tree.push_back(soundness::walkTree(ix, tag));
    const TagInfo& info = ix.tagInfo(tag);
    st.leaves.push_back(soundness::walkLeaves(file, t.root, t.keyLength, cdx::padByte(info.keyType)));
  }
  return st;
}

struct Scenario {
  std::string what;
  Op op;
  std::set<uint32_t> changing;  // the records it writes
  bool update = false;          // changes records that exist
};

// A few appends spread over every tree.
const Op kCarryOn = {"carry-on"};

// How many entries Perl's XBase::Index walks in a tag (or its error).
std::string perlCount(const fs::path& cdx, const std::string& tag, char type) {
  testsupport::Ran r = testsupport::run(
      "perl -MXBase::Index -e 'my $i = XBase::Index->new($ARGV[0], tag => $ARGV[1], type => $ARGV[2]) or die "
      "XBase::Index->errstr; $i->prepare_select; my $n = 0; $n++ while $i->fetch; print $n' " +
      testsupport::quote(cdx) + " " + tag + " " + type);
  return r.status == 0 ? r.out : "perl failed: " + r.out;
}

// Every stop of `s` on `base` checked against the state before and after;
// `base` then moves on to the state after. Only operations of at least
// `least` writes are stopped (the others just run). Returns the number of
// writes (0 on a failure).
// Whether the stop before write k of `writes` is tried. Every one is, but
// for the Windows build, whose child processes start slowly under Wine: it
// tries the first and last writes and a spread between them, unless
// KR619_CRASH_POINTS=all asks for the whole series.
bool tried(int k, int writes) {
#ifdef _WIN32
  static const bool all = [] {
    const char* e = std::getenv("KR619_CRASH_POINTS");
    return e && std::string(e) == "all";
  }();
  if (all) return true;
  // The first and last stops of every operation, and a third of those
  // between, a different third each time.
  static int turn = 0;
  if (k == 0) ++turn;
  return k < 2 || k >= writes - 2 || (k + turn) % 3 == 0;
#else
  (void)k;
  (void)writes;
  return true;
#endif
}

int tryEveryStop(const fs::path& base, const fs::path& work, const Scenario& s, int least = 0) {
  SCOPED_TRACE(s.what);
  copyTable(base, work);
  int writes = runStopped(work, -1, s.op);
  EXPECT_GT(writes, 0);
  if (writes < least) {
    copyTable(work, base);
    return writes;
  }
  copyTable(base, work);
  State before = inspect(base);
  runStopped(work, -1, s.op);
  State after = inspect(work);
  if (!after.report.empty()) {
    ADD_FAILURE() << after.report.front();
    return 0;
  }
  for (int k = 0; k < writes; ++k) {
    if (!tried(k, writes)) continue;
    SCOPED_TRACE("stopped before write " + std::to_string(k + 1) + " of " + std::to_string(writes));
    copyTable(base, work);
    if (runStopped(work, k, s.op) != -1) {
      ADD_FAILURE() << "the operation ran to the end";
      return 0;
    }
    State st = inspect(work);

    // Records: each as it was or as the operation leaves it.
    EXPECT_GE(st.rows.size(), before.rows.size());
    EXPECT_LE(st.rows.size(), after.rows.size());
    for (size_t r = 0; r < st.rows.size() && r < after.rows.size(); ++r) {
      bool old = r < before.rows.size() && st.rows[r] == before.rows[r];
      EXPECT_TRUE(old || st.rows[r] == after.rows[r]) << "record " << r + 1 << ": " << st.rows[r];
    }

    // An independent reader (Perl's XBase::Index, which walks down the
    // tree) sees what ours sees, whatever lags; tried at some stops, as it
    // is slow to start.
    static int lagging = 0;
    if (KR619_PEERS && !st.report.empty() && lagging++ % 8 == 0) {
      for (size_t t = 0; t < st.tagNames.size(); ++t) {
        EXPECT_EQ(perlCount(work / "t.cdx", st.tagNames[t], st.tagNames[t] == "CODE" ? 'N' : 'C'),
                  std::to_string(st.tree[t].entries.size()))
            << "tag " << st.tagNames[t];
      }
    }
    soundness::Sorted sorted = soundness::sortReport(st.report, s.changing, s.update);
    for (const std::string& line : sorted.damage) ADD_FAILURE() << line;

    // Each walk in order, in full, over keys the records had before or after.
    EXPECT_TRUE(st.tagNames == before.tagNames || st.tagNames == after.tagNames) << "a tag half made or removed";
    for (size_t t = 0; t < st.tagNames.size(); ++t) {
      std::set<soundness::Entry> known;
      for (const State* x : {&before, &after})
        for (size_t u = 0; u < x->tagNames.size(); ++u)
          if (x->tagNames[u] == st.tagNames[t]) known.insert(x->tree[u].entries.begin(), x->tree[u].entries.end());
      for (const soundness::Walk* w : {&st.tree[t], &st.leaves[t]}) {
        EXPECT_EQ(w->error, "") << "tag " << st.tagNames[t];
        for (const soundness::Entry& e : w->entries) {
          EXPECT_LE(e.recno, st.rows.size()) << "tag " << st.tagNames[t] << ": a key past the last record";
          EXPECT_TRUE(known.count(e)) << "tag " << st.tagNames[t] << ": record " << e.recno
                                      << " has a key it never had";
        }
      }
      EXPECT_EQ(soundness::leavesBeyondTree(st.tree[t], st.leaves[t]), "") << "tag " << st.tagNames[t];
    }
    if (::testing::Test::HasFailure()) return 0;

    // The next writer carries on from whatever lags, and makes no damage
    // of it; what is left, reindex repairs.
    if (!st.report.empty()) {
      EXPECT_GT(runStopped(work, -1, kCarryOn), 0);
      State next = inspect(work);
      for (const std::string& line : soundness::sortReport(next.report, s.changing, s.update).damage)
        ADD_FAILURE() << "after carrying on: " << line;
      for (size_t t = 0; t < next.tagNames.size(); ++t) {
        for (const soundness::Walk* w : {&next.tree[t], &next.leaves[t]})
          EXPECT_EQ(w->error, "") << "after carrying on: tag " << next.tagNames[t];
        EXPECT_EQ(soundness::leavesBeyondTree(next.tree[t], next.leaves[t]), "")
            << "after carrying on: tag " << next.tagNames[t];
      }
      {
        DataSession session;
        WorkArea& wa = session.usePath(work / "t.dbf", "t");
        EXPECT_TRUE(wa.lockFile());
        wa.index()->reindex();
      }
      State fixed = inspect(work);
      EXPECT_TRUE(fixed.report.empty()) << fixed.report.front();
    }
  }
  copyTable(base, work);
  runStopped(work, -1, s.op);
  copyTable(work, base);
  return writes;
}

// ---------------------------------------------------------------------------
// The table and what is done to it

// Names that share little with their neighbours, so leaves hold few.
std::string nameOf(int i) {
  std::string s;
  uint32_t h = static_cast<uint32_t>(i) * 2654435761u;
  for (int k = 0; k < 16; ++k, h = h * 1103515245u + 12345u) s += static_cast<char>('a' + (h >> 16) % 26);
  return s;
}

// Codes ascending (every append lands at the right edge of CODE), names
// spread (appends land inside NAME), a descending tag and one with a FOR
// clause; some memos long enough for several blocks.
void makeTable(const fs::path& dbf, int rows) {
  DataSession s;
  WorkArea& wa = s.createTable(dbf, {{"CODE", 'N', 8}, {"NAME", 'C', 24}, {"GRP", 'N', 3}, {"NOTE", 'M'}}, "t", {},
                               true);
  wa.index()->createTag("code", "code", "", {.candidate = true});
  wa.index()->createTag("name", "upper(name)", "", {});
  wa.index()->createTag("grp", "str(grp, 3) + name", "", {.descending = true});
  wa.index()->createTag("odd", "name", "code % 2 = 1", {});
  for (int i = 1; i <= rows; ++i) {
    wa.append({{"CODE", Value::number(i * 2)},
               {"NAME", Value::text(nameOf(i))},
               {"GRP", Value::number(i % 7)},
               {"NOTE", Value::text(std::string(static_cast<size_t>(i % 5) * 90, 'n'))}});
    // Each key in on its own, as appends in shared use put them: leaves
    // split in the middle and stay part full (keys gathered and put in
    // sorted fill them to the brim, and renames would empty none).
    wa.index()->flush();
  }
}

Op appendRow(int code, const std::string& name, size_t noteLength) {
  return {"append", std::to_string(code), name, std::to_string(noteLength)};
}

Op changeRow(uint32_t recno, const std::string& name, size_t noteLength) {
  return {"change", std::to_string(recno), name, std::to_string(noteLength)};
}

void perform(const Op& op, const fs::path& dbf) {
  const std::string& what = op.at(0);
  DataSession s;
  WorkArea& wa = s.usePath(dbf, "t", {.exclusive = what == "exclusive-appends"});
  if (what == "append") {
    int code = std::stoi(op.at(1));
    wa.append({{"CODE", Value::number(code)},
               {"NAME", Value::text(op.at(2))},
               {"GRP", Value::number(code % 7)},
               {"NOTE", Value::text(std::string(std::stoul(op.at(3)), 'a'))}});
  } else if (what == "change") {
    wa.go(static_cast<uint32_t>(std::stoul(op.at(1))));
    wa.replace({{"NAME", Value::text(op.at(2))}, {"NOTE", Value::text(std::string(std::stoul(op.at(3)), 'c'))}});
  } else if (what == "carry-on") {
    for (int i = 0; i < 3; ++i)
      wa.append({{"CODE", Value::number(900000 + i)}, {"NAME", Value::text(nameOf(77777 + 131 * i))},
                 {"GRP", Value::number(i)}});
  } else if (what == "exclusive-appends") {
    for (int i = 0, n = std::stoi(op.at(1)); i < n; ++i)
      wa.append({{"CODE", Value::number(200000 + i)},
                 {"NAME", Value::text("batch " + std::to_string(i * 13 % 150))},
                 {"NOTE", Value::text(std::string(static_cast<size_t>(i % 3) * 70, 'b'))}});
  } else {
    // Tag rebuilds, replacements and removals, under the file lock.
    if (!wa.lockFile()) throw std::runtime_error("no file lock");
    StructuralIndex& ix = *wa.index();
    if (what == "reindex") ix.reindex();
    else if (what == "tag") ix.createTag(op.at(1), op.at(2), "", {});
    else if (what == "delete-tag") ix.deleteTag(op.at(1));
    else throw std::runtime_error("unknown operation " + what);
  }
}

class CrashPoints : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(dir_ / "base");
    makeTable(dir_ / "base" / "t.dbf", kRows);
  }
  int run(const Scenario& s, int least = 0) { return tryEveryStop(dir_ / "base", dir_ / "work", s, least); }

  static constexpr int kRows = 1500;
  TempDir dir_;
};

}  // namespace

TEST_F(CrashPoints, AppendsAtTheRightEdgeAndInsideTheTrees) {
  // Enough appends for leaves to split at the right edge of CODE and inside
  // the other trees, and then their parents and the roots. Each append
  // that writes more than any before (a split where none was, two levels
  // where one was) is stopped at every write, and some others.
  int most = 0;
  for (int i = 0; i < 420; ++i) {
    uint32_t next = static_cast<uint32_t>(kRows + i + 1);
    int least = i % 40 == 0 ? 0 : most + 1;
    int writes = run({"append " + std::to_string(i), appendRow(100000 + i, nameOf(5000 + i), i * 29 % 400), {next}},
                     least);
    if (HasFailure()) return;
    most = std::max(most, writes);
  }
}

TEST_F(CrashPoints, ChangesThatMoveKeysAndEmptyPages) {
  // The records with the lowest names renamed to the far end, one by one,
  // empty the first leaves of NAME and drop them; the memos grow and
  // shrink.
  std::vector<std::pair<std::string, uint32_t>> byName;
  for (int i = 1; i <= kRows; ++i) byName.emplace_back(nameOf(i), static_cast<uint32_t>(i));
  std::sort(byName.begin(), byName.end());
  for (int n = 0; n < 45; ++n) {
    uint32_t recno = byName[static_cast<size_t>(n)].second;
    run({"change " + std::to_string(recno), changeRow(recno, "zz " + std::to_string(n), n * 53 % 600), {recno}, true});
    if (HasFailure()) return;
  }
  // Leaves were dropped: their pages wait on the free list.
  std::string cdx = testutil::readFile(dir_ / "base" / "t.cdx");
  uint32_t freeList = cdx::getLe32(reinterpret_cast<const uint8_t*>(cdx.data()) + cdx::kHdrFree);
  EXPECT_TRUE(freeList != 0 && freeList != cdx::kNoPage);
}

TEST_F(CrashPoints, TagRebuildsReplacementsAndRemovals) {
  run({"reindex", {"reindex"}, {}});
  run({"replace a tag", {"tag", "name", "lower(name)"}, {}});
  run({"add a tag", {"tag", "both", "name + str(code, 8)"}, {}});
  run({"remove a tag", {"delete-tag", "grp"}, {}});
}

TEST_F(CrashPoints, AppendsGatheredInExclusiveUse) {
  uint32_t first = kRows + 1;
  std::set<uint32_t> rowsMade;
  for (uint32_t r = first; r < first + 150; ++r) rowsMade.insert(r);
  run({"150 appends, table exclusive", {"exclusive-appends", "150"}, rowsMade});
}
