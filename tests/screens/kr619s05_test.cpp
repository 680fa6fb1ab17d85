// KR619S05 on the demo's shrub border: its views whose files are not on
// this computer, the demo's own photos, a separator and a video; moving
// through the strip and its blocks; an area that is not there; German.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QScreen>
#include <QTest>

#include "claslibs/vklib/artwork.h"
#include "claslibs/vklib/colours.h"
#include "claslibs/vklib/containers.h"
#include "claslibs/vklib/thumb.h"
#include "support/photoscreen.h"
#include "xbase/strings.h"

namespace {

using testsupport::PhotoScreen;

// Thumbnails are looked up by object name, and the numbers count from 1, so thumb(s, 4) is the
// fourth entry of the strip. findChild gives null when no child has the name, and the tests use
// the result unchecked, so ask only for a number that the strip holds.
vklib::Thumb* thumb(kr619::KR619S05& s, int n) {
  return s.findChild<vklib::Thumb*>("img" + QString::number(n));
}

// The thick frame of the focus, drawn inside the line of the container.
bool focusShown(vklib::Thumb* t) {
  // One pixel decides: the third from the left edge, halfway down. A grey level below 80 of 255
  // counts as the frame; a thin line at the very edge does not reach that pixel.
  const QImage img = t->grab().toImage();
  return qGray(img.pixel(2, img.height() / 2)) < 80;
}

TEST(KR619S05, ShowsTheAreasPhotosInTheStrip) {
  PhotoScreen p;
  auto s = p.open("shrub border");
  ASSERT_TRUE(s->areaFound());
  s->show();
  EXPECT_EQ(s->areaBox()->text(), "Anna Gardener, Rosebank, Hilltown - Shrub border");
  // Three views, six photos, the separator and the video.
  ASSERT_EQ(s->NoOfPics, 11);
  EXPECT_EQ(s->picsindx()->count(), 11);
  EXPECT_EQ(s->nowShowing, 1);
  EXPECT_EQ(thumb(*s, 1)->backColor(), vklib::kHighlighted05);
  EXPECT_TRUE(s->Image1()->empty());  // its file is not on this computer
  EXPECT_EQ(s->picfdets()->toPlainText(), "Shrub border, view 3\n\nFile not found: IMG_4058.JPG");
  // The thumbnail checks below wait for this. The strip's pictures come through a loader, so a
  // look at a thumbnail before filled reports true could find it without its final picture.
  ASSERT_TRUE(PhotoScreen::filled(*s));
  EXPECT_TRUE(thumb(*s, 1)->Image1()->showsPlaceholder());
  EXPECT_FALSE(thumb(*s, 4)->Image1()->showsPlaceholder());
  EXPECT_EQ(thumb(*s, 10)->Image1()->source(), vklib::kSeparatorThumb);
  EXPECT_EQ(thumb(*s, 10)->thumbname()->text(), "Videos");
  EXPECT_EQ(thumb(*s, 11)->Image1()->source(), vklib::kPlayVideo);

  thumb(*s, 4)->click();
  const auto shown = std::filesystem::path(s->Image1()->source().toStdString());
  EXPECT_EQ(shown.filename(), "Lasurstern on the arch.jpg");
  EXPECT_TRUE(std::filesystem::exists(shown));
  EXPECT_EQ(thumb(*s, 1)->backColor(), vklib::kUnhighlighted);
  // Rows of the list count from 0 while nowShowing and the thumbnail names count from 1, so entry
  // 4 is row 3 here, and row 9 further down is entry 10.
  EXPECT_EQ(s->picsindx()->currentRow(), 3);
  s->nextClick();
  EXPECT_EQ(s->nowShowing, 5);
  s->lastClick();
  EXPECT_EQ(s->nowShowing, 11);
  EXPECT_EQ(s->Image1()->source(), vklib::kPlayVideo);
  EXPECT_FALSE(s->cmdnext()->isEnabled());
  EXPECT_FALSE(s->lastPic()->isEnabled());
  // The list takes the user to an entry: the separator.
  s->picsindx()->setCurrentRow(9);
  s->listChosen();
  EXPECT_EQ(s->Image1()->source(), vklib::kSeparatorLarge);
  EXPECT_EQ(s->nowShowing, 10);
  // The keyboard: Tab moves through the strip, the focus shown by a
  // thicker frame; Enter on a thumbnail shows it.
  s->activateWindow();
  // The Tab walk needs a known start: from thumbnail 1 a single Tab must land on thumbnail 2.
  thumb(*s, 1)->setFocus();
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  EXPECT_EQ(QApplication::focusWidget(), thumb(*s, 2));
  EXPECT_FALSE(focusShown(thumb(*s, 1)));
  EXPECT_TRUE(focusShown(thumb(*s, 2)));
  // A layout change waiting in the event queue takes effect here. Without this the comparison
  // below could pass before a thicker frame had pushed the picture aside.
  QCoreApplication::processEvents();
  EXPECT_EQ(thumb(*s, 2)->Image1()->geometry(), thumb(*s, 3)->Image1()->geometry());  // nothing moved
  // The event goes straight to thumbnail 2 through sendEvent, so the handler has run by the time
  // nowShowing is read.
  QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
  QApplication::sendEvent(thumb(*s, 2), &enter);
  EXPECT_EQ(s->nowShowing, 2);
  EXPECT_TRUE(p.prompter.boxes().empty());
  EXPECT_TRUE(p.trapped.empty());
  s->close();
}

TEST(KR619S05, MovesThroughBlocksOfTwentyFour) {
  PhotoScreen p;
  {
    // 34 more places of one of the demo's photos: 45 entries in all.
    xbase::WorkArea& heads = p.data.use(p.demo.data, "picheads");
    // 0 doubles as "not found yet": the loop ends at the first heading with this file name, and
    // the assertion after it stops the test if none matched.
    double picno = 0;
    for (heads.goTop(); !heads.eof() && !picno; heads.skip())
      if (xbase::trim(heads.get("picfname").str()) == "Lasurstern on the arch") picno = heads.get("picno").num();
    ASSERT_GT(picno, 0);
    xbase::WorkArea& placed = p.data.use(p.demo.data, "gardpics");
    // The seq values run from 20 to 53. With the 11 entries the area already has, 34 more make 45,
    // which fills one block of 24 and leaves 21 for the second.
    for (int i = 0; i < 34; ++i)
      placed.append({{"grno", xbase::Value::number(1)}, {"gnareacd", xbase::Value::number(5)},
                     {"seq", xbase::Value::number(20 + i)}, {"picno", xbase::Value::number(picno)}});
  }
  // Here the area is asked for by its number, the gnareacd of the rows just added, and not by its
  // name.
  auto s = p.open("5");
  ASSERT_EQ(s->NoOfPics, 45);
  EXPECT_EQ(s->holder()->thumbs().size(), 24);
  s->nextBlockClick();
  // The second block starts at 24 + 1 = 25 and ends at 45, short of a full block, so the strip
  // holds 45 - 24 = 21 thumbnails.
  EXPECT_EQ(s->showfrom, 25);
  EXPECT_EQ(s->showto, 45);
  EXPECT_EQ(s->nowShowing, 25);
  EXPECT_EQ(s->holder()->thumbs().size(), 21);
  EXPECT_TRUE(s->PrevPic()->isEnabled());
  EXPECT_FALSE(s->nextPic()->isEnabled());  // the last block
  // Entry 25 is the first of its block, so one step back crosses into the block before and shows
  // that block's last entry, 24. The block button then goes to entry 1, though the first block is
  // already in the strip.
  s->prevClick();
  EXPECT_EQ(s->showfrom, 1);
  EXPECT_EQ(s->nowShowing, 24);
  s->prevBlockClick();
  EXPECT_EQ(s->nowShowing, 1);
  EXPECT_FALSE(s->PrevPic()->isEnabled());
  EXPECT_TRUE(p.trapped.empty());
  // The loader finishes its work before the screen, and after it the fixture, are destroyed at the
  // end of the test.
  s->holder()->loader().waitForDone();
}

TEST(KR619S05, AnAreaThatIsNotThereIsTold) {
  PhotoScreen p;
  auto s = p.open("Moon garden");
  EXPECT_FALSE(s->areaFound());
  ASSERT_EQ(p.prompter.boxes().size(), 1u);
  EXPECT_EQ(p.prompter.lastBox().text(), "There is no garden area Moon garden in this garden database");
}

TEST(KR619S05, SpeaksGermanWithTheFlag) {
  PhotoScreen p;
  // Both values are set before open, because the screen is expected to come up in German without a
  // click.
  p.vars.set("PA_altlang", true);
  p.vars.set("puShowflag", true);
  auto s = p.open("Shrub border");
  EXPECT_EQ(s->windowTitle(), "KR619S05 - Fotos eines Gartenbereichs");
  EXPECT_EQ(s->findChild<QPushButton*>("cmdClose")->text(), "Schließen");
  EXPECT_EQ(s->findChild<QPushButton*>("nextPic")->text(), "Nächster Block");
  // The flag changes the texts of the open screen in place: title and labels turn to English
  // without a new open.
  s->flagClick();
  EXPECT_EQ(s->windowTitle(), "KR619S05 - Photos of a Garden Area");
  EXPECT_EQ(s->findChild<QLabel*>("lblArea")->text(), "Garden area");
  s->holder()->loader().waitForDone();
}

}  // namespace

namespace {

TEST(KR619S05, ReopensAtTheSizeAndPlaceItWasLeft) {
  PhotoScreen p;
  // Declared outside the block so that it outlives the first screen, which is destroyed before the
  // second one opens.
  QRect left;
  {
    auto s = p.open("Shrub border");
    s->show();
    const QRect area = s->screen()->availableGeometry();
    // The rectangle lies wholly inside the usable desktop, so reopening has no reason to shift or
    // shrink it. On 1280 by 800 at the origin it is 1240 by 720 at (10, 20), leaving 30 pixels
    // free on the right and 60 below.
    s->setGeometry(area.left() + 10, area.top() + 20, area.width() - 40, area.height() - 80);
    QCoreApplication::processEvents();
    // Read back after the events have run, so the comparison uses the geometry the window really
    // got, not the one asked for.
    left = s->geometry();
    s->close();
  }
  auto again = p.open("Shrub border");
  again->show();
  EXPECT_EQ(again->size(), left.size());
  EXPECT_EQ(again->geometry().topLeft(), left.topLeft());
  again->close();
}

}  // namespace

namespace {

TEST(KR619S05, TheStripTakesTheUsersFontSize) {
  PhotoScreen p;
  p.vars.set("pufontsize", 14.0);
  auto s = p.open("Shrub border");
  s->show();
  ASSERT_EQ(s->areaBox()->font().pointSize(), 14);
  EXPECT_EQ(thumb(*s, 1)->thumbname()->font().pointSize(), 14);
  // The video's thumbnail has a file name line too, reached through the type thumbs05, and it must
  // follow the user's size like the caption.
  EXPECT_EQ(s->findChild<vklib::thumbs05*>("img11")->tnfilename()->font().pointSize(), 14);
  s->holder()->loader().waitForDone();
}

}  // namespace
