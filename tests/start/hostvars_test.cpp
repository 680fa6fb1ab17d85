// The substitute host's variables: every value checked against its kind,
// range or choices; the settings file read only when it is a plain file of
// a sane size; the command line naming the option that is wrong.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "start/hostvars.h"
#include "start/options.h"
#include "support/tempdir.h"

namespace fs = std::filesystem;
using start::HostVars;

namespace {

// All problems joined, one a line, for matching.
std::string joined(const std::vector<std::string>& problems) {
  std::string out;
  for (const auto& p : problems) out += p + "\n";
  return out;
}

std::string problemsOf(std::vector<std::string> args) {
  std::vector<std::string> problems;
  start::parseOptions(args, problems);
  return joined(problems);
}

}  // namespace

TEST(HostVars, EveryDefaultIsAValueItsVariableMayTake) {
  for (const auto& d : start::hostVarDefs()) EXPECT_TRUE(start::parseHostValue(d, d.defaultValue)) << d.name;
}

TEST(HostVars, ValuesAreCheckedAgainstKindRangeAndChoices) {
  struct Case {
    const char* name;
    const char* value;
    bool ok;
    const char* stored;  // text, or the number as text
  } cases[] = {
      {"pufontsize", "9", true, "9"},         {"pufontsize", "1", true, "1"},
      {"pufontsize", "72", true, "72"},       {"pufontsize", "-5", false, ""},
      {"pufontsize", "0", true, "0"},         {"pufontsize", "73", false, ""},
      {"pufontsize", "1e20", false, ""},      {"pufontsize", "100000000000000000000", false, ""},
      {"pufontsize", "9.5", false, ""},       {"pufontsize", "0x10", false, ""},
      {"pufontsize", "inf", false, ""},       {"pufontsize", "", false, ""},
      {"puusercd", "9999999999", true, "9999999999"}, {"puusercd", "10000000000", false, ""},
      {"addtofont", "-3", true, "-3"},        {"scrWidth", "0", false, ""},
      {"tutorno", "100000", false, ""},       {"eflag", "1000", false, ""},
      {"vantorcode", "p", true, "P"},         {"vantorcode", "B", true, "B"},
      {"vantorcode", "X", false, ""},         {"vantorcode", "", false, ""},
      {"datefmt", "german", true, "GERMAN"},  {"datefmt", "klingon", false, ""},
      {"hemisphere", "s", true, "S"},         {"uomsystem", "Q", false, ""},
      {"puUserGuid", "L", true, "L"},         {"pufontbold", "maybe", false, ""},
      {"olangname", "\"Français\"", true, "Français"},
  };
  for (const Case& c : cases) {
    HostVars vars = start::defaultHostVars();
    std::string problem;
    bool ok = start::setHostVar(vars, c.name, c.value, problem);
    EXPECT_EQ(ok, c.ok) << c.name << " = " << c.value << ": " << problem;
    if (!ok) {
      EXPECT_NE(problem.find(std::string("setting '") + c.name + "' needs "), std::string::npos) << problem;
      continue;
    }
    const start::HostValue& v = vars[start::findHostVar(c.name)->name];
    std::string stored = v.kind == start::HostValue::Kind::Number ? std::to_string(static_cast<long long>(v.number))
                                                                   : v.text;
    EXPECT_EQ(stored, c.stored) << c.name;
  }
}

TEST(HostVars, TheCommandLineNamesTheOptionAndWhatIsWrongWithIt) {
  struct Case {
    std::vector<std::string> args;
    const char* problem;
  } cases[] = {
      {{"--font-size", "-5"}, "--font-size: setting 'pufontsize' needs a whole number from 0 to 72, not '-5'"},
      {{"--font-size", "100000000000000000000"}, "--font-size: setting 'pufontsize' needs a whole number"},
      {{"--edition", "X"}, "--edition: setting 'vantorcode' needs one of I, P, B, not 'X'"},
      {{"--set", "pufontsize=1e20"}, "--set: setting 'pufontsize' needs a whole number from 0 to 72"},
      {{"--print-divisions", "", "--pdf", "F"}, "--print-divisions needs a genus name or code"},
      {{"--print-divisions", "  ", "--pdf", "F"}, "--print-divisions needs a genus name or code"},
      {{"--print-divisions", "Rosa", "--pdf", ""}, "--pdf needs a file name"},
      {{"--print-divisions", "Rosa"}, "--print-divisions needs --pdf FILE as well"},
      {{"--pdf", "F"}, "--pdf goes with --print-divisions GENUS"},
      {{"--print-divisions", "Rosa", "--pdf"}, "option --pdf needs a value"},
      {{"--settings"}, "option --settings needs a value"},
      {{"--settings", ""}, "--settings needs a file name"},
  };
  for (const Case& c : cases) {
    std::string problems = problemsOf(c.args);
    EXPECT_NE(problems.find(c.problem), std::string::npos) << c.problem << "\ngot:\n" << problems;
  }
  // Empty genus and empty file: each is named, not "they go together".
  std::string both = problemsOf({"--print-divisions", "", "--pdf", ""});
  EXPECT_NE(both.find("genus name"), std::string::npos) << both;
  EXPECT_NE(both.find("file name"), std::string::npos) << both;
  EXPECT_EQ(both.find("goes with"), std::string::npos) << both;
  EXPECT_EQ(problemsOf({"--print-divisions", " Rosa ", "--pdf", "r.pdf", "--font-size", "12"}), "");
}

TEST(SettingsFile, OutOfRangeValuesAreNamedByLineAndNoneIsApplied) {
  testsupport::TempDir dir{"settings"};
  std::ofstream(dir / "host.settings") << "pufontsize = 12\r\n# a comment\n\nvantorcode = X\npufontsize = 1e20\n"
                                       << std::string(500, 'z') << "\n";
  HostVars vars = start::defaultHostVars();
  std::vector<std::string> problems;
  EXPECT_FALSE(start::readSettingsFile((dir / "host.settings").string(), vars, problems));
  std::string p = joined(problems);
  EXPECT_NE(p.find("line 4: setting 'vantorcode' needs one of I, P, B, not 'X'"), std::string::npos) << p;
  EXPECT_NE(p.find("line 5: setting 'pufontsize' needs a whole number from 0 to 72, not '1e20'"), std::string::npos)
      << p;
  // A long line is quoted in part only.
  EXPECT_NE(p.find("line 6: expected name = value, not 'zzz"), std::string::npos) << p;
  EXPECT_LT(problems.back().size(), 200u) << problems.back();
  EXPECT_EQ(problems.size(), 3u) << p;
  EXPECT_EQ(vars["pufontsize"].number, 9);  // the good line is not applied either
}

TEST(SettingsFile, OnlyARegularFileOfASaneSizeIsRead) {
  testsupport::TempDir dir{"settings"};
  ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
  {
    std::ofstream big(dir / "big.settings");
    big << "pufontsize = 12\n";
  }
  fs::resize_file(dir / "big.settings", 2 << 20);  // sparse: large at no cost
  struct Case {
    fs::path path;
    const char* problem;
  } cases[] = {
      {dir.path(), "is a folder, not a file"},
      {"/dev/zero", "is not a regular file"},
      {dir / "fifo", "is not a regular file"},  // and no waiting for a writer
      {dir / "big.settings", "is too large (2097152 bytes; at most 1048576)"},
      {dir / "missing", "cannot read the settings file"},
  };
  for (const Case& c : cases) {
    HostVars vars = start::defaultHostVars();
    std::vector<std::string> problems;
    EXPECT_FALSE(start::readSettingsFile(c.path.string(), vars, problems)) << c.path;
    ASSERT_EQ(problems.size(), 1u) << c.path;
    EXPECT_NE(problems[0].find(c.path.string()), std::string::npos) << problems[0];
    EXPECT_NE(problems[0].find(c.problem), std::string::npos) << problems[0];
  }
}
