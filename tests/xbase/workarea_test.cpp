#include <gtest/gtest.h>

#include "testutil.h"
#include "xbase/datasession.h"
#include "xbase/error.h"

using namespace xbase;
using testutil::errorCode;
using testutil::TempDir;

namespace {

// Five records A..E; B and D deleted.
void makeLetters(const std::filesystem::path& dir) {
  auto t = Table::create(dir / "letters.dbf", {{"L", 'C', 1}, {"N", 'N', 3}});
  std::string rec = t->blankRecord();
  for (int i = 0; i < 5; ++i) {
    t->setValue(rec, 0, Value::text(std::string(1, static_cast<char>('A' + i))));
    t->setValue(rec, 1, Value::number(i + 1));
    Table::setDeleted(rec, i == 1 || i == 3);
    t->appendRecord(rec);
  }
}

std::string walk(WorkArea& wa) {
  std::string s;
  for (wa.goTop(); !wa.eof(); wa.skip()) s += wa.get("L").str();
  return s;
}

std::string walkBack(WorkArea& wa) {
  std::string s;
  for (wa.goBottom(); !wa.bof(); wa.skip(-1)) s += wa.get("L").str();
  return s;
}

}  // namespace

TEST(WorkArea, SetDeletedIsHonouredByEveryScan) {
  TempDir dir;
  makeLetters(dir.path());
  DataSession s;
  WorkArea& wa = s.use(dir.path(), "LETTERS");
  EXPECT_EQ(walk(wa), "ABCDE");
  EXPECT_EQ(walkBack(wa), "EDCBA");
  s.setDeletedHidden(true);
  EXPECT_EQ(walk(wa), "ACE");
  EXPECT_EQ(walkBack(wa), "ECA");
  wa.go(2);  // GO n reaches a deleted record all the same
  EXPECT_TRUE(wa.deleted());
  wa.skip();
  EXPECT_EQ(wa.get("L").str(), "C");
}

TEST(WorkArea, BofAndEofFollowXbaseRules) {
  TempDir dir;
  makeLetters(dir.path());
  DataSession s;
  s.setDeletedHidden(true);
  WorkArea& wa = s.use(dir.path(), "letters");
  wa.goTop();
  EXPECT_FALSE(wa.bof());
  wa.skip(-1);
  EXPECT_TRUE(wa.bof());
  EXPECT_EQ(wa.recno(), 1u);  // stays on the first record
  wa.goBottom();
  wa.skip();
  EXPECT_TRUE(wa.eof());
  EXPECT_EQ(wa.recno(), 6u);  // RECCOUNT() + 1
  EXPECT_EQ(wa.get("L").str(), " ");  // the blank record
  wa.skip(-1);
  EXPECT_EQ(wa.get("L").str(), "E");
  wa.skip(10);
  EXPECT_TRUE(wa.eof());
  EXPECT_EQ(errorCode([&] { wa.go(9); }), kRecordOutOfRange);
  EXPECT_EQ(errorCode([&] { wa.replace("L", Value::text("Z")); }), kRecordOutOfRange);

  // Everything hidden: GO TOP gives both BOF and EOF.
  for (uint32_t r : {1u, 3u, 5u}) {
    wa.go(r);
    wa.deleteRecord();
  }
  wa.goTop();
  EXPECT_TRUE(wa.eof());
  EXPECT_TRUE(wa.bof());
}

TEST(WorkArea, ChangesAreWrittenAndOthersFieldsKept) {
  TempDir dir;
  makeLetters(dir.path());
  DataSession ours, theirs;
  WorkArea& a = ours.use(dir.path(), "letters");
  WorkArea& b = theirs.use(dir.path(), "letters");
  a.go(3);
  b.go(3);
  b.replace("N", Value::number(42));  // another user changes N after we read the record
  a.replace("L", Value::text("c"));   // our change must not put the old N back
  b.refresh();
  EXPECT_EQ(b.get("L").str(), "c");
  EXPECT_EQ(b.get("N"), Value::number(42));
  a.deleteRecord();
  b.refresh();
  EXPECT_TRUE(b.deleted());
  a.recall();
  b.refresh();
  EXPECT_FALSE(b.deleted());
  a.append({{"L", Value::text("F")}, {"N", Value::number(6)}});
  EXPECT_EQ(a.recno(), 6u);
  // A scan in the other session sees the appended row.
  EXPECT_EQ(walk(b), "ABcDEF");
  EXPECT_EQ(b.recCount(), 6u);
}

TEST(DataSession, AliasesCursorsAndIntrospection) {
  TempDir dir;
  makeLetters(dir.path());
  DataSession s;
  s.use(dir.path(), "letters", "lt");
  EXPECT_TRUE(s.used("LT"));
  EXPECT_EQ(errorCode([&] { s.use(dir.path(), "letters", "Lt"); }), kAliasInUse);
  EXPECT_EQ(errorCode([&] { s.area("nothere"); }), kAliasNotFound);
  EXPECT_EQ(errorCode([&] { s.use(dir.path(), "missing"); }), kFileNotFound);
  WorkArea& lt = s.area("lt");
  ASSERT_EQ(lt.fields().size(), 2u);
  EXPECT_EQ(lt.fields()[1].name, "N");
  EXPECT_EQ(lt.fields()[1].type, 'N');
  EXPECT_EQ(lt.fields()[1].width, 3);
  EXPECT_TRUE(lt.hasField("n"));
  EXPECT_FALSE(lt.hasField("SEQ"));
  EXPECT_EQ(errorCode([&] { lt.get("SEQ"); }), kFieldNotFound);

  WorkArea& c = s.createCursor("wfwork", {{"DESC", 'C', 100}, {"NOTES", 'M'}});
  c.append({{"DESC", Value::text("first")}, {"NOTES", Value::text("note")}});
  std::filesystem::path file = c.table().path();
  EXPECT_TRUE(std::filesystem::exists(file));
  s.close("wfwork");
  EXPECT_FALSE(std::filesystem::exists(file));
  s.closeAll();
  EXPECT_TRUE(s.aliases().empty());
}

TEST(DataSession, TextComparisonFollowsSetExact) {
  DataSession s;
  EXPECT_TRUE(s.textEquals("Division 1", "Div"));
  s.setExact(true);
  EXPECT_FALSE(s.textEquals("Division 1", "Div"));
  EXPECT_TRUE(s.textEquals("Div  ", "Div"));
  EXPECT_FALSE(s.textEqualsExact("Division", "Div"));
}

TEST(DataSession, MissingStructuralIndex) {
  TempDir dir;
  makeLetters(dir.path());
  {
    auto t = Table::open(dir / "letters.dbf");
    t->setStructuralIndexFlag(true);
  }
  DataSession s;
  EXPECT_EQ(errorCode([&] { s.use(dir.path(), "letters"); }), kCdxNotFound);
  UseOptions o;
  o.allowMissingIndex = true;
  WorkArea& wa = s.use(dir.path(), "letters", {}, o);
  EXPECT_TRUE(wa.indexMissing());
  EXPECT_EQ(walk(wa), "ABCDE");
  EXPECT_EQ(errorCode([&] { wa.setOrder("anything"); }), kNotOrdered);
}
