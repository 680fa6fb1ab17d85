// The plant-data routines on the demo garden, opened as the suite's programs
// open it: each has real rows to work on.
#include <gtest/gtest.h>

#include "common/kr004p01/arealists.h"
#include "common/kr004p01/genustexts.h"
#include "common/kr004p01/plantlists.h"
#include "common/kr004p01/suppliers.h"
#include "common/v6common/database/v6openfiles.h"
#include "data/demo/demo.h"
#include "session/store.h"
#include "support/tempdir.h"
#include "ui/scriptedprompter.h"
#include "xbase/datasession.h"

namespace {

// The demo garden is made once for the whole suite and reached through two static pointers, while
// the store, the data session and the prompter are made anew for each test. A test can therefore
// change session variables or leave tables open without touching the next one, but rows written to
// the garden's tables would still be there for later tests.
class DemoLists : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    dir_ = new testsupport::TempDir("demolists");
    folders_ = new data::DemoFolders(data::makeDemo(dir_->path()));
  }
  static void TearDownTestSuite() {
    delete folders_;
    delete dir_;
  }
  void SetUp() override {
    // The paths and the deleted-row setting go in before V6openfiles gets the store and the
    // session. The area list that areaRow searches is there only after that call.
    vars.set("fipath", folders_->data.string() + "/");
    vars.set("progspath", folders_->program.string());
    vars.set("pufullname", true);
    data.setDeletedHidden(true);
    v6common::V6openfiles(vars, data);
  }
  size_t rows(const char* list) { return vars.array(list).rows(); }
  // The row of `area` whose description begins with `desc`.
  double areaRow(const char* desc) {
    const session::Array& a = vars.array("area");
    // Session arrays count their rows from 1, so 0 can stand for "no such area". rfind with
    // position 0 matches only at the start of the text, which makes this a prefix test.
    for (size_t r = 1; r <= a.rows(); ++r)
      if (a(r, 1).text().rfind(desc, 0) == 0) return double(r);
    return 0;
  }

  static testsupport::TempDir* dir_;
  static data::DemoFolders* folders_;
  session::Store vars;
  xbase::DataSession data;
  ui::ScriptedPrompter prompter;
};
testsupport::TempDir* DemoLists::dir_ = nullptr;
data::DemoFolders* DemoLists::folders_ = nullptr;

TEST_F(DemoLists, GeneraHaveManyPlants) {
  kr004p01::fillplts(vars, data, "Clematis");
  EXPECT_GT(rows("plts"), 80u);
  EXPECT_TRUE(vars.logical("hasdivs"));
  kr004p01::fillplts(vars, data, "Rosa");
  EXPECT_GT(rows("plts"), 80u);
  kr004p01::fillpltsCult(vars, data, 2);
  EXPECT_GT(rows("plts"), 80u);
  kr004p01::fillpltsco(vars, data, 6);
  EXPECT_GT(rows("plts"), 30u);
}

// The list comes in the order of the work table's tag, as a report reading
// `plorder` sees it.
TEST_F(DemoLists, ListsFollowTheWorkTablesOrder) {
  // An ASSERT that fails in here leaves only the lambda, so the lists after it are still filled
  // and checked.
  auto check = [&](const char* what) {
    SCOPED_TRACE(what);
    xbase::WorkArea& order = data.area("plorder");
    const session::Array& plts = vars.array("plts");
    size_t r = 1;
    for (order.goTop(); !order.eof(); order.skip(), ++r) {
      ASSERT_LE(r, plts.rows());
      EXPECT_EQ(plts(r, 2).num(), order.get("plantno").num()) << "row " << r;
    }
    // r has moved one past the last work table row by now. With the ASSERT_LE above, which keeps
    // the reads inside the array, this shows that neither side has rows the other lacks.
    EXPECT_EQ(r - 1, plts.rows());
  };
  for (const char* genus : {"Clematis", "Rosa", "Hydrangea", "Acer"}) {
    kr004p01::fillplts(vars, data, genus);
    check(genus);
  }
  kr004p01::fillplts2(vars, data, vars.num("grindx"), areaRow("Clematis arch"));
  check("area");
  vars.set("costorsell", "S");
  kr004p01::fillpltsSP(vars, data, vars.num("grindx"), areaRow("Shrub border"));
  check("specimens");
}

TEST_F(DemoLists, AreasHavePlantsSpecimensAndPhotos) {
  double grindx = vars.num("grindx");
  double roses = areaRow("Rose bed");
  // Stops the test when the area is not found, as a row of 0 would make all the later counts
  // meaningless.
  ASSERT_GT(roses, 0);
  kr004p01::fillplts2(vars, data, grindx, roses);
  EXPECT_GT(rows("plts"), 10u);
  vars.set("costorsell", "C");
  kr004p01::fillpltsSP(vars, data, grindx, roses);
  EXPECT_GT(rows("plts"), 20u);
  EXPECT_GT(vars.num("npubvar1"), 0);
  EXPECT_GT(vars.num("npubvar2"), 10);
  kr004p01::fillpics(vars, data, prompter, grindx, roses);
  // An ASSERT, because the next line reads row 1 of the same array.
  ASSERT_EQ(rows("pics"), 5u);
  EXPECT_EQ(vars.array("pics")(1, 3).num(), 1);
  EXPECT_TRUE(prompter.statuses().empty());  // every photo has its record
}

TEST_F(DemoLists, GenusTextsAndSuppliers) {
  vars.set("genuscd", 1);
  vars.set("linesep", "\r");
  EXPECT_NE(kr004p01::getgendata(vars, data).find("GENUS NOTES"), std::string::npos);
  kr004p01::fillspcy(vars, data);
  EXPECT_GT(rows("spcy"), 5u);
  kr004p01::fillsupp(vars, data);
  EXPECT_EQ(rows("supp"), 4u);
  kr004p01::fillsupp04(vars, data);
  EXPECT_EQ(rows("supp"), 4u);  // the gardeners of profile B or P
}

}  // namespace
