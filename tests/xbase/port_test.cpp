// The platform boundary as the engine relies on it, alike on every
// platform: paths in UTF-8 (folders with accented and non-Latin names),
// byte-range locks taken again in another mode and given back whole, what
// is refused without being opened, unique files and private folders, heads
// read without following links, and child programs given their arguments
// exactly and seen alive until they end.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "port/file.h"
#include "port/process.h"
#include "port/system.h"
#include "support/child.h"
#include "support/command.h"
#include "xbase/datasession.h"
#include "testutil.h"

using namespace xbase;
using testutil::TempDir;
namespace fs = std::filesystem;

namespace {

port::File openShared(const fs::path& p) {
  std::error_code ec;
  port::File f = port::File::open(p, port::Access::ReadWrite, port::Disposition::OpenOrCreate, ec);
  EXPECT_FALSE(ec) << ec.message();
  return f;
}

bool lock(port::File& f, uint64_t off, port::LockMode mode) {
  std::error_code ec;
  bool got = f.tryLock(off, 1, mode, ec);
  EXPECT_FALSE(ec) << ec.message();
  return got;
}

constexpr uint64_t kByte = 0x7FFFFFFE;
constexpr auto kShared = port::LockMode::Shared;
constexpr auto kExclusive = port::LockMode::Exclusive;

// Tells back each argument it was given, one a line.
TEST_CHILD_ROLE(echo) {
  for (const std::string& a : args) testsupport::tell("[" + a + "]");
}

// Waits until released or killed.
TEST_CHILD_ROLE(idle) {
  testsupport::tell("ready");
  testsupport::waitForRelease();
}

// Args: an exit status and a message for standard error.
TEST_CHILD_ROLE(fail) {
  std::fputs(args.at(1).c_str(), stderr);
  std::fflush(stderr);
  std::exit(std::stoi(args.at(0)));
}

}  // namespace

TEST(Port, TablesInFoldersWithNonAsciiNamesAreFoundWithTheirMemoAndIndex) {
  TempDir dir;
  const std::string folder = "G\xC3\xA4rten \xE6\x97\xA5\xE6\x9C\xAC";  // "Gärten 日本"
  fs::path where = dir.path() / port::pathFromUtf8(folder);
  fs::create_directories(where);
  fs::path dbf = where / port::pathFromUtf8("Pfl\xC3\xA4nze.dbf");
  {
    DataSession s;
    WorkArea& wa = s.createTable(dbf, {{"NAME", 'C', 10}, {"NOTE", 'M'}}, "p", {}, true);
    wa.index()->createTag("name", "name", "", {});
    wa.append({{"NAME", Value::text("Iris")}, {"NOTE", Value::text("blue")}});
  }
  EXPECT_EQ(port::utf8(dbf.parent_path().filename()), folder);
  {
    DataSession s;
    // The memo and index are found by name, whatever the case of the name asked for.
    WorkArea& wa = s.use(where, "PFL\xC3\xA4NZE");
    ASSERT_NE(wa.index(), nullptr);
    wa.setOrder("name");
    ASSERT_TRUE(wa.seek(Value::text("Iris"), true));
    EXPECT_EQ(wa.get("NOTE").str(), "blue");
    EXPECT_TRUE(fs::equivalent(wa.table().path(), dbf));
  }
  // The tool takes the path as an argument in UTF-8.
  testsupport::Ran r = testsupport::run(std::string(XBASE_TOOL) + " dump " + testsupport::quote(dbf));
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_EQ(r.out, "recno\tdeleted\tNAME\tNOTE\n1\t\tIris      \tblue\n");
}

// What POSIX does with one holder's locks, and what the engine counts on:
// a range taken again changes mode, one unlock gives it back, and only
// other holders count as others.
TEST(Port, ALockTakenAgainChangesModeAndOneUnlockGivesItBack) {
  TempDir dir;
  fs::path p = dir / "locks.bin";
  port::File a = openShared(p), b = openShared(p), c = openShared(p);

  ASSERT_TRUE(lock(a, kByte, kShared));
  EXPECT_TRUE(lock(a, kByte, kShared)) << "a holder's own shared lock refused it";
  EXPECT_TRUE(lock(b, kByte, kShared));
  EXPECT_TRUE(b.lockedByOther(kByte, 1));
  EXPECT_FALSE(lock(a, kByte, kExclusive)) << "raised to exclusive beside another's shared lock";
  EXPECT_FALSE(lock(c, kByte, kExclusive));
  b.unlock(kByte, 1);
  EXPECT_FALSE(lock(c, kByte, kExclusive)) << "a lost its shared lock when refused";
  EXPECT_TRUE(lock(a, kByte, kExclusive)) << "not raised once alone";
  EXPECT_FALSE(a.lockedByOther(kByte, 1)) << "its own lock counted as another's";
  EXPECT_TRUE(c.lockedByOther(kByte, 1));
  EXPECT_FALSE(lock(b, kByte, kShared));
  EXPECT_TRUE(lock(a, kByte, kShared)) << "not lowered";
  EXPECT_TRUE(lock(b, kByte, kShared)) << "still exclusive after lowering";
  b.unlock(kByte, 1);
  a.unlock(kByte, 1);
  EXPECT_FALSE(c.lockedByOther(kByte, 1)) << "one unlock left a lock behind";
  EXPECT_TRUE(lock(c, kByte, kExclusive));
  // Neighbouring bytes are apart; closing a holder gives up its locks.
  EXPECT_TRUE(lock(a, kByte - 1, kExclusive));
  EXPECT_TRUE(lock(a, kByte + 1, kExclusive));
  c.close();
  EXPECT_TRUE(lock(b, kByte, kExclusive));
}

TEST(Port, FoldersDevicesAndPipesAreRefusedWithoutBeingOpened) {
  TempDir dir;
  std::error_code ec;
  port::File::open(dir.path(), port::Access::Read, port::Disposition::OpenExisting, ec);
  EXPECT_EQ(ec, std::errc::is_a_directory);
  EXPECT_EQ(port::readHead(dir.path(), 4, ec), "");
  EXPECT_EQ(ec, std::errc::is_a_directory);
  EXPECT_EQ(port::fileKind(dir.path()), port::FileKind::Directory);
  // Each platform's own: the others name no such thing there.
  int refused = 0;
  for (const char* name : {"/dev/null", "/dev/zero", "NUL", "CON", R"(\\.\pipe\kr619-none)"}) {
    port::FileKind kind = port::fileKind(name);
    if (kind == port::FileKind::Missing || kind == port::FileKind::Regular) continue;
    SCOPED_TRACE(name);
    ++refused;
    port::File f = port::File::open(name, port::Access::ReadWrite, port::Disposition::OpenExisting, ec);
    EXPECT_EQ(ec, port::Fault::NotRegularFile);
    EXPECT_FALSE(f.isOpen());
    port::readHead(name, 4, ec);
    EXPECT_EQ(ec, port::Fault::NotRegularFile);
  }
  EXPECT_GE(refused, 2);
}

TEST(Port, CreatingNewRefusesATakenName) {
  TempDir dir;
  std::error_code ec;
  port::File f = port::File::open(dir / "new", port::Access::ReadWrite, port::Disposition::CreateNew, ec);
  ASSERT_FALSE(ec) << ec.message();
  ASSERT_TRUE(f.writeAt(0, "abc", 3, ec));
  port::File again = port::File::open(dir / "new", port::Access::ReadWrite, port::Disposition::CreateNew, ec);
  EXPECT_EQ(ec, std::errc::file_exists);
  // Opening or creating keeps what is there.
  port::File kept = port::File::open(dir / "new", port::Access::Read, port::Disposition::OpenOrCreate, ec);
  EXPECT_EQ(kept.size(ec), 3u);
  char buf[8];
  EXPECT_EQ(kept.readAt(1, buf, sizeof buf, ec), 2u) << "reads stop at the end";
}

TEST(Port, UniqueFilesAreNewEachTimeAndReachTheDiskWithTheirFolder) {
  TempDir dir;
  testutil::writeFile(dir / "like.pdf", "old");
  std::error_code ec;
  fs::path a, b;
  // Taking the access of a file there, and of none.
  port::File fa = port::File::createUnique(dir.path(), ".like.pdf.", dir / "like.pdf", a, ec);
  ASSERT_FALSE(ec) << ec.message();
  port::File fb = port::File::createUnique(dir.path(), ".like.pdf.", dir / "missing.pdf", b, ec);
  ASSERT_FALSE(ec) << ec.message();
  EXPECT_NE(a, b);
  EXPECT_EQ(a.parent_path(), dir.path());
  EXPECT_EQ(a.filename().string().rfind(".like.pdf.", 0), 0u) << a;
  EXPECT_GT(a.filename().string().size(), std::string(".like.pdf.").size()) << a;
  ASSERT_TRUE(fa.writeAt(0, "new", 3, ec)) << ec.message();
  EXPECT_TRUE(fa.syncAll(ec)) << ec.message();
  fa.close();
  EXPECT_EQ(testutil::readFile(a), "new");
  EXPECT_EQ(testutil::readFile(dir / "like.pdf"), "old");
  EXPECT_TRUE(port::syncFolder(dir.path(), ec)) << ec.message();

  port::File::createUnique(dir / "missing", "x.", {}, a, ec);
  EXPECT_EQ(ec, std::errc::no_such_file_or_directory);
  EXPECT_FALSE(port::syncFolder(dir / "missing", ec));
  EXPECT_TRUE(ec);
}

TEST(Port, AHeadIsReadFromTheFileAtTheNameNeverThroughALink) {
  TempDir dir;
  testutil::writeFile(dir / "a.pdf", "%PDF-1.4");
  std::error_code ec;
  EXPECT_EQ(port::readHead(dir / "a.pdf", 5, ec), "%PDF-");
  EXPECT_FALSE(ec) << ec.message();
  EXPECT_EQ(port::readHead(dir / "a.pdf", 64, ec), "%PDF-1.4") << "fewer at the end";
  port::readHead(dir / "none.pdf", 5, ec);
  EXPECT_EQ(ec, std::errc::no_such_file_or_directory);
  // Where this user may make links at all.
  std::error_code made;
  fs::create_symlink(dir / "a.pdf", dir / "link.pdf", made);
  if (!made) {
    EXPECT_EQ(port::readHead(dir / "link.pdf", 5, ec), "");
    EXPECT_EQ(ec, std::errc::too_many_symbolic_link_levels);
  }
}

TEST(Port, AProcessIsAliveUntilItHasEnded) {
  EXPECT_TRUE(port::processAlive(port::processId()));
  testsupport::Child idle = testsupport::Child::start("idle");
  std::string line;
  ASSERT_TRUE(idle.readLine(line));
  EXPECT_TRUE(port::processAlive(idle.id()));
  idle.release();
  EXPECT_EQ(idle.wait(), 0);
  EXPECT_FALSE(port::processAlive(idle.id()));
  // Never "every process" or "this process group".
  EXPECT_FALSE(port::processAlive(0));
  EXPECT_FALSE(port::processAlive(-1));
}

TEST(Port, PrivateFoldersAreNewEachTime) {
  TempDir dir;
  std::error_code ec;
  fs::path a = port::makePrivateFolder(dir.path(), "w-", ec);
  ASSERT_FALSE(ec) << ec.message();
  fs::path b = port::makePrivateFolder(dir.path(), "w-", ec);
  ASSERT_FALSE(ec) << ec.message();
  EXPECT_NE(a, b);
  EXPECT_EQ(port::fileKind(a), port::FileKind::Directory);
  EXPECT_EQ(a.filename().string().rfind("w-", 0), 0u) << a;
  // Its owner can make files in it.
  port::File f = port::File::open(a / "x", port::Access::ReadWrite, port::Disposition::CreateNew, ec,
                                  port::Visibility::OwnerOnly);
  EXPECT_FALSE(ec) << ec.message();
}

TEST(Port, ChildrenGetTheirArgumentsExactlyAndReportHowTheyEnded) {
  // Blanks, quotes and backslashes (before quotes and at the end), an empty
  // argument and non-ASCII text.
  const std::vector<std::string> args = {"plain", "two words", "say \"hi\"", R"(C:\dir\)", R"(a\\"b)", "",
                                         "G\xC3\xA4rten \xE6\x97\xA5"};
  testsupport::Child echo = testsupport::Child::start("echo", args);
  std::vector<std::string> got;
  for (std::string line; echo.readLine(line);) got.push_back(line);
  EXPECT_EQ(echo.wait(), 0);
  ASSERT_EQ(got.size(), args.size());
  for (size_t i = 0; i < args.size(); ++i) EXPECT_EQ(got[i], "[" + args[i] + "]");

  std::error_code ec;
  std::vector<std::string> argv = {port::utf8(port::executablePath()), "--child", "fail", "7", "on stderr"};
  port::Process p = port::Process::start(argv, {.output = true, .mergeErrors = true}, ec);
  ASSERT_FALSE(ec) << ec.message();
  std::string out;
  char buf[256];
  while (size_t n = p.read(buf, sizeof buf, ec)) out.append(buf, n);
  EXPECT_EQ(out, "on stderr");
  EXPECT_EQ(p.wait(), 7);

  testsupport::Child idle = testsupport::Child::start("idle");
  std::string line;
  ASSERT_TRUE(idle.readLine(line));
  EXPECT_TRUE(idle.running());
  idle.kill();
  EXPECT_EQ(idle.wait(), port::Process::kKilled);
  EXPECT_FALSE(idle.running());

  port::Process::start({"kr619-no-such-program"}, {}, ec);
  EXPECT_TRUE(ec) << "a missing program started";
}
