// Help balloons (the setting per screen, placement codes, one balloon at a
// time, removal) and the predictive entry switches.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QPushButton>
#include <filesystem>

#include "common/v6common/balloons/balloons.h"
#include "common/v6common/balloons/helpballoon.h"
#include "common/v6common/balloons/predicts.h"
#include "start/hostsession.h"
#include "support/fakescreens.h"
#include "support/garden.h"

using testsupport::Garden;
using testsupport::Harness;
using xbase::Value;

namespace {

// Each balloon test starts from its own scratch tables, host variables and a 700 by 500 widget.
// The button is a child of the widget, so Qt deletes it and nothing here has to. Its place, x 300
// to 380 and y 200 to 230, is what the expected balloon positions are reckoned from.
struct Session {
  Garden g;
  Harness h;
  QWidget screen;
  QPushButton* control;
  Session() {
    start::applyHostVars(h.vars, start::defaultHostVars(), {g.dataDir(), g.programDir(), false});
    screen.resize(700, 500);
    control = new QPushButton("Save", &screen);
    control->setGeometry(300, 200, 80, 30);
    // The first text is stored with blanks at both ends, so a test that reads "Saves the plant"
    // also proves that the balloon trims what it finds.
    g.add("messages", {{"callcode", Value::text("CF201S0301")}, {"mesage", Value::text("  Saves the plant  ")},
                       {"omesage", Value::text("Speichert die Pflanze")}},
          true);
  }
  // Looks the balloon up by its object name among the widget's children. "(none)" stands for no
  // balloon at all, so it can't be mistaken for a balloon with an empty text.
  QString balloonText() {
    auto* b = screen.findChild<v6common::HelpBalloonTL*>("BGimg");
    return b ? b->text()->text() : QString("(none)");
  }
};

}  // namespace

// The balloon is set against an edge of the control by its own size. With BR its bottom right
// corner meets the control's top left: 300 - 240 = 60 and 200 - 130 = 70. BL starts at the
// control's right edge, 300 + 80 = 380, while BLL starts at its left edge, 300. TR hangs below the
// control at 200 + 30 = 230, and TRT starts level with its top at 200. A code that isn't matched
// exactly lands where TL does.
TEST(Balloons, PlacementCodes) {
  const QRect control(300, 200, 80, 30);
  const QSize b(240, 130);
  struct Case {
    const char* code;
    int turn;
    QPoint at;
    bool tailBelow;
  } cases[] = {
      {"BR", v6common::kTurnHalf, {60, 70}, true},
      {"BLL", v6common::kTurnMirrorTopBottom, {300, 70}, true},
      {"BL", v6common::kTurnMirrorTopBottom, {380, 70}, true},
      {"TRT", v6common::kTurnMirrorLeftRight, {60, 200}, false},
      {"TR", v6common::kTurnMirrorLeftRight, {60, 230}, false},
      {"TLL", v6common::kTurnNone, {300, 230}, false},
      {"TL", v6common::kTurnNone, {380, 230}, false},
      {"br", v6common::kTurnNone, {380, 230}, false},  // compared exactly
  };
  for (const Case& c : cases) {
    v6common::BalloonPlace p = v6common::balloonPlacement(c.code, control, b);
    EXPECT_EQ(p.turn, c.turn) << c.code;
    EXPECT_EQ(p.at, c.at) << c.code;
    EXPECT_EQ(p.tailBelow, c.tailBelow) << c.code;
  }
  // The picture as designed has its tail up at the left; the codes turn it.
  QImage designed = v6common::balloonPicture(v6common::kTurnNone);
  // Column width - 7 is the mirror image of column 6. One is painted and the other clear, so the
  // picture isn't the same both ways round and the left-right comparison below can tell a turned
  // picture from an unturned one.
  EXPECT_GT(designed.pixelColor(6, 3).alpha(), 0);
  EXPECT_EQ(designed.pixelColor(designed.width() - 7, 3).alpha(), 0);
  EXPECT_EQ(v6common::balloonPicture(v6common::kTurnMirrorLeftRight), designed.mirrored(true, false));
  EXPECT_EQ(v6common::balloonPicture(v6common::kTurnMirrorTopBottom), designed.mirrored(false, true));
  // Mirroring both ways at once is the same as half a turn.
  EXPECT_EQ(v6common::balloonPicture(v6common::kTurnHalf), designed.mirrored(true, true));
}

TEST(Balloons, OneBalloonAtATimeWithItsTextAndBurstRemovesIt) {
  Session s;
  v6common::getBalloonStatus(s.h.ctx, &s.screen, "CF201S03");
  EXPECT_EQ(s.screen.property("objBalloon").toString(), "");
  v6common::showHelpballoon(s.h.ctx, &s.screen, s.control, "CF201S0301", true, "BR");
  EXPECT_EQ(s.screen.property("objBalloon").toString(), "BGimg");
  EXPECT_EQ(s.balloonText(), "Saves the plant");
  auto* b = s.screen.findChild<v6common::HelpBalloonTL*>("BGimg");
  // The balloon is 240 by 130, so BR gives (60, 70), the same as in the placement table.
  EXPECT_EQ(b->pos(), QPoint(300 - 240, 200 - 130));
  EXPECT_EQ(b->turn(), v6common::kTurnHalf);
  EXPECT_EQ(b->text()->y(), 20);
  EXPECT_EQ(b->shape()->y(), 10);

  // A second call leaves the first balloon and its text.
  v6common::showHelpballoon(s.h.ctx, &s.screen, s.control, "NOSUCHCODE", true, "TL");
  // The second call asks for another code and another corner. Had it replaced the balloon, the
  // text would now be the one for a message that isn't found.
  EXPECT_EQ(s.screen.findChildren<v6common::HelpBalloonTL*>().size(), 1);
  EXPECT_EQ(s.balloonText(), "Saves the plant");

  // KR619_SCREENSHOTS=DIR saves the balloon on its screen, to look at.
  if (QString dir = qEnvironmentVariable("KR619_SCREENSHOTS"); !dir.isEmpty()) s.screen.grab().save(dir + "/balloon-BR.png");
  // Bursting has to take the balloon from the widget's children at once: no event loop runs
  // between this call and the next check, so a deferred delete alone would leave it to be found.
  // The property must be emptied as well.
  v6common::burstBalloon(&s.screen);
  EXPECT_EQ(s.balloonText(), "(none)");
  EXPECT_EQ(s.screen.property("objBalloon").toString(), "");

  // An unknown code still puts up a balloon, with a fixed text in place of the message.
  v6common::showHelpballoon(s.h.ctx, &s.screen, s.control, "NOSUCHCODE", true, "TL");
  EXPECT_EQ(s.balloonText(), "Help message not found");
  v6common::burstBalloon(&s.screen);
  // The language is read when a balloon is made. The one on show has to be burst first, or the
  // next call would leave its old text standing.
  s.h.vars.set("pa_altlang", true);
  v6common::showHelpballoon(s.h.ctx, &s.screen, s.control, "CF201S0301", true, "TL");
  EXPECT_EQ(s.balloonText(), "Speichert die Pflanze");
  // The lookups must not leave the messages table open in the caller's session.
  EXPECT_FALSE(s.h.data.used("messages"));
}

TEST(Balloons, OffShowsNothingAndTakesDownABalloonOnShow) {
  Session s;
  v6common::showHelpballoon(s.h.ctx, &s.screen, s.control, "CF201S0301", false, "BR");
  EXPECT_EQ(s.balloonText(), "(none)");
  EXPECT_EQ(s.screen.property("objBalloon").toString(), "");
  v6common::showHelpballoon(s.h.ctx, &s.screen, s.control, "CF201S0301", true, "BR");
  v6common::showHelpballoon(s.h.ctx, &s.screen, s.control, "CF201S0301", false, "BR");
  EXPECT_EQ(s.balloonText(), "(none)");
  // Taking a balloon down with the switch off must leave the screen ready for a new one, just as
  // bursting does.
  v6common::showHelpballoon(s.h.ctx, &s.screen, s.control, "CF201S0301", true, "TL");
  EXPECT_EQ(s.balloonText(), "Saves the plant");
}

TEST(Balloons, TheScreensSettingFromTheBalloonsTable) {
  Session s;
  s.g.add("balloons", {{"formname", Value::text("CF201S03")}, {"showthem", Value::logical(true)}}, true);
  s.g.add("balloons", {{"formname", Value::text("CF201S04")}, {"showthem", Value::logical(false)}}, true);
  auto* box = new QCheckBox("Balloons", &s.screen);
  box->setObjectName("chkBalloons");
  struct Case {
    const char* form;
    bool ticked;
  } cases[] = {{"CF201S03", true}, {"CF201S04", false}, {"CF201S09", false}};
  for (const Case& c : cases) {
    // The box is first set to the opposite of what is expected, so a call that left it alone would
    // fail. CF201S09 has no row in the table and counts as off.
    box->setChecked(!c.ticked);
    v6common::getBalloonStatus(s.h.ctx, &s.screen, c.form);
    EXPECT_EQ(box->isChecked(), c.ticked) << c.form;
    // This property is false even for the form whose box gets ticked, so it can't be read as a
    // copy of the setting.
    EXPECT_EQ(s.screen.property("showBalloons"), QVariant(false));
  }
  EXPECT_FALSE(s.h.data.used("balloons"));
}

TEST(Predicts, NewCodeIsOnAndSwitchedOff) {
  Session s;
  // With the table's files gone, switching a code reports the missing file and returns false. Only
  // asking for a code makes the table.
  std::filesystem::remove(s.g.dataDir() / "Predicts.dbf");
  std::filesystem::remove(s.g.dataDir() / "Predicts.cdx");
  std::filesystem::remove(s.g.dataDir() / "Predicts.fpt");
  EXPECT_FALSE(v6common::chgPredict(s.h.ctx, "CF201S03", false));
  EXPECT_EQ(s.h.prompter.lastBox().lines, QStringList{"File PREDICTS not found"});

  EXPECT_TRUE(v6common::getPredict(s.h.ctx, "CF201S03"));
  EXPECT_TRUE(data::tableExists(s.g.dataDir(), "Predicts"));
  EXPECT_TRUE(v6common::getPredict(s.h.ctx, "KR100S09"));
  // Switching one code must leave the other row alone, which the next two lines check.
  EXPECT_TRUE(v6common::chgPredict(s.h.ctx, "CF201S03", false));
  EXPECT_FALSE(v6common::getPredict(s.h.ctx, "CF201S03"));
  EXPECT_TRUE(v6common::getPredict(s.h.ctx, "KR100S09"));

  s.h.prompter.clear();
  // Switching never adds a row: an unknown code is reported, and the listing below still has just
  // two rows.
  EXPECT_FALSE(v6common::chgPredict(s.h.ctx, "KR100S99", false));
  EXPECT_EQ(s.h.prompter.lastBox().lines, QStringList{"Record not found in PREDICTS"});
  EXPECT_EQ(s.h.prompter.lastBox().title, "Warning");

  // A session of its own reads the rows as they are on disk, in the order they were added. The
  // code comes back padded with blanks to ten characters, hence the two blanks before the bar.
  xbase::DataSession d;
  xbase::WorkArea& t = d.use(s.g.dataDir(), "Predicts");
  std::vector<std::string> rows;
  for (t.goTop(); !t.eof(); t.skip())
    rows.push_back(t.get("predictcd").str() + "|" + t.get("predictde").str() + "|" +
                   (t.get("usepredict").boolean() ? "T" : "F"));
  EXPECT_EQ(rows, (std::vector<std::string>{"CF201S03  |Date and descriptions in CF201S03|F",
                                            "KR100S09  |Not coded in CFCOMMON|T"}));
}
