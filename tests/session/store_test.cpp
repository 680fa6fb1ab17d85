#include "session/store.h"

#include <gtest/gtest.h>

#include <functional>

#include "session/errors.h"

namespace {

using session::Array;
using session::Kind;
using session::Store;
using session::Value;

// Runs `f` and returns the error number it threw (0 when none).
template <typename F>
int errorOf(F&& f) {
  try {
    f();
  } catch (const xbase::Error& e) {
    return e.code();
  }
  return 0;
}

TEST(Store, NamesIgnoreCase) {
  Store s;
  s.set("InitNo", 999999999);
  EXPECT_TRUE(s.exists("initno"));
  EXPECT_TRUE(s.exists("INITNO"));
  EXPECT_EQ(s.num("iNiTnO"), 999999999.0);
  s.set("INITNO", 5);
  EXPECT_EQ(s.num("initno"), 5.0);
  EXPECT_EQ(s.names(), std::vector<std::string>{"initno"});
  s.release("initNO");
  EXPECT_FALSE(s.exists("initno"));
}

TEST(Store, CreateHoldsFalseAndReplaces) {
  Store s;
  s.create("adding");
  EXPECT_EQ(s.get("adding").kind(), Kind::Logical);
  EXPECT_FALSE(s.logical("adding"));
  s.set("adding", "text");
  s.create("adding");
  EXPECT_FALSE(s.logical("adding"));
  s.createArray("gr", 2, 3);
  s.create("gr");
  EXPECT_FALSE(s.isArray("gr"));
}

TEST(Store, ReleaseMissingDoesNothing) {
  Store s;
  s.set("kept", 1);
  s.release("nosuch");
  EXPECT_TRUE(s.exists("kept"));
  EXPECT_EQ(s.names().size(), 1u);
}

TEST(Store, AssignOnlyChangesExistingVariables) {
  Store s;
  EXPECT_FALSE(s.assign("newerror", true));
  EXPECT_FALSE(s.exists("newerror"));
  s.create("newerror");
  EXPECT_TRUE(s.assign("NewError", true));
  EXPECT_TRUE(s.logical("newerror"));
}

TEST(Store, TypedReadsOfEachKind) {
  Store s;
  s.set("callcode", std::string(10, ' '));
  s.set("initno", 999999999.0);
  s.set("res86", true);
  s.set("when", Value::date(2460000));
  EXPECT_EQ(s.text("callcode"), "          ");
  EXPECT_EQ(s.num("initno"), 999999999.0);
  EXPECT_TRUE(s.logical("res86"));
  EXPECT_EQ(s.date("when"), 2460000);
}

TEST(Store, MissingNameIsError12NamingTheVariable) {
  Store s;
  try {
    s.num("callcode");
    FAIL() << "no error";
  } catch (const xbase::Error& e) {
    EXPECT_EQ(e.code(), 12);
    EXPECT_STREQ(e.what(), "Variable 'CALLCODE' is not found");
  }
  EXPECT_EQ(errorOf([&] { s.get("x"); }), 12);
  EXPECT_EQ(errorOf([&] { s.array("gr"); }), 12);
}

TEST(Store, WrongKindIsError9) {
  Store s;
  s.set("initno", 1);
  s.set("initchar", "x");
  s.createArray("gr", 1, 3);
  EXPECT_EQ(errorOf([&] { s.text("initno"); }), xbase::kDataTypeMismatch);
  EXPECT_EQ(errorOf([&] { s.num("initchar"); }), 9);
  EXPECT_EQ(errorOf([&] { s.logical("initchar"); }), 9);
  EXPECT_EQ(errorOf([&] { s.date("initno"); }), 9);
  EXPECT_EQ(errorOf([&] { s.get("gr"); }), 9);
  EXPECT_EQ(errorOf([&] { s.array("initno"); }), xbase::kNotAnArray);
  EXPECT_EQ(errorOf([&] { Value("x").num(); }), 9);
  EXPECT_EQ(errorOf([&] { Value(3).logical(); }), 9);
}

TEST(Store, CreatedArrayIsAllFalse) {
  Store s;
  s.set("gr", "was text");
  Array& gr = s.createArray("gr", 2, 3);
  EXPECT_TRUE(s.isArray("GR"));
  EXPECT_EQ(gr.rows(), 2u);
  EXPECT_EQ(gr.cols(), 3u);
  for (size_t n = 1; n <= 6; ++n) EXPECT_EQ(gr(n), Value(false)) << n;
  Array& plts = s.createArray("plts", 1);
  EXPECT_EQ(plts.size(), 1u);
  EXPECT_FALSE(plts.twoDimensional());
  EXPECT_EQ(plts(1, 1), Value(false));
}

TEST(Store, ArrayChangesAreSeenThroughTheStore) {
  Store s;
  s.createArray("gr", 1, 3)(1, 2) = 42;
  EXPECT_EQ(s.array("gr")(1, 2).num(), 42.0);
  s.array("GR").setRow(1, {"Ann", 7});
  EXPECT_EQ(s.array("gr")(1, 1).text(), "Ann");
  EXPECT_EQ(s.array("gr")(1, 2).num(), 7.0);
  EXPECT_EQ(s.array("gr")(1, 3), Value(false));
}

TEST(Array, SubscriptsOutsideTheArrayAreError31) {
  Array a(2, 3);
  Array one(3);
  struct Case {
    const char* what;
    std::function<void()> f;
  } cases[] = {
      {"row 0", [&] { a(0, 1); }},
      {"column 0", [&] { a(1, 0); }},
      {"row past the end", [&] { a(3, 1); }},
      {"column past the end", [&] { a(1, 4); }},
      {"element past the end", [&] { a(7); }},
      {"element 0", [&] { a(0); }},
      {"second column of a one-dimensional array", [&] { one(1, 2); }},
      {"too many values for a row", [&] { a.setRow(1, {1, 2, 3, 4}); }},
      {"sort on a missing column", [&] { a.sortRows(4); }},
      {"no rows", [&] { Array(0, 2); }},
  };
  for (auto& c : cases) EXPECT_EQ(errorOf(c.f), xbase::kInvalidSubscript) << c.what;
  EXPECT_EQ(errorOf([&] { a(2, 3); }), 0);
  EXPECT_EQ(errorOf([&] { a(6); }), 0);
}

TEST(Array, SingleSubscriptCountsRowMajor) {
  Array a(2, 3);
  a(2, 1) = "r2c1";
  EXPECT_EQ(a(4).text(), "r2c1");
  a(3) = "r1c3";
  EXPECT_EQ(a(1, 3).text(), "r1c3");
}

TEST(Array, DimensionKeepsRowMajorOrder) {
  Array a(2, 3);
  for (size_t n = 1; n <= 6; ++n) a(n) = static_cast<double>(n);

  Array b = a;
  b.dimension(3, 2);  // same elements, new shape
  EXPECT_EQ(b(2, 1).num(), 3.0);
  EXPECT_EQ(b(3, 2).num(), 6.0);

  Array c = a;
  c.dimension(3, 4);  // grows: old elements first, then false
  EXPECT_EQ(c(1, 4).num(), 4.0);
  EXPECT_EQ(c(2, 2).num(), 6.0);
  EXPECT_EQ(c(2, 3), Value(false));
  EXPECT_EQ(c(3, 4), Value(false));

  Array d = a;
  d.dimension(2);  // shrinks to one dimension, dropping the rest
  EXPECT_FALSE(d.twoDimensional());
  EXPECT_EQ(d.size(), 2u);
  EXPECT_EQ(d(2).num(), 2.0);
}

TEST(Store, DimensionReshapesOrCreates) {
  Store s;
  s.createArray("gr", 1, 3)(1, 1) = "kept";
  s.dimension("gr", 2, 3);
  EXPECT_EQ(s.array("gr")(1, 1).text(), "kept");
  EXPECT_EQ(s.array("gr").rows(), 2u);
  s.set("area", 5);
  Array& area = s.dimension("area", 1, 5);
  EXPECT_EQ(area(1, 1), Value(false));
  EXPECT_EQ(s.dimension("newa", 2).size(), 2u);
}

TEST(Array, AddRowAppendsFalseRow) {
  Array a(1, 3);
  a.setRow(1, {"first", 1, true});
  EXPECT_EQ(a.addRow(), 2u);
  EXPECT_EQ(a(1, 1).text(), "first");
  EXPECT_EQ(a(1, 3), Value(true));
  for (size_t c = 1; c <= 3; ++c) EXPECT_EQ(a(2, c), Value(false));
  Array one(2);
  EXPECT_EQ(one.addRow(), 3u);
  EXPECT_EQ(one.size(), 3u);
}

TEST(Array, SortRowsByColumnKeepsRowsTogetherAndTiesInOrder) {
  Array a(4, 3);
  a.setRow(1, {"c", 30, 1});
  a.setRow(2, {"a", 10, 2});
  a.setRow(3, {"b", 30, 3});
  a.setRow(4, {"d", 20, 4});
  std::vector<size_t> from = a.sortRows(2);
  EXPECT_EQ(from, (std::vector<size_t>{2, 4, 1, 3}));
  const char* texts[] = {"a", "d", "c", "b"};
  for (size_t r = 1; r <= 4; ++r) {
    EXPECT_EQ(a(r, 1).text(), texts[r - 1]);
    EXPECT_EQ(a(r, 3).num(), static_cast<double>(from[r - 1]));
  }
  a.sortRows(1, true);
  EXPECT_EQ(a(1, 1).text(), "d");
  EXPECT_EQ(a(4, 1).text(), "a");
}

TEST(Array, FindRowMatchesKindAndContent) {
  Array a(3, 2);
  a.setRow(1, {"x", 1});
  a.setRow(2, {"y", 2});
  a.setRow(3, {"z", "2"});
  EXPECT_EQ(a.findRow(2, 2), 2u);
  EXPECT_EQ(a.findRow(2, "2"), 3u);
  EXPECT_EQ(a.findRow(1, "w"), 0u);
}

TEST(Value, KindsAndComparison) {
  EXPECT_EQ(Value().kind(), Kind::Logical);
  EXPECT_EQ(Value(1).kind(), Kind::Number);
  EXPECT_EQ(Value(2.5f).kind(), Kind::Number);
  EXPECT_EQ(Value("a").kind(), Kind::Text);
  EXPECT_EQ(Value(std::string_view("a")).kind(), Kind::Text);
  EXPECT_EQ(Value::date(0).kind(), Kind::Date);
  EXPECT_EQ(Value::dateTime(2460000, 1000).date(), 2460000);
  EXPECT_FALSE(Value(0) == Value(false));
  EXPECT_FALSE(Value("1") == Value(1));
  EXPECT_FALSE(Value::date(5) == Value::dateTime(5, 0));
  EXPECT_LT(Value::compare(Value("ab"), Value("b")), 0);
  EXPECT_GT(Value::compare(Value(10), Value(9)), 0);
  EXPECT_LT(Value::compare(Value::dateTime(5, 1), Value::dateTime(5, 2)), 0);
}

}  // namespace
