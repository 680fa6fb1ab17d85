// Output files: what they may replace, and that a failed write leaves the
// old file whole and nothing half written behind.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "data/output/outputfile.h"
#include "support/fork.h"
#include "support/tempdir.h"
#include "xbase/error.h"
#include "xbase/testutil.h"

namespace fs = std::filesystem;
using testsupport::TempDir;
using testutil::errorCode;
using testutil::readFile;
using testutil::writeFile;

namespace {

const std::string kOldPdf = "%PDF-1.4 the old report";

// Every name in `dir`, hidden ones included.
std::vector<std::string> names(const fs::path& dir) {
  std::vector<std::string> out;
  for (const auto& e : fs::directory_iterator(dir)) out.push_back(e.path().filename().string());
  std::sort(out.begin(), out.end());
  return out;
}

int writeOutput(const fs::path& path, const std::vector<fs::path>& guarded, const std::string& bytes = "%PDF-new") {
  return errorCode([&] { data::writeOutputFile(path, data::kPdfOutput, guarded, bytes); });
}

}  // namespace

TEST(OutputFile, RefusesWhatItMayNotReplaceAndTouchesNothing) {
  TempDir root{"output"};
  fs::path db = root / "data";
  fs::create_directories(db);
  writeFile(db / "genstru.dbf", "0123 table bytes");
  writeFile(db / "old.pdf", kOldPdf);  // a PDF, but among the database's files
  writeFile(root / "notes.txt", "my notes");
  writeFile(root / "real.pdf", kOldPdf);
  fs::create_symlink(root / "real.pdf", root / "link.pdf");
  fs::create_directories(root / "folder.pdf");
  ASSERT_EQ(::mkfifo((root / "pipe.pdf").c_str(), 0600), 0);

  struct Case {
    fs::path target;
    std::string reason;
  } cases[] = {
      {db / "genstru.dbf", "garden database"},
      {db / "old.pdf", "garden database"},
      {root / "notes.txt", "not a PDF"},
      {root / "link.pdf", "symbolic link"},
      {root / "folder.pdf", "a folder"},
      {root / "pipe.pdf", "not a regular file"},  // and without waiting for a writer
      {"/dev/full", "not a regular file"},
  };
  std::vector<std::string> before = names(root.path()), beforeDb = names(db);
  for (const Case& c : cases) {
    try {
      data::writeOutputFile(c.target, data::kPdfOutput, {db}, "%PDF-new");
      ADD_FAILURE() << c.target << " was written";
    } catch (const xbase::Error& e) {
      EXPECT_EQ(e.code(), xbase::kAccessDenied) << c.target;
      EXPECT_NE(std::string(e.what()).find(c.reason), std::string::npos) << e.what();
    }
  }
  EXPECT_EQ(names(root.path()), before);
  EXPECT_EQ(names(db), beforeDb);
  EXPECT_EQ(readFile(db / "genstru.dbf"), "0123 table bytes");
  EXPECT_EQ(readFile(db / "old.pdf"), kOldPdf);
  EXPECT_EQ(readFile(root / "notes.txt"), "my notes");
  EXPECT_TRUE(fs::is_symlink(root / "link.pdf"));
  EXPECT_EQ(readFile(root / "real.pdf"), kOldPdf);
  EXPECT_TRUE(fs::is_directory(root / "folder.pdf"));
  // A new file in the database folder replaces nothing.
  EXPECT_EQ(writeOutput(db / "divisions.pdf", {db}), 0);
  EXPECT_EQ(readFile(db / "divisions.pdf"), "%PDF-new");
}

TEST(OutputFile, ReplacesAPdfOrAnEmptyFileWholeKeepingItsMode) {
  TempDir root{"output"};
  writeFile(root / "old.pdf", kOldPdf);
  fs::permissions(root / "old.pdf", fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  writeFile(root / "empty.pdf", "");
  EXPECT_EQ(writeOutput(root / "old.pdf", {}), 0);
  EXPECT_EQ(writeOutput(root / "empty.pdf", {}), 0);
  EXPECT_EQ(readFile(root / "old.pdf"), "%PDF-new");
  EXPECT_EQ(readFile(root / "empty.pdf"), "%PDF-new");
  EXPECT_EQ(fs::status(root / "old.pdf").permissions(),
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  // A new file gets the usual mode, not a temporary file's private one.
  mode_t mask = ::umask(022);
  EXPECT_EQ(writeOutput(root / "new.pdf", {}), 0);
  ::umask(mask);
  EXPECT_EQ(fs::status(root / "new.pdf").permissions(), fs::perms(0644));
  EXPECT_EQ(names(root.path()), (std::vector<std::string>{"empty.pdf", "new.pdf", "old.pdf"}));

  // Not written at all: a missing folder is an error writing the file.
  EXPECT_EQ(writeOutput(root / "missing" / "x.pdf", {}), xbase::kErrorWriting);
  EXPECT_EQ(writeOutput(fs::path(), {}), xbase::kInvalidPath);
}

TEST(OutputFile, AFailedWriteLeavesTheOldFileWholeAndNothingBehind) {
  TempDir root{"output"};
  writeFile(root / "old.pdf", kOldPdf);
  std::string big(256 * 1024, 'x');
  big.replace(0, 5, "%PDF-");
  // A file-size limit of 64 KB, with the signal ignored as the program
  // does: the write comes up short, then fails.
  pid_t child = testsupport::spawn([&] {
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit lim{64 * 1024, 64 * 1024};
    if (::setrlimit(RLIMIT_FSIZE, &lim) != 0) throw std::runtime_error("setrlimit");
    int code = errorCode([&] { data::writeOutputFile(root / "old.pdf", data::kPdfOutput, {}, big); });
    if (code != xbase::kErrorWriting) throw std::runtime_error("error " + std::to_string(code));
    // Left unfinished: the temporary file goes with the object.
    data::OutputFile half(root / "new.pdf", data::kPdfOutput, {});
    half.write("%PDF-half");
  });
  EXPECT_EQ(testsupport::reap(child), 0);
  EXPECT_EQ(readFile(root / "old.pdf"), kOldPdf);
  EXPECT_EQ(names(root.path()), std::vector<std::string>{"old.pdf"});
}
