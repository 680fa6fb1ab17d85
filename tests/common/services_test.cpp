// The small shared services: messages by call code, the month table, the
// tab-delimited text file, the article list of a plant, user guide pages,
// the bank date and the menu tree from the program register.
#include <gtest/gtest.h>

#include <QFile>
#include <filesystem>
#include <fstream>

#include "common/v6common/services/articles.h"
#include "common/v6common/services/getsafedt.h"
#include "common/v6common/services/messages.h"
#include "common/v6common/services/mknodefile.h"
#include "common/v6common/services/mktabfile.h"
#include "common/v6common/services/months.h"
#include "common/v6common/services/ugpage.h"
#include "start/hostsession.h"
#include "support/fakescreens.h"
#include "support/garden.h"
#include "support/recordinglinks.h"
#include "xbase/strings.h"

using testsupport::Garden;
using testsupport::Harness;
using xbase::Value;

namespace {

namespace fs = std::filesystem;

// Fills the garden's tables with rows, calls one service at a time and compares what it returns,
// the message box it raises or the table it builds with the expected result. Session joins the
// garden to a harness whose variables point at the garden's folders, and the services reach both
// through the harness's context. Rows must be in place before the service that reads them is
// called. The language can be switched between calls on one session, which affects the messages
// and the month table built from them. Tabbing and address building are also tested as plain
// functions, without a session.
struct Session {
  Garden garden;
  Harness h;
  Session() { start::applyHostVars(h.vars, start::defaultHostVars(), {garden.dataDir(), garden.programDir(), false}); }
  // The first text is stored for the default language, the second for the user's other language.
  // An empty second text is still a stored translation, which is different from having no record.
  void message(const std::string& code, const std::string& main, const std::string& other) {
    garden.add("messages", {{"callcode", Value::text(code)}, {"mesage", Value::text(main)}, {"omesage", Value::text(other)}},
               true);
  }
  void secondLanguage(bool on) { h.vars.set("pa_altlang", on); }
};

// Character fields have a fixed width and come back filled up with blanks, so they are trimmed
// before comparing.
std::string trimmed(const xbase::Value& v) { return std::string(xbase::trim(v.str())); }

}  // namespace

TEST(Messages, TextInTheUsersLanguageOrTheDefault) {
  Session s;
  s.message("KR100S6802", "Help me", "Hilf mir");
  s.message("KR100S6803", "Only English", "");
  // The fallback text is for a missing record alone. KR100S6803 has a record with an empty
  // translation, so the empty text is returned and neither the fallback nor the English text steps
  // in.
  struct Case {
    bool second;
    const char* code;
    const char* want;
  } cases[] = {
      {false, "KR100S6802", "Help me"}, {true, "KR100S6802", "Hilf mir"},
      {true, "KR100S6803", ""},  // an empty translation as it stands
      {false, "KR100S6899", "fallback"}, {true, "KR100S6899", "fallback"},
  };
  for (const Case& c : cases) {
    s.secondLanguage(c.second);
    EXPECT_EQ(v6common::GetMesage(s.h.ctx, "fallback", c.code), c.want) << c.code << " " << c.second;
  }
  EXPECT_FALSE(s.h.data.used("messages"));  // closed again: it was not open
}

TEST(Messages, BoxTranslatesTextButKeepsTitleWithBlankTranslation) {
  Session s;
  // A translation made of blanks counts as none, so the title passed by the caller stays. The text
  // has a real translation, which replaces the given one and is split into two lines at the line
  // break.
  s.message("TITLE00001", "Title", "  ");
  s.message("TEXT000001", "Text", "Zeile eins\r\nZeile zwei");
  s.secondLanguage(true);
  v6common::showmesage(s.h.ctx, "Given title", "Given text", "TITLE00001", "TEXT000001", 1500);
  const ui::Message& m = s.h.prompter.lastBox();
  EXPECT_EQ(m.title, "Given title");
  EXPECT_EQ(m.lines, (QStringList{"Zeile eins", "Zeile zwei"}));
  EXPECT_EQ(m.icon, ui::Icon::Question);
  EXPECT_EQ(m.timeoutMs, 1500);
  // In the default language the caller's own title and text are shown, even though the records
  // hold Title and Text.
  s.secondLanguage(false);
  v6common::showmesage(s.h.ctx, "Given title", "Given text", "TITLE00001", "TEXT000001", 0);
  // The box is fetched again because the earlier reference was taken before this second message.
  EXPECT_EQ(s.h.prompter.lastBox().title, "Given title");
  EXPECT_EQ(s.h.prompter.lastBox().text(), "Given text");
  EXPECT_EQ(s.h.prompter.lastBox().timeoutMs, 0);
}

TEST(Months, TwelveMonthEndsWithFebruaryOnThe28thInALeapYear) {
  Session s;
  const char* names[] = {"January", "February", "March", "April", "May", "June",
                         "July", "August", "September", "October", "November", "December"};
  // The names are stored with blanks around them on purpose, and M1 to M12 serve as the second
  // language. Taking the codes from monthCallcode keeps the test in step with the service.
  for (int m = 1; m <= 12; ++m)
    s.message(v6common::monthCallcode(m).toStdString(), std::string("  ") + names[m - 1] + " ", "M" + std::to_string(m));
  xbase::WorkArea& wf = v6common::makeMONTHS(s.h.ctx, QDate(2024, 6, 1));
  // February is 28 although 2024 is a leap year; month ends taken from the calendar would give 29
  // and fail here.
  const int lastDay[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // Sorting by month number lets the counter m stand for the expected month in each row.
  wf.setOrder("monthno");
  int m = 0;
  for (wf.goTop(); !wf.eof(); wf.skip()) {
    ++m;
    EXPECT_EQ(wf.get("monthno").num(), m);
    EXPECT_EQ(trimmed(wf.get("monthname")), names[m - 1]);
    EXPECT_EQ(QDate::fromJulianDay(wf.get("medate").julian()), QDate(2024, m, lastDay[m - 1]));
  }
  // The loop checks just the rows it meets, so this count is what catches a table that is too
  // short.
  EXPECT_EQ(m, 12);
  // In the second language, and built afresh.
  s.secondLanguage(true);
  xbase::WorkArea& again = v6common::makeMONTHS(s.h.ctx, QDate(2024, 6, 1));
  // In text order M1 comes first, followed by M10, M11, M12 and M2, so the first row shows both
  // the new language and the order by name.
  again.setOrder("monthname");
  again.goTop();
  EXPECT_EQ(trimmed(again.get("monthname")), "M1");
  // Rows added to the earlier table instead of replacing it would make 24.
  EXPECT_EQ(again.recCount(), 12u);
}

TEST(Months, MissingJanuaryGivesOneBlankRowAndAMissingLaterMonthIsLeftOut) {
  Session s;
  // February has a message but January has none. The table then holds a single row for month 1
  // with a blank name, and February does not appear at all.
  s.message(v6common::monthCallcode(2).toStdString(), "February", "Februar");
  xbase::WorkArea& wf = v6common::makeMONTHS(s.h.ctx, QDate(2023, 3, 3));
  ASSERT_EQ(wf.recCount(), 1u);
  wf.goTop();
  EXPECT_EQ(wf.get("monthno").num(), 1);
  EXPECT_EQ(trimmed(wf.get("monthname")), "");
  EXPECT_EQ(QDate::fromJulianDay(wf.get("medate").julian()), QDate(2023, 1, 31));

  // January exists here, so the missing February is merely skipped and the build goes on to March.
  // April to December have no messages either and are left out the same way.
  Session t;
  t.message(v6common::monthCallcode(1).toStdString(), "January", "Januar");
  t.message(v6common::monthCallcode(3).toStdString(), "March", "März");
  xbase::WorkArea& two = v6common::makeMONTHS(t.h.ctx, QDate(2023, 3, 3));
  two.setOrder("monthno");
  std::vector<double> got;
  for (two.goTop(); !two.eof(); two.skip()) got.push_back(two.get("monthno").num());
  EXPECT_EQ(got, (std::vector<double>{1, 3}));
}

TEST(TabbedFile, RunsOfThreeOrMoreBlanksBecomeOneTab) {
  // Blanks at the two ends of the text are dropped without being counted, and runs of one or two
  // stay as they are. Blanks before a line break inside the text are an ordinary run: in the
  // fourth case one tab replaces the three blanks after a and another those before c, giving 2.
  struct Case {
    const char* in;
    const char* out;
    int replaced;
  } cases[] = {
      {"a     b  c", "a\tb  c", 1},          // five blanks, then two
      {"  lead   mid    end  ", "lead\tmid\tend", 2},
      {"a   ", "a", 0},                      // trailing blanks go before counting
      {"a   \r\nb   c", "a\t\r\nb\tc", 2},
      {"   ", "", 0},
      {"no runs", "no runs", 0},
  };
  for (const Case& c : cases) {
    v6common::Tabbed t = v6common::tabify(c.in);
    EXPECT_EQ(t.text, c.out) << c.in;
    EXPECT_EQ(t.replaced, c.replaced) << c.in;
  }
}

TEST(TabbedFile, RewritesTheFileAndReportsTheCount) {
  Session s;
  fs::path file = s.garden.root() / "export.txt";
  { std::ofstream(file, std::ios::binary) << "Name     Colour  Height\r\nRose  Red     30"; }
  v6common::mktabFile(s.h.ctx, QString::fromStdString(file.string()));
  // Read in binary, as it was written, so that the carriage returns are compared too.
  std::ifstream in(file, std::ios::binary);
  std::string text((std::istreambuf_iterator<char>(in)), {});
  // The five blanks after Name and the five after Red each become a tab, while the pairs after
  // Colour and Rose stay. That makes the 2 blocks reported in the message.
  EXPECT_EQ(text, "Name\tColour  Height\r\nRose  Red\t30");
  const ui::Message& m = s.h.prompter.lastBox();
  EXPECT_EQ(m.title, "Information");
  EXPECT_EQ(m.lines, (QStringList{"Tab delimited txt file has been created", "File is called:",
                                  QString::fromStdString(file.string()), "", "More info:",
                                  "2 blocks of white space were removed"}));

  // A missing file is reported in a warning box, not by an exception.
  v6common::mktabFile(s.h.ctx, QString::fromStdString((s.garden.root() / "missing.txt").string()));
  EXPECT_EQ(s.h.prompter.lastBox().lines, (QStringList{"Unable to make Tabbed file", "txt File does not exist"}));
  EXPECT_EQ(s.h.prompter.lastBox().title, "Warning");
}

TEST(Articles, RowsOfPlantAndGenusWithTheirSources) {
  Session s;
  Garden& g = s.garden;
  // The letters B, M and X lead to the three wordings Book, Magazine and Other in the list.
  g.add("artsourc", {{"bookmagno", Value::number(1)}, {"bookormag", Value::text("B")}, {"abrcode", Value::text("RHS")}});
  g.add("artsourc", {{"bookmagno", Value::number(2)}, {"bookormag", Value::text("M")}, {"abrcode", Value::text("GW")}});
  g.add("artsourc", {{"bookmagno", Value::number(3)}, {"bookormag", Value::text("X")}, {"abrcode", Value::text("OT")}});
  auto article = [&](double no, const char* de, double page, double yy, double mm, double src) {
    g.add("articles", {{"artno", Value::number(no)}, {"artde", Value::text(de)}, {"pageno", Value::number(page)},
                       {"issueyy", Value::number(yy)}, {"issuemm", Value::number(mm)}, {"bookmagno", Value::number(src)}});
  };
  article(10, "Pruning", 123, 0, 0, 1);
  article(11, "Wilt", 45, 2021, 3, 2);
  article(12, "Seeds", 7, 0, 0, 3);
  auto link = [&](double plant, const char* genus, double art) {
    g.add("artap1", {{"plantno", Value::number(plant)}, {"genus", Value::text(genus)}, {"artno", Value::number(art)}});
  };
  // A link to a plant has a blank genus, and a link to a genus has plant number 0.
  link(5, "", 10);
  link(5, "", 99);  // its article is gone
  link(0, "Clematis", 11);
  link(0, "Clematis x", 12);  // a genus beginning with the plant's
  // A different genus: article 10 must not turn up a second time in the genus section.
  link(0, "Rosa", 10);
  g.add("plants", {{"plantno", Value::number(5)}, {"genus", Value::text("Clematis")}});
  g.add("plants", {{"plantno", Value::number(6)}, {"genus", Value::text("Iris")}});

  // fillARTS is given no plant; it works from the current record of plants, so the area must be
  // open and positioned before the call.
  xbase::WorkArea& plants = s.h.data.use(g.dataDir(), "plants");
  plants.goTop();
  std::vector<v6common::ArticleRow> rows = v6common::fillARTS(s.h.ctx);
  // Titles are filled up to 80 places: Pruning has 7 letters and needs 73 blanks, Wilt 76 and
  // Seeds 75. Source codes are six wide, hence the blanks at the end of each article line.
  QString pad(80 - 7, ' ');
  std::vector<std::pair<QString, double>> want = {
      {QString(100, '-'), 0},
      {"Articles linked to this Plant", 0},
      {QString(30, '-'), 0},
      {"Pruning" + pad + " (Book) Page:- 123 RHS   ", 1},
      {QString(100, '-'), 0},
      {"Articles linked to this Genus", 0},
      {QString(30, '-'), 0},
      {"Wilt" + QString(76, ' ') + " (Magazine) Issue:-2021/ 3  Page   45 GW    ", 2},
      {"Seeds" + QString(75, ' ') + " (Other) OT    ", 3},
  };
  // Must hold before the loop, which uses the same index for both lists.
  ASSERT_EQ(rows.size(), want.size());
  for (size_t i = 0; i < want.size(); ++i) {
    EXPECT_EQ(rows[i].text, want[i].first) << i;
    EXPECT_EQ(rows[i].recno, want[i].second) << i;
    EXPECT_EQ(rows[i].third, 0);
  }

  plants.skip();  // a plant without links still shows both sections
  rows = v6common::fillARTS(s.h.ctx);
  // Each section has three heading lines and one sentence saying there is nothing, so twice four.
  ASSERT_EQ(rows.size(), 8u);
  EXPECT_EQ(rows[3].text, "There are no articles for this plant");
  EXPECT_EQ(rows[7].text, "There are no articles linked to this Genus");
}

TEST(UserGuide, OpensTheOnlineOrLocalPageAndReportsAMissingRecord) {
  Session s;
  testsupport::RecordingLinks links;
  // The recorder takes the place of the real opener, so no browser starts. It is a local object,
  // so the former opener has to be put back at the end of the test.
  v6common::LinkOpener* before = v6common::setLinkOpener(&links);
  s.garden.add("UGlinks", {{"callcode", Value::text("UG100S6801")}, {"ugremurl", Value::text("guide/about.html")},
                           {"uglocurl", Value::text("about.html")}},
               true);
  s.garden.add("UGlinks", {{"callcode", Value::text("UG100S6802")}, {"uglocurl", Value::text("local.html")}}, true);
  s.garden.add("UGlinks", {{"callcode", Value::text("UG100S6803")}, {"ugremurl", Value::text(" --new-window x")}}, true);
  s.h.vars.set("ugrempath", "https://guide.example.org/");
  s.h.vars.set("uglocpath", (s.garden.root() / "ug").string() + "/");
  s.h.vars.set("supportSite", "support@example.org");

  EXPECT_TRUE(v6common::showUGpage(s.h.ctx, "UG100S6801", "R"));
  EXPECT_TRUE(v6common::showUGpage(s.h.ctx, "UG100S6801", "L"));
  ASSERT_EQ(links.opened.size(), 2u);
  EXPECT_EQ(links.opened[0], QUrl("https://guide.example.org/guide/about.html"));
  EXPECT_EQ(links.opened[1], QUrl::fromLocalFile(QString::fromStdString((s.garden.root() / "ug/about.html").string())));

  // A stored address that is not a web address is never handed on.
  s.h.vars.set("ugrempath", "");
  // With an empty base the stored text would be the whole address.
  EXPECT_FALSE(v6common::showUGpage(s.h.ctx, "UG100S6803", "R"));
  EXPECT_EQ(s.h.prompter.lastBox().lines.value(0), "Cannot show Web Page");
  // Restores the base, so the cases below do not fail merely for want of one.
  s.h.vars.set("ugrempath", "https://guide.example.org/");

  // In author mode a record without an on-line address shows nothing.
  s.h.vars.set("hortivaguy", true);
  s.h.prompter.clear();
  // The record does have a local page and a local page is asked for, yet neither a page nor a
  // message appears.
  EXPECT_FALSE(v6common::showUGpage(s.h.ctx, "UG100S6802", "L"));
  EXPECT_TRUE(s.h.prompter.shown().empty());
  EXPECT_EQ(links.opened.size(), 2u);

  // Author mode is still on, so a record that does not exist is reported even there.
  EXPECT_FALSE(v6common::showUGpage(s.h.ctx, "UG999S9999", "R"));
  EXPECT_EQ(s.h.prompter.lastBox().lines,
            (QStringList{"Cannot show Web Page", "", "ERROR reference: URL record not found in UGLINKS for UG999S9999",
                         "Please report this error to support@example.org quoting the error reference"}));
  EXPECT_FALSE(s.h.data.used("UGlinks"));
  v6common::setLinkOpener(before);
}

TEST(UserGuide, OnlyWebAddressesGoOnline) {
  struct Case {
    const char* base;
    const char* page;
    bool ok;
  } cases[] = {{"https://g.example/", "a.html", true}, {"http://g.example/", "a b.html", true},
               {"file:///etc/", "passwd", false},    {"", "--help", false},
               {"javascript:", "alert(1)", false},   {"https://", "", false}};
  for (const Case& c : cases) EXPECT_EQ(!v6common::userGuideUrl(c.base, c.page, true).isEmpty(), c.ok) << c.base << c.page;
  // A local page is a file, even one named like an option.
  QUrl local = v6common::userGuideUrl("/guide/", "-x.html", false);
  EXPECT_TRUE(local.isLocalFile());
  EXPECT_EQ(local.toLocalFile(), "/guide/-x.html");
}

TEST(BankDate, FoundOrEmpty) {
  Session s;
  data::TableLayout banks = data::layout::table(
      "banks", data::FolderKind::Data, {data::layout::N("bankno", 6), data::layout::D("keepsafedt")},
      {data::layout::tag("bankno", "bankno")});
  // Must come before createTable: a missing table has to give an invalid date, not an error.
  EXPECT_FALSE(v6common::getSafeDt(s.h.ctx, 1).isValid());  // no table yet
  data::createTable(s.garden.dataDir(), banks);
  s.garden.add("banks", {{"bankno", Value::number(7)}, {"keepsafedt", Value::date(QDate(2026, 5, 4).toJulianDay())}});
  EXPECT_EQ(v6common::getSafeDt(s.h.ctx, 7), QDate(2026, 5, 4));
  EXPECT_FALSE(v6common::getSafeDt(s.h.ctx, 8).isValid());
}

TEST(MenuTree, GroupsAndProgramsFromTheRegister) {
  Session s;
  auto prog = [&](const char* name, const char* tab, double seq, const char* desc) {
    s.garden.add("proglog", {{"progname", Value::text(name)}, {"menutab", Value::text(tab)},
                             {"tabseq", Value::number(seq)}, {"progdesc", Value::text(desc)}},
                 true);
  };
  // The seeded KR619 record has no tab and is left out.
  prog("KR002", "Tools", 1, "Backup");
  prog("KR001", "Plants", 2, "Plant records");
  prog("KR003", "Plants", 1, "Photos");
  xbase::UseOptions alone;
  // Emptying a table with zap needs exclusive use.
  alone.exclusive = true;
  s.h.data.use(s.garden.programDir(), "nodefile", {}, alone).zap();
  // Two group nodes and three program nodes. Keys are numbered in tree order, and a group has the
  // parent 0_: Plants is 1_, so its two programs name 1_ as their parent.
  EXPECT_EQ(v6common::mkNodefile(s.h.ctx), 5);
  xbase::WorkArea& nodes = s.h.data.area("nodefile");
  std::vector<std::string> got;
  for (nodes.goTop(); !nodes.eof(); nodes.skip())
    got.push_back(trimmed(nodes.get("key")) + " " + trimmed(nodes.get("parent")) + " " + trimmed(nodes.get("text")) +
                  "|" + trimmed(nodes.get("progname")));
  EXPECT_EQ(got, (std::vector<std::string>{"1_ 0_ Plants|", "2_ 1_ Photos|KR003", "3_ 1_ Plant records|KR001",
                                           "4_ 0_ Tools|", "5_ 4_ Backup|KR002"}));
}
