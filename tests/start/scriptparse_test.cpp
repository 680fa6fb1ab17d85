// The script language of kr619 --script, checked whole before it runs.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "start/scriptparse.h"

using start::ScriptAction;
using start::ScriptStep;

TEST(ScriptParse, ReadsEveryActionWithItsLine) {
  std::vector<ScriptStep> steps;
  std::string problem;
  ASSERT_TRUE(start::parseScript("# a comment\r\n"
                                 "type abrName  two  blanks \r\n"
                                 "\n"
                                 "  click QUIT\n"
                                 "key DivDesc Return\n"
                                 "select GENSindx 2\n"
                                 "answer yes\n"
                                 "wait 250\n"
                                 "move KR619S02 -40 25\n"
                                 "resize KR619S02 640 480\n"
                                 "where KR619S02",
                                 "s.txt", steps, problem))
      << problem;
  ASSERT_EQ(steps.size(), 9u);
  EXPECT_EQ(steps[0].line, 2);
  EXPECT_EQ(steps[0].action, ScriptAction::Type);
  EXPECT_EQ(steps[0].control, "abrName");
  EXPECT_EQ(steps[0].typed, " two  blanks");  // the line's end is trimmed, inner blanks kept
  EXPECT_EQ(steps[1].line, 4);
  EXPECT_EQ(steps[1].control, "QUIT");
  EXPECT_EQ(steps[1].text, "click QUIT");
  EXPECT_EQ(steps[2].key, start::ScriptKey::Return);
  EXPECT_EQ(steps[3].number, 2);
  EXPECT_EQ(steps[4].answer, start::ScriptAnswer::Yes);
  EXPECT_EQ(steps[5].action, ScriptAction::Wait);
  EXPECT_EQ(steps[5].number, 250);
  EXPECT_EQ(steps[6].action, ScriptAction::Move);
  EXPECT_EQ(steps[6].control, "KR619S02");
  EXPECT_EQ(steps[6].number, -40);
  EXPECT_EQ(steps[6].number2, 25);
  EXPECT_EQ(steps[7].number, 640);
  EXPECT_EQ(steps[7].number2, 480);
  EXPECT_EQ(steps[8].action, ScriptAction::Where);
}

TEST(ScriptParse, AWrongLineIsNamedAndNothingIsKept) {
  struct Case {
    const char* line;
    const char* problem;
  } cases[] = {
      {"press QUIT", "unknown action 'press'"},
      {"click", "click needs the name of a control"},
      {"type", "type needs the name of a control"},
      {"click QUIT now", "too many words for click"},
      {"key DivDesc PageUp",
       "key takes Return, Enter, Escape, Tab, Left, Right, Up, Down, Backspace, Home, End, Space, F1, not 'PageUp'"},
      {"key DivDesc", "key takes"},
      {"select GENSindx 0", "select takes a row number from 1, not '0'"},
      {"select GENSindx two", "select takes a row number"},
      {"select GENSindx 99999999999", "select takes a row number"},
      {"wait -1", "wait takes milliseconds from 0 to 600000, not '-1'"},
      {"wait 1e9", "wait takes milliseconds"},
      {"wait", "wait takes milliseconds"},
      {"answer maybe", "answer takes Yes, No, Ok, Cancel, Retry, not 'maybe'"},
      {"answer Yes No", "answer takes one word"},
      {"move KR619S02 10", "move takes a left and a top from -100000 to 100000"},
      {"move KR619S02 10 x", "move takes a left and a top"},
      {"resize KR619S02 0 10", "resize takes a width and a height from 1 to 100000"},
      {"resize KR619S02 10 10 10", "resize takes a width and a height"},
      {"where KR619S02 now", "too many words for where"},
  };
  for (const Case& c : cases) {
    std::vector<ScriptStep> steps;
    std::string problem;
    EXPECT_FALSE(start::parseScript("click GoNear\n\n" + std::string(c.line) + "\nclick QUIT\n", "s.txt", steps,
                                    problem))
        << c.line;
    EXPECT_EQ(problem.rfind("s.txt line 3: " + std::string(c.problem), 0), 0u) << problem;
    EXPECT_TRUE(steps.empty());
  }
}
