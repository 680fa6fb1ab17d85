// Sizes, units and months as the user reads them, case by case.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "common/kr004p01/months.h"
#include "common/kr004p01/sizes.h"
#include "session/store.h"
#include "support/tempdir.h"
#include "xbase/datasession.h"

using namespace kr004p01;

namespace {

const std::string q1 = "\xC2\xBC", half = "\xC2\xBD", q3 = "\xC2\xBE";

TEST(Sizes, TheFootIsTheDoublePrecisionProduct) {
  EXPECT_EQ(kFoot, 304.79999999999995);
  EXPECT_EQ(kQuarterFoot, 76.19999999999999);
}

TEST(Sizes, InchesInHundredths) {
  struct Case {
    double w;
    std::string want;
  };
  for (const Case& c : {Case{250, "2" + half}, Case{25, q1}, Case{50, half}, Case{75, q3}, Case{175, "1" + q3},
                        Case{310, "3.1"}, Case{333, "3.33"}, Case{400, "4"}, Case{0, "0"}, Case{5, "0.05"},
                        Case{12345, "123.5"}, Case{1234567, "12346"}}) {
    SCOPED_TRACE(c.w);
    EXPECT_EQ(cvins(c.w), c.want);
  }
}

TEST(Sizes, InchRangesAndFlowerSizes) {
  EXPECT_EQ(getcsize(250, 250), "2" + half + "\"");
  EXPECT_EQ(getcsize(100, 200), "1-2\"");
  EXPECT_EQ(getcsize(0, 300), "");
  EXPECT_EQ(getcsize(-5, 300), "");
  EXPECT_EQ(getcsize(300, 0), "3-0\"");
  EXPECT_EQ(cvflsize(300, 0), "3\"");
  EXPECT_EQ(cvflsize(300, 350), "3-3" + half + "\"");
  EXPECT_EQ(cvflsize(0, 300), "");
}

TEST(Sizes, MillimetresInTheUsersSystem) {
  session::Store vars;
  struct Case {
    const char* system;
    double sz1, sz2;
    const char* code;
    std::string want;
  };
  const Case cases[] = {
      {"M", 1000, 2000, "DM", "1-2m"},
      {"M", 1500, 1500, "DM", "1.5m"},
      {"M", 25, 25, "Dm", "25mm"},
      {"M", 455, 455, "DC", "45.5cm"},
      {"M", 1150, 1250, "DM", "1.2-1.3m"},  // 1.15 is a half, whatever its binary fraction
      {"M", 304.8, 609.6, "QF", "0.3-0.6m"},  // feet become metres
      {"M", 254, 254, "DI", "25.4cm"},       // inches become centimetres
      {"M", 1000, 1000, "DX", ""},
      {"X", 1500, 1500, "DM", "1.5m"},  // any system but "I" is metric
      {"I", 381, 381, "QF", "1" + q1 + "ft"},
      {"I", 290, 290, "QF", "1ft"},                       // four quarters are the next foot
      {"I", 76.2, 152.4, "QF", q1 + "-" + half + "ft"},  // no whole feet
      {"I", 10, 10, "QF", "0ft"},                         // below an eighth of a foot
      {"I", 914.4, 914.4, "DF", "3ft"},
      {"I", 457.2, 457.2, "DM", "1.5ft"},  // metres become feet
      {"I", 63.5, 63.5, "QI", "2" + half + "in"},
      {"I", 25, 50, "Dm", "1-2in"},  // millimetres become inches
      {"I", 100, 100, "DC", "3.9in"},
      {"I", 100, 100, "QX", ""},
      {"M", 0, 0, "", ""},
      {"M", 0, 1000, "DM", "0-1m"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.system) + " " + c.code + " " + std::to_string(c.sz1));
    vars.set("uomsystem", c.system);
    EXPECT_EQ(cvsizes(vars, c.sz1, c.sz2, c.code), c.want);
  }
}

TEST(Sizes, UnitCodeForTheSystem) {
  session::Store vars;
  const char* codes[] = {"DM", "DC", "Dm", "DF", "DI", "QF", "QI", "dm", "XY", ""};
  const char* metric[] = {"DM", "DC", "DC", "DM", "DC", "DM", "DC", "dm", "XY", ""};
  const char* other[] = {"DF", "DI", "DI", "DF", "DI", "QF", "QI", "dm", "XY", ""};
  for (size_t i = 0; i < std::size(codes); ++i) {
    SCOPED_TRACE(codes[i]);
    vars.set("uomsystem", "M");
    EXPECT_EQ(uomsetter(vars, codes[i]), metric[i]);
    vars.set("uomsystem", "I");
    EXPECT_EQ(uomsetter(vars, codes[i]), other[i]);
  }
}

TEST(Sizes, NumbersForEditing) {
  session::Store vars;
  struct Case {
    double s1, s2;
    const char* code;
    double n1, n2, m1, m2;
  };
  const Case cases[] = {
      {1500, 0, "DM", 0, 0, 0, 0},
      {0, 1500, "DM", 0, 0, 0, 0},
      {1500, 1500, "", 0, 0, 0, 0},
      {1540, 2000, "DM", 1.5, 2, 1500, 2000},
      {455, 1000, "DC", 45.5, 100, 455, 1000},
      {1150, 1050, "DM", 1.2, 1.1, 1200, 1100},
      {609.6, 1000, "DF", 2, 3.3, 2 * kFoot, 3.3 * kFoot},
      {63.5, 127, "DI", 2.5, 5, 63.5, 127},
      {381, 290, "QF", 1.25, 1, 381, 290},
      {63.5, 25.4, "QI", 2.5, 1, 63.5, 25.4},
      {1000, 1000, "Dm", 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.code) + " " + std::to_string(c.s1));
    vars.set("npubvar1", 7);
    NumsForEdit(vars, c.s1, c.s2, c.code);
    EXPECT_DOUBLE_EQ(vars.num("npubvar1"), c.n1);
    EXPECT_DOUBLE_EQ(vars.num("npubvar2"), c.n2);
    EXPECT_DOUBLE_EQ(vars.num("npubvar3"), c.m1);
    EXPECT_DOUBLE_EQ(vars.num("npubvar4"), c.m2);
  }
}

TEST(Sizes, DecimalsToQuarters) {
  const double cases[][2] = {{2.13, 2.25}, {2.9, 3},    {2.125, 2.25}, {2.12, 2},   {2.37, 2.25},
                             {2.38, 2.5},  {2.62, 2.5}, {2.63, 2.75},  {2.87, 2.75}, {2.88, 3}, {0, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c[0]);
    EXPECT_DOUBLE_EQ(dectofract(c[0]), c[1]);
  }
}

// Sizes that come out of a computation a hair below a half round as their
// decimal values do, the same as the sizes typed in.
TEST(Sizes, ComputedSizesRoundAsTheirDecimals) {
  volatile double three = 3, seven = 7, hundred = 100;
  const double inches = 8.245 * hundred;  // 824.4999999999999
  EXPECT_EQ(cvins(inches), "8" + q1);
  EXPECT_EQ(cvins(824.5), "8" + q1);
  EXPECT_DOUBLE_EQ(dectofract(std::nextafter(2.125, 0.0)), 2.25);  // 2.1249999999999996
  EXPECT_DOUBLE_EQ(dectofract(std::nextafter(1.375, 0.0)), 1.5);
  session::Store vars;
  vars.set("uomsystem", "I");
  // Seven eighths of a foot is three and a half quarters: the next foot.
  EXPECT_EQ(cvsizes(vars, kFoot * seven / 8, kFoot * seven / 8, "QF"), "1ft");
  EXPECT_EQ(cvsizes(vars, 266.7, 266.7, "QF"), "1ft");
  // Three eighths of an inch is a quarter inch and a half: half an inch.
  EXPECT_EQ(cvsizes(vars, kQuarterInch * three / 2, kQuarterInch * three / 2, "QI"), half + "in");
  EXPECT_EQ(cvsizes(vars, 9.525, 9.525, "QI"), half + "in");
}

TEST(Months, NamesAndNumbersByHemisphere) {
  session::Store vars;
  session::Array& mths = vars.createArray("mths", 12);
  const char* names[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  for (size_t i = 0; i < 12; ++i) mths(i + 1) = names[i];
  vars.set("hemisphere", "S");
  EXPECT_EQ(mthsntoc(vars, 8), "Feb");
  EXPECT_EQ(mthsntoc(vars, 1), "Jul");
  EXPECT_EQ(mthsntoc(vars, 6), "Dec");
  EXPECT_EQ(mthsntoc(vars, 7), "Jan");
  EXPECT_EQ(mthscton(vars, 3), 9);
  EXPECT_EQ(mthscton(vars, 12), 6);
  vars.set("hemisphere", "N");
  EXPECT_EQ(mthsntoc(vars, 8), "Aug");
  EXPECT_EQ(mthscton(vars, 3), 3);
}

TEST(Months, FlowerMonthsSwapWithTheMonthSixAway) {
  testsupport::TempDir dir("flowers");
  xbase::DataSession data;
  const char* fields[] = {"flowerjan", "flowerfeb", "flowermar", "flowerapr", "flowermay", "flowerjun",
                          "flowerjul", "floweraug", "flowersep", "floweroct", "flowernov", "flowerdec"};
  std::vector<xbase::FieldSpec> spec;
  for (const char* f : fields) spec.push_back({f, 'L', 1});
  xbase::WorkArea& wf = data.createCursor("wfflowers", spec);
  // January, February and October flower.
  wf.append({{"flowerjan", xbase::Value::logical(true)},
             {"flowerfeb", xbase::Value::logical(true)},
             {"floweroct", xbase::Value::logical(true)}});
  session::Store vars;
  vars.set("hemisphere", "N");
  mthscvFlMo(vars, data);
  EXPECT_TRUE(wf.get("flowerjan").boolean());
  vars.set("hemisphere", "S");
  mthscvFlMo(vars, data);
  std::string got;
  for (const char* f : fields) got += wf.get(f).boolean() ? 'T' : '.';
  EXPECT_EQ(got, "...T..TT....");
}

}  // namespace
