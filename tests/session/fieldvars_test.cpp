#include "session/fieldvars.h"

#include <gtest/gtest.h>

#include "xbase/datasession.h"
#include "xbase/testutil.h"

namespace {

using session::Memos;
using session::Store;
using session::Value;

TEST(FieldVars, ValuesConvertBothWays) {
  struct Case {
    xbase::Value x;
    Value s;
  } cases[] = {
      {xbase::Value::text("Rosa  "), Value("Rosa  ")},
      {xbase::Value::number(12.5), Value(12.5)},
      {xbase::Value::logical(true), Value(true)},
      {xbase::Value::date(2460000), Value::date(2460000)},
      {xbase::Value::date(0), Value::date(0)},
      {xbase::Value::dateTime(2460000, 3600000), Value::dateTime(2460000, 3600000)},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(session::fromXbase(c.x), c.s) << c.x.debugString();
    EXPECT_EQ(session::toXbase(c.s), c.x) << c.s.debugString();
  }
  EXPECT_EQ(session::fromXbase(xbase::Value::binary(std::string("\0\x01", 2))), Value(std::string("\0\x01", 2)));
  EXPECT_EQ(session::fromXbase(xbase::Value::null()), Value(false));
}

class FieldVarsTable : public ::testing::Test {
 protected:
  xbase::WorkArea& make() {
    return data.createTable(dir / "plants.dbf",
                            {{"genus", 'C', 12},
                             {"plantno", 'N', 10},
                             {"agm", 'L'},
                             {"planted", 'D'},
                             {"stamp", 'T'},
                             {"notes", 'M'},
                             {"height", 'N', 6, 2, true}},
                            "plants");
  }
  testutil::TempDir dir;
  xbase::DataSession data;
};

TEST_F(FieldVarsTable, EmptyTableGivesEachTypeItsEmptyValue) {
  xbase::WorkArea& p = make();
  p.goTop();
  ASSERT_TRUE(p.eof());
  Store s;
  session::scatter(s, p);
  EXPECT_EQ(s.get("genus"), Value(std::string(12, ' ')));
  EXPECT_EQ(s.get("plantno"), Value(0));
  EXPECT_EQ(s.get("agm"), Value(false));
  EXPECT_EQ(s.get("planted"), Value::date(0));
  EXPECT_EQ(s.get("stamp"), Value::dateTime(0, 0));
  EXPECT_EQ(s.get("notes"), Value(""));
  EXPECT_EQ(s.get("height"), Value(0));
}

TEST_F(FieldVarsTable, ScatterAndGatherRoundTrip) {
  xbase::WorkArea& p = make();
  p.append({{"genus", xbase::Value::text("Rosa")},
            {"plantno", xbase::Value::number(17)},
            {"agm", xbase::Value::logical(true)},
            {"planted", xbase::Value::date(2459000)},
            {"stamp", xbase::Value::dateTime(2459000, 60000)},
            {"notes", xbase::Value::text("pruned in March")}});
  Store s;
  session::scatter(s, p);
  EXPECT_EQ(s.text("genus"), "Rosa        ");
  EXPECT_EQ(s.num("plantno"), 17.0);
  EXPECT_TRUE(s.logical("agm"));
  EXPECT_EQ(s.date("planted"), 2459000);
  EXPECT_EQ(s.get("stamp").msecs(), 60000);
  EXPECT_EQ(s.text("notes"), "pruned in March");
  EXPECT_EQ(s.get("height"), Value(0));  // null field

  s.set("genus", "Malus");
  s.set("plantno", 18);
  s.set("notes", "moved");
  s.release("agm");  // a field without a variable is left alone
  session::gather(s, p, Memos::Skip);
  EXPECT_EQ(p.get("genus"), xbase::Value::text("Malus       "));
  EXPECT_EQ(p.get("plantno").num(), 18.0);
  EXPECT_TRUE(p.get("agm").boolean());
  EXPECT_EQ(p.get("notes").str(), "pruned in March");
  session::gather(s, p);
  EXPECT_EQ(p.get("notes").str(), "moved");
}

TEST_F(FieldVarsTable, MemosCanBeCreatedFalseOrSkipped) {
  xbase::WorkArea& p = make();
  p.append({{"notes", xbase::Value::text("text")}});
  Store s;
  session::scatter(s, p, Memos::CreateFalse);
  EXPECT_EQ(s.get("notes"), Value(false));
  Store t;
  session::scatter(t, p, Memos::Skip);
  EXPECT_FALSE(t.exists("notes"));
  EXPECT_TRUE(t.exists("genus"));
}

}  // namespace
