// kr619 --menu and --database-version as a maintainer meets them on the
// command line: a menu table without a menu, and options without a value.
#include <gtest/gtest.h>

#include <QProcess>
#include <filesystem>

#include "data/layouts/layouts.h"
#include "support/tempdir.h"

namespace {

struct Ran {
  int status;
  QString out, err;
};

// Runs the program to its end and hands back its exit code with the two output streams kept apart,
// so a test can tell an error message from ordinary output.
Ran kr619(const QStringList& args) {
  QProcess p;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  // Qt's offscreen platform needs no display; the rest of the environment is inherited unchanged.
  env.insert("QT_QPA_PLATFORM", "offscreen");
  p.setProcessEnvironment(env);
  p.start(KR619_BIN, args);
  p.waitForFinished(60000);
  return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()), QString::fromUtf8(p.readAllStandardError())};
}

}  // namespace

TEST(MenuProcess, AMenuTableWithoutItsTagIsReportedAndNothingShows) {
  testsupport::TempDir root("menuproc");
  std::filesystem::create_directories(root.path() / "data");
  data::ensureTables(root.path() / "program", data::FolderKind::Program);  // the plain menu tree
  data::ensureTables(root.path() / "data", data::FolderKind::Data);
  Ran r = kr619({"--menu", "--data", QString::fromStdString((root.path() / "data").string()), "--program",
                 QString::fromStdString((root.path() / "program").string())});
  // Status 2 means the arguments were accepted but the tables hold no menu; a refused command line
  // gives 1, as in the next test.
  EXPECT_EQ(r.status, 2);
  EXPECT_TRUE(r.err.contains("has no menu to build (no tag POPXBAR)")) << r.err.toStdString();
}

TEST(MenuProcess, OptionsWithoutTheirValueAreRefused) {
  // The option comes last, so no argument follows that could be taken as its value.
  Ran r = kr619({"--database-version"});
  EXPECT_EQ(r.status, 1);
  EXPECT_TRUE(r.err.contains("--database-version needs a value")) << r.err.toStdString();
  Ran help = kr619({"--help"});
  // Help is looked for on standard output, the refusal above on standard error.
  EXPECT_TRUE(help.out.contains("--database-version DIR"));
  EXPECT_TRUE(help.out.contains("--menu"));
}
