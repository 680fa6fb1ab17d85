#include <gtest/gtest.h>

#include <QApplication>
#include <QTableWidget>
#include <QTest>

#include "screens/genusbrowser.h"
#include "support/fourscreens.h"
#include "support/keys.h"

using testsupport::FourScreens;

// Gendata holds Rosa (1) and Acer (2); the browse lists them by name.
TEST(GenusBrowser, EnterADoubleClickEscapeAndTheCloseBoxAllTakeTheRowUnderTheCursor) {
  FourScreens four(false);
  enum class Way { Enter, KeypadEnter, DoubleClick, Escape, CloseBox };
  for (Way way : {Way::Enter, Way::KeypadEnter, Way::DoubleClick, Way::Escape, Way::CloseBox}) {
    kr619::GenusBrowser browse(four.h.data, 2, nullptr);  // opens at Acer
    testsupport::activate(&browse);
    QTableWidget* grid = browse.grid();
    EXPECT_EQ(QApplication::focusWidget(), grid);
    EXPECT_EQ(browse.currentRecno(), 2u);
    testsupport::press(Qt::Key_Down);  // to Rosa
    switch (way) {
      case Way::Enter: testsupport::press(Qt::Key_Return); break;
      case Way::KeypadEnter: testsupport::press(Qt::Key_Enter, Qt::KeypadModifier); break;
      case Way::DoubleClick: {
        QPoint at = grid->visualItemRect(grid->item(1, 0)).center();
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, at);  // the press a double-click starts with
        QTest::mouseDClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, at);
        break;
      }
      case Way::Escape: testsupport::press(Qt::Key_Escape); break;
      case Way::CloseBox: browse.close(); break;
    }
    EXPECT_FALSE(browse.isVisible()) << int(way);
    EXPECT_EQ(browse.currentRecno(), 1u) << int(way);
  }
}

TEST(GenusBrowser, PastTheLastGenusTheAnswerIsTheEnd) {
  FourScreens four(false);
  kr619::GenusBrowser browse(four.h.data, 99, nullptr);
  EXPECT_EQ(browse.grid()->currentRow(), -1);
  EXPECT_EQ(browse.currentRecno(), 3u);  // RECCOUNT() + 1
}
