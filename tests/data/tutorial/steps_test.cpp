// Walking, opening and editing the steps of a tutorial.
#include "data/tutorial/steps.h"

#include <gtest/gtest.h>

#include "session/store.h"
#include "support/garden.h"
#include "xbase/datasession.h"

using testsupport::Garden;
using xbase::Value;

namespace {

// A scratch garden with the variables and data session the tutorial routines take. Rows go in
// through the garden and are read through the work area from tut(), so a test may add steps before
// or after it opens the table.
struct Tutorials {
  Garden g;
  session::Store vars;
  xbase::DataSession s;
  Tutorials() {
    vars.set("progspath", g.programDir().string());
    // With deleted rows hidden, a deleted step drops out of the walk in steps().
    s.setDeletedHidden(true);
  }
  void step(double tutorno, double stepno, const std::string& form, const std::string& text = "",
            double lang = 4) {
    // The default texts carry the step's first number: step(1, 3, form) gives "Step 3" and
    // "Schritt 3". After a renumbering the text therefore still tells which row it was.
    g.add("tutorial", {{"tutorno", Value::number(tutorno)}, {"stepno", Value::number(stepno)},
                       {"formcd", Value::text(form)}, {"tutortext", Value::text(text.empty() ? "Step " + std::to_string(int(stepno)) : text)},
                       {"otutortext", Value::text("Schritt " + std::to_string(int(stepno)))},
                       {"altlangno", Value::number(lang)}},
          true);
  }
  xbase::WorkArea& tut() { return data::tutorialTable(vars, s); }
  // "number:text" of every live step of `tutorno`, in step order.
  std::vector<std::string> steps(double tutorno) {
    std::vector<std::string> out;
    xbase::WorkArea& t = tut();
    // Nothing is sorted here: the step order is that of the work area. The walk moves its record
    // pointer, so callers look their record up again with findStep.
    for (t.goTop(); !t.eof(); t.skip())
      if (t.get("tutorno").num() == tutorno)
        out.push_back(std::to_string(int(t.get("stepno").num())) + ":" + t.get("tutortext").str());
    return out;
  }
};

}  // namespace

TEST(TutorialSteps, ScreenCodesMatchByLeadingPart) {
  struct Case {
    const char* code;
    const char* screen;
    bool belongs, isScreen;
  };
  // The two answers compare in opposite directions, ignoring case and outer blanks. A step belongs
  // to a screen when its code is a leading part of the screen's, so "KR619" fits KR619S03 and an
  // empty code fits as well. It is the screen when the screen's code is a leading part of the
  // step's, as with "KR619S021" and KR619S02.
  const Case cases[] = {{"KR619S02", "KR619S02", true, true}, {" kr619s02 ", "KR619S02", true, true},
                        {"KR619", "KR619S03", true, false},   {"", "KR619S01", true, false},
                        {"KR619S02", "KR619S03", false, false}, {"KR619S021", "KR619S02", false, true}};
  for (const Case& c : cases) {
    EXPECT_EQ(data::stepBelongsTo(c.code, c.screen), c.belongs) << c.code << " " << c.screen;
    EXPECT_EQ(data::stepCodeIsScreen(c.code, c.screen), c.isScreen) << c.code << " " << c.screen;
  }
}

TEST(TutorialSteps, OpeningFollowsTheUserOrSaysWhyItStays) {
  Tutorials t;
  t.step(1, 1, "KR619S01");
  t.step(1, 2, "KR619S02");
  t.step(1, 3, "KR619S03");
  t.step(2, 1, "KR619S01");
  xbase::WorkArea& tut = t.tut();
  // On its own screen: the step itself.
  data::TutorialOpening o = data::openTutorialAt(tut, 1, 1, "KR619S01");
  EXPECT_EQ(data::readStep(tut, o.shown).stepno, 1);
  EXPECT_FALSE(o.warning);
  // Gone on to the next step's screen: the step is done, the next shown.
  o = data::openTutorialAt(tut, 1, 1, "KR619S02");
  EXPECT_EQ(data::readStep(tut, o.shown).stepno, 2);
  EXPECT_TRUE(data::readStep(tut, data::findStep(tut, 1, 1)).donethis);
  // A third screen: lost.
  o = data::openTutorialAt(tut, 1, 2, "KR619S04");
  ASSERT_TRUE(o.warning);
  EXPECT_EQ(o.warning->lines, std::vector<std::string>{"You have lost your way. Go Back to previous screen"});
  EXPECT_EQ(data::readStep(tut, o.shown).stepno, 2);
  // Losing the way leaves the step undone, unlike going on to the next step's screen.
  EXPECT_FALSE(data::readStep(tut, o.shown).donethis);
  // The last step of tutorial 1, then another tutorial; the last row of the table.
  o = data::openTutorialAt(tut, 1, 3, "KR619S01");
  // The row after step 3 belongs to tutorial 2, which ends tutorial 1. The step opened next is the
  // last row of the table, so it gets the end-of-file wording instead.
  EXPECT_EQ(o.warning->lines, std::vector<std::string>{"No more tutorial steps"});
  o = data::openTutorialAt(tut, 2, 1, "KR619S02");
  EXPECT_EQ(o.warning->lines, std::vector<std::string>{"End of file. No more tutorial steps"});
  EXPECT_EQ(o.warning->title, "Warning");
  // Tutorial 1 has no step 9, and record number 0 stands for nothing to show.
  EXPECT_EQ(data::openTutorialAt(tut, 1, 9, "KR619S01").shown, 0u);

  // Step 2 has another screen, so its code is named. From step 2 on KR619S03 the next step is on
  // that same screen, and after step 3 the tutorial has no more.
  EXPECT_EQ(data::nextScreenText(tut, data::findStep(tut, 1, 1), "KR619S01"), "KR619S02");
  EXPECT_EQ(data::nextScreenText(tut, data::findStep(tut, 1, 2), "KR619S03"), "Same");
  EXPECT_EQ(data::nextScreenText(tut, data::findStep(tut, 1, 3), "KR619S03"), "None");
  EXPECT_EQ(data::doneSteps(tut, 1, 1, false), std::vector<std::string>{"None"});
  // The list holds the steps before the given one, whatever their flag: step 2 appears although
  // its donethis was false above. Numbers are padded to three places, and true picks the other
  // language's text.
  EXPECT_EQ(data::doneSteps(tut, 1, 3, true), (std::vector<std::string>{"  1 Schritt 1", "  2 Schritt 2"}));
}

TEST(TutorialSteps, DoneListCutsTextsToFiftyCharacters) {
  Tutorials t;
  t.step(1, 1, "KR619S01", "Ä" + std::string(60, 'x') + "\r\nsecond line");
  t.step(1, 2, "KR619S01");
  std::vector<std::string> rows = data::doneSteps(t.tut(), 1, 2, false);
  ASSERT_EQ(rows.size(), 1u);
  // Fifty characters, not bytes: the Ä counts as one though it takes two bytes in UTF-8, which
  // leaves room for 49 of the 60 x's.
  EXPECT_EQ(rows[0], "  1 Ä" + std::string(49, 'x'));
  EXPECT_EQ(data::firstCharacters("a\r\nb", 50), "a b");
}

TEST(TutorialSteps, InsertAndDeleteRenumberTheLaterSteps) {
  Tutorials t;
  for (int i = 1; i <= 5; ++i) t.step(1, i, "KR619S01");
  t.step(2, 1, "KR619S01");
  xbase::WorkArea& tut = t.tut();
  EXPECT_FALSE(data::insertAfter(tut, data::findStep(tut, 1, 3)));
  // Steps 4 and 5 moved up to 5 and 6, which frees 4 for the new row.
  EXPECT_EQ(t.steps(1), (std::vector<std::string>{"1:Step 1", "2:Step 2", "3:Step 3", "4:New", "5:Step 4", "6:Step 5"}));
  EXPECT_EQ(data::readStep(tut, data::findStep(tut, 1, 4)).otutortext, "Schritt 3");  // copied unchanged
  // Step 6 is the last of its tutorial; the row of tutorial 2 does not count as a later step.
  std::optional<data::Refusal> last = data::insertAfter(tut, data::findStep(tut, 1, 6));
  ASSERT_TRUE(last);
  EXPECT_EQ(last->lines, std::vector<std::string>{"1. No steps after this step. Insert not necessary"});

  Tutorials d;
  for (int i = 1; i <= 5; ++i) d.step(1, i, "KR619S01");
  xbase::WorkArea& dt = d.tut();
  data::Deletion del = data::deleteStep(dt, data::findStep(dt, 1, 3));
  EXPECT_TRUE(del.deleted);
  // Old step 4 has slid into number 3, so the current number stays.
  EXPECT_EQ(del.currentStep, 3);
  EXPECT_EQ(del.told.at(0).lines, std::vector<std::string>{"Tutorial step deleted"});
  EXPECT_EQ(d.steps(1), (std::vector<std::string>{"1:Step 1", "2:Step 2", "3:Step 4", "4:Step 5"}));
  del = data::deleteStep(dt, data::findStep(dt, 1, 4));
  EXPECT_TRUE(del.deleted);
  // With the last step gone nothing slides into 4, so the step before it becomes current.
  EXPECT_EQ(del.currentStep, 3);
  ASSERT_EQ(del.told.size(), 2u);
  EXPECT_EQ(del.told[0].lines, std::vector<std::string>{"1. Deleting last step"});
  EXPECT_EQ(del.told[1].lines, std::vector<std::string>{"Last step deleted"});

  Tutorials one;
  one.step(1, 1, "KR619S01");
  xbase::WorkArea& ot = one.tut();
  del = data::deleteStep(ot, data::findStep(ot, 1, 1));
  EXPECT_FALSE(del.deleted);
  EXPECT_EQ(del.told.back().lines, std::vector<std::string>{"2. This is the only step. Not code for this event"});
  EXPECT_EQ(one.steps(1), std::vector<std::string>{"1:Step 1"});
}

TEST(TutorialSteps, ClosingOnAnAutoDoneStepMovesOnAndAnAuthorGetsTheNextStep) {
  Tutorials t;
  t.step(1, 1, "KR619S01");
  xbase::WorkArea& tut = t.tut();
  data::Closing c = data::closeOnStep(tut, data::findStep(tut, 1, 1), false);
  EXPECT_EQ(c.stepno, 2);
  EXPECT_FALSE(c.appended);
  // The number moved on to 2 although there is no such step: without the author flag no row is
  // added.
  EXPECT_EQ(t.steps(1).size(), 1u);
  c = data::closeOnStep(tut, data::findStep(tut, 1, 1), true);
  EXPECT_TRUE(c.appended);
  data::TutorialStep added = data::readStep(tut, data::findStep(tut, 1, 2));
  // The new step takes the screen and the language of the step closed on; 4 is the default
  // language of step().
  EXPECT_EQ(added.formcd, "KR619S01");
  EXPECT_EQ(added.altlangno, 4);
  EXPECT_TRUE(data::readStep(tut, data::findStep(tut, 1, 1)).donethis);
  EXPECT_FALSE(data::closeOnStep(tut, data::findStep(tut, 1, 1), true).appended);  // step 2 is there now
}

TEST(TutorialSteps, AddAndUpFillTheOtherLanguage) {
  Tutorials t;
  xbase::WorkArea& tut = t.tut();
  data::PendingText p = data::tutorialPendingText(t.vars, t.s, tut);
  // Three stages follow: no tutorial row to take a language from, a language 4 without a LANGUAGE
  // row, then the row with its own message. The first still returns the English fallback next to
  // the problem.
  EXPECT_EQ(p.problem->lines, std::vector<std::string>{"TUTORIAL file is empty. Cannot determine Language code"});
  EXPECT_EQ(p.text, "Pending Translation");
  t.step(1, 1, "KR619S01", "", 4);
  p = data::tutorialPendingText(t.vars, t.s, tut);
  EXPECT_EQ(p.problem->lines, std::vector<std::string>{"Record not found in LANGUAGE"});
  EXPECT_EQ(p.problem->title, "ERROR");
  t.g.add("language", {{"altlangno", Value::number(4)}, {"pendingmsg", Value::text("Folgt")}}, true);
  p = data::tutorialPendingText(t.vars, t.s, tut);
  EXPECT_FALSE(p.problem);
  EXPECT_EQ(p.text, "Folgt");

  data::StepEdit e{1, 2, 4, "KR619S02", "Press Add", false, true, 120, 80};
  // The edit is in the first language, so p, by now "Folgt", fills the other one.
  uint32_t r = data::appendStep(tut, e, p);
  data::TutorialStep s = data::readStep(tut, r);
  EXPECT_EQ(s.tutortext, "Press Add");
  EXPECT_EQ(s.otutortext, "Folgt");
  EXPECT_TRUE(s.clickdone);
  EXPECT_FALSE(s.donethis);
  EXPECT_EQ(s.leftposn, 120);
  e.second = true;
  e.stepno = 3;
  e.text = "Drücken";
  s = data::readStep(tut, data::appendStep(tut, e, p));
  // With second set the roles swap: the typed text is the other language's, and the first gets the
  // fixed English phrase rather than p's text.
  EXPECT_EQ(s.tutortext, "Pending Translation");
  EXPECT_EQ(s.otutortext, "Drücken");
  // Up writes the text of the box's language only; an empty other text gets the pending one.
  tut.go(r);
  // replace writes to the record that go(r) has just selected, not to step 3, which was appended
  // last.
  tut.replace("otutortext", Value::text(""));
  e = {1, 2, 4, "KR619S03", "Changed", false, false, 5, 6};
  data::changeStep(tut, r, e, p);
  s = data::readStep(tut, r);
  EXPECT_EQ(s.tutortext, "Changed");
  EXPECT_EQ(s.otutortext, "Folgt");
  EXPECT_EQ(s.formcd, "KR619S03");
  EXPECT_FALSE(s.clickdone);
  EXPECT_EQ(s.topposn, 6);
}
