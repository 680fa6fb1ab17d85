// KR100S68, the user guide options: the choice shown and saved per user,
// the folder chosen and saved for the installation, the user guide links,
// help, and its captions in the second language.
#include <gtest/gtest.h>

#include <QDir>

#include "common/v6common/framework/screenhooks.h"
#include "common/v6common/services/ugpage.h"
#include "data/demo/demo.h"
#include "screens/kr100s68.h"
#include "start/hostsession.h"
#include "support/fakescreens.h"
#include "support/garden.h"
#include "support/recordinglinks.h"
#include "support/tempdir.h"
#include "xbase/strings.h"

using testsupport::Garden;
using testsupport::Harness;
using xbase::Value;

namespace {

// Folder dialogs answered with `folder` (empty: cancelled).
class FolderPrompter : public ui::ScriptedPrompter {
 public:
  // Set by a test before the folder dialog is opened; it is handed back as it stands, so the
  // closing separator expected later in ugPath() comes from the screen and not from here.
  QString folder;
  QStringList titles;
  QString chooseFolder(const QString& title, const QString& start, const ui::DialogLabels& labels = {}) override {
    // The base call is made for its record of the dialog, which the tests read through shown().
    // Its own answer is dropped in favour of `folder`.
    ui::ScriptedPrompter::chooseFolder(title, start, labels);
    titles << title;
    return folder;
  }
};

// A demonstration user and guide folder for one test. The context is built here instead of using
// the harness's own, so that folder dialogs reach FolderPrompter. It is initialised from h and
// prompter, so both have to stay declared above it.
struct Session {
  Garden g;
  Harness h;
  FolderPrompter prompter;
  ui::Context ctx{h.vars, h.data, prompter, h.opener, h.dispatcher, h.hooks};
  Session() {
    // The host's defaults go in first, so that the values set after them, here and in the tests,
    // are the ones the screen finds.
    start::applyHostVars(h.vars, start::defaultHostVars(), {g.dataDir(), g.programDir(), false});
    h.vars.set("puusercd", 1);
    // The rows start at "R" and "/old/guide/", so a different value read back by stored() shows
    // that the screen wrote it.
    g.add("userpref", {{"usercd", Value::number(1)}, {"UserGuid", Value::text("R")}}, true);
    g.add("syspaths", {{"UGlocpath", Value::text("/old/guide/")}}, true);
  }
  // Any error left in h.trapped by the end of the session fails the test, so the tests need not
  // look for trapped errors themselves.
  ~Session() {
    for (const auto& t : h.trapped) ADD_FAILURE() << "trapped: " << t.message.toStdString();
  }
  std::unique_ptr<kr100::KR100S68> open() {
    auto s = std::make_unique<kr100::KR100S68>(ctx, nullptr);
    EXPECT_TRUE(s->start());
    s->show();
    return s;
  }
  // Reads through a data session of its own, so the value comes from the table opened anew and not
  // from the screen's work area. Only the first record is looked at, and the text is trimmed of
  // the field's padding.
  std::string stored(const char* table, const char* field) {
    xbase::DataSession d;
    xbase::WorkArea& t = d.use(g.programDir(), table);
    t.goTop();
    return std::string(xbase::trim(t.get(field).str()));
  }
};

}  // namespace

TEST(KR100S68, OpensOnTheUsersChoiceAndTheLocalFolder) {
  // Only "R" picks the online option. "L", an unknown letter and an empty choice all fall to the
  // local one, so one of the two is checked in each case.
  struct Case {
    const char* choice;
    bool online;
  } cases[] = {{"R", true}, {"L", false}, {"x", false}, {"", false}};
  for (const Case& c : cases) {
    Session s;
    s.h.vars.set("puUserGuid", c.choice);
    // A relative folder is shown resolved: ".\" becomes the current folder's full path with a
    // closing separator, in the platform's own notation.
    s.h.vars.set("UGlocpath", ".\\");
    auto form = s.open();
    EXPECT_EQ(form->onlineOption()->isChecked(), c.online) << c.choice;
    EXPECT_EQ(form->localOption()->isChecked(), !c.online) << c.choice;
    EXPECT_EQ(form->ugPath()->text(), QDir::toNativeSeparators(QDir::currentPath() + "/"));
    EXPECT_FALSE(form->saveLocationButton()->isEnabled());
    EXPECT_EQ(form->windowTitle(), "KR100S68 - User Guide Options");
  }
}

TEST(KR100S68, SaveThisSettingStoresTheChoiceAndCloses) {
  Session s;
  auto form = s.open();
  form->localOption()->setChecked(true);
  form->changeClick();
  EXPECT_EQ(s.h.vars.text("puUserGuid"), "L");
  EXPECT_EQ(s.stored("userpref", "UserGuid"), "L");
  EXPECT_EQ(s.prompter.lastBox().lines, QStringList{"Your preferences have been saved"});
  EXPECT_EQ(s.prompter.lastBox().title, "Warning");
  EXPECT_FALSE(form->isVisible());

  // A user without a record keeps the choice for the session only.
  s.h.vars.set("puusercd", 2);
  auto again = s.open();
  again->onlineOption()->setChecked(true);
  again->changeClick();
  EXPECT_EQ(s.h.vars.text("puUserGuid"), "R");
  // The record read here is user 1's. It still holds the "L" saved above, so saving for user 2 has
  // not written over another user's choice.
  EXPECT_EQ(s.stored("userpref", "UserGuid"), "L");
  EXPECT_EQ(s.prompter.lastBox().lines, QStringList{"Your preferences have been saved"});
}

TEST(KR100S68, GetAFolderThenSaveThisLocation) {
  Session s;
  s.h.vars.set("UGlocpath", "/old/guide/");
  {
    // Cancelled: Save this Location is enabled and stores the folder shown.
    auto form = s.open();
    // `folder` is still empty, so the dialog counts as cancelled and the path shown stays as it
    // was.
    form->getFolderClick();
    EXPECT_EQ(s.prompter.titles, QStringList{"Locate a System Backup Folder"});
    ASSERT_EQ(s.prompter.shown().size(), 1u);
    EXPECT_EQ(s.prompter.shown()[0].kind, ui::ScriptedPrompter::Shown::FolderDialog);
    EXPECT_EQ(s.prompter.shown()[0].labels.text, "Select a folder");
    EXPECT_TRUE(form->saveLocationButton()->isEnabled());
    EXPECT_EQ(form->ugPath()->text(), "/old/guide/");
    form->changeLUGClick();
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(s.stored("syspaths", "UGlocpath"), "/old/guide/");
  }
  s.prompter.folder = "/srv/new guide";
  auto form = s.open();
  form->getFolderClick();
  EXPECT_EQ(form->ugPath()->text(), "/srv/new guide/");  // with its trailing separator
  form->changeLUGClick();
  // The new folder goes both to the table, for later sessions, and to the session variable, for
  // the rest of this one.
  EXPECT_EQ(s.stored("syspaths", "UGlocpath"), "/srv/new guide/");
  EXPECT_EQ(s.h.vars.text("UGlocpath"), "/srv/new guide/");
  EXPECT_TRUE(s.prompter.boxes().empty());  // no confirmation
}

TEST(KR100S68, AnEmptyFolderIsRefusedAndTheWindowStays) {
  Session s;
  s.h.vars.set("UGlocpath", "   ");
  auto form = s.open();
  // Opening the dialog, even to cancel it, is what enables the save button. The three blanks are
  // therefore refused by the check made on saving, and the table keeps its old folder.
  form->getFolderClick();
  form->changeLUGClick();
  EXPECT_EQ(s.prompter.lastBox().lines, QStringList{"Invalid Folder Name"});
  EXPECT_TRUE(form->isVisible());
  EXPECT_EQ(s.stored("syspaths", "UGlocpath"), "/old/guide/");
}

TEST(KR100S68, GuideLinksAndHelp) {
  Session s;
  testsupport::RecordingLinks links;
  // setLinkOpener returns the opener it replaces. `links` lives only as long as this test, so the
  // former opener is put back once the two links have been checked.
  v6common::LinkOpener* before = v6common::setLinkOpener(&links);
  // One row, found by its call code, serves both links: its ugremurl is joined to ugrempath and
  // its uglocurl to uglocpath.
  s.g.add("UGlinks", {{"callcode", Value::text("UG100S6801")}, {"ugremurl", Value::text("about.html")},
                      {"uglocurl", Value::text("about.htm")}},
          true);
  s.h.vars.set("ugrempath", "https://guide.example.org/");
  s.h.vars.set("uglocpath", "/home/guide/");
  auto form = s.open();
  form->remoteGuideClick();
  form->localGuideClick();
  ASSERT_EQ(links.opened.size(), 2u);
  EXPECT_EQ(links.opened[0], QUrl("https://guide.example.org/about.html"));
  EXPECT_EQ(links.opened[1], QUrl::fromLocalFile("/home/guide/about.htm"));
  v6common::setLinkOpener(before);

  form->helpClick();
  // The help screen learns its topic from the variable callcode, not from an argument.
  EXPECT_EQ(s.h.vars.text("callcode"), "KR100S6802");
  EXPECT_EQ(s.h.opener.names(), QStringList{"KR000S01"});
}

TEST(KR100S68, CaptionsInTheSecondLanguage) {
  testsupport::TempDir root("kr100s68");
  data::DemoFolders demo = data::makeDemo(root.path());
  Harness h;
  // The form gets v6common's ScreenHooks here, where Session passes on the harness's h.hooks.
  v6common::ScreenHooks hooks;
  ui::Context ctx{h.vars, h.data, h.prompter, h.opener, h.dispatcher, hooks};
  start::applyHostVars(h.vars, start::defaultHostVars(), {demo.data, demo.program, false});
  // These are set before start(), and the flag is checked to exist before it is clicked.
  h.vars.set("puShowflag", true);
  h.vars.set("eflag", 1);
  h.vars.set("oflag", 2);
  kr100::KR100S68 form(ctx, nullptr);
  ASSERT_TRUE(form.start());
  form.show();
  ASSERT_NE(form.flag(), nullptr);
  form.flagClick();
  EXPECT_EQ(form.windowTitle(), "KR100S68 - Benutzerhandbuch-Optionen");
  EXPECT_EQ(form.onlineOption()->text(), "Das Online-Benutzerhandbuch öffnen");
  EXPECT_EQ(form.findChild<QPushButton*>("cmdCancel")->text(), "Abbrechen");
  // A second click goes back to the first language, so the captions must be replaced both ways.
  form.flagClick();
  EXPECT_EQ(form.windowTitle(), "KR100S68 - User Guide Options");
  EXPECT_EQ(form.onlineOption()->text(), "Open the on-line User Guide");
  // There is no Session here whose destructor would report trapped errors, so the test checks for
  // them itself.
  EXPECT_TRUE(h.trapped.empty());
}
