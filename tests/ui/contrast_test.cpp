/*
 * Checks the colour rules of the screens: how contrast between two colours is measured, how a
 * palette with dim texts is repaired, and how read-only boxes take their background. The palette
 * test measures its result with the same ui::contrastRatio that the first test pins to known
 * values, so a failure there puts the palette figures in doubt too. The read-only test makes real
 * widgets, so a QApplication must exist before the tests run.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QWidget>

#include "ui/contrast.h"
#include "ui/readonly.h"

TEST(Contrast, RatiosAreTheWcagOnes) {
  EXPECT_NEAR(ui::contrastRatio(Qt::black, Qt::white), 21.0, 0.01);
  EXPECT_NEAR(ui::contrastRatio(Qt::white, Qt::white), 1.0, 0.01);
  // These two greys are one step apart and lie on either side of 4.5 : 1, the least WCAG accepts
  // for normal text, so a small slip in the formula shows.
  EXPECT_NEAR(ui::contrastRatio(QColor("#767676"), Qt::white), 4.54, 0.01);  // the lightest grey that reads
  EXPECT_NEAR(ui::contrastRatio(QColor("#777777"), Qt::white), 4.48, 0.01);
}

TEST(Contrast, EveryTextOfAPaletteIsMadeReadableAndReadableOnesStay) {
  QPalette p;
  p.setColor(QPalette::Window, QColor("#efefef"));
  p.setColor(QPalette::WindowText, QColor("#b0b0b0"));  // grey on grey
  p.setColor(QPalette::Base, Qt::white);
  p.setColor(QPalette::AlternateBase, QColor("#f7f7f7"));
  p.setColor(QPalette::Text, QColor("#909090"));        // light grey on white
  p.setColor(QPalette::Button, QColor("#efefef"));
  p.setColor(QPalette::ButtonText, Qt::black);          // already readable
  p.setColor(QPalette::Highlight, QColor("#308cc6"));   // Fusion's, 3.7 : 1 under white
  p.setColor(QPalette::HighlightedText, Qt::white);
  // The calls above set a role in all three colour groups. This one changes Disabled alone and
  // must follow them, or the general WindowText would overwrite it.
  p.setColor(QPalette::Disabled, QPalette::WindowText, QColor("#bebebe"));
  QPalette r = ui::readablePalette(p);
  for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive}) {
    EXPECT_GE(ui::contrastRatio(r.color(g, QPalette::WindowText), r.color(g, QPalette::Window)), 4.5);
    EXPECT_GE(ui::contrastRatio(r.color(g, QPalette::Text), r.color(g, QPalette::Base)), 4.5);
    // Text has to read on Window as well as on Base, because a read-only box draws its text on the
    // window colour.
    EXPECT_GE(ui::contrastRatio(r.color(g, QPalette::Text), r.color(g, QPalette::Window)), 4.5);
    EXPECT_GE(ui::contrastRatio(r.color(g, QPalette::HighlightedText), r.color(g, QPalette::Highlight)), 4.5);
    EXPECT_EQ(r.color(g, QPalette::ButtonText), QColor(Qt::black));
    EXPECT_EQ(r.color(g, QPalette::HighlightedText), QColor(Qt::white));  // the text stays, the highlight deepens
    EXPECT_LT(r.color(g, QPalette::Highlight).lightness(), p.color(g, QPalette::Highlight).lightness());
    EXPECT_NEAR(r.color(g, QPalette::Highlight).hue(), p.color(g, QPalette::Highlight).hue(), 3);
  }
  EXPECT_EQ(r.color(QPalette::Disabled, QPalette::WindowText), QColor("#bebebe"));  // disabled stays dim
}

TEST(ReadOnly, BoxesAreTabStopsDrawnOnTheWindowColourAndFollowThePalette) {
  QWidget screen;
  auto* line = new QLineEdit(&screen);
  auto* notes = new QPlainTextEdit(&screen);
  ui::makeReadOnly(line);
  ui::makeReadOnly(notes);
  for (QWidget* box : {static_cast<QWidget*>(line), static_cast<QWidget*>(notes)}) {
    EXPECT_EQ(box->focusPolicy(), Qt::StrongFocus);
    EXPECT_EQ(box->palette().color(QPalette::Base), box->palette().color(QPalette::Window));
  }
  EXPECT_TRUE(line->isReadOnly());
  EXPECT_TRUE(notes->isReadOnly());
  EXPECT_TRUE(notes->tabChangesFocus());
  // The new colour is set on the parent only. The boxes must take their Base from it again when
  // the palette reaches them; a colour copied once in makeReadOnly would still be the old one.
  QPalette other = screen.palette();
  other.setColor(QPalette::Window, QColor("#d0e0d0"));
  screen.setPalette(other);
  for (QWidget* box : {static_cast<QWidget*>(line), static_cast<QWidget*>(notes)})
    EXPECT_EQ(box->palette().color(QPalette::Base), QColor("#d0e0d0"));
}
