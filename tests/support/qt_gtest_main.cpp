// Test main for programs that need a QApplication (offscreen by default).
#include <gtest/gtest.h>

#include <QApplication>
#include <cstdlib>

#include "ui/contrast.h"

int main(int argc, char** argv) {
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QApplication app(argc, argv);
  ui::useReadableColours(app);  // as the program does
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
