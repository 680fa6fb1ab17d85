// Captions in the second language and the language flag: the walk over a
// screen with its parent paths, the way back to the designed captions,
// captions the program sets itself, MKcaptions and showflag.
#include <gtest/gtest.h>

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>
#include <filesystem>

#include "common/v6common/framework/captions.h"
#include "common/v6common/framework/showflag.h"
#include "start/hostsession.h"
#include "support/fakescreens.h"
#include "support/flagpicture.h"
#include "support/garden.h"
#include "ui/controlkind.h"
#include "ui/form.h"
#include "xbase/strings.h"

using testsupport::Garden;
using testsupport::Harness;
using xbase::Value;

namespace {

namespace fs = std::filesystem;

// A screen with controls at every position the walk knows, and some it
// does not enter.
class Screen : public ui::Form {
 public:
  // The names and nesting matter more than the layout. Two option buttons are both called Option1
  // and differ only in their parents, so only the parent path can tell their translations apart.
  explicit Screen(ui::Context& ctx) : ui::Form(ctx, "KR777S01") {
    setWindowTitle("Designed title");
    auto* layout = new QVBoxLayout(this);
    auto* name = new QLabel("Name", this);
    name->setObjectName("lblName");
    auto* box = new QLineEdit(this);
    box->setObjectName("txtName");
    // The accessible names start out equal to the captions, the field's through its buddy label.
    // That is what lets a test see them follow a change of caption and come back with it.
    box->setAccessibleName("Name");
    name->setBuddy(box);
    layout->addWidget(name);
    layout->addWidget(box);
    auto* ok = new QPushButton("OK", this);
    ok->setObjectName("cmdOK");
    ok->setAccessibleName("OK");
    layout->addWidget(ok);
    auto* empty = new QPushButton(this);
    empty->setObjectName("cmdEmpty");
    layout->addWidget(empty);
    auto* runtime = new QLabel("Runtime 1", this);
    runtime->setObjectName("lblRuntime");
    layout->addWidget(runtime);

    auto* frame = new QTabWidget(this);
    frame->setObjectName("PageFrame1");
    // The page is made without a parent; addTab hands it to the tab widget, which then owns it.
    // Its caption is the text of the tab, not a property of the page itself.
    auto* page = new QWidget;
    page->setObjectName("Page1");
    frame->addTab(page, "First page");
    auto* onPage = new QLabel("On the page", page);
    onPage->setObjectName("lblOnPage");
    auto* pageGroup = new QGroupBox(page);
    pageGroup->setObjectName("OptionGroup1");
    auto* pageOption = new QRadioButton("Page option", pageGroup);
    pageOption->setObjectName("Option1");
    auto* pageLayout = new QVBoxLayout(page);
    pageLayout->addWidget(onPage);
    pageLayout->addWidget(pageGroup);
    layout->addWidget(frame);

    auto* group = new QGroupBox(this);
    group->setObjectName("OptionGroup2");
    auto* option = new QRadioButton("Screen option", group);
    option->setObjectName("Option1");
    layout->addWidget(group);

    // The container is the same kind of widget as the option groups, but it holds a label. The
    // walk has to leave its contents alone.
    auto* container = new QGroupBox(this);
    container->setObjectName("Container1");
    auto* inside = new QLabel("Inside", container);
    inside->setObjectName("lblInside");
    layout->addWidget(container);
    makeFlag();
  }
  // findChild looks only below a widget and never returns the widget itself, so the screen's own
  // name is handled apart. Option1 would be ambiguous here, which is why the option buttons have
  // helpers of their own.
  QString caption(const char* name) const {
    const QWidget* w = name == objectName() ? this : findChild<QWidget*>(name);
    return ui::captionOf(w);
  }
  QString pageOption() const { return findChild<QGroupBox*>("OptionGroup1")->findChild<QRadioButton*>()->text(); }
  QString screenOption() const { return findChild<QGroupBox*>("OptionGroup2")->findChild<QRadioButton*>()->text(); }
  QString pageCaption() const { return findChild<QTabWidget*>("PageFrame1")->tabText(0); }
};

// The host variables point at the scratch garden's folders, so the captions added here are the
// ones the code under test reads.
struct Session {
  Garden garden;
  Harness h;
  Session() {
    start::applyHostVars(h.vars, start::defaultHostVars(), {garden.dataDir(), garden.programDir(), false});
  }
  // Adds one row to the captions table. The main-language caption is always "as recorded", which
  // no control on the screen carries, so a test can tell whether the way back reads the table or
  // what the screen itself had.
  void caption(const char* parent, const char* control, const char* second, bool canvary = false,
               const char* form = "KR777S01") {
    garden.add("captions",
               {{"formcd", Value::text(form)},
                {"dadname", Value::text(parent)},
                {"labelname", Value::text(control)},
                {"ecaption", Value::text("as recorded")},
                {"ocaption", Value::text(second)},
                {"canvary", Value::logical(canvary)},
                {"altlangno", Value::number(2)}},
               true);
  }
  // Every control of the screen translated, under its own parent path.
  void allCaptions() {
    // The screen's own row has a blank parent, and controls directly on it have the screen's name.
    // Below a page frame or an option group the path starts at that frame or group and leaves the
    // screen's name out, as in PageFrame1.Page1.OptionGroup1.
    caption("", "KR777S01", "Titel");
    caption("KR777S01", "lblName", "Name (de)");
    caption("KR777S01", "cmdOK", "Gut");
    caption("KR777S01", "cmdEmpty", "Leer");
    caption("PageFrame1", "Page1", "Erste Seite");
    caption("PageFrame1.Page1", "lblOnPage", "Auf der Seite");
    caption("PageFrame1.Page1.OptionGroup1", "Option1", "Seitenoption");
    caption("OptionGroup2", "Option1", "Maskenoption");
    // The label in the container gets a row under the screen and another under the container. If
    // it keeps its caption, that is because it was not visited, not because a row was lacking.
    caption("KR777S01", "lblInside", "Drinnen");
    caption("Container1", "lblInside", "Drinnen");
    // Under the wrong path: not found.
    caption("KR777S01", "lblOnPage", "falsch");
  }
  // The work area wfcaptions holds the remembered captions and doesn't exist until a switch has
  // made it; until then the count is 0.
  size_t remembered() {
    xbase::WorkArea* wf = h.data.find("wfcaptions");
    return wf ? wf->recCount() : 0;
  }
};

}  // namespace

// "o" asks for the second language and "e" for the designed captions. The label on the page also
// has a row under the screen's name, reading "falsch"; showing that text would mean the path was
// built wrongly.
TEST(Captions, TheWalkFindsEachControlByItsParentPath) {
  Session s;
  s.allCaptions();
  Screen f(s.h.ctx);
  v6common::getcaptions(s.h.ctx, f, "o");
  EXPECT_EQ(f.windowTitle(), "Titel");
  EXPECT_EQ(f.caption("lblName"), "Name (de)");
  EXPECT_EQ(f.caption("cmdOK"), "Gut");
  EXPECT_EQ(f.pageCaption(), "Erste Seite");
  EXPECT_EQ(f.caption("lblOnPage"), "Auf der Seite");
  EXPECT_EQ(f.pageOption(), "Seitenoption");
  EXPECT_EQ(f.screenOption(), "Maskenoption");
  EXPECT_EQ(f.caption("lblInside"), "Inside");   // inside a container: not visited
  EXPECT_EQ(f.caption("cmdEmpty"), "");          // no caption: neither recorded nor translated
  // Accessible names that followed a caption follow the translation.
  EXPECT_EQ(f.findChild<QWidget*>("txtName")->accessibleName(), "Name (de)");
  EXPECT_EQ(f.findChild<QWidget*>("cmdOK")->accessibleName(), "Gut");
  // The screen, its three captioned controls (lblRuntime without a
  // translation too), the page, the label on it and the two option buttons.
  EXPECT_EQ(s.remembered(), 8u);
}

TEST(Captions, SwitchingBackGivesEachControlTheCaptionItHadBeforeItsFirstSwitch) {
  Session s;
  s.allCaptions();
  s.caption("KR777S01", "lblRuntime", "  ");  // a blank translation keeps the caption
  Screen f(s.h.ctx);
  // Back before any switch: nothing changes.
  v6common::getcaptions(s.h.ctx, f, "e");
  EXPECT_EQ(f.windowTitle(), "Designed title");
  // Going back before any switch must not record anything either. Otherwise the title set on the
  // next line would be lost to the earlier one.
  EXPECT_EQ(s.remembered(), 0u);

  // The title changes after the screen is built but before its first switch, so the caption to
  // come back to has to be taken from the screen at that switch.
  f.setWindowTitle("Designed title, as the screen made it");
  v6common::getcaptions(s.h.ctx, f, "o");
  EXPECT_EQ(f.caption("lblRuntime"), "Runtime 1");
  v6common::getcaptions(s.h.ctx, f, "e");
  EXPECT_EQ(f.windowTitle(), "Designed title, as the screen made it");  // not "as recorded"
  EXPECT_EQ(f.caption("lblName"), "Name");
  EXPECT_EQ(f.pageCaption(), "First page");
  EXPECT_EQ(f.caption("lblOnPage"), "On the page");
  EXPECT_EQ(f.pageOption(), "Page option");
  EXPECT_EQ(f.screenOption(), "Screen option");
  EXPECT_EQ(f.findChild<QWidget*>("txtName")->accessibleName(), "Name");
  // And again: the same records serve.
  v6common::getcaptions(s.h.ctx, f, "o");
  EXPECT_EQ(f.caption("cmdOK"), "Gut");
  // The second switch finds the eight records of the first and adds none. New ones would hold
  // captions that might already be translated.
  EXPECT_EQ(s.remembered(), 8u);
}

// The row has a translation but is marked canvary, and that mark alone keeps the label as it is.
TEST(Captions, ACaptionTheProgramSetsIsNeverReplaced) {
  Session s;
  s.caption("KR777S01", "lblRuntime", "Laufzeit", true);
  Screen f(s.h.ctx);
  v6common::getcaptions(s.h.ctx, f, "o");
  EXPECT_EQ(f.caption("lblRuntime"), "Runtime 1");
  // The text changes between the two switches. Putting back a remembered "Runtime 1" would undo
  // what the program has just set.
  f.findChild<QLabel*>("lblRuntime")->setText("Runtime 2");
  v6common::getcaptions(s.h.ctx, f, "e");
  EXPECT_EQ(f.caption("lblRuntime"), "Runtime 2");
}

TEST(Captions, ScreensWithoutACaptionsTableKeepTheirCaptions) {
  Session s;
  // Without the table both directions must leave the screen alone and raise nothing, as an
  // exception here would fail the test.
  fs::remove(s.garden.programDir() / "captions.dbf");
  Screen f(s.h.ctx);
  v6common::getcaptions(s.h.ctx, f, "o");
  EXPECT_EQ(f.windowTitle(), "Designed title");
  v6common::getcaptions(s.h.ctx, f, "e");
  EXPECT_EQ(f.windowTitle(), "Designed title");
}

TEST(Captions, KeysPadCutAndUpperCaseAsTheTagDoes) {
  // The key has fixed widths: 8 for the form, 40 for the parent path, 15 for the control. The path
  // given is 50 characters long, "LONG." and 45 times p. It loses its beginning and keeps 40, so
  // the innermost names count. The control's name is trimmed before it is padded. The temporary
  // string lives until the call is over, so its pointer stays good.
  std::string key = v6common::captionKey("kr619s01", std::string(45, 'p').insert(0, "LONG.").c_str(), " cmdOK ");
  EXPECT_EQ(key, "KR619S01" + std::string(40, 'P') + "CMDOK          ");
  EXPECT_EQ(v6common::pagePath("PF", "P1"), "PF.P1");
  EXPECT_EQ(v6common::optionGroupPath("PF", "P1", "OG"), "PF.P1.OG");
}

TEST(MKcaptions, RecordsACaptionUnderTheKeyTheReadersUse) {
  Session s;
  // The rows added by the helper carry language number 2; 7 here shows that the number is written
  // anew from this variable.
  s.h.vars.set("altlangno", 7);
  s.caption("KR777S01", "CMDOK", "  ", false, "KR777S01");
  {
    // The inner scope closes this second session before the table is opened again below. Deleting
    // only marks the record, so it keeps its place as number 1 and can be recalled.
    xbase::DataSession d;
    xbase::WorkArea& c = d.use(s.garden.programDir(), "captions");
    c.goTop();
    c.deleteRecord();
  }
  Screen f(s.h.ctx);
  // MKcaptions works on a captions table that its caller has opened, and leaves it open for the
  // checks that follow.
  s.h.data.use(s.garden.programDir(), "captions");
  v6common::MKcaptions(s.h.ctx, "KR777S01", f.findChild<QWidget*>("cmdOK"));
  v6common::MKcaptions(s.h.ctx, "kr777s01", f.findChild<QWidget*>("lblName"));
  v6common::MKcaptions(s.h.ctx, "KR777S01", f.findChild<QWidget*>("cmdEmpty"));  // no caption: nothing
  xbase::WorkArea& c = s.h.data.area("captions");
  // Three calls give two records: the first reuses the deleted row, the second appends one, and
  // the button without a caption adds nothing.
  EXPECT_EQ(c.recCount(), 2u);
  c.go(1);
  EXPECT_FALSE(c.deleted());  // recalled
  // The old "as recorded" is replaced by the caption the control has now.
  EXPECT_EQ(std::string(xbase::trimRight(c.get("ecaption").str())), "OK");
  EXPECT_EQ(std::string(xbase::trimRight(c.get("ocaption").str())), "OK");  // was blank
  EXPECT_EQ(c.get("altlangno").num(), 7);
  c.go(2);
  EXPECT_EQ(std::string(xbase::trimRight(c.get("formcd").str())), "KR777S01");
  // The parent path is stored in the case it was given, while the control's name goes in as upper
  // case. The readers still match it, because the key puts every part in upper case.
  EXPECT_EQ(std::string(xbase::trimRight(c.get("dadname").str())), "kr777s01");
  EXPECT_EQ(std::string(xbase::trimRight(c.get("labelname").str())), "LBLNAME");
  // The readers find what it made.
  s.h.data.close("captions");
  v6common::getcaptions(s.h.ctx, f, "o");
  EXPECT_EQ(f.caption("lblName"), "Name");
  EXPECT_EQ(f.caption("cmdOK"), "OK");
}

TEST(Showflag, TheFlagGoesThroughAPrivateFileThatIsRemoved) {
  Session s;
  s.garden.add("flags", {{"flagno", Value::number(4)},
                         {"flagstrpic", Value::binary(testsupport::flagPicture(Qt::red))}},
               true);
  s.garden.add("flags", {{"flagno", Value::number(5)}}, true);
  Screen f(s.h.ctx);
  // These two come before the flag that has a picture, so the image has had nothing to show yet
  // and must stay empty.
  for (int missing : {3, 5}) {  // no record, no picture: the image stays empty
    v6common::showflag(s.h.ctx, f, missing);
    EXPECT_TRUE(f.flag()->pixmap().isNull()) << missing;
  }
  v6common::showflag(s.h.ctx, f, 4);
  QPixmap shown = f.flag()->pixmap();
  ASSERT_FALSE(shown.isNull());
  EXPECT_EQ(shown.size(), QSize(30, 20));  // scaled to the image keeping its proportions
  EXPECT_EQ(shown.toImage().pixelColor(5, 5), QColor(Qt::red));
  // The folder for the temporary file stays behind under the data folder, but the file must be
  // gone by the time the call returns, with the picture already loaded from it.
  fs::path temp = s.garden.dataDir() / "JPGTEMP";
  ASSERT_TRUE(fs::is_directory(temp));
  EXPECT_TRUE(fs::is_empty(temp));
  EXPECT_FALSE(s.h.data.used("flags"));
}
