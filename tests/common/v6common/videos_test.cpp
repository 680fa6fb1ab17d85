// Videos: their file found again when the drive changed, their file types,
// and playing them with the user's player or the desktop's.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QThread>
#include <fstream>

#include "common/v6common/photos/videos.h"
#include "session/store.h"
#include "support/fakevolumes.h"
#include "support/garden.h"
#include "ui/scriptedprompter.h"
#include "xbase/datasession.h"

namespace {

namespace fs = std::filesystem;
using port::Drive;
using xbase::Value;

void touch(const fs::path& p) {
  fs::create_directories(p.parent_path());
  std::ofstream(p) << "video";
}

class Videos : public ::testing::Test {
 protected:
  Videos()
      : volumes({Drive{'C', port::kFixed, 0x11111111u, "/", ""}, Drive{'D', port::kFixed, 0x22222222u, root("d"), ""},
                 Drive{'E', port::kFixed, 0x33333333u, root("e"), ""},
                 Drive{'F', port::kRemovable, 0x44444444u, root("f"), ""}}) {}

  void SetUp() override {
    vars.set("fipath", garden.dataDir().string() + "/");
    vars.set("progspath", garden.programDir().string());
    data.setDeletedHidden(true);
    session::Array& drvs = vars.createArray("drvs", 4, 4);
    drvs.setRow(1, {"c", 3, "11111111", "(Un-named)"});
    drvs.setRow(2, {"d", 3, "22222222", "(Un-named)"});
    drvs.setRow(3, {"e", 3, "33333333", "(Un-named)"});
    drvs.setRow(4, {"f", 2, "44444444", "(Un-named)"});
    garden.add("picheads", {{"picno", Value::number(1)}, {"picpathcd", Value::number(7)},
                            {"picfname", Value::text("mvi_0001 ")}, {"picftype", Value::text("mp4")}});
  }
  std::string root(const char* name) { return (disks.path() / name).string(); }
  void folder(const std::string& text) {
    vars.createArray("pths", 2, 3).setRow(1, {"/elsewhere/", 3, ""});
    vars.array("pths").setRow(2, {text, 7, ""});
  }
  struct Found {
    std::string path;
    bool diffdrive, gottit;
  };
  Found locate() {
    xbase::WorkArea& heads = data.used("picheads") ? data.area("picheads") : data.use(garden.dataDir(), "picheads");
    heads.goTop();
    v6common::getVIDpaxnm(vars, data, prompter);
    xbase::WorkArea& r = data.area("wfPAxNM");
    r.goTop();
    return {r.get("pathxname").str(), r.get("diffdrive").boolean(), r.get("gottit").boolean()};
  }

  testsupport::TempDir disks{"disks"};
  testsupport::FakeVolumes volumes;
  testsupport::Garden garden;
  session::Store vars;
  xbase::DataSession data;
  ui::ScriptedPrompter prompter;
};

TEST_F(Videos, FoundInItsFolderWhateverTheCaseOfItsName) {
  touch(disks.path() / "d/Videos/MVI_0001.mp4");
  folder("D:\\Videos\\");
  Found f = locate();
  EXPECT_TRUE(f.gottit);
  EXPECT_FALSE(f.diffdrive);
  EXPECT_EQ(f.path, root("d") + "/Videos/MVI_0001.mp4");
  EXPECT_TRUE(prompter.statuses().empty());
}

TEST_F(Videos, FoundOnAnotherDriveRootWhenItsDriveChanged) {
  // The folder was on D; the disk now is E.
  touch(disks.path() / "e/Videos/MVI_0001.MP4");
  folder("D:\\Videos\\");
  Found f = locate();
  EXPECT_TRUE(f.gottit);
  EXPECT_TRUE(f.diffdrive);
  EXPECT_EQ(f.path, root("e") + "/Videos/MVI_0001.MP4");
  EXPECT_EQ(prompter.statuses(), (std::vector<QString>{"Searching for VIDEO on drive= c:", "Searching for VIDEO on drive= d:",
                                                     "Searching for VIDEO on drive= e:"}));

  // A folder of this system whose disk is gone: found under another drive's root.
  prompter.clear();
  folder("/media/anna/OLD DISK/Videos/");
  f = locate();
  EXPECT_TRUE(f.gottit);
  EXPECT_TRUE(f.diffdrive);
  EXPECT_EQ(f.path, root("e") + "/Videos/MVI_0001.MP4");
}

// Camera file names repeat on every card: only the video's own folder
// below another drive's root is its file.
TEST_F(Videos, AFileOfTheSameNameInAnotherFolderIsAnotherVideo) {
  touch(disks.path() / "e/MVI_0001.MP4");
  touch(disks.path() / "e/Other/MVI_0001.MP4");
  for (const char* stored : {"D:\\Holiday\\", "/media/anna/OLD DISK/Holiday/"}) {
    SCOPED_TRACE(stored);
    folder(stored);
    Found f = locate();
    EXPECT_FALSE(f.gottit);
    EXPECT_EQ(f.path, "");
  }
  touch(disks.path() / "e/HOLIDAY/mvi_0001.mp4");
  for (const char* stored : {"D:\\Holiday\\", "/media/anna/OLD DISK/Holiday/"}) {
    SCOPED_TRACE(stored);
    folder(stored);
    Found f = locate();
    EXPECT_TRUE(f.gottit);
    EXPECT_TRUE(f.diffdrive);
    EXPECT_EQ(f.path, root("e") + "/HOLIDAY/mvi_0001.mp4");
  }
}

TEST_F(Videos, AStoredFolderInAnotherCaseWithAccents) {
  touch(disks.path() / "d/Vidéos/Été/MVI_0001.mp4");
  folder("D:\\VIDÉOS\\ÉTÉ\\");
  Found f = locate();
  EXPECT_TRUE(f.gottit);
  EXPECT_FALSE(f.diffdrive);
  EXPECT_EQ(f.path, root("d") + "/Vidéos/Été/MVI_0001.mp4");
}

TEST_F(Videos, FlashDisksAreNotSearched) {
  touch(disks.path() / "f/Videos/MVI_0001.MP4");
  folder("D:\\Videos\\");
  Found f = locate();
  EXPECT_FALSE(f.gottit);
  EXPECT_FALSE(f.diffdrive);
  EXPECT_EQ(f.path, "");
  EXPECT_EQ(prompter.statuses().size(), 3u);  // c, d, e
}

TEST_F(Videos, AMissingNetworkFolderIsTheServerAndNoDriveIsSearched) {
  touch(disks.path() / "e/Videos/MVI_0001.MP4");
  folder(" \\\\nas\\videos\\");
  Found f = locate();
  EXPECT_FALSE(f.gottit);
  EXPECT_EQ(f.path, "ZZ-Server");
  EXPECT_TRUE(prompter.statuses().empty());
}

TEST_F(Videos, AFolderNotListedFindsNothing) {
  touch(disks.path() / "d/Videos/MVI_0001.MP4");
  vars.createArray("pths", 1, 3).setRow(1, {"None", 99999999999.0, ""});
  Found f = locate();
  EXPECT_FALSE(f.gottit);
  EXPECT_EQ(f.path, "");
}

TEST_F(Videos, VideoTypes) {
  for (const auto& [type, video] : {std::pair{"MP4", true}, std::pair{"JPG", false}})
    garden.add("phototyp", {{"phototyp", Value::text(type)}, {"videotype", Value::logical(video)}});
  EXPECT_TRUE(v6common::checkIfVideo(vars, data, "MP4"));
  EXPECT_TRUE(v6common::checkIfVideo(vars, data, " mp4 "));
  EXPECT_FALSE(v6common::checkIfVideo(vars, data, "jpg"));
  EXPECT_FALSE(v6common::checkIfVideo(vars, data, "AVI"));
  EXPECT_FALSE(data.used("phototyp"));  // opened here, so closed again
}

class Launcher : public v6common::MediaLauncher {
 public:
  bool startPlayer(const fs::path& player, const fs::path& video) override {
    started.push_back(player.string() + "|" + video.string());
    return true;
  }
  bool openWithDesktop(const fs::path& video) override {
    desktop.push_back(video.string());
    return desktopWorks;
  }
  std::vector<std::string> started, desktop;
  bool desktopWorks = true;
};

TEST_F(Videos, ThePreferredPlayerPlaysTheVideo) {
  touch(disks.path() / "players/vlc");
  garden.add("players", {{"preferred", Value::logical(false)}, {"playerfile", Value::text("/nowhere/old")}}, true);
  garden.add("players", {{"preferred", Value::logical(true)}, {"playerfile", Value::text(root("players") + "/vlc ")}},
             true);
  touch(disks.path() / "d/Videos/a b.mp4");
  Launcher launcher;
  EXPECT_TRUE(v6common::playVideo(vars, data, prompter, "D:\\Videos\\a b.mp4", launcher));
  EXPECT_EQ(launcher.started, std::vector<std::string>{root("players") + "/vlc|" + root("d") + "/Videos/a b.mp4"});
  EXPECT_TRUE(prompter.boxes().empty());
  EXPECT_FALSE(data.used("players"));
}

TEST_F(Videos, AMissingPreferredPlayerIsToldTwice) {
  garden.add("players", {{"preferred", Value::logical(true)}, {"playerfile", Value::text("/nowhere/vlc")}}, true);
  touch(disks.path() / "d/a.mp4");
  Launcher launcher;
  EXPECT_FALSE(v6common::playVideo(vars, data, prompter, "D:\\a.mp4", launcher));
  ASSERT_EQ(prompter.boxes().size(), 2u);
  EXPECT_EQ(prompter.boxes()[0].title, "Warning");
  EXPECT_EQ(prompter.boxes()[0].icon, ui::Icon::Question);
  EXPECT_EQ(prompter.boxes()[0].lines, (QStringList{"Preferred Media Player not found on this computer", "",
                                                   "Choose a Video player to play this video"}));
  EXPECT_EQ(prompter.boxes()[1].title, "Bad news");
  EXPECT_EQ(prompter.boxes()[1].icon, ui::Icon::Information);
  EXPECT_EQ(prompter.boxes()[1].lines, QStringList{"Preferred Media Player not found"});
  EXPECT_TRUE(launcher.started.empty() && launcher.desktop.empty());
}

TEST_F(Videos, WithoutAPreferredPlayerTheDesktopPlaysIt) {
  touch(disks.path() / "d/Videos/A.mp4");
  Launcher launcher;
  EXPECT_TRUE(v6common::playVideo(vars, data, prompter, "D:\\VIDEOS\\a.MP4", launcher));
  EXPECT_EQ(launcher.desktop, std::vector<std::string>{root("d") + "/Videos/A.mp4"});
  EXPECT_TRUE(prompter.boxes().empty());
  launcher.desktopWorks = false;
  EXPECT_FALSE(v6common::playVideo(vars, data, prompter, "D:\\Videos\\A.mp4", launcher));
  EXPECT_EQ(prompter.lastBox().title, "Bad news");
}

// A video that cannot be found is told with its path and no player starts:
// a path on a drive that is not there is never a name in the current
// folder, where files of those names lie.
TEST_F(Videos, AVideoNotFoundIsToldAndNothingPlays) {
  touch(disks.path() / "players/vlc");
  garden.add("players", {{"preferred", Value::logical(true)}, {"playerfile", Value::text(root("players") + "/vlc")}},
             true);
  testsupport::TempDir here("here");
  touch(here.path() / "a.mp4");
  touch(here.path() / "Videos/a.mp4");
  touch(here.path() / "Q:\\Videos\\a.mp4");
  const fs::path was = fs::current_path();
  fs::current_path(here.path());
  for (const char* stored : {"Q:\\Videos\\a.mp4", "D:\\Videos\\gone.mp4", "E:\\..\\..\\a.mp4",
                             "/media/anna/OLD DISK/Videos/a.mp4", ""}) {
    SCOPED_TRACE(stored);
    prompter.clear();
    Launcher launcher;
    EXPECT_FALSE(v6common::playVideo(vars, data, prompter, stored, launcher));
    EXPECT_TRUE(launcher.started.empty() && launcher.desktop.empty());
    ASSERT_EQ(prompter.boxes().size(), 1u);
    EXPECT_EQ(prompter.boxes()[0].title, "Warning");
    EXPECT_EQ(prompter.boxes()[0].icon, ui::Icon::Exclamation);
    EXPECT_EQ(prompter.boxes()[0].lines, (QStringList{"Video file not found", "", QString::fromStdString(stored)}));
  }
  fs::current_path(was);
}

// The real launcher: the player gets the video's path as its one argument,
// blanks, quotes and shell signs and all.
TEST_F(Videos, ThePlayerGetsThePathAsOneArgument) {
  const fs::path player = disks.path() / "player.sh";
  const fs::path out = disks.path() / "args.txt";
  std::ofstream(player) << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\" >> '" << out.string() << "'; done\n";
  ::chmod(player.c_str(), 0755);
  garden.add("players", {{"preferred", Value::logical(true)}, {"playerfile", Value::text(player.string())}}, true);
  const std::string video = root("v") + "/My \"best\" rose; $(touch " + (disks.path() / "pwned").string() + ") 'x'.mp4";
  touch(video);
  ASSERT_TRUE(v6common::playVideo(vars, data, prompter, video));
  for (int i = 0; i < 100 && !fs::exists(out); ++i) QThread::msleep(50);
  QThread::msleep(100);
  std::ifstream in(out);
  std::string line, all;
  int lines = 0;
  while (std::getline(in, line)) ++lines, all = line;
  EXPECT_EQ(lines, 1);
  EXPECT_EQ(all, video);
  EXPECT_FALSE(fs::exists(disks.path() / "pwned"));
}

}  // namespace
