// Where a photo is used, and whether a plant is marked on a garden photo.
#include <gtest/gtest.h>

#include "common/v6common/photos/photousage.h"
#include "support/garden.h"
#include "xbase/datasession.h"

namespace {

using xbase::Value;

class PhotoUsage : public ::testing::Test {
 protected:
  void SetUp() override {
    for (double picno : {1, 2, 5}) garden.add("picheads", {{"picno", Value::number(picno)}});
    auto rows = [&](const char* table, const char* field, std::initializer_list<double> picnos) {
      for (double p : picnos) garden.add(table, {{field, Value::number(p)}});
    };
    rows("plantpic", "picno", {5, 50, 5, 15, 5});
    rows("gardpics", "picno", {5, 2});
    rows("WPdets", "wspicno", {5, 5, 5, 55});
    rows("wsGApics", "wspicno", {5});
    rows("wsPlpics", "wspicno", {1, 5, 5});
    // A deleted use does not count.
    bool first = true;
    garden.deleteWhere("plantpic", [&](xbase::WorkArea& wa) {
      bool hit = wa.get("picno").num() == 5 && first;
      if (hit) first = false;
      return hit;
    });
    garden.add("picdets", {{"picno", Value::number(5)}, {"plantno", Value::number(9)}});
    garden.add("picdets", {{"picno", Value::number(1)}, {"plantno", Value::number(9)}});
    data.setDeletedHidden(true);
    for (const char* t : {"picheads", "plantpic", "gardpics", "WPdets", "wsGApics", "wsPlpics", "picdets"})
      data.use(garden.dataDir(), t);
  }
  std::vector<double> usage() {
    xbase::WorkArea& u = data.area("wfPHDSusage");
    u.goTop();
    std::vector<double> r;
    for (const char* f : {"wfphrecno", "countplpic", "countgapic", "countwpdet", "countwpgga", "countwpgpl"})
      r.push_back(u.get(f).num());
    EXPECT_FALSE(u.get("targetfoun").boolean());
    return r;
  }
  testsupport::Garden garden;
  xbase::DataSession data;
};

TEST_F(PhotoUsage, CountsEveryUseOfThePhoto) {
  v6common::PhotoUse u = v6common::testPHDSusage(data, 5);
  EXPECT_EQ(usage(), (std::vector<double>{3, 2, 1, 3, 1, 2}));
  EXPECT_EQ((std::vector<double>{u.recno, u.plantpic, u.gardpics, u.wpdets, u.wsgapics, u.wsplpics}), usage());
  v6common::testPHDSusage(data, 2);
  EXPECT_EQ(usage(), (std::vector<double>{2, 0, 1, 0, 0, 0}));
  v6common::testPHDSusage(data, 7);  // no such photo
  EXPECT_EQ(usage(), (std::vector<double>{0, 0, 0, 0, 0, 0}));
}

TEST_F(PhotoUsage, APlantIsMarkedOnlyOnAGardenPhoto) {
  EXPECT_TRUE(v6common::getLasooed(data, 5, 9));
  EXPECT_FALSE(v6common::getLasooed(data, 5, 10));
  EXPECT_FALSE(v6common::getLasooed(data, 1, 9));  // marked, but not a garden photo
}

}  // namespace
