// The main of the engine's test programs: the tests, or one child role
// when started as a child (child.h).
#include <gtest/gtest.h>

#include "support/child.h"

int main(int argc, char** argv) {
  int status = 0;
  if (testsupport::runChildRole(argc, argv, status)) return status;
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
