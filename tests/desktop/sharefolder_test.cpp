#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include "desktop/sharefolder.h"

TEST(ShareFolder, LiesBesideTheBinariesFolder) {
  EXPECT_EQ(desktop::shareFolderFor("/opt/kr619/bin"), "/opt/kr619/share/kr619");
  EXPECT_EQ(desktop::shareFolderFor("/usr/bin/"), "/usr/share/kr619");
  // Tests run from the build tree, which has the installed layout.
  EXPECT_EQ(desktop::shareFolder(), QDir::cleanPath(QCoreApplication::applicationDirPath() + "/../share/kr619"));
}

TEST(ShareFolder, SharedFileFindsOnlyFilesThatAreThere) {
  QString sub = QString("test-%1").arg(QCoreApplication::applicationPid());
  QDir share(desktop::shareFolder());
  ASSERT_TRUE(share.mkpath(sub));
  QString path = share.filePath(sub + "/leaf.png");
  {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  }
  EXPECT_EQ(desktop::sharedFile(sub + "/leaf.png"), path);
  EXPECT_EQ(desktop::sharedFile(sub + "/stem.png"), QString());
  EXPECT_EQ(desktop::sharedFile(sub), QString());  // a folder is no file
  QDir(share.filePath(sub)).removeRecursively();
}
