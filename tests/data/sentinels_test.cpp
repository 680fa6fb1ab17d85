#include "data/sentinels.h"

#include <gtest/gtest.h>

#include "session/store.h"

TEST(Sentinels, InitnoIsTheSessionsValueOrTheFirstScreensWhenItHasNone) {
  session::Store vars;
  EXPECT_EQ(data::initno(vars), data::kInitNo);
  vars.set("initno", 999999999);
  EXPECT_EQ(data::initno(vars), 999999999);
  vars.set("initno", "x");
  EXPECT_EQ(data::initno(vars), 0);
  vars.release("initno");
  vars.createArray("initno", 1);
  EXPECT_EQ(data::initno(vars), data::kInitNo);
}
