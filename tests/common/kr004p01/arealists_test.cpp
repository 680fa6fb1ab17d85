// The lists of a garden area: its plants, its plants with their specimens
// and money values, and its photos.
#include <gtest/gtest.h>

#include "common/kr004p01/arealists.h"
#include "common/kr004p01/listgarden.h"

namespace {

using testsupport::ListGarden;
using testsupport::pad;
using S = std::vector<std::string>;

constexpr double kInitno = 99999999999.0;

class AreaLists : public ::testing::Test, public ListGarden {
 protected:
  void SetUp() override { gardenerWithAreas(); }
  void place(double area, double plantno) {
    add("gardens", {{"grno", n(1)}, {"gnareacd", n(area)}, {"plantno", n(plantno)}, {"qty", n(1)}});
  }
  void specimen(double plantno, double area, const char* gardref, const char* batchref, double batchno, double cost,
                double qty, double costqty) {
    add("specimen", {{"plantno", n(plantno)}, {"grno", n(1)}, {"gnareacd", n(area)}, {"gardref", t(gardref)},
                     {"batchref", t(batchref)}, {"batchno", n(batchno)}, {"specimende", t("Planted in spring")},
                     {"cost", n(cost)}, {"smnsqty", n(qty)}, {"costqty", n(costqty)}, {"sellprice", n(4.5)},
                     {"sellqty", n(1)}});
  }
  int plantsSoFar = 0;
  std::vector<double> column(const char* list, size_t col) {
    std::vector<double> r;
    const session::Array& a = vars.array(list);
    for (size_t i = 1; i <= a.rows(); ++i) r.push_back(a(i, col).num());
    return r;
  }
};

TEST_F(AreaLists, PlantsOfAnAreaInBotanicalOrderWithPhotoMarks) {
  double zig = plant({{"genuscd", n(2)}, {"genus", t("Rosa")}, {"cultivar", t("Zigeunerknabe")}, {"group", t("SHRUB")}});
  double clem = plant({{"genuscd", n(1)}, {"genus", t("Clematis")}, {"cultivar", t("Nelly Moser")}, {"colour", t("Pink")}});
  double elsewhere = plant({{"genuscd", n(1)}, {"genus", t("Clematis")}, {"cultivar", t("Elsewhere")}});
  photo(zig);
  photo(clem);
  place(2, zig);
  place(2, clem);
  place(2, 77);  // its plant is gone
  place(1, elsewhere);
  kr004p01::fillplts2(vars, data, 1, 2);
  EXPECT_EQ(texts(), (S{"Clematis 'Nelly Moser' (Pink)(Has Photos)", "Rosa 'Zigeunerknabe' [SHRUB](Has Photos)"}));
  EXPECT_EQ(column("plts", 2), (std::vector<double>{clem, zig}));
  EXPECT_FALSE(vars.logical("hasdivs"));

  vars.set("hasdivs", true);
  for (auto [gr, area] : {std::pair{0.0, 2.0}, {1.0, 0.0}, {1.0, 3.0}}) {
    kr004p01::fillplts2(vars, data, gr, area);
    EXPECT_EQ(texts(), S{"None"});
    EXPECT_TRUE(vars.logical("hasdivs"));  // left as it was
  }
}

TEST_F(AreaLists, SpecimensUnderTheirPlantsWithMoneyValues) {
  add("batches", {{"batchno", n(1)}, {"batchref", t("SPRING23")}});
  double nelly = plant({{"genuscd", n(1)}, {"genus", t("Clematis")}, {"cultivar", t("Nelly Moser")},
                        {"colour", t("Pink")}, {"group", t("CLIMBER")}});
  double bare = plant({{"genuscd", n(1)}, {"genus", t("Clematis")}, {"cultivar", t("Alba")}});
  place(2, nelly);
  place(2, bare);
  place(2, 77);  // its plant is gone: counted, nothing listed
  specimen(nelly, 2, "Z9", "SPRING23", 1, 10, 3, 2);
  specimen(nelly, 2, "G2", "", 0, 10, 1, 0);
  specimen(nelly, 1, "ELSE", "", 0, 99, 1, 1);  // in another area
  double plain = plant({{"genuscd", n(1)}, {"genus", t("Clematis")}, {"cultivar", t("Plain")}});
  place(2, plain);
  specimen(plain, 2, "", "", 0, 1, 1, 1);  // its key is its heading's
  vars.set("costorsell", "C");
  kr004p01::fillpltsSP(vars, data, 1, 2);
  const std::string desc = "Planted in spri";
  EXPECT_EQ(texts(), (S{"Clematis 'Alba'", "   No specimens defined", "Clematis 'Nelly Moser' (Pink) [CLIMBER]",
                        "   " + std::string(18, ' ') + " SM: " + pad("G2", 12) + " " + desc + " Qty= 1 Tot.Cost= 0.00",
                        "   " + pad("Btch: SPRING23", 18) + " SM: " + pad("Z9", 12) + " " + desc +
                            " Qty= 3 Tot.Cost= 15.00",
                        "Clematis 'Plain'",
                        "   " + std::string(18, ' ') + " SM: " + std::string(12, ' ') + " " + desc +
                            " Qty= 1 Tot.Cost= 1.00"}));
  EXPECT_EQ(column("plts", 2), (std::vector<double>{bare, bare, nelly, nelly, nelly, plain, plain}));
  EXPECT_EQ(column("plts", 3), (std::vector<double>{kInitno, kInitno, kInitno, 2, 1, kInitno, 4}));
  EXPECT_EQ(vars.num("npubvar1"), 16);
  EXPECT_EQ(vars.num("npubvar2"), 4);

  vars.set("costorsell", "S");
  kr004p01::fillpltsSP(vars, data, 1, 2);
  EXPECT_EQ(texts()[4].substr(texts()[4].size() - 15), "Tot.Sell= 13.50");
  EXPECT_EQ(vars.num("npubvar1"), 13.5 + 4.5 + 4.5);

  kr004p01::fillpltsSP(vars, data, 0, 2);
  EXPECT_EQ(texts(), S{"None"});
  EXPECT_EQ(column("plts", 3), std::vector<double>{kInitno});
}

TEST_F(AreaLists, HalfCentsRoundUpAsTheirDecimalValues) {
  struct Case {
    double cost, qty, costqty;
    const char* shown;
  };
  const Case cases[] = {{2.01, 1, 2, "1.01"}, {8.03, 1, 2, "4.02"}, {0.29, 1, 2, "0.15"}, {2.01, 3, 2, "3.02"}};
  double p = 0;
  for (const Case& c : cases) {
    p = plant({{"genuscd", n(1)}, {"genus", t("Clematis")}, {"cultivar", t("C" + std::to_string(plantsSoFar++))}});
    place(2, p);
    specimen(p, 2, "A", "", 0, c.cost, c.qty, c.costqty);
  }
  vars.set("costorsell", "C");
  kr004p01::fillpltsSP(vars, data, 1, 2);
  const S rows = texts();
  ASSERT_EQ(rows.size(), 8u);
  for (size_t i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    const std::string want = std::string("Tot.Cost= ") + cases[i].shown;
    EXPECT_EQ(rows[2 * i + 1].substr(rows[2 * i + 1].size() - want.size()), want);
  }
  EXPECT_EQ(vars.num("npubvar1"), 8.2);  // the sum of the cents
}

// A plant placed twice in an area, and two plants that differ only by
// their number: each plant's specimens once, under their own heading.
TEST_F(AreaLists, EachPlantsSpecimensOnceUnderItsOwnHeading) {
  const Fields same = {{"genuscd", n(1)}, {"genus", t("Clematis")}, {"cultivar", t("Twin")}, {"colour", t("Red")},
                       {"collector", t("JB 12")}};
  double first = plant(same), second = plant(same);
  place(2, first);
  place(2, first);
  place(2, second);
  specimen(first, 2, "F1", "", 0, 5.01, 1, 1);
  specimen(second, 2, "S1", "", 0, 2, 1, 1);
  specimen(first, 2, "F2", "", 0, 1, 1, 1);
  vars.set("costorsell", "C");
  kr004p01::fillpltsSP(vars, data, 1, 2);
  const S rows = texts();
  ASSERT_EQ(rows.size(), 5u);
  EXPECT_EQ(column("plts", 2), (std::vector<double>{first, first, first, second, second}));
  EXPECT_EQ(column("plts", 3), (std::vector<double>{kInitno, 1, 3, kInitno, 2}));
  EXPECT_NE(rows[1].find("SM: F1"), std::string::npos);
  EXPECT_NE(rows[2].find("SM: F2"), std::string::npos);
  EXPECT_NE(rows[4].find("SM: S1"), std::string::npos);
  EXPECT_DOUBLE_EQ(vars.num("npubvar1"), 5.01 + 1 + 2);
  EXPECT_EQ(vars.num("npubvar2"), 3);  // every garden entry is read
}

TEST_F(AreaLists, PhotosOfAnAreaBySequence) {
  add("photoset", {{"photosetno", n(4)}, {"photosetid", t("Summer 2023")}, {"settype", t("P")}});
  add("picheads", {{"picno", n(11)}, {"phototitle", t("Arch in June")}, {"picfname", t("arch.jpg")},
                   {"oleflag", t("P")}, {"photosetno", n(4)}});
  add("picheads", {{"picno", n(12)}, {"phototitle", t("Bed")}, {"picfname", t("bed.mp4")}, {"oleflag", t("M")}});
  for (auto [seq, picno] : {std::pair{2.0, 11.0}, {1.0, 12.0}, {3.0, 13.0}})
    add("gardpics", {{"grno", n(1)}, {"gnareacd", n(2)}, {"seq", n(seq)}, {"picno", n(picno)}});
  kr004p01::fillpics(vars, data, prompter, 1, 2);
  const session::Array& pics = vars.array("pics");
  ASSERT_EQ(pics.rows(), 3u);
  EXPECT_EQ(pics(1, 1).text(), "  1 " + std::string(30, ' ') + " " + pad("Bed", 60) + " " + pad("bed.mp4", 60) + "     12");
  EXPECT_EQ(pics(2, 1).text(), "  2 " + pad("Summer 2023", 30) + " " + pad("Arch in June", 60) + " " +
                                   pad("arch.jpg", 60) + "     11");
  EXPECT_EQ(pics(3, 1).text(), "  3 Record not found in PICHEADS     13");
  EXPECT_EQ(column("pics", 3), (std::vector<double>{1, 2, 3}));
  EXPECT_EQ(column("pics", 4), (std::vector<double>{12, 11, 13}));
  EXPECT_EQ(pics(1, 2).text(), "bed.mp4");
  EXPECT_EQ(pics(1, 5).text(), "M");
  EXPECT_EQ(pics(3, 2).text(), "xxxxxxxxxxxxxx");
  EXPECT_EQ(pics(3, 5).text(), "L");
  EXPECT_EQ(prompter.statuses(), std::vector<QString>{"ERROR:- Record not found in PICHEADS"});

  kr004p01::fillpics(vars, data, prompter, 1, 3);  // beyond the areas
  EXPECT_EQ(vars.array("pics").rows(), 1u);
  EXPECT_EQ(vars.array("pics")(1, 1).text(), "None");
  EXPECT_EQ(vars.array("pics")(1, 3).num(), kInitno);
}

}  // namespace
