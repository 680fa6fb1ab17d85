// The read-only model over a table: live records in the area's order,
// values read from the table as they are asked for, nothing editable.
#include <gtest/gtest.h>


#include "support/tempdir.h"
#include "ui/tablemodel.h"
#include "xbase/datasession.h"

namespace {

using xbase::Value;

class Model : public ::testing::Test {
 protected:
  void SetUp() override {
    {
      xbase::DataSession made;
      made.createTable(dir.path() / "gendata.dbf", {{"genuscd", 'N', 6}, {"genus", 'C', 30}, {"comname", 'C', 40}},
                       "gendata", {}, true)
          .index()
          ->createTag("genus", "Upper( genus )", "", {});
    }
    xbase::WorkArea& wa = data.use(dir.path(), "gendata");  // shared, as the garden's tables are
    for (auto [code, genus, com] : {std::tuple{1, "Rosa", "Rose"}, {2, "Acer", "Maple"}, {3, "Gone", "x"},
                                    {4, "Clematis", "Virgin's bower"}})
      wa.append({{"genuscd", Value::number(code)}, {"genus", Value::text(genus)}, {"comname", Value::text(com)}});
    wa.go(3);
    wa.deleteRecord();
  }
  QStringList column(const ui::TableModel& m, int c) {
    QStringList r;
    for (int row = 0; row < m.rowCount(); ++row) r << m.data(m.index(row, c)).toString();
    return r;
  }
  testsupport::TempDir dir{"model"};
  xbase::DataSession data;
};

TEST_F(Model, LiveRecordsInTheAreasOrder) {
  xbase::WorkArea& wa = data.area("gendata");
  ui::TableModel natural(wa, {"genus", "comname"});
  EXPECT_EQ(column(natural, 0), (QStringList{"Rosa", "Acer", "Clematis"}));
  EXPECT_EQ(natural.headerData(1, Qt::Horizontal).toString(), "Comname");
  wa.setOrder("genus");
  ui::TableModel ordered(wa, {"genus", "genuscd"});
  EXPECT_EQ(column(ordered, 0), (QStringList{"Acer", "Clematis", "Rosa"}));
  EXPECT_EQ(ordered.data(ordered.index(0, 1)).toDouble(), 2);
  EXPECT_EQ(ordered.recnoAt(2), 1u);
}

TEST_F(Model, ValuesComeFromTheTableNotACopy) {
  xbase::WorkArea& wa = data.area("gendata");
  ui::TableModel m(wa, {"genus", "comname"});
  // Another program changes a record while the view is open.
  {
    xbase::DataSession other;
    xbase::WorkArea& o = other.use(dir.path(), "gendata");
    o.go(2);
    o.replace("comname", Value::text("Sycamore and maple"));
  }
  EXPECT_EQ(m.data(m.index(1, 1)).toString(), "Sycamore and maple");
}

TEST_F(Model, NothingCanBeEdited) {
  ui::TableModel m(data.area("gendata"), {"genus"});
  QModelIndex i = m.index(0, 0);
  EXPECT_FALSE(m.flags(i) & Qt::ItemIsEditable);
  EXPECT_FALSE(m.setData(i, "Changed"));
  EXPECT_EQ(m.data(i).toString(), "Rosa");
}

TEST_F(Model, ALargeTableIsFetchedAsTheViewScrolls) {
  xbase::WorkArea& wa = data.area("gendata");
  for (int i = 0; i < 600; ++i) wa.append({{"genuscd", Value::number(10 + i)}, {"genus", Value::text("G")}});
  ui::TableModel m(wa, {"genuscd"});
  EXPECT_EQ(m.rowCount(), ui::TableModel::kFetchRows);
  EXPECT_TRUE(m.canFetchMore({}));
  int inserted = 0;
  QObject::connect(&m, &QAbstractItemModel::rowsInserted, [&] { ++inserted; });
  m.fetchAll();
  EXPECT_EQ(m.rowCount(), 603);
  EXPECT_FALSE(m.canFetchMore({}));
  EXPECT_EQ(inserted, 2);
}

}  // namespace
