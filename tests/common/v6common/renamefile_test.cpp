// Renaming a photo file whose name ends in a blank.
#include <gtest/gtest.h>

#include <fstream>

#include "common/v6common/photos/renamefile.h"
#include "support/fakevolumes.h"
#include "support/tempdir.h"
#include "ui/scriptedprompter.h"

namespace {

namespace fs = std::filesystem;

class RenameFile : public ::testing::Test {
 protected:
  std::string file(const std::string& name, const std::string& content = "photo") {
    std::ofstream(dir / name) << content;
    return (dir / name).string();
  }
  static std::string read(const fs::path& p) {
    std::ifstream in(p);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  testsupport::TempDir dir{"rename"};
  ui::ScriptedPrompter prompter;
};

TEST_F(RenameFile, OnYesTheBlankGoes) {
  const std::string old = file("Rose  .jpg", "rose");
  prompter.script(ui::Answer::Yes);
  EXPECT_EQ(v6common::renameFile(prompter, old), (dir / "Rose.jpg").string());
  EXPECT_FALSE(fs::exists(old));
  EXPECT_EQ(read(dir / "Rose.jpg"), "rose");
  const ui::Message& m = prompter.lastBox();
  EXPECT_EQ(m.title, "Confirmation Required");
  EXPECT_EQ(m.icon, ui::Icon::Question);
  EXPECT_EQ(m.buttons, ui::Buttons::YesNo);
  EXPECT_EQ(m.defaultButton, ui::Answer::No);
  EXPECT_EQ(m.lines, (QStringList{"Filename: " + QString::fromStdString(old), "Cannot use this file", "", "Reason:",
                                  "There is a space at the end of the NAME part of this filename.",
                                  "Look closely. It is just before the .jpg (above)", "", "Solution",
                                  "Allow Hortiva Vantor to RENAME and use this file", "",
                                  "Currrent Name= " + QString::fromStdString(old),
                                  "     New Name= " + QString::fromStdString((dir / "Rose.jpg").string()), "",
                                  "Rename and use this file?"}));
}

TEST_F(RenameFile, OnNoNothingChanges) {
  const std::string old = file("Rose .jpg");
  prompter.script(ui::Answer::No);
  EXPECT_EQ(v6common::renameFile(prompter, old), "");
  EXPECT_TRUE(fs::exists(old));
  EXPECT_FALSE(fs::exists(dir / "Rose.jpg"));
}

TEST_F(RenameFile, ANameWithoutTheBlankFindsItselfTaken) {
  const std::string name = file("Rose.jpg", "mine");
  EXPECT_EQ(v6common::renameFile(prompter, name), "");
  const ui::Message& m = prompter.lastBox();
  EXPECT_EQ(m.title, "WARNING");
  EXPECT_EQ(m.icon, ui::Icon::Question);
  EXPECT_EQ(m.lines, (QStringList{"Filename: " + QString::fromStdString(name), "Cannot use this file", "", "Reason:",
                                  "There is a space at the end of the NAME part of this filename.",
                                  "Look closely. It is just before the .jpg (above)", "",
                                  "Cannot be renamed by Hortiva Vantor",
                                  "A Disc File with this name WITHOUT THE SPACE already exists on your computer", "",
                                  "Suggestions", "1.  Use that file instead",
                                  "2.  Rename the file using Windows tools and try again"}));
  // And a blank-ended name whose blank-less name is taken keeps both files.
  const std::string other = file("Rose .jpg", "other");
  EXPECT_EQ(v6common::renameFile(prompter, other), "");
  EXPECT_EQ(read(dir / "Rose.jpg"), "mine");
  EXPECT_EQ(read(other), "other");
}

TEST_F(RenameFile, MissingFilesAndNamesWithoutExtension) {
  EXPECT_EQ(v6common::renameFile(prompter, (dir / "gone .jpg").string()), "");
  EXPECT_EQ(prompter.lastBox().title, "Warning");
  EXPECT_EQ(prompter.lastBox().lines, QStringList{"File cannot be located - not Renamed and fixed"});
  prompter.clear();
  EXPECT_EQ(v6common::renameFile(prompter, file("Rose ")), "");
  EXPECT_TRUE(prompter.boxes().empty());
  fs::create_directory(dir / "in.folder");
  EXPECT_EQ(v6common::renameFile(prompter, file("in.folder/Rose ")), "");
}

TEST_F(RenameFile, APathWithADriveLetterStaysSo) {
  testsupport::FakeVolumes volumes({port::Drive{'C', port::kFixed, 1u, "/", ""},
                                    port::Drive{'E', port::kRemovable, 2u, dir.path().string(), ""}});
  file("Lily .JPG");
  prompter.script(ui::Answer::Yes);
  EXPECT_EQ(v6common::renameFile(prompter, "E:\\Lily .JPG"), "E:\\Lily.JPG");
  EXPECT_TRUE(fs::exists(dir / "Lily.JPG"));
}

}  // namespace
