// Several processes and descriptors on one table at once: concurrent appends,
// a writer killed part-way, and the locks that keep users apart.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "port/file.h"
#include "port/system.h"
#include "support/child.h"
#include "xbase/error.h"
#include "xbase/strings.h"
#include "xbase/table.h"
#include "testutil.h"

using namespace xbase;
using testsupport::Child;
using testutil::errorCode;
using testutil::TempDir;

namespace {

void check(bool ok, const std::string& what) {
  if (!ok) throw std::runtime_error(what);
}

std::string trimmed(const Value& v) { return std::string(trimRight(v.str())); }

// ---------------------------------------------------------------------------
// Concurrent appends

constexpr int kWriters = 4;
constexpr int kRowsEach = 500;

// A memo whose length varies from row to row, so that allocations of one,
// two and several blocks interleave between the writers.
std::string memoFor(int who, int seq) {
  std::string s = "writer " + std::to_string(who) + " row " + std::to_string(seq) + ":";
  s.append(static_cast<size_t>((seq * 37 + who * 11) % 300), static_cast<char>('a' + (seq + who) % 26));
  return s;
}

// Args: the table, the writer's number. Every writer begins together, when
// the parent releases them.
TEST_CHILD_ROLE(appender) {
  auto t = Table::open(port::pathFromUtf8(args.at(0)));
  int who = std::stoi(args.at(1));
  testsupport::tell("ready");
  testsupport::waitForRelease();
  int fWho = t->fieldIndex("WHO"), fSeq = t->fieldIndex("SEQ"), fNote = t->fieldIndex("NOTE");
  for (int seq = 1; seq <= kRowsEach; ++seq) {
    std::string rec = t->blankRecord();
    t->setValue(rec, fWho, Value::number(who));
    t->setValue(rec, fSeq, Value::number(seq));
    t->setValue(rec, fNote, Value::text(memoFor(who, seq)));
    t->appendRecord(rec);
  }
}

// Starts the children, waits until each has said it is ready, and lets
// them all go at once.
void startTogether(std::vector<Child>& kids) {
  std::string line;
  for (Child& c : kids) ASSERT_TRUE(c.readLine(line) && line == "ready") << "a child failed before it was ready";
  for (Child& c : kids) c.release();
}

TEST(Concurrency, FourProcessesAppendingAtOnceLoseAndDuplicateNothing) {
  TempDir dir;
  auto path = dir / "shared.dbf";
  Table::create(path, {{"WHO", 'N', 2}, {"SEQ", 'N', 5}, {"NOTE", 'M'}});

  std::vector<Child> kids;
  for (int who = 1; who <= kWriters; ++who) kids.push_back(Child::start("appender", {port::utf8(path), std::to_string(who)}));
  startTogether(kids);
  for (Child& c : kids) EXPECT_EQ(c.wait(), 0) << "a writer failed (see its message above)";

  auto t = Table::open(path);
  ASSERT_EQ(t->recordCount(), static_cast<uint32_t>(kWriters * kRowsEach));
  // No gap and no stray record: the data ends with the end-of-file mark
  // right after the last counted record.
  uint64_t end = t->header().headerLength + uint64_t{kWriters * kRowsEach} * t->header().recordLength;
  EXPECT_EQ(std::filesystem::file_size(path), end + 1);
  EXPECT_EQ(testutil::readFile(path).back(), '\x1A');

  std::set<std::pair<int, int>> seen;
  std::string rec;
  int fWho = t->fieldIndex("WHO"), fSeq = t->fieldIndex("SEQ"), fNote = t->fieldIndex("NOTE");
  for (uint32_t r = 1; r <= t->recordCount(); ++r) {
    t->readRecord(r, rec);
    int who = static_cast<int>(t->getValue(rec, fWho).num());
    int seq = static_cast<int>(t->getValue(rec, fSeq).num());
    ASSERT_TRUE(who >= 1 && who <= kWriters && seq >= 1 && seq <= kRowsEach) << "record " << r << ": " << who << "/" << seq;
    EXPECT_TRUE(seen.insert({who, seq}).second) << "writer " << who << " row " << seq << " stored twice";
    EXPECT_EQ(t->getValue(rec, fNote).str(), memoFor(who, seq)) << "record " << r;
  }
  EXPECT_EQ(seen.size(), static_cast<size_t>(kWriters * kRowsEach));
}

// ---------------------------------------------------------------------------
// A writer killed in the middle of its work

// Every record carries its number, a generation, a text made from both, a
// checksum of that text and a memo made from both.
struct Layout {
  int rec, gen, text, sum, note;
  explicit Layout(const Table& t)
      : rec(t.fieldIndex("REC")), gen(t.fieldIndex("GEN")), text(t.fieldIndex("TEXT")), sum(t.fieldIndex("SUM")),
        note(t.fieldIndex("NOTE")) {}
};

std::string textFor(uint32_t recno, int gen) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "record %06u generation %04d %c", recno, gen, static_cast<char>('A' + (recno + gen) % 26));
  return buf;
}

double checksum(const std::string& s) {
  uint32_t h = 2166136261u;
  for (unsigned char c : s) h = (h ^ c) * 16777619u;
  return h % 1000000000u;
}

// Lengths chosen so that a rewrite sometimes fits the old blocks and
// sometimes needs new ones.
std::string noteFor(uint32_t recno, int gen) {
  std::string s = textFor(recno, gen) + " memo";
  s.append((recno * 131 + static_cast<uint32_t>(gen) * 71) % 400, static_cast<char>('a' + gen % 26));
  return s;
}

void fill(Table& t, const Layout& l, std::string& rec, uint32_t recno, int gen) {
  std::string text = textFor(recno, gen);
  t.setValue(rec, l.rec, Value::number(recno));
  t.setValue(rec, l.gen, Value::number(gen));
  t.setValue(rec, l.text, Value::text(text));
  t.setValue(rec, l.sum, Value::number(checksum(text)));
  t.setValue(rec, l.note, Value::text(noteFor(recno, gen)));
}

// What a stored record says about itself; `ok` is false when it does not
// hold together.
struct Stored {
  bool ok = false;
  int gen = -1;
  std::string note;
  std::string problem;
};

Stored inspect(Table& t, const Layout& l, uint32_t recno) {
  Stored s;
  std::string rec;
  t.readRecord(recno, rec);
  s.gen = static_cast<int>(t.getValue(rec, l.gen).num());
  std::string text = trimmed(t.getValue(rec, l.text));
  s.note = t.getValue(rec, l.note).str();
  if (t.getValue(rec, l.rec).num() != recno)
    s.problem = "holds the number " + t.getValue(rec, l.rec).debugString();
  else if (text != textFor(recno, s.gen))
    s.problem = "text '" + text + "' does not match generation " + std::to_string(s.gen);
  else if (t.getValue(rec, l.sum).num() != checksum(text))
    s.problem = "checksum does not match its text";
  s.ok = s.problem.empty();
  return s;
}

// The writer's progress as the parent learns it: "A r g" or "U r g" when an
// append or update starts, "D" when it is complete.
struct Progress {
  std::vector<int> gens;  // generation of each record (index recno - 1)
  char pendingKind = 0;   // the operation started but not reported complete
  uint32_t pendingRec = 0;
  int pendingGen = 0;
  int completed = 0;
  // Records whose memo holds a newer generation than the record itself: an
  // update killed after its memo was rewritten in place.
  std::map<uint32_t, int> memoGen;

  void apply(const std::string& line) {
    std::istringstream in(line);
    char kind;
    in >> kind;
    if (kind == 'D') {
      if (pendingKind == 'A') gens.push_back(pendingGen);
      if (pendingKind == 'U') {
        gens[pendingRec - 1] = pendingGen;
        memoGen.erase(pendingRec);
      }
      pendingKind = 0;
      ++completed;
    } else {
      pendingKind = kind;
      in >> pendingRec >> pendingGen;
    }
  }
};

// Appends and rewrites records in a loop until killed, reporting each step.
// Args: the table, a file with the generation of each record (one a
// line), the seed.
TEST_CHILD_ROLE(churn) {
  auto t = Table::open(port::pathFromUtf8(args.at(0)));
  std::vector<int> gens;
  std::ifstream known(port::pathFromUtf8(args.at(1)));
  for (int g; known >> g;) gens.push_back(g);
  auto seed = static_cast<unsigned>(std::stoul(args.at(2)));
  Layout l(*t);
  unsigned rnd = seed;
  auto next = [&] {
    rnd = rnd * 1103515245u + 12345u;
    return rnd >> 8;
  };
  for (int op = 0; op < 1000000; ++op) {
    bool append = gens.empty() || next() % 3 != 0;
    if (append) {
      auto recno = static_cast<uint32_t>(gens.size() + 1);
      testsupport::tell("A " + std::to_string(recno) + " 0");
      std::string rec = t->blankRecord();
      fill(*t, l, rec, recno, 0);
      check(t->appendRecord(rec) == recno, "append landed elsewhere than expected");
      gens.push_back(0);
    } else {
      auto recno = static_cast<uint32_t>(next() % gens.size() + 1);
      int gen = gens[recno - 1] + 1;
      testsupport::tell("U " + std::to_string(recno) + " " + std::to_string(gen));
      std::string rec;
      t->readRecord(recno, rec);
      fill(*t, l, rec, recno, gen);
      t->writeRecord(recno, rec);
      gens[recno - 1] = gen;
    }
    testsupport::tell("D");
  }
  throw std::runtime_error("was never killed");
}

// Runs a writer on the table, kills it once `killAfter` steps are reported
// and folds everything it reported into `p`.
void runAndKill(const std::filesystem::path& path, Progress& p, int killAfter, unsigned seed) {
  std::filesystem::path gens = path.parent_path() / "gens.txt";
  {
    std::ofstream out(gens);
    for (int g : p.gens) out << g << '\n';
  }
  Child writer = Child::start("churn", {port::utf8(path), port::utf8(gens), std::to_string(seed)});
  std::string line;
  int start = p.completed;
  bool killed = false;
  while (writer.readLine(line)) {
    p.apply(line);
    if (!killed && p.completed - start >= killAfter) {
      writer.kill();
      killed = true;  // what is still in the pipe was reported before the kill
    }
  }
  EXPECT_TRUE(killed) << "the writer stopped before it was killed";
  EXPECT_EQ(writer.wait(), port::Process::kKilled);
}

// Checks every record against what the writer reported, and settles the step
// the kill interrupted: its record may be in the old or the new state, never
// anything else.
void verifyAfterKill(Table& t, Progress& p) {
  Layout l(t);
  uint32_t count = t.recordCount();
  auto reported = static_cast<uint32_t>(p.gens.size());
  bool appendPending = p.pendingKind == 'A';
  ASSERT_TRUE(count == reported || (appendPending && count == reported + 1))
      << "count " << count << " after " << reported << " completed appends";
  for (uint32_t r = 1; r <= count; ++r) {
    Stored s = inspect(t, l, r);
    ASSERT_TRUE(s.ok) << "record " << r << " " << s.problem;
    if (r > reported) {  // the interrupted append got as far as the count
      ASSERT_EQ(s.gen, 0);
      ASSERT_EQ(s.note, noteFor(r, 0));
      p.gens.push_back(0);
      continue;
    }
    int want = p.gens[r - 1];
    if (p.pendingKind == 'U' && r == p.pendingRec) {
      ASSERT_TRUE(s.gen == want || s.gen == p.pendingGen) << "record " << r << " generation " << s.gen;
      if (s.gen == p.pendingGen) {
        ASSERT_EQ(s.note, noteFor(r, s.gen)) << "record " << r;
        p.memoGen.erase(r);
      } else {
        // The memo is written before the record; a memo rewritten in place
        // may already hold the new text.
        int before = p.memoGen.count(r) ? p.memoGen[r] : want;
        ASSERT_TRUE(s.note == noteFor(r, before) || s.note == noteFor(r, p.pendingGen)) << "record " << r;
        if (s.note == noteFor(r, p.pendingGen)) p.memoGen[r] = p.pendingGen;
      }
      p.gens[r - 1] = s.gen;
      continue;
    }
    ASSERT_EQ(s.gen, want) << "record " << r << " lost a completed update";
    int noteWant = p.memoGen.count(r) ? p.memoGen[r] : want;
    ASSERT_EQ(s.note, noteFor(r, noteWant)) << "record " << r;
  }
  p.pendingKind = 0;
}

TEST(Concurrency, WriterKilledMidStreamLeavesEveryCompletedRecordIntact) {
  TempDir dir;
  auto path = dir / "crash.dbf";
  Table::create(path, {{"REC", 'N', 8}, {"GEN", 'N', 6}, {"TEXT", 'C', 40}, {"SUM", 'N', 10}, {"NOTE", 'M'}});
  Progress p;
  // Each round's writer carries on from the table the last one left behind.
  const int killPoints[] = {30, 250, 700};
  unsigned seed = 7;
  for (int killAfter : killPoints) {
    SCOPED_TRACE("killed after " + std::to_string(killAfter) + " steps");
    runAndKill(path, p, killAfter, seed++);
    if (HasFatalFailure()) return;
    auto t = Table::open(path);
    verifyAfterKill(*t, p);
    if (HasFatalFailure()) return;
  }
  // No lock of the dead writers is left behind: the table opens exclusively
  // and takes a new record after the last one.
  auto t = Table::open(path, {.exclusive = true});
  Layout l(*t);
  auto recno = static_cast<uint32_t>(p.gens.size() + 1);
  std::string rec = t->blankRecord();
  fill(*t, l, rec, recno, 0);
  EXPECT_EQ(t->appendRecord(rec), recno);
  Stored s = inspect(*t, l, recno);
  EXPECT_TRUE(s.ok) << s.problem;
  EXPECT_EQ(s.note, noteFor(recno, 0));
}

// ---------------------------------------------------------------------------
// Locks

constexpr int kShortWaitMs = 100;

void makeTable(const std::filesystem::path& path, bool structuralFlag) {
  auto t = Table::create(path, {{"NAME", 'C', 10}});
  for (int i = 1; i <= 5; ++i) {
    std::string rec = t->blankRecord();
    t->setValue(rec, 0, Value::text("row " + std::to_string(i)));
    t->appendRecord(rec);
  }
  t->setStructuralIndexFlag(structuralFlag);
}

// Both lock layouts: the one of tables with a structural index and the older one.
class LockScheme : public testing::TestWithParam<bool> {};

TEST_P(LockScheme, RecordAndFileLocksExcludeOtherOpenings) {
  TempDir dir;
  auto path = dir / "locks.dbf";
  makeTable(path, GetParam());
  auto a = Table::open(path);
  auto b = Table::open(path);
  ASSERT_EQ(a->hasStructuralIndexFlag(), GetParam());

  ASSERT_TRUE(a->lockRecord(3));
  EXPECT_FALSE(b->lockRecord(3, kShortWaitMs));
  EXPECT_FALSE(b->lockFile(kShortWaitMs)) << "a file lock was granted over another's record lock";
  EXPECT_TRUE(b->lockRecord(4, kShortWaitMs)) << "the lock covered more than its record";
  b->unlockRecord(4);
  std::string rec;
  b->readRecord(3, rec);
  b->setValue(rec, 0, Value::text("changed"));
  EXPECT_EQ(errorCode([&] { b->writeRecord(3, rec); }), kRecordLocked);
  b->readRecord(3, rec);
  EXPECT_EQ(trimmed(b->getValue(rec, 0)), "row 3") << "the refused write reached the file";
  // The holder itself writes through its lock.
  a->setValue(rec, 0, Value::text("by a"));
  a->writeRecord(3, rec);
  a->unlockRecord(3);
  EXPECT_TRUE(b->lockRecord(3, kShortWaitMs));
  b->unlockAll();

  ASSERT_TRUE(a->lockFile());
  for (uint32_t r : {1u, 3u, 5u}) EXPECT_FALSE(b->lockRecord(r, kShortWaitMs)) << "record " << r;
  EXPECT_FALSE(b->lockFile(kShortWaitMs));
  a->unlockFile();
  EXPECT_TRUE(b->lockRecord(1, kShortWaitMs));
  EXPECT_TRUE(b->lockRecord(5, kShortWaitMs));
  b->unlockAll();
}

INSTANTIATE_TEST_SUITE_P(Layouts, LockScheme, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& i) { return i.param ? "Structural" : "Plain"; });

// Args: the table, which lock ("record", "file" or "header"). Takes it,
// then opens and closes other descriptors of the same file (a table
// reading it, a bare open): locks of the process kind would be dropped by
// that close. Holds it until released.
TEST_CHILD_ROLE(holder) {
  auto t = Table::open(port::pathFromUtf8(args.at(0)));
  const std::string& which = args.at(1);
  bool got = which == "file" ? t->lockFile() : which == "header" ? t->lockHeader() : t->lockRecord(2);
  check(got, "could not take the lock");
  { auto other = Table::open(port::pathFromUtf8(args.at(0)), {.readOnly = true}); }
  {
    std::error_code ec;
    port::File bare = port::File::open(port::pathFromUtf8(args.at(0)), port::Access::ReadWrite, port::Disposition::OpenExisting, ec);
    check(!ec, "could not open the file again: " + ec.message());
  }
  testsupport::tell("ready");
  testsupport::waitForRelease();
}

// A lock held in another process keeps this one out, and only from what it
// covers; the holder's end gives it up.
TEST(Concurrency, LocksHeldByAnotherProcessExcludeThisOne) {
  TempDir dir;
  auto path = dir / "held.dbf";
  makeTable(path, true);
  for (const char* which : {"record", "file", "header"}) {
    SCOPED_TRACE(which);
    Child holder = Child::start("holder", {port::utf8(path), which});
    std::string line;
    ASSERT_TRUE(holder.readLine(line) && line == "ready") << "the holder failed before it was ready";
    auto t = Table::open(path);
    std::string rec;
    t->readRecord(2, rec);
    if (std::string(which) == "header") {
      EXPECT_FALSE(t->lockHeader(kShortWaitMs));
      EXPECT_TRUE(t->lockRecord(2, kShortWaitMs)) << "the header lock covered a record";
      t->unlockAll();
      EXPECT_EQ(errorCode([&] { t->appendRecord(t->blankRecord()); }), kFileLocked);
    } else {
      EXPECT_FALSE(t->lockRecord(2, kShortWaitMs));
      EXPECT_FALSE(t->lockFile(kShortWaitMs));
      EXPECT_EQ(errorCode([&] { t->writeRecord(2, rec); }), kRecordLocked);
      EXPECT_TRUE(t->lockHeader(kShortWaitMs)) << "the lock covered the header";
      t->unlockHeader();
    }
    holder.release();
    EXPECT_EQ(holder.wait(), 0);
    // The holder's exit gave the lock up.
    EXPECT_TRUE(t->lockRecord(2, kShortWaitMs));
    EXPECT_TRUE(t->lockHeader(kShortWaitMs));
    t->unlockAll();
    t->unlockHeader();
    EXPECT_EQ(t->recordCount(), 5u) << "an append got past the header lock";
  }
}

// Args: the file, offset, length, "shared" or "exclusive". A bare
// byte-range lock at given offsets, as another engine of the family takes
// it, held until released.
TEST_CHILD_ROLE(rangeLocker) {
  std::error_code ec;
  port::File f = port::File::open(port::pathFromUtf8(args.at(0)), port::Access::ReadWrite, port::Disposition::OpenExisting, ec);
  check(!ec, "cannot open: " + ec.message());
  auto mode = args.at(3) == "shared" ? port::LockMode::Shared : port::LockMode::Exclusive;
  check(f.tryLock(std::stoull(args.at(1), nullptr, 0), std::stoull(args.at(2), nullptr, 0), mode, ec), "lock refused");
  testsupport::tell("ready");
  testsupport::waitForRelease();
}

// The locks are at the offsets of the format, byte for byte: another
// process locking those bytes itself excludes exactly what they guard.
TEST(Concurrency, LocksLieAtTheOffsetsOtherEnginesUse) {
  TempDir dir;
  auto path = dir / "offsets.dbf";
  makeTable(path, true);  // 5 records of 11 bytes after a header of 328
  auto plain = dir / "plain.dbf";
  makeTable(plain, false);
  struct Case {
    const char* what;
    bool structural;
    const char* offset;
    const char* length;
    std::function<void(Table&)> expect;
  };
  const Case cases[] = {
      {"header", true, "0x7FFFFFFE", "1",
       [](Table& t) {
         EXPECT_FALSE(t.lockHeader(kShortWaitMs));
         EXPECT_TRUE(t.lockFile(kShortWaitMs));
       }},
      {"record 3", true, "0x7FFFFFFB", "1",
       [](Table& t) {
         EXPECT_FALSE(t.lockRecord(3, kShortWaitMs));
         EXPECT_TRUE(t.lockRecord(2, kShortWaitMs));
         EXPECT_TRUE(t.lockRecord(4, kShortWaitMs));
         EXPECT_FALSE(t.lockFile(kShortWaitMs));
       }},
      {"file", true, "0x77FFFFFF", "0x07FFFFFF",
       [](Table& t) {
         for (uint32_t r : {1u, 5u}) EXPECT_FALSE(t.lockRecord(r, kShortWaitMs)) << r;
         EXPECT_TRUE(t.lockHeader(kShortWaitMs));
       }},
      {"share lock, shared", true, "0x7FFFFFFF", "1", nullptr},
      {"plain header", false, "0x40000000", "1", [](Table& t) { EXPECT_FALSE(t.lockHeader(kShortWaitMs)); }},
      {"plain record 2", false, "0x40000153", "1",  // 0x40000000 + 328 + 11
       [](Table& t) {
         EXPECT_FALSE(t.lockRecord(2, kShortWaitMs));
         EXPECT_TRUE(t.lockRecord(1, kShortWaitMs));
         EXPECT_TRUE(t.lockRecord(3, kShortWaitMs));
       }},
  };
  ASSERT_EQ(Table::open(plain)->header().headerLength, 328);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::filesystem::path& file = c.structural ? path : plain;
    Child locker = Child::start("rangeLocker", {port::utf8(file), c.offset, c.length, c.expect ? "exclusive" : "shared"});
    std::string line;
    ASSERT_TRUE(locker.readLine(line) && line == "ready") << "the locker failed";
    if (c.expect) {
      auto t = Table::open(file);
      c.expect(*t);
    } else {
      // Another user's shared open: ours may share it, not take the table alone.
      EXPECT_EQ(errorCode([&] { Table::open(file, {.exclusive = true}); }), kFileInUse);
      EXPECT_EQ(errorCode([&] { Table::open(file); }), 0);
    }
    locker.release();
    EXPECT_EQ(locker.wait(), 0);
  }
}

// Byte 0 of a memo file, which other engines lock while they hand out
// blocks, lies inside its data (on Windows, where locks are mandatory, not
// even readable meanwhile): opening the table and storing a memo wait for
// that lock as long as it is held, no longer.
TEST(Concurrency, AMemoHeaderLockedByAnotherEngineIsWaitedFor) {
  TempDir dir;
  auto path = dir / "memo.dbf";
  Table::create(path, {{"NOTE", 'M'}}).reset();
  Child locker = Child::start("rangeLocker", {port::utf8(dir / "memo.fpt"), "0", "1", "exclusive"});
  std::string line;
  ASSERT_TRUE(locker.readLine(line) && line == "ready") << "the locker failed";
  auto start = std::chrono::steady_clock::now();
  std::thread release([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    locker.release();
  });
  auto t = Table::open(path);
  std::string rec = t->blankRecord();
  t->setValue(rec, 0, Value::text("stored once the lock was given up"));
  EXPECT_EQ(t->appendRecord(rec), 1u);
  auto waited = std::chrono::steady_clock::now() - start;
  release.join();
  EXPECT_EQ(locker.wait(), 0);
  EXPECT_GE(waited, std::chrono::milliseconds(300)) << "the memo went in while another held byte 0";
  EXPECT_LT(waited, std::chrono::seconds(4));
  t->readRecord(1, rec);
  EXPECT_EQ(t->getValue(rec, 0).str(), "stored once the lock was given up");
}

const OpenOptions kShared{}, kSharedRead{.readOnly = true}, kExcl{.exclusive = true},
    kExclRead{.exclusive = true, .readOnly = true};

struct OpenCase {
  const char* name;
  OpenOptions first, second;
  bool refused;
};

// Opens the table as `first` says, tries a second opening, then tries it
// again once the first has closed.
void checkOpenModes(const std::filesystem::path& path, const std::vector<OpenCase>& cases) {
  for (const OpenCase& c : cases) {
    SCOPED_TRACE(c.name);
    auto first = Table::open(path, c.first);
    EXPECT_EQ(errorCode([&] { Table::open(path, c.second); }), c.refused ? kFileInUse : 0);
    first.reset();
    EXPECT_EQ(errorCode([&] { Table::open(path, c.second); }), 0) << "still refused after the first closed";
  }
}

// Args: the table. Opens it shared and, once released, ends without
// closing it.
TEST_CHILD_ROLE(opener) {
  auto t = Table::open(port::pathFromUtf8(args.at(0)));
  testsupport::tell("ready");
  testsupport::waitForRelease();
  std::fflush(nullptr);
  std::_Exit(0);
}

TEST(Concurrency, ExclusiveOpenAndSharedOpensExcludeEachOther) {
  TempDir dir;
  auto path = dir / "mode.dbf";
  makeTable(path, false);
  checkOpenModes(path, {
                            {"shared then exclusive", kShared, kExcl, true},
                            {"exclusive then shared", kExcl, kShared, true},
                            {"exclusive then exclusive", kExcl, kExcl, true},
                            {"read-only shared then exclusive", kSharedRead, kExcl, true},
                            {"exclusive then read-only shared", kExcl, kSharedRead, true},
                            {"shared then shared", kShared, kShared, false},
                            {"shared then read-only shared", kShared, kSharedRead, false},
                        });

  // The same from another process, which ends without closing the table.
  Child opener = Child::start("opener", {port::utf8(path)});
  std::string line;
  ASSERT_TRUE(opener.readLine(line) && line == "ready");
  EXPECT_EQ(errorCode([&] { Table::open(path, kExcl); }), kFileInUse);
  opener.release();
  EXPECT_EQ(opener.wait(), 0);
  EXPECT_EQ(errorCode([&] { Table::open(path, kExcl); }), 0);
}

// Opening for reading only does not make an exclusive use any less exclusive.
TEST(Concurrency, ExclusiveReadOnlyOpenExcludesSharedOpens) {
  TempDir dir;
  auto path = dir / "mode.dbf";
  makeTable(path, false);
  checkOpenModes(path, {
                           {"shared then exclusive read-only", kShared, kExclRead, true},
                           {"exclusive read-only then shared", kExclRead, kShared, true},
                           {"exclusive read-only then read-only shared", kExclRead, kSharedRead, true},
                       });
}

}  // namespace
