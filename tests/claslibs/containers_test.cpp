// The thumbnail containers on a photo screen: what a click on each class
// shows and sets, the navigation buttons, separators, videos, photos kept
// in the record, missing and damaged pictures, and the shortcut menus.
#include <gtest/gtest.h>

#include <QKeyEvent>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QToolButton>

#include "claslibs/vklib/artwork.h"
#include "claslibs/vklib/colours.h"
#include "claslibs/vklib/containers.h"
#include "claslibs/vklib/navigation.h"
#include "claslibs/vklib/paths.h"
#include "claslibs/vklib/vktoolbar.h"
#include "claslibs/testhost.h"

namespace {

using testsupport::TestHost;
using vklib::BlockButtons;
using vklib::PictureButtons;

// Each expected pair is {back, on}. Back is off at entry 1 and on is off when the entry equals the
// count, so 1 of 1 has neither, 20 of 45 has both and 45 of 45 has back alone.
TEST(NavigationRules, PictureButtonsByEntryAndCount) {
  struct Case {
    double n, count;
    PictureButtons want;
  };
  const Case cases[] = {
      {1, 1, {false, false}},    // the only picture
      {1, 2, {false, true}},
      {2, 2, {true, false}},
      {1, 45, {false, true}},
      {20, 45, {true, true}},
      {45, 45, {true, false}},
  };
  // Streaming the entry and the count names the failing case, as every case fails at the same
  // source line.
  for (const Case& c : cases) EXPECT_EQ(vklib::pictureButtons(c.n, c.count), c.want) << c.n << " of " << c.count;
}

// The same {back, on} pair as for pictures, but from a separate function, so both ends and a
// middle row are checked again.
TEST(NavigationRules, RowButtonsOfThumbs42) {
  EXPECT_EQ(vklib::rowButtons(1, 1), (PictureButtons{false, false}));
  EXPECT_EQ(vklib::rowButtons(2, 2), (PictureButtons{true, false}));
  EXPECT_EQ(vklib::rowButtons(1, 2), (PictureButtons{false, true}));
  EXPECT_EQ(vklib::rowButtons(7, 45), (PictureButtons{true, true}));
}

// First and last depend on the entry itself, the two block buttons on where the block starts. With
// blocks of 20, a block from 21 has another after it because 41 is within 45; a block from 41 has
// none because 61 is past it. Entry 41 still offers last, entry 45 does not.
TEST(NavigationRules, BlockButtonsForOneTwoAndFortyFiveEntries) {
  struct Case {
    double n, count, showfrom;
    BlockButtons want;  // first, previous block, next block, last
  };
  const Case cases[] = {
      {1, 1, 1, {false, false, false, false}},
      {1, 2, 1, {false, false, false, true}},
      {2, 2, 1, {true, false, false, false}},
      {1, 45, 1, {false, false, true, true}},   // the first block
      {25, 45, 21, {true, true, true, true}},    // a middle block
      {41, 45, 41, {true, true, false, true}},   // the last block
      {45, 45, 41, {true, true, false, false}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(vklib::blockButtons(c.n, c.count, c.showfrom, 20), c.want)
        << c.n << " of " << c.count << " from " << c.showfrom;
}

// GoogleTest builds a new fixture for each test, so tables, photo files, counters and the
// selection start afresh and no test depends on another's clicks.
class Containers : public ::testing::Test {
 protected:
  TestHost host;

  // The host is passed as the screen to act on and again as the parent widget. Qt deletes a child
  // with its parent, so the tests do not delete what they place.
  template <class C>
  C* place(double entry) {
    auto* c = new C(host, entry, &host);
    return c;
  }
  // Rows count from 1, like the entry a container is placed with. Call host.entries() first: it
  // assigns a new array to athumbs and would drop rows set earlier.
  void setRow(double row, std::initializer_list<session::Value> values) {
    host.athumbs.setRow(static_cast<size_t>(row), values);
  }
  QString file(const char* name) { return QString::fromStdString((host.photos / name).string()); }
  bool tempFolderEmpty() {
    std::error_code ec;
    const auto folder = host.session.tempFolder();
    // Names ending in .yyy are the leftovers looked for; other files are ignored. With the
    // error_code overload a folder that cannot be opened yields no entries instead of throwing, so
    // it reads as empty.
    for (const auto& e : std::filesystem::directory_iterator(folder, ec))
      if (e.path().extension() == ".yyy") return false;
    return true;
  }
};

TEST_F(Containers, ThumbnailShowsItsPictureInTheHost) {
  auto* t = place<vklib::thumbnail>(1);
  t->setPictureFile(file("Rose.jpg"));
  t->click();
  EXPECT_EQ(host.name->text(), "Rose.jpg");
  EXPECT_EQ(host.large->source(), file("Rose.jpg"));
  EXPECT_FALSE(host.large->showsPlaceholder());
  EXPECT_EQ(host.nowShowing, 0);  // this class keeps no selection
}

// The click reads the entry's row of `fils`: column 6 gives the file name, and the leading *** in
// column 1 of row 2 adds " (Linked)" to the name shown, without becoming part of the path.
TEST_F(Containers, WeethumbShowsTheListedFileAndMovesTheHighlight) {
  host.entries(2);
  host.fpath = QString::fromStdString(host.photos.string() + "/");
  session::Array& fils = host.store.createArray("fils", 2, 6);
  fils.setRow(1, {"Rose", "", "", "", "", "Rose.jpg"});
  fils.setRow(2, {"***Clematis", "", "", "", "", "Clematis.jpg"});
  auto* a = place<vklib::weethumb>(1);
  auto* b = place<vklib::weethumb>(2);
  a->click();
  EXPECT_EQ(host.justName->text(), "Rose.jpg");
  EXPECT_EQ(a->backColor(), vklib::kHighlighted);
  EXPECT_FALSE(host.prev->isEnabled());
  EXPECT_TRUE(host.next->isEnabled());
  b->click();
  EXPECT_EQ(host.justName->text(), "Clematis.jpg (Linked)");
  EXPECT_EQ(host.paxfna, file("Clematis.jpg"));
  EXPECT_EQ(host.large->source(), file("Clematis.jpg"));
  EXPECT_EQ(host.nowShowing, 2);
  EXPECT_EQ(a->backColor(), vklib::kUnhighlighted);
  EXPECT_EQ(b->backColor(), vklib::kHighlighted);
  // The second of two: back is possible, on is not.
  EXPECT_TRUE(host.prev->isEnabled());
  EXPECT_FALSE(host.next->isEnabled());
  // Clicked again, it stays selected.
  b->click();
  // Here the old and the new selection are one container, so the old highlight has to be removed
  // before the new one is set; the other order would leave it unhighlighted.
  EXPECT_EQ(b->backColor(), vklib::kHighlighted);
}

// entries(45, 20, 21) makes the block run from 21 to 40. Entry 3 lies below it, so its colour must
// stay as it is, even though nowShowing names it and its container exists in this test.
TEST_F(Containers, ThePreviousSelectionOutsideTheBlockIsLeftAlone) {
  host.entries(45, 20, 21);
  host.store.createArray("fils", 45, 6);
  auto* old = place<vklib::weethumb>(3);
  old->setBackColor(vklib::kHighlighted);
  host.nowShowing = 3;  // in the block before this one
  place<vklib::weethumb>(41)->click();
  EXPECT_EQ(old->backColor(), vklib::kHighlighted);
  EXPECT_EQ(host.nowShowing, 41);
}

// A thumbs05 row holds the picture number in column 3 and the `picheads` record number in column
// 5, which is why host.photo() is called inside the row.
TEST_F(Containers, OneEntryDisablesBothPictureButtons) {
  host.entries(1);
  host.session.area("gardpics").append({{"picno", xbase::Value::number(1)}});
  setRow(1, {"Rose", 1.0, 1.0, 0.0, host.photo(1, "Rose", "JPG")});
  place<vklib::thumbs05>(1)->click();
  EXPECT_FALSE(host.prev->isEnabled());
  EXPECT_FALSE(host.next->isEnabled());
  EXPECT_FALSE(host.first->isEnabled());
  EXPECT_FALSE(host.last->isEnabled());
}

// The block from 41 ends at min(45, 41 + 20 - 1), which is 45. Entry 43 is neither the first nor
// the last of all, so next block is the one button that goes off.
TEST_F(Containers, FortyFiveEntriesInTheLastBlock) {
  host.entries(45, 20, 41);
  host.session.area("gardpics").append({{"picno", xbase::Value::number(1)}});
  for (int i = 1; i <= 45; ++i) setRow(i, {"Rose", 1.0, double(i), 0.0, host.photo(i, "Rose", "JPG")});
  place<vklib::thumbs05>(43)->click();
  EXPECT_TRUE(host.prev->isEnabled());
  EXPECT_TRUE(host.next->isEnabled());
  EXPECT_TRUE(host.first->isEnabled());
  EXPECT_TRUE(host.prevBlock->isEnabled());
  EXPECT_FALSE(host.nextBlock->isEnabled());
  EXPECT_TRUE(host.last->isEnabled());
}

TEST_F(Containers, Thumbs74FillsTheDetailsOnly) {
  host.entries(2);
  const double rec = host.photo(7, "Clematis", "JPG");
  setRow(2, {"", 0.0, 7.0, rec, 12.0});
  // A picture is put in the large box beforehand; without it the later check could not tell a box
  // left alone from one that was cleared.
  host.large->showArtwork(vklib::kPlayVideo);
  auto* t = place<vklib::thumbs74>(2);
  t->click();
  // The 12 comes from column 5 of the row, whereas the file details below come from the `picheads`
  // record numbered in column 4.
  EXPECT_EQ(host.selPicSeq, 12);
  EXPECT_EQ(host.store.text("picfname"), "Clematis");
  EXPECT_EQ(host.store.text("picftype"), "JPG");
  EXPECT_EQ(host.store.num("picpathcd"), 3);
  EXPECT_EQ(host.store.text("photodesc"), "Taken at Rosebank");
  EXPECT_EQ(host.fileDetails->toPlainText(), "Clematis.JPG");
  EXPECT_EQ(host.large->source(), vklib::kPlayVideo);  // left as it was
  EXPECT_EQ(t->backColor(), vklib::kHighlighted);
  EXPECT_EQ(host.nowShowing, 2);
}

TEST_F(Containers, Thumbs05ShowsTheAreaPhotoAndHighlightsInYellow) {
  host.entries(3);
  host.session.area("gardpics").append({{"picno", xbase::Value::number(2)}});
  // The row's text says Rose.png, yet Rose.jpg is shown: name and type are taken from the
  // `picheads` record in column 5. Picture number 2 in column 3 finds `gardpics` record 1.
  setRow(2, {"Rose.png", 1.0, 2.0, 0.0, host.photo(2, "Rose", "JPG")});
  auto* t = place<vklib::thumbs05>(2);
  t->click();
  EXPECT_EQ(host.pathLookups, 1);
  EXPECT_EQ(host.large->source(), file("Rose.jpg"));
  EXPECT_EQ(host.session.area("gardpics").recno(), 1u);
  // List rows count from 0, so entry 2 selects row 1.
  EXPECT_EQ(host.picsList->currentRow(), 1);
  EXPECT_EQ(t->backColor(), vklib::kHighlighted05);
  EXPECT_EQ(host.nowShowing, 2);
}

// Both rows have neither a picture number nor a record, so the name in column 1 decides.
// GardenSeparator.gif shows the separator artwork and becomes the selection; the other name clears
// the large picture and leaves the selection as it was.
TEST_F(Containers, Thumbs05Separators) {
  host.entries(3);
  setRow(1, {"GardenSeparator.gif", 0.0, 0.0, 0.0, 0.0});
  setRow(2, {"Something else.gif", 0.0, 0.0, 0.0, 0.0});
  auto* sep = place<vklib::thumbs05>(1);
  sep->click();
  EXPECT_EQ(host.large->source(), vklib::kSeparatorLarge);
  EXPECT_EQ(host.nowShowing, 1);
  EXPECT_EQ(sep->backColor(), vklib::kUnhighlighted);  // never highlighted
  // Set to a value that neither click would give, so an unwanted change to 2 would show.
  host.nowShowing = 3;
  place<vklib::thumbs05>(2)->click();
  EXPECT_TRUE(host.large->empty());
  EXPECT_EQ(host.nowShowing, 3);
  EXPECT_EQ(host.pathLookups, 0);
}

TEST_F(Containers, Thumbs05VideoMissingFileAndRightClick) {
  host.entries(3);
  host.session.area("gardpics").append({{"picno", xbase::Value::number(1)}});
  // No Arch.mp4 exists in the photo folder, so the video artwork does not depend on the file being
  // found.
  setRow(1, {"", 1.0, 1.0, 0.0, host.photo(1, "Arch", "MP4", "M")});
  setRow(2, {"", 1.0, 2.0, 0.0, host.photo(2, "Gone", "JPG")});
  place<vklib::thumbs05>(1)->click();
  EXPECT_EQ(host.large->source(), vklib::kPlayVideo);
  place<vklib::thumbs05>(2)->click();
  EXPECT_EQ(host.cPaxFna, "xxxxxxxx");
  EXPECT_TRUE(host.large->empty());
  EXPECT_TRUE(host.boxes.boxes().empty());  // a missing photo is no message here
  EXPECT_EQ(host.edits, 0);
  // On this class a right click selects the entry and also presses the host's cmdEdit, which
  // raises edits from 0 to 1.
  place<vklib::thumbs05>(1)->rightClick({});
  EXPECT_EQ(host.nowShowing, 1);
  EXPECT_EQ(host.edits, 1);
}

TEST_F(Containers, APhotoKeptInTheRecordIsShownAndItsFileRemoved) {
  host.entries(1);
  // Binary mode and istreambuf_iterator keep every byte; formatted reading would skip whitespace
  // and damage the picture.
  std::ifstream in(host.photos / "Clematis.jpg", std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const double rec = host.photo(4, "Kept", "JPG", "P", bytes);
  host.session.area("gardpics").append({{"picno", xbase::Value::number(4)}});
  setRow(1, {"", 1.0, 4.0, "Plant", rec, 0.0, 0.0});
  place<vklib::thumbs05>(1)->click();
  EXPECT_FALSE(host.large->empty());
  EXPECT_FALSE(host.large->showsPlaceholder());
  // 150 by 200 is the size of the Clematis sample and the folder has no Kept.jpg, so the picture
  // can only have come from the record.
  EXPECT_EQ(host.large->image().size(), QSize(150, 200));
  EXPECT_EQ(host.pathLookups, 0);  // no file is looked for
  EXPECT_TRUE(tempFolderEmpty());
  // The same for thumbs22, which says where the record keeps it.
  auto* t = place<vklib::thumbs22>(1);
  // Emptied so that the next check cannot pass on the picture thumbs05 left there.
  host.large->clearPicture();
  t->click();
  EXPECT_FALSE(host.large->empty());
  EXPECT_EQ(host.fileDetails->toPlainText(), "File name:- KEPT.JPG\nIn folder Path No:-          3");
  EXPECT_TRUE(tempFolderEmpty());
}

// Broken.jpg exists, so the path look-up succeeds and the trouble comes only when the picture is
// decoded. A placeholder counts as content, so empty() is false while it shows.
TEST_F(Containers, ADamagedPictureShowsThePlaceholderWithoutAMessage) {
  host.entries(2);
  setRow(1, {"", 1.0, 1.0, host.photo(1, "Broken", "JPG"), "P"});
  place<vklib::thumbs42>(1)->click();
  EXPECT_TRUE(host.GotPath);
  EXPECT_TRUE(host.large->showsPlaceholder());
  EXPECT_FALSE(host.large->empty());
  EXPECT_TRUE(host.boxes.boxes().empty());
  // Its thumbnail too.
  auto* t = place<vklib::thumbs05>(2);
  t->showThumb(QImage());
  EXPECT_TRUE(t->Image1()->showsPlaceholder());
}

TEST_F(Containers, Thumbs42VideoWithAndWithoutAStillPicture) {
  host.entries(3);
  // The host has to be shown because isVisible() is false for a child of a hidden window. The
  // layout then gives the large image the geometry the arrow is placed by.
  host.resize(600, 800);
  host.show();
  setRow(1, {"", 1.0, 1.0, host.photo(1, "Arch", "MP4", "M"), "M"});
  // The empty braces pass over the picture kept in the record, so that the last argument sets
  // `vidpicname` to the still's full path.
  setRow(2, {"", 1.0, 2.0, host.photo(2, "Arch", "MP4", "M", {}, (host.photos / "Arch still.jpg").string()), "M"});
  setRow(3, {"", 1.0, 3.0, host.photo(3, "Rose", "JPG"), "P"});
  auto* noStill = place<vklib::thumbs42>(1);
  noStill->click();
  EXPECT_EQ(host.large->source(), vklib::kPlayVideo);
  EXPECT_FALSE(host.arrow->isVisible());
  EXPECT_TRUE(host.still->isVisible());
  EXPECT_EQ(host.pathLookups, 0);
  EXPECT_EQ(host.store.text("VidPicName"), "");

  place<vklib::thumbs42>(2)->click();
  EXPECT_EQ(host.large->source(), file("Arch still.jpg"));
  EXPECT_TRUE(host.arrow->isVisible());
  // Both are children of the host, so their coordinates compare directly: the arrow's top left
  // corner lies on the centre of the large image.
  EXPECT_EQ(host.arrow->pos(), host.large->geometry().center());
  EXPECT_EQ(noStill->backColor(), vklib::kUnhighlighted);

  place<vklib::thumbs42>(3)->click();
  EXPECT_FALSE(host.arrow->isVisible());
  EXPECT_FALSE(host.still->isVisible());
  EXPECT_EQ(host.large->source(), file("Rose.jpg"));
  EXPECT_EQ(host.wpicsList->currentRow(), 2);
  // The two video clicks count as well as the photo's.
  EXPECT_EQ(host.picdataShown, 3);
  EXPECT_EQ(host.wpicsxClicks, 3);
  // The last of three rows.
  EXPECT_TRUE(host.prev->isEnabled());
  EXPECT_FALSE(host.next->isEnabled());
}

TEST_F(Containers, Thumbs42ShortcutMenuRefreshesThroughTheHostsTimer) {
  host.entries(2);
  setRow(1, {"", 1.0, 1.0, host.photo(1, "Rose", "JPG"), "P"});
  const double second = host.photo(2, "Clematis", "JPG");
  setRow(2, {"", 1.0, 2.0, second, "P"});
  auto* t = place<vklib::thumbs42>(2);
  // 0 closes the menu without a choice: the right click still selects the entry, but no refresh is
  // asked for.
  host.menu.pick = 0;
  t->rightClick({});
  ASSERT_EQ(host.menu.shown.size(), 3);
  EXPECT_TRUE(host.menu.shown[0].separator);
  EXPECT_EQ(host.menu.shown[1].caption, "&Refresh this Thumbnail image");
  EXPECT_TRUE(host.menu.shown[2].separator);
  EXPECT_EQ(host.nowShowing, 2);
  EXPECT_TRUE(host.timercode.isEmpty());
  EXPECT_FALSE(host.timer.isActive());

  // Answers count from 1 with separators included, so 2 is the Refresh item at shown[1].
  host.menu.pick = 2;
  // Moves `picheads` off the photo's record, so the recno check proves that the refresh goes back
  // to record 2.
  host.session.area("picheads").go(1);
  t->rightClick({});
  EXPECT_EQ(host.timercode, "TNREFRESHED");
  EXPECT_TRUE(host.timer.isActive());
  EXPECT_EQ(host.timer.interval(), 150);
  EXPECT_EQ(host.session.area("picheads").recno(), second);
  EXPECT_TRUE(host.boxes.boxes().empty());

  // A container that is not on the host warns and refreshes all the same.
  host.timer.stop();
  host.timercode.clear();
  // Built without a parent, so it is no child of the host, and on the stack, so it ends with the
  // test. The menu still answers 2.
  vklib::thumbs42 elsewhere(host, 1);
  elsewhere.rightClick({});
  ASSERT_EQ(host.boxes.boxes().size(), 1u);
  EXPECT_EQ(host.boxes.lastBox().title, "Warning");
  EXPECT_EQ(host.boxes.lastBox().icon, ui::Icon::Question);
  EXPECT_EQ(host.boxes.lastBox().text(), "Invalid Image - Cannot Refresh this thumbnail");
  EXPECT_EQ(host.timercode, "TNREFRESHED");
}

class Thumbs22 : public Containers {
 protected:
  void SetUp() override {
    host.entries(3);
    host.store.set("picftype", "jpg");
    // The records form a chain: picture 5 and plant 40 lead through `plantpic` to specimen 2,
    // whose `gardref` is the accession number shown.
    xbase::WorkArea& links = host.session.area("plantpic");
    links.append({{"picno", xbase::Value::number(5)}, {"plantno", xbase::Value::number(40)},
                  {"specimenno", xbase::Value::number(2)}});
    host.session.area("specimen").append({{"plantno", xbase::Value::number(40)},
                                          {"specimenno", xbase::Value::number(2)},
                                          {"gardref", xbase::Value::text("R-2023-07")}});
  }
};

TEST_F(Thumbs22, ShowsThePlantTheSpecimenAndTheFile) {
  // For thumbs22, column 4 is the plant's name, column 5 the `picheads` record and column 7 the
  // plant number that starts the chain from SetUp.
  setRow(1, {"", 0.0, 5.0, "Rosa 'Albertine'", host.photo(5, "Rose", "JPG"), 0.0, 40.0});
  auto* t = place<vklib::thumbs22>(1);
  t->click();
  EXPECT_EQ(host.plantDetails->toPlainText(),
            "Rosa 'Albertine'\n\nPhoto of Accession No:- R-2023-07\n\nRose title\nTaken at Rosebank");
  EXPECT_EQ(host.large->source(), file("Rose.jpg"));
  EXPECT_EQ(host.paxfna, file("Rose.jpg"));
  EXPECT_EQ(host.fileDetails->toPlainText(),
            "File name:- ROSE.JPG\nIn folder:- " + QString::fromStdString(host.photos.string()));
  EXPECT_EQ(t->backColor(), vklib::kHighlighted);
  EXPECT_EQ(host.nowShowing, 1);
}

// Plant 41 has no `plantpic` link, so the accession line goes together with the blank line after
// it, leaving one blank line before the title.
TEST_F(Thumbs22, APhotoOfNoSpecimenLeavesThatLineOut) {
  setRow(2, {"", 0.0, 5.0, "Rosa", host.photo(5, "Rose", "JPG"), 0.0, 41.0});
  place<vklib::thumbs22>(2)->click();
  EXPECT_EQ(host.plantDetails->toPlainText(), "Rosa\n\nRose title\nTaken at Rosebank");
}

TEST_F(Thumbs22, AMissingFileIsToldAndEndsTheClick) {
  host.nowShowing = 2;
  auto* before = place<vklib::thumbs22>(2);
  before->setBackColor(vklib::kHighlighted);
  setRow(3, {"", 0.0, 6.0, "Acer", host.photo(6, "Gone", "JPG"), 0.0, 40.0});
  auto* t = place<vklib::thumbs22>(3);
  t->click();
  ASSERT_EQ(host.boxes.boxes().size(), 1u);
  const QString folder = "in Folder: -" + QString::fromStdString(host.photos.string()) + "/";
  EXPECT_EQ(host.boxes.lastBox().title, "Warning");
  EXPECT_EQ(host.boxes.lastBox().lines, (QStringList{"Unable to show this Image", folder, "GONEType: JPG"}));
  EXPECT_EQ(host.fileDetails->toPlainText(), "File name:- GONE.JPG\n" + folder);
  EXPECT_TRUE(host.large->empty());
  // The old highlight is gone but neither the new one nor nowShowing is set: the click clears the
  // previous container before it finds the file missing, and stops there.
  EXPECT_EQ(host.nowShowing, 2);
  EXPECT_EQ(before->backColor(), vklib::kUnhighlighted);
  EXPECT_EQ(t->backColor(), vklib::kUnhighlighted);
  // A folder code that `pths` does not list.
  host.store.createArray("pths", 1, 3);
  t->click();
  EXPECT_EQ(host.boxes.lastBox().lines[1], "Path details not found in PATHS");
}

TEST_F(Containers, AnErrorInAClickIsToldAndEndsTheClick) {
  host.entries(1);
  // host.photo() is not called in this test, so `picheads` is empty and going to record 99 fails.
  // The error must end in a message box and not leave click().
  setRow(1, {"", 1.0, 1.0, 99.0, "P"});  // no such record
  place<vklib::thumbs42>(1)->click();
  ASSERT_EQ(host.boxes.boxes().size(), 1u);
  EXPECT_EQ(host.boxes.lastBox().icon, ui::Icon::Exclamation);
  EXPECT_EQ(host.nowShowing, 0);
}

TEST_F(Containers, TheKeyboardClicksAndOpensTheMenu) {
  host.entries(2);
  setRow(1, {"", 1.0, 1.0, host.photo(1, "Rose", "JPG"), "P"});
  auto* t = place<vklib::thumbs42>(1);
  QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
  // sendEvent delivers the key before it returns, so the result can be checked without running an
  // event loop.
  QApplication::sendEvent(t, &enter);
  EXPECT_EQ(host.nowShowing, 1);
  QKeyEvent menu(QEvent::KeyPress, Qt::Key_Menu, Qt::NoModifier);
  QApplication::sendEvent(t, &menu);
  EXPECT_EQ(host.menu.shown.size(), 3);
  EXPECT_TRUE(t->accessibleName().startsWith("Picture 1"));
  // Only a container that has a menu tells a screen reader of one.
  EXPECT_TRUE(t->accessibleDescription().contains("shortcut menu"));
  EXPECT_FALSE(place<vklib::thumbs22>(2)->accessibleDescription().contains("menu"));
}

TEST(Vktoolbar, ButtonsAndSeparatorsInTheirOrder) {
  vklib::vktoolbar bar;
  EXPECT_EQ(bar.windowTitle(), "Toolbar1");
  QStringList items;
  // Joining the captions with a bar for each separator checks order and grouping in one
  // comparison; 4 comes before 3.
  for (QAction* a : bar.actions()) items << (a->isSeparator() ? "|" : a->text());
  EXPECT_EQ(items.join(' '), "| 1 | | 2 | 4 3 | |");
  ASSERT_NE(bar.button("4"), nullptr);
  EXPECT_EQ(bar.button("5"), nullptr);
}

}  // namespace

namespace {

// A photo stored in another letter case than its disk folder has it (a
// database made on Windows) is found; one above its drive's root is not.
TEST(StoredPhotos, AreFoundWhateverTheCaseOfTheirFolders) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  // The accented capital makes the look-up fold case beyond ASCII, and fromUtf8 keeps the name
  // independent of the locale.
  QDir(dir.path()).mkpath(QString::fromUtf8("Été 2023"));
  const QString real = dir.path() + QString::fromUtf8("/Été 2023/Rose.jpg");
  {
    QFile f(real);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("x");
  }
  // The result is the path as spelled on disk, not as asked for.
  EXPECT_EQ(vklib::existingFile(dir.path() + QString::fromUtf8("/ÉTÉ 2023/ROSE.JPG")), real);
  EXPECT_EQ(vklib::existingFile(dir.path() + "/missing/Rose.jpg"), QString());
  EXPECT_EQ(vklib::existingFile("Q:\\..\\..\\etc\\passwd"), QString());
}

}  // namespace
