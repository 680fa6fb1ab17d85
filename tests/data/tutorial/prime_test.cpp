#include "data/tutorial/prime.h"

#include <gtest/gtest.h>

#include "session/store.h"
#include "support/garden.h"
#include "xbase/datasession.h"

using testsupport::Garden;
using xbase::Value;

TEST(PrimeTutorial, StartsAtTheFirstStepClearsTheDoneFlagsAndNamesTheLanguage) {
  Garden g;
  for (double step : {4, 2, 9})
    g.add("tutorial",
          {{"tutorno", Value::number(7)}, {"stepno", Value::number(step)}, {"donethis", Value::logical(true)},
           {"altlangno", Value::number(step == 2 ? 3 : 5)}},
          true);
  g.add("tutorial", {{"tutorno", Value::number(8)}, {"stepno", Value::number(1)}, {"donethis", Value::logical(true)}},
        true);
  g.add("language", {{"altlangno", Value::number(3)}, {"olangname", Value::text("  Deutsch ")}}, true);
  session::Store vars;
  vars.set("tutorno", 7);
  vars.set("initchar", "xxxxxxxxxxx");
  xbase::DataSession s;
  data::TutorialStart t = data::primeTutorial(vars, s, g.programDir());
  EXPECT_EQ(t.stepno, 2);  // the first step in step order
  EXPECT_EQ(vars.num("stepno"), 2);
  EXPECT_EQ(vars.num("altlangno"), 3);
  EXPECT_EQ(vars.text("olangname"), "Deutsch");
  xbase::WorkArea& tut = s.area("tutorial");  // left open for the tutorial window
  for (tut.goTop(); !tut.eof(); tut.skip())
    EXPECT_EQ(tut.get("donethis").boolean(), tut.get("tutorno").num() == 8) << tut.get("stepno").num();
  EXPECT_FALSE(s.used("language"));

  // A tutorial whose language is not there names no language.
  vars.set("tutorno", 8);
  t = data::primeTutorial(vars, s, g.programDir());
  EXPECT_FALSE(t.languageFound);
  EXPECT_EQ(vars.text("olangname"), "xxxxxxxxxxx");

  // A tutorial without steps leaves the session's second language (its
  // captions are found by it) and names that language.
  vars.set("tutorno", 9);
  vars.set("altlangno", 3);
  vars.set("stepno", 5);
  t = data::primeTutorial(vars, s, g.programDir());
  EXPECT_EQ(vars.num("stepno"), 0);
  EXPECT_EQ(vars.num("altlangno"), 3);
  EXPECT_EQ(vars.text("olangname"), "Deutsch");
}

TEST(PrimeTutorial, AProgramFolderWithoutTheTablesHasATutorialWithoutSteps) {
  Garden g;
  session::Store vars;
  vars.set("tutorno", 1);
  vars.set("altlangno", 2);
  vars.set("initchar", "xxxxxxxxxxx");
  xbase::DataSession s;
  data::TutorialStart t = data::primeTutorial(vars, s, g.programDir());
  EXPECT_EQ(t.stepno, 0);
  EXPECT_EQ(vars.text("olangname"), "xxxxxxxxxxx");
  EXPECT_TRUE(s.used("tutorial"));
  EXPECT_FALSE(s.used("language"));
}
