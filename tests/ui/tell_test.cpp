#include "ui/tell.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QLineEdit>

#include "ui/scriptedprompter.h"

using data::Refusal;

TEST(Tell, EachKindOfRefusalIsShownItsWayAndTheNamedBoxTakesTheFocus) {
  QDialog screen;
  auto* first = new QLineEdit(&screen);
  first->setObjectName("DivDesc");
  auto* second = new QLineEdit(&screen);
  second->setObjectName("SPECIES");
  screen.show();
  QApplication::setActiveWindow(&screen);
  first->setFocus();
  ui::ScriptedPrompter prompter;

  ui::tell(prompter, Refusal::warning("Operation Cancelled", {"One", "", "Two"}, "SPECIES"), &screen);
  ui::tell(prompter, Refusal::notice("Information", {"Listed"}));
  ui::tell(prompter, Refusal::note("Gone"));
  ui::tell(prompter, Refusal::passingNote("Edge"), &screen);
  ui::tell(prompter, Refusal::warning("Warning", {"No such box"}, "nothere"), &screen);

  std::vector<ui::Message> boxes = prompter.boxes();
  ASSERT_EQ(boxes.size(), 3u);
  EXPECT_EQ(boxes[0].icon, ui::Icon::Exclamation);
  EXPECT_EQ(boxes[0].title, "Operation Cancelled");
  EXPECT_EQ(boxes[0].lines, (QStringList{"One", "", "Two"}));
  EXPECT_EQ(boxes[0].buttons, ui::Buttons::Ok);
  EXPECT_EQ(boxes[1].icon, ui::Icon::Question);
  EXPECT_EQ(boxes[1].title, "Information");
  const auto& shown = prompter.shown();
  ASSERT_EQ(shown.size(), 5u);
  EXPECT_EQ(shown[2].kind, ui::ScriptedPrompter::Shown::Status);
  EXPECT_EQ(shown[2].message.lines, QStringList{"Gone"});
  EXPECT_EQ(shown[2].statusMode, ui::StatusMode::Timed);
  EXPECT_EQ(shown[2].statusMs, ui::kNoteMs);
  EXPECT_EQ(shown[3].statusMode, ui::StatusMode::NoWait);
  EXPECT_EQ(shown[3].statusMs, ui::kNoteMs);
  // The warning moved the focus; a name the screen lacks leaves it there.
  EXPECT_TRUE(second->hasFocus());
}
