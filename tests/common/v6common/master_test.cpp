// Opening the master database from the register, wherever its disk is now,
// the list of masters and a screen's master controls.
#include <gtest/gtest.h>

#include <QButtonGroup>
#include <QLabel>
#include <QListWidget>
#include <QRadioButton>
#include <QVBoxLayout>
#include <QWidget>

#include "common/v6common/master/master.h"
#include "data/layouts/layouts.h"
#include "session/store.h"
#include "support/fakevolumes.h"
#include "support/garden.h"
#include "ui/scriptedprompter.h"
#include "xbase/datasession.h"
#include "xbase/strings.h"

namespace {

namespace fs = std::filesystem;
using port::Drive;
using xbase::Value;

class Master : public ::testing::Test {
 protected:
  Master()
      : volumes({Drive{'C', port::kFixed, 0xC0C0C0C0u, "/", ""}, Drive{'F', port::kRemovable, 0x5EED0001u, root("f"), ""},
                 Drive{'N', port::kRemote, 0x0000BEEFu, root("n"), "//nas/share"}}) {}
  void SetUp() override {
    vars.set("fipath", garden.dataDir().string() + "/");
    vars.set("progspath", garden.programDir().string());
    vars.set("pumasteropen", false);
    data.setDeletedHidden(true);
    session::Array& drvs = vars.createArray("drvs", 3, 4);
    drvs.setRow(1, {"c", 3, "C0C0C0C0", "(Un-named)"});
    drvs.setRow(2, {"f", 2, "5EED0001", "(Un-named)"});
    drvs.setRow(3, {"n", 4, "0000BEEF", "(Un-named)"});
  }
  std::string root(const char* name) {
    fs::create_directories(disks.path() / name);
    return (disks.path() / name).string();
  }
  static void makeMaster(const fs::path& folder) {
    fs::create_directories(folder);
    for (const v6common::MasterTable& t : v6common::kMasterTables) data::createTable(folder, *data::findLayout(t.file));
  }
  void registered(const char* serial, const char* letter, const char* name, const std::string& folder, bool main,
                  bool master = true) {
    garden.add("DBlist", {{"vserialno", Value::text(serial)}, {"odrvletter", Value::text(letter)},
                          {"shortname", Value::text(name)}, {"folderpath", Value::text(folder)},
                          {"masterdb", Value::logical(master)}, {"mainmaster", Value::logical(main)}},
               true);
  }
  void clearRegister() {
    xbase::DataSession s;
    xbase::WorkArea& list = s.use(garden.programDir(), "DBlist");
    for (list.goTop(); !list.eof(); list.skip()) list.deleteRecord();
  }
  bool open(const std::string& serial = "", const std::string& name = "") {
    return v6common::openMaster(vars, data, prompter, serial, name, true);
  }
  xbase::WorkArea& masterRow() {
    xbase::WorkArea& wa = data.area("wfMASTER");
    wa.goTop();
    return wa;
  }
  QStringList reason() {
    const ui::Message& m = prompter.lastBox();
    EXPECT_EQ(m.title, "Warning");
    EXPECT_EQ(m.icon, ui::Icon::Information);
    return m.lines.mid(0, 3) == QStringList{"Your preferred Master Database has not been opened", "", "Possible reason:"}
               ? m.lines.mid(3)
               : QStringList{"(not the failure box)"} + m.lines;
  }

  testsupport::TempDir disks{"disks"};
  testsupport::FakeVolumes volumes;
  testsupport::Garden garden;
  session::Store vars;
  xbase::DataSession data;
  ui::ScriptedPrompter prompter;
};

TEST_F(Master, WithoutAMainMasterNothingOpens) {
  registered("5EED0001", "F", "Not the main one", "\\Masters\\", false);
  EXPECT_FALSE(open());
  EXPECT_EQ(reason(), QStringList{"Select another database"});
  EXPECT_FALSE(vars.logical("pumasteropen"));
  EXPECT_TRUE(masterRow().get("usemy").boolean());
  EXPECT_FALSE(data.used("DBlist"));  // opened here, so closed again
  prompter.clear();
  EXPECT_FALSE(v6common::openMaster(vars, data, prompter, "", "", false));
  EXPECT_TRUE(prompter.boxes().empty());
}

// A registered folder never leads above its disk's root: a master beside
// the disk's mount point is not the registered one.
TEST_F(Master, NeverAboveItsDisksRoot) {
  makeMaster(disks.path() / "outside");
  registered("5EED0001", "F", "Escaping", "\\..\\outside\\", true);
  EXPECT_FALSE(open());
  EXPECT_EQ(reason(), (QStringList{"Required Master Database files could not be found", "",
                                   "Master Database details: ", QString::fromStdString(root("f") + "/outside/")}));
  EXPECT_FALSE(vars.logical("pumasteropen"));
  // As Windows reads it, the folder below the root.
  makeMaster(disks.path() / "f/outside");
  prompter.clear();
  EXPECT_TRUE(open());
  EXPECT_EQ(data.area("mplants").table().path().parent_path(), disks.path() / "f/outside");
}

TEST_F(Master, FoundOnItsDiskUnderAnotherLetter) {
  makeMaster(disks.path() / "f/Masters/HV");
  registered("5EED0001", "E", "Big master", "\\Masters\\HV\\", true);  // registered when the disk was E
  EXPECT_TRUE(open());
  EXPECT_TRUE(prompter.boxes().empty());
  EXPECT_TRUE(vars.logical("pumasteropen"));
  for (const v6common::MasterTable& t : v6common::kMasterTables) EXPECT_TRUE(data.used(t.alias)) << t.alias;
  EXPECT_EQ(data.area("mplants").table().path().parent_path(), disks.path() / "f/Masters/HV");
  xbase::WorkArea& row = masterRow();
  EXPECT_EQ(row.get("vserialno").str(), "5EED0001");
  EXPECT_EQ(std::string(xbase::trim(row.get("shortname").str())), "Big master");
  EXPECT_FALSE(row.get("usemy").boolean());

  v6common::closeMaster(vars, data);
  EXPECT_FALSE(vars.logical("pumasteropen"));
  for (const v6common::MasterTable& t : v6common::kMasterTables) EXPECT_FALSE(data.used(t.alias)) << t.alias;

  // With `drvs` as the host declares it (one row, two columns) the drives
  // are listed first.
  vars.createArray("drvs", 1, 2).setRow(1, {"c", ""});
  EXPECT_TRUE(open());
  EXPECT_EQ(vars.array("drvs").cols(), 4u);
  EXPECT_EQ(data.area("mplants").table().path().parent_path(), disks.path() / "f/Masters/HV");

  // Registered on Windows in another case.
  clearRegister();
  registered("5EED0001", "E", "Big master", "\\MASTERS\\hv\\", true);
  EXPECT_TRUE(open());
  EXPECT_EQ(data.area("mplants").table().path().parent_path(), disks.path() / "f/Masters/HV");
}

TEST_F(Master, ChosenBySerialAndTheBeginningOfItsName) {
  makeMaster(disks.path() / "f/A");
  makeMaster(disks.path() / "f/B");
  registered("5EED0001", "F", "Main", "\\A\\", true);
  registered("5EED0001", "F", "Second reference", "\\B\\", false);
  EXPECT_TRUE(open("5eed0001", " second "));
  EXPECT_EQ(data.area("mplants").table().path().parent_path(), disks.path() / "f/B");
  EXPECT_TRUE(open());  // the main one, in place of the other
  EXPECT_EQ(data.area("mplants").table().path().parent_path(), disks.path() / "f/A");
}

TEST_F(Master, TheReasonsNoneOpened) {
  struct Case {
    const char* serial;
    const char* letter;
    std::string folder;
    QStringList reason;
  };
  makeMaster(disks.path() / "n/db");
  const std::string dataFolder = garden.dataDir().string() + "/";
  const Case cases[] = {
      {"77777777", "G", "\\Masters\\", {"G: Drive is not ready"}},
      {"77777777", "\\", "\\\\gone\\share\\db\\", {"Network server is not available"}},
      {"5EED0001", "F", "\\Empty\\",
       {"Required Master Database files could not be found", "", "Master Database details: ",
        QString::fromStdString(root("f") + "/Empty/")}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reason.join('|').toStdString());
    clearRegister();
    registered(c.serial, c.letter, "Master", c.folder, true);
    prompter.clear();
    EXPECT_FALSE(open());
    EXPECT_EQ(reason(), c.reason);
    EXPECT_TRUE(masterRow().get("usemy").boolean());
    EXPECT_FALSE(data.used("mplants"));
  }
  // A network master whose share is there opens.
  clearRegister();
  registered("0000BEEF", "\\", "Shared", "\\\\nas\\share\\db\\", true);
  EXPECT_TRUE(open());
}

TEST_F(Master, TheUsersOwnDatabaseIsNoMaster) {
  makeMaster(garden.dataDir());
  // Registered on C: "/" and the folder from there.
  registered("C0C0C0C0", "C", "Mine", garden.dataDir().string() + "/", true);
  EXPECT_FALSE(open());
  const ui::Message& m = prompter.lastBox();
  EXPECT_EQ(m.title, "Warning");
  EXPECT_EQ(m.lines, (QStringList{"Database currently open:" + QString::fromStdString(garden.dataDir().string() + "/"),
                                  "", "This is also your current setting for MAIN Master Database",
                                  "It cannot be used for Reference purposes when adding another plant"}));
  EXPECT_FALSE(vars.logical("pumasteropen"));
}

TEST_F(Master, DatabasesOnDriveCFollowItsNewDisk) {
  registered("0BADC0DE", "c", "On the old disk", "\\db\\", false);
  registered("0BADC0DE", "F", "Elsewhere", "\\db\\", false);
  open();
  xbase::DataSession s;
  xbase::WorkArea& list = s.use(garden.programDir(), "DBlist");
  list.go(1);
  EXPECT_EQ(list.get("vserialno").str(), "C0C0C0C0");
  list.go(2);
  EXPECT_EQ(list.get("vserialno").str(), "0BADC0DE");

  // With no drive C in the list, nothing is changed.
  vars.createArray("drvs", 1, 4).setRow(1, {"f", 2, "5EED0001", "(Un-named)"});
  clearRegister();
  registered("0BADC0DE", "C", "On the old disk", "\\db\\", false);
  open();
  list.goBottom();
  EXPECT_EQ(list.get("vserialno").str(), "0BADC0DE");
}

TEST_F(Master, TheListOfMastersAndTheScreensControls) {
  v6common::fillMDBS(vars, data);
  ASSERT_EQ(vars.array("mdbs").rows(), 1u);
  EXPECT_EQ(vars.array("mdbs")(1, 1).text(), "No Master databases defined on this computer");

  makeMaster(disks.path() / "f/B");
  registered("5EED0001", "F", "  First  ", "\\A\\", true);
  registered("99999999", "F", "Not a master", "\\X\\", false, false);
  registered("5EED0001", "F", "Second", "\\B\\", false);
  v6common::fillMDBS(vars, data);
  const session::Array& mdbs = vars.array("mdbs");
  ASSERT_EQ(mdbs.rows(), 2u);
  EXPECT_EQ(mdbs(1, 1).text(), "First");
  EXPECT_EQ(mdbs(1, 2).text(), "5EED0001");
  EXPECT_TRUE(mdbs(1, 3).logical());
  EXPECT_EQ(mdbs(2, 1).text(), "Second");
  EXPECT_FALSE(mdbs(2, 3).logical());

  QWidget screen;
  auto* layout = new QVBoxLayout(&screen);
  auto* group = new QButtonGroup(&screen);
  group->setObjectName("ogmaster");
  for (int id : {1, 2}) {
    auto* b = new QRadioButton(id == 1 ? "My database" : "Master database", &screen);
    b->setObjectName(id == 1 ? "Option1" : "Option2");
    group->addButton(b, id);
    layout->addWidget(b);
  }
  auto* label = new QLabel("Master databases", &screen);
  label->setObjectName("lblmdbsx");
  auto* list = new QListWidget(&screen);
  list->setObjectName("mdbsx");
  layout->addWidget(label);
  layout->addWidget(list);
  screen.show();

  v6common::setmaster(vars, data, screen);  // no master open
  EXPECT_EQ(group->checkedId(), 1);
  EXPECT_FALSE(list->isVisible());
  EXPECT_FALSE(label->isVisible());
  EXPECT_EQ(list->count(), 2);

  ASSERT_TRUE(open("5EED0001", "sec"));
  v6common::setmaster(vars, data, screen);
  EXPECT_EQ(group->checkedId(), 2);
  EXPECT_TRUE(list->isVisible());
  EXPECT_TRUE(label->isVisible());
  EXPECT_EQ(list->currentRow(), 1);  // "Second"
}

}  // namespace
