// Runs the current test again in a process of its own whose offscreen
// screen is `width` by `height` pixels, for screens that must fit a large
// desktop. The offscreen screen of an ordinary run is too small for them.
//
//   if (!testsupport::onScreenOf(1600, 1100)) return;  // the child ran it
//   ... the test, on the large screen ...
#pragma once

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QScreen>

#include "support/tempdir.h"

namespace testsupport {

// True in the process with the large screen; false in the one that
// started it, after reporting the child's outcome as its own.
inline bool onScreenOf(int width, int height) {
  if (qEnvironmentVariableIsSet("KR619_TEST_LARGE_SCREEN")) {
    QSize size = QGuiApplication::primaryScreen()->geometry().size();
    EXPECT_EQ(size, QSize(width, height)) << "the offscreen screen was not configured";
    return size == QSize(width, height);
  }
  TempDir dir("screen");
  const QString folder = QString::fromStdString(dir.path().string());
  QFile config(folder + "/screen.json");
  EXPECT_TRUE(config.open(QIODevice::WriteOnly));
  config.write(QString(R"({"screens": [{"name": "large", "x": 0, "y": 0, "width": %1, "height": %2,)"
                       R"( "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})")
                   .arg(width)
                   .arg(height)
                   .toUtf8());
  config.close();
  const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
  QProcess child;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  // Named relative to the child's folder: a path with a drive letter would
  // split the platform's arguments at its colon.
  env.insert("QT_QPA_PLATFORM", "offscreen:configfile=screen.json");
  env.insert("KR619_TEST_LARGE_SCREEN", "1");
  child.setProcessEnvironment(env);
  child.setWorkingDirectory(folder);
  child.setProcessChannelMode(QProcess::MergedChannels);
  child.start(QCoreApplication::applicationFilePath(),
              {QString("--gtest_filter=%1.%2").arg(test->test_suite_name(), test->name())});
  EXPECT_TRUE(child.waitForFinished(120000));
  QString output = QString::fromLocal8Bit(child.readAll());
  EXPECT_EQ(child.exitCode(), 0) << output.toStdString();
  EXPECT_TRUE(output.contains("[  PASSED  ] 1 test")) << output.toStdString();
  return false;
}

}  // namespace testsupport
