// A write refused part way (a file-size limit in a child, as a full disk
// refuses it) on each of the table's three files, during appends and
// changes of an indexed table with memos: the operation fails with error
// 1105 and leaves the files as they were before it (the record not
// counted, no key and no memo block of it referenced), the same process
// carries on once there is room, and check finds the table sound.
// (Linux only: file-size limits.)
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <csignal>
#include <fstream>
#include <string>
#include <vector>

#include "support/command.h"
#include "support/fork.h"
#include "xbase/datasession.h"
#include "testutil.h"

using namespace xbase;
using testutil::TempDir;
namespace fs = std::filesystem;

namespace {

std::string nameOf(int i, int length) {
  std::string s;
  uint32_t h = static_cast<uint32_t>(i) * 2654435761u + 7u;
  for (int k = 0; k < length; ++k, h = h * 1103515245u + 12345u) s += static_cast<char>('a' + (h >> 16) % 26);
  return s;
}

// The tables are shaped so that the file to refuse is the largest: a limit
// at its size refuses its growth and nothing the other files write.
struct Shape {
  int rows;
  int nameLength;     // random letters of NAME (the rest blank)
  size_t noteLength;  // of every row's memo
};

void makeTable(const fs::path& dbf, const Shape& sh) {
  DataSession s;
  WorkArea& wa = s.createTable(dbf, {{"CODE", 'N', 8}, {"NAME", 'C', 100}, {"NOTE", 'M'}}, "t", {}, true);
  wa.index()->createTag("code", "code", "", {.candidate = true});
  wa.index()->createTag("name", "upper(name)", "", {});
  wa.index()->createTag("both", "str(code, 8) + name", "", {.descending = true});
  for (int i = 1; i <= sh.rows; ++i)
    wa.append({{"CODE", Value::number(i)}, {"NAME", Value::text(nameOf(i, sh.nameLength))},
               {"NOTE", Value::text(std::string(sh.noteLength, 'n'))}});
}

struct Row {
  int code;
  std::string name, note;
  bool operator==(const Row&) const = default;
};

// Operation i of a run: an append of a new row, or a change of a row's
// name and memo.
struct Op {
  bool append;
  uint32_t recno;  // for a change
  Row row;
};

// `repeat` changes each record that many times in a row.
Op opAt(int i, bool append, const Shape& sh, size_t noteLength, int repeat = 1) {
  Row r{100000 + i, nameOf(5000 + i, sh.nameLength), std::string(noteLength, static_cast<char>('a' + i % 26))};
  if (append) return {true, 0, r};
  auto recno = static_cast<uint32_t>((i / repeat * 7919) % sh.rows + 1);
  r.code = static_cast<int>(recno);
  return {false, recno, r};
}

void perform(WorkArea& wa, const Op& op) {
  std::vector<std::pair<std::string, Value>> v = {{"NAME", Value::text(op.row.name)},
                                                  {"NOTE", Value::text(op.row.note)}};
  if (op.append) {
    v.emplace_back("CODE", Value::number(op.row.code));
    wa.append(v);
  } else {
    wa.go(op.recno);
    wa.replace(v);
  }
}

std::string withoutDate(std::string dbf) {
  dbf.replace(1, 3, "...");
  return dbf;
}

fs::path sibling(const fs::path& dbf, const char* ext) {
  fs::path p = dbf;
  p.replace_extension(ext);
  return p;
}

// The table as its first rows and the first `done` operations leave it,
// sound for check, with no bytes past its last record.
void expectTableAfter(const fs::path& dbf, const Shape& shape, bool append, size_t noteLength, int done,
                      int repeat = 1) {
  testsupport::Ran checked = testsupport::run(std::string(XBASE_TOOL) + " check " + testsupport::quote(dbf));
  EXPECT_EQ(checked.status, 0) << checked.out;

  std::vector<Row> want;
  for (int i = 1; i <= shape.rows; ++i) want.push_back({i, nameOf(i, shape.nameLength), std::string(shape.noteLength, 'n')});
  for (int i = 0; i < done; ++i) {
    Op op = opAt(i, append, shape, noteLength, repeat);
    if (op.append) want.push_back(op.row);
    else want[op.recno - 1] = op.row;
  }
  DataSession s;
  WorkArea& wa = s.usePath(dbf, "t", {.readOnly = true});
  std::vector<Row> got;
  for (wa.goTop(); !wa.eof(); wa.skip(1))
    got.push_back({static_cast<int>(wa.get("CODE").num()), std::string(wa.get("NAME").str()).erase(
                       wa.get("NAME").str().find_last_not_of(' ') + 1), wa.get("NOTE").str()});
  EXPECT_EQ(got.size(), want.size());
  EXPECT_TRUE(got == want);
  std::string b = testutil::readFile(dbf);
  size_t headerLength = static_cast<uint8_t>(b[8]) | static_cast<uint8_t>(b[9]) << 8;
  size_t recordLength = static_cast<uint8_t>(b[10]) | static_cast<uint8_t>(b[11]) << 8;
  EXPECT_EQ(b.size(), headerLength + want.size() * recordLength + 1) << "no bytes past the last record";
}

}  // namespace

TEST(WriteFaults, AWriteRefusedPartWayLeavesTheTableAsItWas) {
  struct Case {
    const char* file;  // the one refused
    bool append;
    Shape shape;
    size_t noteLength;  // of the operations' memos
  };
  const Shape bigTable{1500, 8, 0}, bigMemos{40, 8, 10000}, bigIndex{400, 100, 0};
  const std::vector<Case> cases = {
      {".dbf", true, bigTable, 50},   {".fpt", true, bigMemos, 500},  {".fpt", false, bigMemos, 500},
      {".cdx", true, bigIndex, 0},    {".cdx", false, bigIndex, 0},   {".cdx", true, bigIndex, 30},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.file) + (c.append ? " append" : " change") + " note " +
                 std::to_string(c.noteLength));
    TempDir dir;
    fs::path dbf = dir / "t.dbf";
    makeTable(dbf, c.shape);
    const fs::path refused = sibling(dbf, c.file);
    for (const char* other : {".dbf", ".fpt", ".cdx"}) {
      if (other == std::string(c.file)) continue;
      ASSERT_GT(fs::file_size(refused), fs::file_size(sibling(dbf, other)) + 20000) << other;
    }
    fs::path doneFile = dir / "done.txt";

    pid_t child = testsupport::spawn([&] {
      DataSession s;
      WorkArea& wa = s.usePath(dbf, "t");
      std::signal(SIGXFSZ, SIG_IGN);  // as the program does: the write fails instead
      rlimit lim{static_cast<rlim_t>(fs::file_size(refused)), RLIM_INFINITY};
      if (::setrlimit(RLIMIT_FSIZE, &lim) != 0) throw std::runtime_error("setrlimit");
      for (int i = 0; i < 300; ++i) {
        Op op = opAt(i, c.append, c.shape, c.noteLength);
        std::string dbfBefore = withoutDate(testutil::readFile(dbf));
        std::string cdxBefore = testutil::readFile(sibling(dbf, ".cdx"));
        std::string fptBefore = testutil::readFile(sibling(dbf, ".fpt"));
        int code = testutil::errorCode([&] { perform(wa, op); });
        if (code == 0) continue;
        if (code != kErrorWriting) throw std::runtime_error("error " + std::to_string(code) + ", not 1105");
        if (withoutDate(testutil::readFile(dbf)) != dbfBefore) throw std::runtime_error(".dbf changed");
        if (testutil::readFile(sibling(dbf, ".cdx")) != cdxBefore) throw std::runtime_error(".cdx changed");
        // A memo stored before the refusal stays in blocks no record points at.
        if (c.noteLength == 0 || std::string(c.file) == ".fpt")
          if (testutil::readFile(sibling(dbf, ".fpt")) != fptBefore) throw std::runtime_error(".fpt changed");
        // With room again, the same process makes the same change.
        lim.rlim_cur = RLIM_INFINITY;
        if (::setrlimit(RLIMIT_FSIZE, &lim) != 0) throw std::runtime_error("setrlimit");
        perform(wa, op);
        std::ofstream(doneFile) << i + 1;
        return;
      }
      throw std::runtime_error("no write was refused");
    });
    ASSERT_EQ(testsupport::reap(child), 0);
    int done = 0;
    std::ifstream(doneFile) >> done;
    ASSERT_GT(done, 0);

    expectTableAfter(dbf, c.shape, c.append, c.noteLength, done);
  }
}

// Exclusive use and a batch gather their records and keys in memory and
// write them together. A write-out refused part way leaves the files as
// the last completed one left them (nothing counted without its keys, no
// key or memo reference to anything not there) and drops what was gathered
// since; a memo refused during an operation fails that operation alone.
TEST(WriteFaults, AGatheredWriteOutRefusedPartWayGoesBackToTheLastOne) {
  struct Case {
    bool batch;  // else exclusive use
    const char* file;
    bool append;
    Shape shape;
    size_t noteLength;
  };
  const Shape bigTable{1500, 8, 0}, bigMemos{40, 8, 10000}, bigIndex{400, 100, 0};
  std::vector<Case> cases;
  for (bool batch : {false, true})
    for (Case c : std::vector<Case>{{false, ".dbf", true, bigTable, 50},
                                    {false, ".fpt", true, bigMemos, 500},
                                    {false, ".fpt", false, bigMemos, 500},
                                    {false, ".cdx", true, bigIndex, 30},
                                    {false, ".cdx", false, bigIndex, 0}}) {
      c.batch = batch;
      cases.push_back(c);
    }
  constexpr int kRound = 3;   // operations between write-outs
  constexpr int kRepeat = 2;  // a record changed twice between them, too
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.batch ? "batch " : "exclusive ") + c.file + (c.append ? " append" : " change"));
    TempDir dir;
    fs::path dbf = dir / "t.dbf";
    makeTable(dbf, c.shape);
    const fs::path refused = sibling(dbf, c.file);
    fs::path doneFile = dir / "done.txt";

    pid_t child = testsupport::spawn([&] {
      DataSession s;
      WorkArea& wa = s.usePath(dbf, "t", {.exclusive = !c.batch});
      Table& t = wa.table();
      StructuralIndex& ix = *wa.index();
      std::signal(SIGXFSZ, SIG_IGN);
      rlimit lim{static_cast<rlim_t>(fs::file_size(refused)), RLIM_INFINITY};
      if (::setrlimit(RLIMIT_FSIZE, &lim) != 0) throw std::runtime_error("setrlimit");
      auto begin = [&] {
        if (!c.batch) return;
        if (!t.beginBatch()) throw std::runtime_error("no batch lock");
        ix.deferWrites(true);
      };
      auto writeOut = [&] {
        if (c.batch) {
          ix.deferWrites(false);
          t.endBatch();
        } else {
          ix.flush();
          t.flushAppends();
        }
      };
      auto expect = [&](bool same, const char* what) {
        if (!same) throw std::runtime_error(std::string(what) + " changed");
      };
      for (int done = 0; done < 300; done += kRound) {
        std::string dbfBefore = withoutDate(testutil::readFile(dbf));
        std::string cdxBefore = testutil::readFile(sibling(dbf, ".cdx"));
        std::string fptBefore = testutil::readFile(sibling(dbf, ".fpt"));
        begin();
        int k = 0, code = 0;
        std::string fptBeforeOp;
        for (; k < kRound && code == 0; ++k) {
          fptBeforeOp = testutil::readFile(sibling(dbf, ".fpt"));
          code = testutil::errorCode([&] { perform(wa, opAt(done + k, c.append, c.shape, c.noteLength, kRepeat)); });
        }
        bool atWriteOut = code == 0;
        if (atWriteOut) code = testutil::errorCode(writeOut);
        if (code == 0) continue;
        if (code != kErrorWriting) throw std::runtime_error("error " + std::to_string(code) + ", not 1105");
        expect(withoutDate(testutil::readFile(dbf)) == dbfBefore, ".dbf");
        expect(testutil::readFile(sibling(dbf, ".cdx")) == cdxBefore, ".cdx");
        if (!atWriteOut) expect(testutil::readFile(sibling(dbf, ".fpt")) == fptBeforeOp, ".fpt");
        else if (c.noteLength == 0) expect(testutil::readFile(sibling(dbf, ".fpt")) == fptBefore, ".fpt");
        if (atWriteOut != (std::string(c.file) != ".fpt"))
          throw std::runtime_error(atWriteOut ? "refused at the write-out" : "refused during an operation");
        // With room again: a refused write-out lost the round, a refused
        // memo only its own operation.
        lim.rlim_cur = RLIM_INFINITY;
        if (::setrlimit(RLIMIT_FSIZE, &lim) != 0) throw std::runtime_error("setrlimit");
        if (atWriteOut) {
          if (c.batch) t.endBatch();
          begin();
          k = 0;
        } else {
          --k;
        }
        for (; k < kRound; ++k) perform(wa, opAt(done + k, c.append, c.shape, c.noteLength, kRepeat));
        writeOut();
        std::ofstream(doneFile) << done + kRound;
        return;
      }
      throw std::runtime_error("no write was refused");
    });
    ASSERT_EQ(testsupport::reap(child), 0);
    int done = 0;
    std::ifstream(doneFile) >> done;
    ASSERT_GT(done, 0);
    expectTableAfter(dbf, c.shape, c.append, c.noteLength, done, kRepeat);
  }
}
