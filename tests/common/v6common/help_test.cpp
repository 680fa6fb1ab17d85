// Help texts by call code for each edition, the help table's author and
// translator saves, the raw-content file of JPGTEMP and the mirrored
// thumbnail positions.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "common/kr004p01/getmesg.h"
#include "common/krprocs/getmesg.h"
#include "common/v6common/help/fliplbno.h"
#include "common/v6common/help/getmesg.h"
#include "common/v6common/help/helpmessages.h"
#include "common/v6common/help/myudf.h"
#include "session/store.h"
#include "support/garden.h"
#include "xbase/datasession.h"
#include "xbase/error.h"

namespace fs = std::filesystem;
using testsupport::Garden;
using xbase::Value;

namespace {

struct HelpTable {
  Garden g;
  session::Store vars;
  xbase::DataSession s;
  HelpTable() {
    vars.set("progspath", g.programDir().string());
    vars.set("fipath", g.dataDir().string());
    s.setDeletedHidden(true);
  }
  void message(const std::string& code, const std::string& main, const std::string& other, double lang = 4) {
    g.add("messages", {{"callcode", Value::text(code)}, {"altlangno", Value::number(lang)},
                       {"mesage", Value::text(main)}, {"omesage", Value::text(other)}}, true);
  }
  void language(double no, const std::string& name, const std::string& pending) {
    g.add("language", {{"altlangno", Value::number(no)}, {"olangname", Value::text(name)},
                       {"pendingmsg", Value::text(pending)}}, true);
  }
  // The stored texts of `code`, read afresh.
  std::pair<std::string, std::string> stored(const std::string& code) {
    xbase::DataSession fresh;
    xbase::WorkArea& m = fresh.use(g.programDir(), "messages");
    for (m.goTop(); !m.eof(); m.skip())
      if (std::string(m.get("callcode").str()).rfind(code, 0) == 0) return {m.get("mesage").str(), m.get("omesage").str()};
    return {"<none>", "<none>"};
  }
};

}  // namespace

TEST(GetMESG, EachEditionNamesItsOwnProduct) {
  HelpTable t;
  t.message("KR019S0101", "Hortiva Vantor keeps it. Ask Hortiva Vantor support. HORTIVA VANTOR stays.",
            "Hortiva Vantor auf Deutsch");
  t.message("KR019S0102", "Hortiva Vantor Pro already", "");
  t.message("KR019S0103", "HortivaVantorPro joined; Hortiva Vantor Products", "");
  struct Case {
    const char* edition;  // nullptr: no vantorcode at all
    const char* code;
    bool second;
    std::string want;
  };
  const Case cases[] = {
      {"P", "KR019S0101", false,
       "Hortiva Vantor Pro keeps it. Ask Hortiva Vantor Pro support. HORTIVA VANTOR stays."},
      {"B", "KR019S0101", false, "Tessaly keeps it. Ask Tessaly support. HORTIVA VANTOR stays."},
      {"I", "KR019S0101", false, "Hortiva Vantor keeps it. Ask Hortiva Vantor support. HORTIVA VANTOR stays."},
      {nullptr, "KR019S0101", false, "Hortiva Vantor keeps it. Ask Hortiva Vantor support. HORTIVA VANTOR stays."},
      {"B", "KR019S0101", true, "Tessaly auf Deutsch"},
      {"P", "KR019S0102", true, ""},  // no fall-back to the main language
      {"P", "KR019S0102", false, "Hortiva Vantor Pro already"},  // never "Pro Pro"
      {"P", "KR019S0103", false, "Hortiva Vantor Pro joined; Hortiva Vantor Pro Products"},
      {"I", "KR019S0103", false, "HortivaVantorPro joined; Hortiva Vantor Products"},
      {"B", "KR999S0101", false,
       "Your HELP file is out of date\r\n\r\nPlease visit the Tessaly Product Support page\r\nand download the "
       "latest version"},
      {"P", "KR999S0101", false,
       "Your HELP file is out of date\r\n\r\nPlease visit the Hortiva Vantor Pro Product Support page\r\nand "
       "download the latest version"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.edition ? c.edition : "none") + " " + c.code);
    if (c.edition) t.vars.set("vantorcode", std::string(c.edition));
    else t.vars.release("vantorcode");
    t.vars.set("callcode", std::string(c.code));
    EXPECT_EQ(v6common::getMESG(t.vars, t.s, c.second), c.want);
    EXPECT_FALSE(c.edition == nullptr && t.vars.exists("vantorcode"));
  }
  EXPECT_EQ(t.vars.text("vantorname"), "Hortiva Vantor Pro");
  // Both libraries' names reach the same routine.
  t.vars.set("vantorcode", std::string("B"));
  t.vars.set("callcode", std::string("KR019S0101"));
  EXPECT_EQ(kr004p01::getMESG(t.vars, t.s, true), "Tessaly auf Deutsch");
  EXPECT_EQ(krprocs::getMESG(t.vars, t.s, true), "Tessaly auf Deutsch");
}

TEST(GetMESG, LeavesAnOpenTableOpenAndClosesOneItOpened) {
  HelpTable t;
  t.message("KR019S0101", "one", "eins");
  t.vars.set("callcode", std::string("KR019S0101"));
  EXPECT_EQ(v6common::getMESG(t.vars, t.s, false), "one");
  EXPECT_FALSE(t.s.used("messages"));
  t.s.use(t.g.programDir(), "messages");
  EXPECT_EQ(v6common::getMESG(t.vars, t.s, true), "eins");
  EXPECT_TRUE(t.s.used("messages"));
}

TEST(HelpMessages, OpeningFindsTheLanguageAndCreatesAMissingRowForAnAuthor) {
  HelpTable t;
  EXPECT_FALSE(v6common::openHelpMessage(t.vars, t.s, "KR019S0101", true).oktochg);  // an empty table
  t.message("KR019S0101", "one", "");
  v6common::HelpOpening o = v6common::openHelpMessage(t.vars, t.s, "KR019S0102", true);
  EXPECT_FALSE(o.languageFound);
  EXPECT_FALSE(o.oktochg);
  EXPECT_FALSE(o.created);  // changes are off: nothing is written
  EXPECT_EQ(t.stored("KR019S0102").first, "<none>");
  t.language(4, "Deutsch", "Übersetzung folgt");
  o = v6common::openHelpMessage(t.vars, t.s, "KR019S0102", false);
  EXPECT_TRUE(o.oktochg);
  EXPECT_FALSE(o.created);
  o = v6common::openHelpMessage(t.vars, t.s, "KR019S0102", true);
  EXPECT_TRUE(o.created);
  EXPECT_EQ(o.pendingmsg, "Übersetzung folgt");
  EXPECT_EQ(t.stored("KR019S0102"), std::make_pair(std::string(), std::string()));
  EXPECT_TRUE(v6common::openHelpMessage(t.vars, t.s, "KR019S0102", true).found);
  EXPECT_FALSE(t.s.used("messages"));
  EXPECT_FALSE(t.s.used("language"));
}

TEST(HelpMessages, SavesFillTheOtherLanguageAndAnEmptyTranslationIsRefused) {
  HelpTable t;
  t.message("KR019S0101", "", "");
  t.message("KR019S0102", "", "   ");
  t.message("KR019S0103", "Old", "Alt");
  using v6common::Saved;
  EXPECT_EQ(v6common::saveAuthorText(t.vars, t.s, "KR019S0101", "Hallo", true, "Folgt"), Saved::Done);
  EXPECT_EQ(t.stored("KR019S0101"), std::make_pair(std::string("Translation pending"), std::string("Hallo")));
  EXPECT_EQ(v6common::saveAuthorText(t.vars, t.s, "KR019S0102", "Hello", false, "Folgt"), Saved::Done);
  EXPECT_EQ(t.stored("KR019S0102"), std::make_pair(std::string("Hello"), std::string("Folgt")));
  EXPECT_EQ(v6common::saveAuthorText(t.vars, t.s, "KR019S0103", "New", false, "Folgt"), Saved::Done);
  EXPECT_EQ(t.stored("KR019S0103"), std::make_pair(std::string("New"), std::string("Alt")));
  EXPECT_EQ(v6common::saveAuthorText(t.vars, t.s, "KR019S0199", "x", false, "Folgt"), Saved::NotFound);

  EXPECT_EQ(v6common::saveTranslation(t.vars, t.s, "KR019S0103", " \r\n "), Saved::Empty);
  EXPECT_EQ(t.stored("KR019S0103").second, "Alt");
  EXPECT_EQ(v6common::saveTranslation(t.vars, t.s, "KR019S0103", "  Neu  "), Saved::Done);
  EXPECT_EQ(t.stored("KR019S0103").second, "Neu");
  EXPECT_EQ(v6common::saveTranslation(t.vars, t.s, "KR019S0199", "Neu"), Saved::NotFound);
}

TEST(MYUDF, WritesIntoJpgTempAndRefusesAnythingButAPlainName) {
  testsupport::TempDir dir("myudf");
  fs::path f = v6common::MYUDF(dir.path(), "flag.bmp", "first");
  EXPECT_EQ(f, dir.path() / "JPGTEMP" / "flag.bmp");
  f = v6common::MYUDF(dir.path(), "flag.bmp", std::string("se\0cond", 7));
  std::ifstream in(f, std::ios::binary);
  std::stringstream got;
  got << in.rdbuf();
  EXPECT_EQ(got.str(), std::string("se\0cond", 7));
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.path() / "JPGTEMP"), fs::directory_iterator()), 1);
  for (const char* bad : {"../flag.bmp", "..", ".", "", "sub/flag.bmp", "sub\\flag.bmp", "C:flag.bmp", "/tmp/x.bmp",
                          "\\\\server\\share\\x"}) {
    SCOPED_TRACE(bad);
    try {
      v6common::MYUDF(dir.path() / "inner", bad, "x");
      ADD_FAILURE() << "written";
    } catch (const xbase::Error& e) {
      EXPECT_EQ(e.code(), xbase::kInvalidPath);
    }
  }
  EXPECT_FALSE(fs::exists(dir.path() / "inner"));
}

TEST(FlipLBNO, MirrorsTheLayoutsPositions) {
  struct Case {
    int layout, position, want;
  };
  const Case cases[] = {{1, 5, 5},   {1, 19, 21}, {1, 21, 19}, {1, 1, 3},   {1, 22, 22}, {2, 14, 13}, {2, 1, 2},
                        {2, 3, 3},   {2, 16, 16}, {3, 12, 12}, {3, 10, 11}, {3, 13, 13}, {4, 1, 1},   {0, 3, 3}};
  for (const Case& c : cases)
    EXPECT_EQ(v6common::flipLBNO(c.layout, c.position), c.want) << c.layout << " " << c.position;
}
