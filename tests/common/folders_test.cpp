// Special folders by name and number, the two relative data-folder paths,
// and one caption in the user's language.
#include <gtest/gtest.h>

#include <QDir>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "common/v6common/menu/folders.h"
#include "start/hostsession.h"
#include "support/fakescreens.h"
#include "support/garden.h"
#include "xbase/error.h"

using testsupport::Garden;
using testsupport::Harness;
using xbase::Value;

namespace {

// Points the host variables at the scratch garden, so the caption test reads the rows it adds
// there.
struct Session {
  Garden garden;
  Harness h;
  Session() { start::applyHostVars(h.vars, start::defaultHostVars(), {garden.dataDir(), garden.programDir(), false}); }
};

// The XDG environment of a scratch home, put back afterwards.
struct ScratchHome {
  testsupport::TempDir home{"home"};
  // An unset variable is saved as an empty string. One that was set but empty therefore comes back
  // as unset.
  std::vector<std::pair<std::string, std::string>> saved;
  ScratchHome() {
    for (const char* v : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_DATA_DIRS"}) {
      const char* was = std::getenv(v);
      // The value is copied before the variable is unset, because the pointer from getenv may not
      // hold after that.
      saved.emplace_back(v, was ? was : "");
      ::unsetenv(v);
    }
    ::setenv("HOME", home.path().c_str(), 1);
  }
  // The destructor also runs when a check ends the test early or an exception leaves it, so later
  // tests in the same process get their environment back.
  ~ScratchHome() {
    for (const auto& [k, v] : saved)
      if (v.empty()) ::unsetenv(k.c_str());
      else ::setenv(k.c_str(), v.c_str(), 1);
  }
  QString at(const std::string& below) const { return QString::fromStdString((home.path() / below).string()); }
};

}  // namespace

TEST(SpecialFolders, ByNameInAnyCaseAndByNumber) {
  Session s;
  ScratchHome home;
  std::filesystem::create_directories(home.home.path() / ".config");
  // The two entries try out the parsing: $HOME has to be expanded, the comment line skipped, and
  // the closing slash of "$HOME/Dokumente/" dropped from the result.
  std::ofstream(home.home.path() / ".config/user-dirs.dirs")
      << "# written by xdg-user-dirs-update\nXDG_DESKTOP_DIR=\"$HOME/Schreibtisch\"\nXDG_DOCUMENTS_DIR=\"$HOME/Dokumente/\"\n";
  struct Case {
    QVariant arg;
    QString want;
  } cases[] = {
      {"DESKTOP", home.at("Schreibtisch")},    {"desktop", home.at("Schreibtisch")},
      {16, home.at("Schreibtisch")},           {"Personal", home.at("Dokumente")},
      {"APPDATA", home.at(".config")},         {"LOCALAPPDATA", home.at(".local/share")},
      {"COMMONAPPDATA", "/usr/local/share"},   {9999, ""},
  };
  // The number 16 gives the same folder as DESKTOP. With XDG_DATA_DIRS unset, COMMONAPPDATA is the
  // first folder of the standard's default list.
  for (const Case& c : cases) EXPECT_EQ(v6common::getFOLDER(s.h.ctx, c.arg), c.want) << c.arg.toString().toStdString();
  // An unknown number such as 9999 gives an empty path without a message, unlike an unknown name,
  // which is reported.
  EXPECT_TRUE(s.h.prompter.shown().empty());

  // Without user-dirs.dirs: the desktop below home, documents in home.
  std::filesystem::remove(home.home.path() / ".config/user-dirs.dirs");
  ::setenv("XDG_DATA_HOME", "/srv/data/", 1);
  ::setenv("XDG_DATA_DIRS", "/opt/share:/usr/share", 1);
  EXPECT_EQ(v6common::getFOLDER(s.h.ctx, "DESKTOP"), home.at("Desktop"));
  EXPECT_EQ(v6common::getFOLDER(s.h.ctx, "PERSONAL"), QString::fromStdString(home.home.path().string()));
  // The variable's value is used with its closing slash dropped. From the list in XDG_DATA_DIRS
  // only the first folder is taken, so /usr/share plays no part.
  EXPECT_EQ(v6common::getFOLDER(s.h.ctx, "LOCALAPPDATA"), "/srv/data");
  EXPECT_EQ(v6common::getFOLDER(s.h.ctx, "COMMONAPPDATA"), "/opt/share");
}

TEST(SpecialFolders, UnknownNameIsReportedAndAnEmptyArgumentRaises) {
  Session s;
  EXPECT_EQ(v6common::getFOLDER(s.h.ctx, "FAVOURITES"), "");
  EXPECT_EQ(s.h.prompter.lastBox().lines, QStringList{"Not programmed for this parametr type"});
  EXPECT_EQ(s.h.prompter.lastBox().title, "Warning");
  // Blank strings and zeros count as empty, and a logical or a date is refused in the same way
  // whatever its value. ADD_FAILURE doesn't stop the loop, so one value that passes doesn't hide
  // the others.
  for (const QVariant& bad : {QVariant(), QVariant(""), QVariant("  "), QVariant(0), QVariant(0.0), QVariant(true),
                           QVariant(QDate(2020, 1, 1))}) {
    try {
      v6common::getFOLDER(s.h.ctx, bad);
      ADD_FAILURE() << "no error for " << bad.typeName();
    } catch (const xbase::Error& e) {
      EXPECT_EQ(e.code(), 11);
    }
  }
}

// The match is exact in case and needs the closing backslash: ".\backup\" is expanded, while
// ".\BACKUP\" and ".\backup" come back unchanged.
TEST(GoodPath, OnlyTheTwoExactRelativeFormsAreExpanded) {
  QString here = QDir::currentPath();
  struct Case {
    const char* in;
    QString want;
  } cases[] = {
      {".\\", here + "/"},
      {".\\backup\\", here + "/backup/"},
      {".\\BACKUP\\", ".\\BACKUP\\"},
      {".\\backup", ".\\backup"},
      {"./", "./"},
      {"D:\\guide\\", "D:\\guide\\"},
  };
  // The expected paths are written with forward slashes and turned into the platform's own form
  // here. Where that is the forward slash, Qt leaves backslashes alone.
  for (const Case& c : cases) EXPECT_EQ(v6common::getGoodPath(c.in), QDir::toNativeSeparators(c.want)) << c.in;
}

TEST(Caption, InTheUsersLanguageOrXXXXX) {
  Session s;
  auto caption = [&](const char* label, const char* main, const char* other) {
    s.garden.add("captions", {{"formcd", Value::text("KR100S68")}, {"labelname", Value::text(label)},
                              {"ecaption", Value::text(main)}, {"ocaption", Value::text(other)}},
                 true);
  };
  caption("cmdCancel", "Cancel", "Abbrechen");
  caption("cmdHELP", "HELP", "");
  // 48 is the 8 characters of the form code and 40 blanks, the width of the parent path in the
  // key. The rows above are added without a parent, so a blank path finds them.
  QString form = QString("KR100S68").leftJustified(48);  // the form code with its parent path
  // The label is matched without regard to case. A label with no row gives "XXXXX", so a missing
  // caption shows on the screen.
  EXPECT_EQ(v6common::getcaption(s.h.ctx, form, "cmdcancel"), "Cancel");
  EXPECT_EQ(v6common::getcaption(s.h.ctx, form, "nosuchlabel"), "XXXXX");
  s.h.vars.set("pa_altlang", true);
  EXPECT_EQ(v6common::getcaption(s.h.ctx, form, "cmdCancel"), "Abbrechen");
  // A blank second-language caption falls back to the main one, not to "XXXXX", since the row
  // itself was found.
  EXPECT_EQ(v6common::getcaption(s.h.ctx, form, "cmdHELP"), "HELP");
}
