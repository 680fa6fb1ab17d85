// Our engine and another xBase engine on the same table at the same moment.
// The other engine is the small peer below, written from what such an
// engine does on Linux: it marks its opens with flock (shared, or exclusive
// for exclusive use) on the table, memo and index files, takes the same
// header lock as ours to append, and hands out memo blocks under an
// exclusive lock on byte 0 of the memo file.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "interop/interop_util.h"
#include "port/file.h"
#include "port/system.h"
#include "support/child.h"
#include "support/command.h"
#include "xbase/cdx.h"
#include "xbase/datasession.h"
#include "xbase/error.h"
#include "testutil.h"

using namespace xbase;
using testutil::errorCode;
using testutil::TempDir;
namespace fs = std::filesystem;

namespace {

// ---------------------------------------------------------------------------
// The peer

class Peer {
 public:
  // Opens the table's files as that engine does; false when a mark of
  // another user's open refuses it.
  bool open(const fs::path& dbf, bool exclusive) {
    close();
    for (const char* ext : {".dbf", ".fpt", ".cdx"}) {
      fs::path p = dbf;
      p.replace_extension(ext);
      if (!fs::exists(p)) continue;
      int fd = ::open(p.c_str(), O_RDWR | O_CLOEXEC);
      if (fd < 0) throw std::runtime_error("peer cannot open " + p.string());
      fds_[ext] = fd;
      if (::flock(fd, (exclusive ? LOCK_EX : LOCK_SH) | LOCK_NB) != 0) {
        close();
        return false;
      }
    }
    return true;
  }
  void close() {
    for (auto& [ext, fd] : fds_) ::close(fd);
    fds_.clear();
  }
  ~Peer() { close(); }

  // Appends a record of the table made by makeShared() (WHO N 2, SEQ N 5,
  // NOTE M), its memo in fresh blocks.
  void append(int who, int seq, const std::string& note) {
    int dbf = fds_.at(".dbf");
    lock(dbf, kHeaderLock);
    uint8_t h[12];
    readAt(dbf, 0, h, 12);
    uint32_t count = le32(h + 4);
    uint16_t headerLength = static_cast<uint16_t>(h[8] | h[9] << 8), recordLength = static_cast<uint16_t>(h[10] | h[11] << 8);

    lockMemo();
    uint32_t next = storeMemoLocked(note);
    unlockMemo();

    std::string rec(recordLength, ' ');
    std::snprintf(rec.data() + 1, 3, "%2d", who);
    std::snprintf(rec.data() + 3, 6, "%5d", seq);
    for (int i = 0; i < 4; ++i) rec[8 + static_cast<size_t>(i)] = static_cast<char>((next >> (8 * i)) & 0xFF);
    rec.push_back(0x1A);
    writeAt(dbf, headerLength + uint64_t{count} * recordLength, rec.data(), rec.size());
    uint8_t c[4];
    for (int i = 0; i < 4; ++i) c[i] = static_cast<uint8_t>(((count + 1) >> (8 * i)) & 0xFF);
    writeAt(dbf, 4, c, 4);
    unlock(dbf, kHeaderLock);
  }

  // Holds byte 0 of the memo file as while handing out blocks.
  void lockMemo() { lock(fds_.at(".fpt"), 0); }
  void unlockMemo() { unlock(fds_.at(".fpt"), 0); }
  // Stores a memo value at the next free block under that lock (held).
  uint32_t storeMemoLocked(const std::string& note) {
    int fpt = fds_.at(".fpt");
    uint8_t mh[8];
    readAt(fpt, 0, mh, 8);
    uint32_t next = be32(mh), blockSize = static_cast<uint32_t>(mh[6] << 8 | mh[7]);
    std::string block(8, '\0');
    putBe32(reinterpret_cast<uint8_t*>(block.data()), 1);
    putBe32(reinterpret_cast<uint8_t*>(block.data()) + 4, static_cast<uint32_t>(note.size()));
    block += note;
    block.resize((block.size() + blockSize - 1) / blockSize * blockSize, '\0');
    writeAt(fpt, uint64_t{next} * blockSize, block.data(), block.size());
    uint8_t nb[4];
    putBe32(nb, next + static_cast<uint32_t>(block.size() / blockSize));
    writeAt(fpt, 0, nb, 4);
    return next;
  }

  static constexpr uint64_t kHeaderLock = 0x40000000;  // a table without a structural index

 private:
  static uint32_t le32(const uint8_t* p) { return p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24; }
  static uint32_t be32(const uint8_t* p) { return static_cast<uint32_t>(p[0]) << 24 | p[1] << 16 | p[2] << 8 | p[3]; }
  static void putBe32(uint8_t* p, uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (24 - 8 * i));
  }
  // Classic POSIX record locks of one byte, waited for: this engine's own.
  static void lockByte(int fd, uint64_t at, short type) {
    struct flock fl {};
    fl.l_type = type;
    fl.l_whence = SEEK_SET;
    fl.l_start = static_cast<off_t>(at);
    fl.l_len = 1;
    while (fcntl(fd, F_SETLKW, &fl) != 0)
      if (errno != EINTR) throw std::runtime_error("peer lock failed");
  }
  static void lock(int fd, uint64_t at) { lockByte(fd, at, F_WRLCK); }
  static void unlock(int fd, uint64_t at) { lockByte(fd, at, F_UNLCK); }
  static void readAt(int fd, uint64_t off, void* buf, size_t n) {
    if (::pread(fd, buf, n, static_cast<off_t>(off)) != static_cast<ssize_t>(n)) throw std::runtime_error("peer read");
  }
  static void writeAt(int fd, uint64_t off, const void* buf, size_t n) {
    if (::pwrite(fd, buf, n, static_cast<off_t>(off)) != static_cast<ssize_t>(n)) throw std::runtime_error("peer write");
  }
  std::map<std::string, int> fds_;
};

// ---------------------------------------------------------------------------

void makeShared(const fs::path& dbf) { Table::create(dbf, {{"WHO", 'N', 2}, {"SEQ", 'N', 5}, {"NOTE", 'M'}}); }

// Memos of several sizes: empty-ish, one block to the byte (56 + 8), one
// byte over, several blocks, many.
std::string noteFor(int who, int seq) {
  static const size_t sizes[] = {1, 56, 57, 700, 3000};
  std::string s = "w" + std::to_string(who) + "s" + std::to_string(seq);
  size_t want = sizes[static_cast<size_t>(seq) % std::size(sizes)];
  while (s.size() < want) s += static_cast<char>('a' + (who * 7 + seq + static_cast<int>(s.size())) % 26);
  s.resize(std::max(want, s.size()));
  return s;
}

// Args: the table, the writer's number, "ours" or "theirs". Appends
// through our engine or the peer once released.
TEST_CHILD_ROLE(appender) {
  fs::path dbf = args.at(0);
  int who = std::stoi(args.at(1));
  constexpr int kEach = 300;
  if (args.at(2) == "ours") {
    auto t = Table::open(dbf);
    testsupport::tell("ready");
    testsupport::waitForRelease();
    for (int seq = 1; seq <= kEach; ++seq) {
      std::string rec = t->blankRecord();
      t->setValue(rec, 0, Value::number(who));
      t->setValue(rec, 1, Value::number(seq));
      t->setValue(rec, 2, Value::text(noteFor(who, seq)));
      t->appendRecord(rec);
    }
  } else {
    Peer p;
    if (!p.open(dbf, false)) throw std::runtime_error("peer refused");
    testsupport::tell("ready");
    testsupport::waitForRelease();
    for (int seq = 1; seq <= kEach; ++seq) p.append(who, seq, noteFor(who, seq));
  }
}

// Args: the table, "exclusive" or "shared". Holds it open until released.
TEST_CHILD_ROLE(user) {
  DataSession s;
  s.usePath(args.at(0), "x", {.exclusive = args.at(1) == "exclusive"});
  testsupport::tell("ready");
  testsupport::waitForRelease();
}

}  // namespace

TEST(Sharing, OurAppendersAndTheOtherEnginesNeverShareAMemoBlock) {
  TempDir dir;
  fs::path dbf = dir / "shared.dbf";
  makeShared(dbf);
  constexpr int kEach = 300;
  std::vector<testsupport::Child> kids;
  for (int who = 1; who <= 8; ++who)
    kids.push_back(testsupport::Child::start("appender", {dbf.string(), std::to_string(who), who <= 4 ? "ours" : "theirs"}));
  std::string line;
  for (auto& c : kids) ASSERT_TRUE(c.readLine(line) && line == "ready") << "a writer failed before it began";
  for (auto& c : kids) c.release();  // all start together
  for (auto& c : kids) ASSERT_EQ(c.wait(), 0);

  auto t = Table::open(dbf, {.readOnly = true});
  ASSERT_EQ(t->recordCount(), 8u * kEach);
  std::set<std::pair<int, int>> seen;
  std::string rec;
  for (uint32_t r = 1; r <= t->recordCount(); ++r) {
    t->readRecord(r, rec);
    int who = static_cast<int>(t->getValue(rec, 0).num()), seq = static_cast<int>(t->getValue(rec, 1).num());
    ASSERT_TRUE(seen.insert({who, seq}).second) << "record " << r << " repeats " << who << "/" << seq;
    ASSERT_EQ(t->getValue(rec, 2).str(), noteFor(who, seq)) << "record " << r << " shows another row's memo";
  }
  t.reset();
  interop::requirePeers();
  interop::expectReaderAgrees("dbfread", dbf);
}

TEST(Sharing, MemoAllocationWaitsForTheOtherEnginesLockOnByteZero) {
  TempDir dir;
  fs::path dbf = dir / "m.dbf";
  makeShared(dbf);
  auto t = Table::open(dbf);
  Peer p;
  ASSERT_TRUE(p.open(dbf, false));
  p.lockMemo();
  std::atomic<bool> stored{false};
  uint32_t ours = 0;
  std::thread writer([&] {
    std::string rec = t->blankRecord();
    t->setValue(rec, 2, Value::text("ours"));
    std::memcpy(&ours, rec.data() + 8, 4);
    stored = true;
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_FALSE(stored) << "our memo went in while the other engine held byte 0";
  uint32_t theirs = p.storeMemoLocked("theirs, written while it held the lock");
  p.unlockMemo();
  writer.join();
  EXPECT_GT(ours, theirs);
  auto* memo = t->memoFile();
  EXPECT_EQ(memo->read(theirs), "theirs, written while it held the lock");
  EXPECT_EQ(memo->read(ours), "ours");
}

// Open marks, both ways: the other engine's exclusive open refuses every
// open of ours (table, memo or index marked), and ours refuse its.
TEST(Sharing, ExclusiveUseIsSeenAcrossEngines) {
  TempDir dir;
  fs::path dbf = dir / "x.dbf";
  {
    DataSession s;
    WorkArea& wa = s.createTable(dbf, {{"N", 'N', 4}, {"NOTE", 'M'}}, "x", {}, true);
    wa.index()->createTag("n", "n", "", {});
    wa.append({{"N", Value::number(1)}, {"NOTE", Value::text("one")}});
  }
  const std::string tool = std::string(XBASE_TOOL) + " ";

  // Theirs exclusive: our opens and the tool's append are refused (error 3);
  // nothing is written.
  std::string before = testutil::readFile(dbf);
  for (const char* marked : {".dbf", ".fpt", ".cdx"}) {
    SCOPED_TRACE(std::string("the other engine holds ") + marked + " exclusively");
    fs::path f = dbf;
    f.replace_extension(marked);
    int fd = ::open(f.c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::flock(fd, LOCK_EX | LOCK_NB), 0);
    for (bool exclusive : {false, true}) {
      DataSession s;
      EXPECT_EQ(errorCode([&] { s.usePath(dbf, "x", {.exclusive = exclusive}); }), kFileInUse);
    }
    testsupport::Ran r = testsupport::run(tool + "append " + testsupport::quote(dbf) + " N=2");
    EXPECT_EQ(r.status, 2) << r.out;
    EXPECT_NE(r.out.find("error 3"), std::string::npos) << r.out;
    ::close(fd);
  }
  EXPECT_EQ(testutil::readFile(dbf), before);

  // Ours open (in another process): the other engine cannot have any of the
  // files exclusively; with ours exclusive, not even shared.
  for (bool exclusive : {false, true}) {
    SCOPED_TRACE(exclusive ? "ours exclusive" : "ours shared");
    testsupport::Child user = testsupport::Child::start("user", {dbf.string(), exclusive ? "exclusive" : "shared"});
    std::string line;
    ASSERT_TRUE(user.readLine(line) && line == "ready");
    for (const char* ext : {".dbf", ".fpt", ".cdx"}) {
      fs::path f = dbf;
      f.replace_extension(ext);
      int fd = ::open(f.c_str(), O_RDWR | O_CLOEXEC);
      ASSERT_GE(fd, 0);
      EXPECT_NE(::flock(fd, LOCK_EX | LOCK_NB), 0) << ext;
      EXPECT_EQ(::flock(fd, LOCK_SH | LOCK_NB) == 0, !exclusive) << ext;
      ::close(fd);
    }
    Peer p;
    EXPECT_EQ(p.open(dbf, false), !exclusive);
    EXPECT_FALSE(p.open(dbf, true));
    p.close();
    user.release();
    EXPECT_EQ(user.wait(), 0);
  }
}

// Where flock is carried to the server as a lock on the whole file, a mark
// would collide with every record lock of another machine: none is taken
// there, the byte-range share lock still is.
TEST(Sharing, NetworkFileSystemsKeepToByteRangeMarks) {
  struct Case {
    uint64_t type;
    const char* name;
    bool rangeMarks;
  };
  for (const Case& c : {Case{0x6969, "nfs", true}, Case{0xFF534D42, "cifs", true}, Case{0xFE534D42, "smb2", true},
                        Case{0x517B, "smbfs", true}, Case{0xEF53, "ext4", false}, Case{0x01021994, "tmpfs", false}}) {
    port::FileSystemType t = port::fileSystemType(c.type);
    EXPECT_STREQ(t.name, c.name);
    EXPECT_EQ(t.marksAreRangeLocks, c.rangeMarks) << c.name;
  }
  TempDir dir;
  std::error_code ec;
  port::File f = port::File::open(dir / "local", port::Access::ReadWrite, port::Disposition::CreateNew, ec);
  ASSERT_FALSE(ec);
  EXPECT_FALSE(f.marksAreRangeLocks()) << "the test folder is local";
}

// An engine that died after writing a record's keys but before the record
// leaves keys past the last record: they are not there for a reader, and
// check names them.
TEST(Sharing, KeysPastTheRecordCountAreNotThere) {
  TempDir dir;
  fs::path dbf = dir / "k.dbf";
  {
    DataSession s;
    WorkArea& wa = s.createTable(dbf, {{"N", 'N', 4}}, "k", {}, true);
    wa.index()->createTag("n", "n", "", {});
    wa.index()->createTag("down", "n", "", {.descending = true});
    for (int n : {5, 1, 9, 3}) wa.append({{"N", Value::number(n)}});  // 9 is record 3, the highest key
  }
  // Records 3 and 4 cut off, the count set back to 2: keys without a record.
  std::string bytes = testutil::readFile(dbf);
  size_t headerLength = static_cast<uint8_t>(bytes[8]) | static_cast<uint8_t>(bytes[9]) << 8;
  size_t recordLength = static_cast<uint8_t>(bytes[10]) | static_cast<uint8_t>(bytes[11]) << 8;
  bytes[4] = 2;
  bytes.resize(headerLength + 2 * recordLength);
  testutil::writeFile(dbf, bytes + "\x1a");

  DataSession s;
  WorkArea& wa = s.usePath(dbf, "k", {.readOnly = true});
  for (const char* tag : {"n", "down"}) {
    SCOPED_TRACE(tag);
    wa.setOrder(tag);
    std::vector<int> seen;
    for (wa.goTop(); !wa.eof(); wa.skip(1)) seen.push_back(static_cast<int>(wa.get("N").num()));
    EXPECT_EQ(seen, (std::strcmp(tag, "n") == 0 ? std::vector<int>{1, 5} : std::vector<int>{5, 1}));
    EXPECT_FALSE(wa.seek(Value::number(9), true));
    EXPECT_FALSE(wa.seek(Value::number(3), true));
    wa.goBottom();
    EXPECT_EQ(wa.get("N").num(), std::strcmp(tag, "n") == 0 ? 5 : 1);
  }
  std::vector<std::string> report;
  EXPECT_FALSE(wa.index()->check(report));
  int past = 0;
  for (const std::string& l : report) past += l.find("points past the last record (2)") != std::string::npos;
  EXPECT_EQ(past, 4) << "two keys in each tag";
}
