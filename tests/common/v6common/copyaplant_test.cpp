// The developer's tool that opens any database folder as the master.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QTimer>

#include "common/v6common/master/copyaplant.h"
#include "common/v6common/photos/drives.h"
#include "common/v6common/master/master.h"
#include "support/fakescreens.h"
#include "support/garden.h"
#include "xbase/strings.h"

namespace {

TEST(CopyAplant, AGardenFolderOpensAsTheMaster) {
  testsupport::Garden g;
  testsupport::Harness h;
  EXPECT_TRUE(v6common::openFolderAsMaster(h.ctx, g.dataDir()));
  EXPECT_TRUE(h.vars.logical("pumasteropen"));
  for (const v6common::MasterTable& t : v6common::kMasterTables) EXPECT_TRUE(h.data.used(t.alias)) << t.alias;
  xbase::WorkArea& row = h.data.area("wfForCopy");
  row.goTop();
  EXPECT_TRUE(row.get("wasopened").boolean());
  EXPECT_EQ(row.get("vserialno").str(), v6common::GetSerial(g.dataDir().string()));
  EXPECT_EQ(std::string(xbase::trim(row.get("shortname").str())), "data");
  EXPECT_TRUE(h.prompter.boxes().empty());

  // The window shows the row; Escape closes it.
  auto view = v6common::makeCopyViewer(h.ctx, nullptr);
  EXPECT_EQ(view->model()->rowCount(), 1);
  EXPECT_EQ(view->grid()->accessibleName(), "Master opened");
  QTimer::singleShot(0, [&] {
    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(view.get(), &esc);
  });
  view->exec();
  EXPECT_FALSE(view->isVisible());
}

TEST(CopyAplant, AFolderWithoutTheTablesIsTold) {
  testsupport::TempDir empty("notadb");
  testsupport::Harness h;
  EXPECT_FALSE(v6common::openFolderAsMaster(h.ctx, empty.path()));
  EXPECT_EQ(h.prompter.lastBox().lines, (QStringList{"Hortiva Vantor files not found in this folder", "",
                                                     "Folder details: ", QString::fromStdString(empty.path().string())}));
  xbase::WorkArea& row = h.data.area("wfForCopy");
  row.goTop();
  EXPECT_FALSE(row.get("wasopened").boolean());
  EXPECT_FALSE(h.data.used("mplants"));
}

}  // namespace
