// The write window of a file open to write: writes inside the size the
// File knows are stores through a shared mapping. Such a store is in the
// file at once for a reader of another descriptor and of another process,
// outlives its writer killed right after it, and is preceded by the write
// hook as a write is; what lies past the known size (growth, or a part
// another program added that we have not looked at), a file with holes and
// the stamped write go by a write, which a file-size limit refuses. An
// index change inside the file needs no room to grow, and each one moves
// the index's modification time.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <string>
#include <vector>

#include "port/file.h"
#include "port/system.h"
#include "support/child.h"
#include "support/command.h"
#include "xbase/datasession.h"
#include "xbase/file.h"
#include "xbase/strings.h"
#include "testutil.h"

#ifdef __linux__
#include <sys/resource.h>

#include <csignal>

#include "support/fork.h"
#endif

using namespace xbase;
namespace fs = std::filesystem;

namespace {

// A folder on a file system whose blocks a store overwrites in place: the
// test folder, else /dev/shm; empty where there is none (Windows, or a
// machine with only copy-on-write or network file systems).
class InPlaceDir {
 public:
  InPlaceDir() {
    for (const fs::path& base : {fs::temp_directory_path(), fs::path("/dev/shm")}) {
      std::error_code ec;
      fs::path d = port::makePrivateFolder(base, "kr619-window-", ec);
      if (ec) continue;
      port::File probe = port::File::open(d / "probe", port::Access::ReadWrite, port::Disposition::CreateNew, ec);
      if (!ec && probe.storesInPlace()) {
        path_ = d;
        return;
      }
      probe.close();
      fs::remove_all(d, ec);
    }
  }
  ~InPlaceDir() {
    std::error_code ec;
    if (!path_.empty()) fs::remove_all(path_, ec);
  }
  bool empty() const { return path_.empty(); }
  const fs::path& path() const { return path_; }
  fs::path operator/(const std::string& name) const { return path_ / name; }

 private:
  fs::path path_;
};

constexpr uint64_t kFileSize = 3 * 4096;

// A file of kFileSize bytes of 'x', and a File on it with its window on.
File openWindowed(const fs::path& p) {
  testutil::writeFile(p, std::string(kFileSize, 'x'));
  File f = File::open(p, File::Mode::ReadWrite);
  f.useWriteWindow();
  f.size();
  return f;
}

std::string readOther(const fs::path& p, uint64_t off, size_t n) {
  std::error_code ec;
  port::File other = port::File::open(p, port::Access::Read, port::Disposition::OpenExisting, ec);
  if (ec) return "cannot open: " + ec.message();
  std::string s(n, '\0');
  s.resize(other.readAt(off, s.data(), n, ec));
  return s;
}

// Args: path, offset, text. Stores the text through the window, says so,
// and waits to be killed.
TEST_CHILD_ROLE(storeAndWait) {
  File f = openWindowed(port::pathFromUtf8(args.at(0)));
  if (!f.windowed()) throw std::runtime_error("no write window");
  const std::string& text = args.at(2);
  f.writeAt(std::stoull(args.at(1)), text.data(), text.size());
  testsupport::tell("stored");
  testsupport::waitForRelease();
}

// Args: path, offset, length. Tells what a read of its own descriptor finds.
TEST_CHILD_ROLE(peek) {
  testsupport::tell(readOther(port::pathFromUtf8(args.at(0)), std::stoull(args.at(1)), std::stoul(args.at(2))));
}

int hookCalls = 0;
fs::path hookFile;
std::string seenByHook;  // what another descriptor read at the hook

void watchWrite() {
  ++hookCalls;
  seenByHook = readOther(hookFile, 5000, 6);
}

}  // namespace

TEST(WriteWindow, AStoreIsInTheFileAtOnceForEveryReaderAfterTheWriteHook) {
  InPlaceDir dir;
  if (dir.empty()) GTEST_SKIP() << "no file system here overwrites in place";
  fs::path p = dir / "i.cdx";
  File f = openWindowed(p);
  ASSERT_TRUE(f.windowed());

  hookFile = p;
  hookCalls = 0;
  port::setWriteHook(watchWrite);
  f.writeAt(5000, "window", 6);
  port::setWriteHook(nullptr);
  EXPECT_EQ(hookCalls, 1) << "one hook call for the one store";
  EXPECT_EQ(seenByHook, "xxxxxx") << "the hook runs before the store, so a writer stopped there has not made it";

  EXPECT_EQ(readOther(p, 5000, 6), "window") << "another descriptor";
  testsupport::Child peek = testsupport::Child::start("peek", {port::utf8(p), "5000", "6"});
  std::string line;
  ASSERT_TRUE(peek.readLine(line));
  EXPECT_EQ(line, "window") << "another process";
  EXPECT_EQ(peek.wait(), 0);
  EXPECT_EQ(f.size(), kFileSize);
}

TEST(WriteWindow, AStoreOutlivesItsWriterKilledRightAfterIt) {
  InPlaceDir dir;
  if (dir.empty()) GTEST_SKIP() << "no file system here overwrites in place";
  fs::path p = dir / "k.cdx";
  testsupport::Child writer = testsupport::Child::start("storeAndWait", {port::utf8(p), "8190", "across pages"});
  std::string line;
  ASSERT_TRUE(writer.readLine(line));
  ASSERT_EQ(line, "stored");
  EXPECT_EQ(readOther(p, 8190, 12), "across pages") << "seen while its writer lives";
  writer.kill();
  EXPECT_EQ(writer.wait(), port::Process::kKilled);
  EXPECT_EQ(readOther(p, 8190, 12), "across pages") << "and after it was killed";
  EXPECT_EQ(fs::file_size(p), kFileSize);
}

#ifdef __linux__
// Under a file-size limit below every offset used, a write is refused
// (error 1105) and a store is not: which of them each write was shows.
TEST(WriteWindow, OnlyWhatLiesInsideTheKnownSizeIsStored) {
  InPlaceDir dir;
  if (dir.empty()) GTEST_SKIP() << "no file system here overwrites in place";
  fs::path p = dir / "l.cdx";
  pid_t child = testsupport::spawn([&] {
    File f = openWindowed(p);
    if (!f.windowed()) throw std::runtime_error("no write window");
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit lim{1024, RLIM_INFINITY};
    auto limit = [&](rlim_t to) {
      lim.rlim_cur = to;
      if (::setrlimit(RLIMIT_FSIZE, &lim) != 0) throw std::runtime_error("setrlimit");
    };
    limit(1024);
    const std::string data(512, 'd');
    struct Step {
      const char* what;
      uint64_t off;
      bool stored;
    };
    auto expect = [&](const Step& s, bool stamped = false) {
      int code = testutil::errorCode([&] {
        if (stamped) f.writeAtStamped(s.off, data.data(), data.size());
        else f.writeAt(s.off, data.data(), data.size());
      });
      if (code != (s.stored ? 0 : kErrorWriting))
        throw std::runtime_error(std::string(s.what) + ": error " + std::to_string(code));
      if (s.stored && readOther(p, s.off, data.size()) != data) throw std::runtime_error(std::string(s.what) + ": not there");
    };
    const uint64_t end = kFileSize;
    for (const Step& s : {Step{"a page inside", 4096, true}, Step{"the last bytes", end - 512, true},
                          Step{"across the end", end - 256, false}, Step{"past the end", end, false}})
      expect(s);
    expect({"stamped", 4096, false}, true);
    if (fs::file_size(p) != end) throw std::runtime_error("a refused write changed the size");

    // Growth we wrote ourselves is known; so is what truncate() cut.
    limit(RLIM_INFINITY);
    f.writeAt(end, data.data(), data.size());
    limit(1024);
    expect({"inside our own growth", end + 100, false});  // 100 + 512 runs past it
    expect({"inside our own growth", end, true});
    f.truncate(end);
    expect({"cut off", end, false});

    // A part another program added is written until size() has seen it.
    {
      std::error_code ec;
      port::File other = port::File::open(p, port::Access::ReadWrite, port::Disposition::OpenExisting, ec);
      std::string fill(4096, 'o');
      limit(RLIM_INFINITY);
      if (ec || !other.writeAt(end, fill.data(), fill.size(), ec)) throw std::runtime_error("cannot grow it");
      limit(1024);
    }
    expect({"added, not yet seen", end + 1024, false});
    if (f.size() != end + 4096) throw std::runtime_error("size");
    expect({"added and seen", end + 1024, true});

    // Our own write past the end leaves a gap, a hole: not known.
    limit(RLIM_INFINITY);
    f.writeAt(end + 8192, data.data(), data.size());
    limit(1024);
    expect({"in the gap our write left", end + 4096, false});

    // A file with holes is written: a store into a hole may need space.
    limit(RLIM_INFINITY);
    fs::resize_file(p, end + 64 * 4096);
    limit(1024);
    f.size();
    if (f.windowed()) throw std::runtime_error("the window stays on over holes");
    expect({"with holes", 4096, false});
  });
  EXPECT_EQ(testsupport::reap(child), 0);
}
#endif

#ifdef __linux__
// A key changed in a leaf already in the file needs no room to grow: under
// a file-size limit below every page of the index, the change is made (its
// pages stored), its record (inside the limit) with it, and the files are
// sound for check and for the other engine's reader.
TEST(WriteWindow, AnIndexChangeInsideTheFileIsStoredUnderAFileSizeLimit) {
  InPlaceDir dir;
  if (dir.empty()) GTEST_SKIP() << "no file system here overwrites in place";
  fs::path dbf = dir / "t.dbf";
  {
    DataSession s;
    WorkArea& wa = s.createTable(dbf, {{"CODE", 'N', 4}, {"NAME", 'C', 10}}, "t", {}, true);
    wa.index()->createTag("code", "code", "", {});
    wa.index()->createTag("name", "upper(name)", "", {});
    for (int i = 1; i <= 5; ++i)
      wa.append({{"CODE", Value::number(i)}, {"NAME", Value::text("name" + std::to_string(i))}});
  }
  ASSERT_LT(fs::file_size(dbf), 1024u) << "the table's writes lie inside the limit";
  pid_t child = testsupport::spawn([&] {
    DataSession s;
    WorkArea& wa = s.usePath(dbf, "t");
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit lim{1024, RLIM_INFINITY};  // the .cdx header's size: every page lies past it
    if (::setrlimit(RLIMIT_FSIZE, &lim) != 0) throw std::runtime_error("setrlimit");
    wa.go(3);
    wa.replace({{"CODE", Value::number(30)}, {"NAME", Value::text("zulu")}});
    wa.go(1);
    wa.replace("NAME", Value::text("alpha"));
  });
  ASSERT_EQ(testsupport::reap(child), 0);

  testsupport::Ran checked = testsupport::run(std::string(XBASE_TOOL) + " check " + testsupport::quote(dbf));
  EXPECT_EQ(checked.status, 0) << checked.out;
  DataSession s;
  WorkArea& wa = s.usePath(dbf, "t");
  wa.setOrder("name");
  std::vector<std::string> names;
  for (wa.goTop(); !wa.eof(); wa.skip(1)) names.emplace_back(trimRight(wa.get("NAME").str()));
  EXPECT_EQ(names, (std::vector<std::string>{"alpha", "name2", "name4", "name5", "zulu"}));
  wa.setOrder("code");
  EXPECT_TRUE(wa.seek(Value::number(30), true));
  EXPECT_EQ(wa.recno(), 3u);
}
#endif

// The header's update counter is the last write of every index change,
// and a write, never a store: the modification time of the .cdx moves
// with each change (a store into a page already made writable moves it
// not), for whoever watches it.
TEST(WriteWindow, EveryIndexChangeMovesTheIndexFilesModificationTime) {
  InPlaceDir inPlace;  // where the window is on, else anywhere
  testutil::TempDir other;
  const fs::path& dir = inPlace.empty() ? other.path() : inPlace.path();
  fs::path dbf = dir / "t.dbf", cdx = dir / "t.cdx";
  {
    DataSession s;
    WorkArea& wa = s.createTable(dbf, {{"CODE", 'N', 8}, {"NAME", 'C', 20}}, "t", {}, true);
    wa.index()->createTag("code", "code", "", {});
    wa.index()->createTag("name", "upper(name)", "", {});
  }
  DataSession s;
  WorkArea& wa = s.usePath(dbf, "t");
  const auto old = fs::last_write_time(cdx) - std::chrono::hours(24);
  for (int i = 1; i <= 3; ++i) {
    SCOPED_TRACE(i);
    fs::last_write_time(cdx, old);
    wa.append({{"CODE", Value::number(i)}, {"NAME", Value::text("name " + std::to_string(i))}});
    EXPECT_GT(fs::last_write_time(cdx), old) << "after an append";
    fs::last_write_time(cdx, old);
    wa.replace("NAME", Value::text("renamed " + std::to_string(i)));
    EXPECT_GT(fs::last_write_time(cdx), old) << "after a change of a key";
  }
}

// Where the window cannot be on, writes are writes as before.
TEST(WriteWindow, StaysOffForAFileOpenToRead) {
  testutil::TempDir dir;
  fs::path p = dir / "r.cdx";
  testutil::writeFile(p, std::string(kFileSize, 'x'));
  File f = File::open(p, File::Mode::ReadOnly);
  f.useWriteWindow();
  f.size();
  EXPECT_FALSE(f.windowed());
  EXPECT_EQ(testutil::errorCode([&] { f.writeAt(0, "a", 1); }), kReadOnlyMedia);
  EXPECT_EQ(readOther(p, 0, 1), "x");
}
