#include <gtest/gtest.h>

#include <QDate>
#include <QPrinterInfo>
#include <QProcess>
#include <QStringList>
#include <chrono>
#include <cstdlib>
#include <filesystem>

#include "data/divisionlist/divisionlist.h"
#include "data/divisionlist/reportpage.h"
#include "screens/divisionsreport.h"
#include "screens/kr019r01.h"
#include "start/hostsession.h"
#include "support/fakescreens.h"
#include "support/garden.h"
#include "ui/qtreportwriter.h"
#include "ui/reportwriter.h"
#include "xbase/datasession.h"
#include "xbase/error.h"

using testsupport::Garden;
using testsupport::Harness;
using xbase::Value;

namespace {

constexpr double kGenus = 10;

// The text of a PDF file as pdftotext lays it out, one string per page.
QStringList pdfPages(const QString& path) {
  QProcess p;
  p.start("pdftotext", {"-layout", path, "-"});
  EXPECT_TRUE(p.waitForFinished(30000));
  EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
  QStringList pages = QString::fromUtf8(p.readAllStandardOutput()).split('\f');
  while (!pages.isEmpty() && pages.back().trimmed().isEmpty()) pages.removeLast();
  return pages;
}

// The line of `text` holding `what`, and the column it starts in.
struct Found {
  int line = -1;
  int column = -1;
};
Found find(const QString& text, const QString& what) {
  QStringList lines = text.split('\n');
  for (int i = 0; i < lines.size(); ++i) {
    // Whole words only: "B1" is not found in "B1a".
    QRegularExpression re("(^|\\s)" + QRegularExpression::escape(what) + "(\\s|$)");
    QRegularExpressionMatch m = re.match(lines[i]);
    if (m.hasMatch()) return {i, static_cast<int>(m.capturedStart() + m.capturedLength(1))};
  }
  return {};
}

void node(Garden& g, double dad, double son, const std::string& desc, double seq, const std::string& notes) {
  g.add("genstru", {{"genuscd", Value::number(kGenus)}, {"dadcd", Value::number(dad)}, {"soncd", Value::number(son)},
                    {"divdesc", Value::text(desc)}, {"seq", Value::number(seq)}});
  g.add("specdata", {{"genuscd", Value::number(kGenus)}, {"speciescd", Value::number(son)},
                     {"species", Value::text(desc.substr(0, 30))}, {"spknowledg", Value::text(notes)}});
}

void garden(Garden& g) {
  g.genus(kGenus, "Chitalpa", "x ");
  g.genus(20, "Acer");
  node(g, 0, 2, "Bravo", 2, "Notes of Bravo");
  node(g, 0, 3, "Alpha", 1, "First line of Alpha\r\nSecond line of Alpha");
  node(g, 3, 4, "AlphaOne", 1, "");
  node(g, 4, 5, "AlphaOneDeep", 1, "Deep notes");
  node(g, 2, 6, "BravoOne", 1, "Notes of BravoOne");
}

struct Printout {
  Garden g;
  Harness h;
  std::filesystem::path pdf;
  Printout() {
    garden(g);
    start::applyHostVars(h.vars, start::defaultHostVars(), {g.dataDir(), g.programDir(), false});
    pdf = g.root() / "divisions.pdf";
  }
  QString pdfPath() const { return QString::fromStdString(pdf.string()); }
};

}  // namespace

TEST(KR019R01, PrintsTheIndentedHierarchyWithNotesHeadingAndPageNumbers) {
  Printout s;
  kr619::DivisionsPdf r = kr619::writeDivisionsPdf(s.h.ctx, " chitalpa ", s.pdfPath());
  ASSERT_EQ(r.status, kr619::DivisionsPdf::Written);
  EXPECT_EQ(r.genus, "x Chitalpa" + QString(22, ' '));
  EXPECT_EQ(r.rows, 5u);
  EXPECT_EQ(r.missing, 0u);
  EXPECT_TRUE(s.h.prompter.shown().empty());
  EXPECT_EQ(s.h.vars.num("genuscd"), kGenus);
  // The tables it opened are closed again.
  EXPECT_FALSE(s.h.data.used("genstru"));

  QStringList pages = pdfPages(s.pdfPath());
  ASSERT_EQ(pages.size(), 1);
  const QString& t = pages[0];
  EXPECT_TRUE(t.contains("Plant Divisions, Categories and Groups"));
  EXPECT_TRUE(t.contains("Genus:- x Chitalpa"));
  EXPECT_TRUE(t.contains(QDate::currentDate().toString("dd/MM/yyyy")));
  EXPECT_TRUE(t.contains("Page 1 of 1"));

  Found alpha = find(t, "Alpha"), one = find(t, "AlphaOne"), deep = find(t, "AlphaOneDeep"), bravo = find(t, "Bravo"),
        bravoOne = find(t, "BravoOne");
  Found note1 = find(t, "First line of Alpha"), note2 = find(t, "Second line of Alpha"),
        deepNote = find(t, "Deep notes");
  for (Found f : {alpha, one, deep, bravo, bravoOne, note1, note2, deepNote}) ASSERT_GE(f.line, 0);
  // Listing order, each node followed by its sub-divisions and its notes.
  EXPECT_LT(alpha.line, note1.line);
  EXPECT_LT(note1.line, note2.line);
  EXPECT_LT(note2.line, one.line);
  EXPECT_LT(one.line, deep.line);
  EXPECT_LT(deep.line, deepNote.line);
  EXPECT_LT(deepNote.line, bravo.line);
  EXPECT_LT(bravo.line, bravoOne.line);
  // Indented by level; notes further in than their node.
  EXPECT_EQ(alpha.column, bravo.column);
  EXPECT_GT(one.column, alpha.column);
  EXPECT_GT(deep.column, one.column);
  EXPECT_EQ(bravoOne.column, one.column);
  EXPECT_GT(note1.column, alpha.column);
  EXPECT_GT(deepNote.column, deep.column);
}

TEST(KR019R01, OneWarningPerMissingCompanionRowAndTheRestPrinted) {
  Printout s;
  s.g.deleteWhere("specdata", [](xbase::WorkArea& wa) {
    double c = wa.get("speciescd").num();
    return wa.get("genuscd").num() == kGenus && (c == 4 || c == 6);
  });
  kr619::DivisionsPdf r = kr619::writeDivisionsPdf(s.h.ctx, "10", s.pdfPath());  // by its code
  ASSERT_EQ(r.status, kr619::DivisionsPdf::Written);
  EXPECT_EQ(r.missing, 2u);
  std::vector<ui::Message> boxes = s.h.prompter.boxes();
  ASSERT_EQ(boxes.size(), 2u);
  for (const auto& m : boxes) {
    EXPECT_EQ(m.title, "WARNING");
    EXPECT_EQ(m.icon, ui::Icon::Exclamation);
    EXPECT_EQ(m.lines, QStringList{"ERROR:- not found in SPECDATA"});
  }
  QString t = pdfPages(s.pdfPath()).join('\n');
  EXPECT_LT(find(t, "AlphaOne").line, 0);
  EXPECT_LT(find(t, "BravoOne").line, 0);
  for (const char* shown : {"Alpha", "AlphaOneDeep", "Bravo", "Deep notes"}) EXPECT_GE(find(t, shown).line, 0) << shown;
}

TEST(KR019R01, LongNotesFlowOverPageBreaks) {
  Printout s;
  QString words;
  for (int i = 1; i <= 2500; ++i) words += QString("word%1 ").arg(i);
  QString lines;
  for (int i = 1; i <= 40; ++i) lines += QString("Line %1 of the list\n").arg(i);
  node(s.g, 0, 7, "Charlie", 3, (words + "\r\n" + lines + "LastLineOfCharlie").toStdString());
  node(s.g, 0, 8, "Delta", 4, "Notes of Delta");
  ASSERT_EQ(kr619::writeDivisionsPdf(s.h.ctx, "Chitalpa", s.pdfPath()).status, kr619::DivisionsPdf::Written);
  QStringList pages = pdfPages(s.pdfPath());
  ASSERT_GE(pages.size(), 3);
  const int n = static_cast<int>(pages.size());
  for (int p = 0; p < n; ++p) {
    EXPECT_TRUE(pages[p].contains(QString("Page %1 of %2").arg(p + 1).arg(n))) << p;
    EXPECT_TRUE(pages[p].contains("Genus:- x Chitalpa")) << p;
  }
  auto pageOf = [&](const QString& what) {
    for (int p = 0; p < n; ++p)
      if (find(pages[p], what).line >= 0) return p;
    return -1;
  };
  int start = pageOf("word1"), end = pageOf("word2500");
  ASSERT_GE(start, 0);
  EXPECT_GE(end - start, 1);  // one paragraph longer than a page goes on
  // Nothing lost at the breaks: every word and line is somewhere.
  QString all = pages.join('\n');
  for (int i = 1; i <= 2500; i += 97) EXPECT_GE(find(all, QString("word%1").arg(i)).line, 0) << i;
  EXPECT_GE(find(all, "word2500").line, 0);
  EXPECT_GE(pageOf("LastLineOfCharlie"), end);
  EXPECT_GE(pageOf("Delta"), pageOf("LastLineOfCharlie"));
}

TEST(KR019R01, GenusNotFoundAndGenusWithoutHierarchy) {
  Printout s;
  EXPECT_EQ(kr619::writeDivisionsPdf(s.h.ctx, "Chital", s.pdfPath()).status, kr619::DivisionsPdf::GenusNotFound);
  EXPECT_EQ(kr619::writeDivisionsPdf(s.h.ctx, "99", s.pdfPath()).status, kr619::DivisionsPdf::GenusNotFound);
  EXPECT_FALSE(std::filesystem::exists(s.pdf));
  EXPECT_EQ(kr619::writeDivisionsPdf(s.h.ctx, "acer", s.pdfPath()).status, kr619::DivisionsPdf::NothingToPrint);
  EXPECT_EQ(s.h.prompter.lastBox().lines, QStringList{"Nothing to print"});
  EXPECT_FALSE(std::filesystem::exists(s.pdf));
}

TEST(KR019R01, ThePrintSettingSendsPrintingToAPdfFile) {
  Printout s;
  unsetenv(ui::kPrintPdfSetting);
  EXPECT_EQ(ui::printPdfPath(s.h.vars), "");
  setenv(ui::kPrintPdfSetting, "/tmp/from-env.pdf", 1);
  EXPECT_EQ(ui::printPdfPath(s.h.vars), "/tmp/from-env.pdf");
  s.h.vars.set(ui::kPrintPdfSetting, s.pdf.string());
  EXPECT_EQ(ui::printPdfPath(s.h.vars), s.pdfPath());  // the session's setting wins
  unsetenv(ui::kPrintPdfSetting);

  // The Qt writer prints there, as the screen's Print does.
  xbase::DataSession& data = s.h.data;
  data.setDeletedHidden(true);
  for (const char* t : {"genstru", "specdata"}) data.use(s.g.dataDir(), t);
  s.h.vars.set("genuscd", kGenus);
  s.h.vars.set("genus", "x Chitalpa");
  ui::QtReportWriter writer(s.h.vars);
  kr619::DivisionsPrint p =
      kr619::printDivisions(s.h.ctx, data::filldivs(data, kGenus, 1e12), kr619::kPrint, writer);
  ASSERT_EQ(p.status, kr619::DivisionsPrint::Printed);
  EXPECT_GE(find(pdfPages(s.pdfPath()).join('\n'), "AlphaOneDeep").line, 0);

  // A file that cannot be written is an error writing the file.
  s.h.vars.set(ui::kPrintPdfSetting, (s.g.root() / "no-such-folder" / "x.pdf").string());
  try {
    kr619::printDivisions(s.h.ctx, data::filldivs(data, kGenus, 1e12), kr619::kPrint, writer);
    ADD_FAILURE() << "no error";
  } catch (const xbase::Error& e) {
    EXPECT_EQ(e.code(), xbase::kErrorWriting);
  }
}

TEST(KR019R01, NoPrinterIsError125) {
  if (!QPrinterInfo::defaultPrinter().isNull()) GTEST_SKIP() << "this machine has a default printer";
  Printout s;
  unsetenv(ui::kPrintPdfSetting);
  xbase::DataSession& data = s.h.data;
  data.setDeletedHidden(true);
  for (const char* t : {"genstru", "specdata"}) data.use(s.g.dataDir(), t);
  s.h.vars.set("genuscd", kGenus);
  ui::QtReportWriter writer(s.h.vars);
  try {
    kr619::printDivisions(s.h.ctx, data::filldivs(data, kGenus, 1e12), kr619::kPrint, writer);
    ADD_FAILURE() << "no error";
  } catch (const xbase::Error& e) {
    EXPECT_EQ(e.code(), 125);
    EXPECT_STREQ(e.what(), "Printer is not ready");
  }
}

TEST(KR019R01, DatesFollowTheSessionFormat) {
  session::Store vars;
  std::chrono::year_month_day d{std::chrono::year{2024}, std::chrono::March, std::chrono::day{7}};
  struct Case {
    const char* fmt;
    const char* want;
  } cases[] = {{"BRITISH", "07/03/2024"}, {"AMERICAN", "03/07/2024"}, {"GERMAN", "07.03.2024"},
               {"ANSI", "2024.03.07"},    {"JAPAN", "2024/03/07"},    {"ITALIAN", "07-03-2024"},
               {"USA", "03-07-2024"},     {"whatever", "07/03/2024"}};
  for (const Case& c : cases) {
    vars.set("datefmt", c.fmt);
    EXPECT_EQ(data::sessionDate(vars, d), c.want) << c.fmt;
  }
}
