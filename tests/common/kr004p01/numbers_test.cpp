// Rounding money and sizes by their decimal values, halves away from zero.
#include <gtest/gtest.h>

#include <string>

#include "common/kr004p01/numbers.h"
#include "xbase/codepage.h"
#include "xbase/expr.h"

using kr004p01::fixedText;
using kr004p01::roundQuotient;
using kr004p01::roundTo;

namespace {

// The engine's own ROUND(a * b / c, 2), as any xBase program computes it.
class Operands : public xbase::ExprContext {
 public:
  double a = 0, b = 0, c = 1;
  xbase::Value field(std::string_view, std::string_view name) const override {
    // Field names match in either case, as the parser may hand them on in upper case. Any name
    // other than a or b yields c.
    return xbase::Value::number(name == "a" || name == "A" ? a : name == "b" || name == "B" ? b : c);
  }
  bool deleted() const override { return false; }
  uint32_t recno() const override { return 1; }
  const xbase::Codepage& codepage() const override { return xbase::Codepage::fromMark(0x03); }
};

TEST(Numbers, HalvesOfTheDecimalValueGoAwayFromZero) {
  struct Case {
    double a, b, c;
    int decimals;
    const char* want;
  };
  // 2.01 / 2 should be 1.005, but the nearest double lies just below it, and rounding that binary
  // value would give 1.00 instead of 1.01. The other rules here: the sign does not change the size
  // of the result, a tiny negative gives "0.00" without a minus, and a divisor of zero gives zero.
  for (const Case& k : {Case{2.01, 1, 2, 2, "1.01"}, Case{8.03, 1, 2, 2, "4.02"}, Case{0.29, 1, 2, 2, "0.15"},
                        Case{2.01, 3, 2, 2, "3.02"}, Case{-2.01, 1, 2, 2, "-1.01"}, Case{2.01, 1, -2, 2, "-1.01"},
                        Case{0.35, 3, 1, 1, "1.1"}, Case{1150, 1, 1000, 1, "1.2"}, Case{1149, 1, 1000, 1, "1.1"},
                        Case{1, 1, 3, 2, "0.33"}, Case{2, 1, 3, 2, "0.67"}, Case{0.004, 1, 1, 2, "0.00"},
                        Case{-0.004, 1, 1, 2, "0.00"}, Case{1e-30, 1, 7, 2, "0.00"}, Case{5, 0, 2, 2, "0.00"},
                        Case{5, 1, 0, 2, "0.00"}, Case{123456789.125, 1, 1, 2, "123456789.13"}}) {
    SCOPED_TRACE(std::to_string(k.a) + " * " + std::to_string(k.b) + " / " + std::to_string(k.c));
    EXPECT_EQ(fixedText(roundQuotient(k.a, k.b, k.c, k.decimals), k.decimals), k.want);
  }
  for (auto [x, want] : {std::pair{1.005, "1.01"}, {2.675, "2.68"}, {1.115, "1.12"}, {-1.005, "-1.01"},
                         {0.125, "0.13"}, {1e20, "100000000000000000000.00"}, {0.35 * 3, "1.05"},
                         {1.0499999999999998, "1.05"}}) {
    SCOPED_TRACE(x);
    EXPECT_EQ(fixedText(roundTo(x, 2), 2), want);
    // fixedText rounds by the same rule on its own, so a value need not go through roundTo first.
    EXPECT_EQ(fixedText(x, 2), want);
  }
}

// Every price from 0.01 to 1,000.00 split over 2 units, and over 2 units
// for 3 specimens: the cents, worked out in whole numbers.
TEST(Numbers, ASweepOfPricesSplitOverUnits) {
  int wrong = 0;
  for (long cents = 1; cents <= 100000; ++cents) {
    for (long qty : {1L, 3L}) {
      const long half = cents * qty;  // half-cents
      // Adding 1 before the whole-number division sends an odd half-cent up: 201 cents for 1
      // specimen is 201 half-cents, and (201 + 1) / 2 is 101, or "1.01".
      const long want = (half + 1) / 2;
      const double got = roundQuotient(static_cast<double>(cents) / 100, static_cast<double>(qty), 2, 2);
      char buf[32];
      std::snprintf(buf, sizeof buf, "%ld.%02ld", want / 100, want % 100);
      // The counter goes up for every mismatch, but only the first four are printed, so a broken
      // rule does not flood the output.
      if (fixedText(got, 2) != buf && ++wrong < 5) ADD_FAILURE() << cents << " x " << qty << ": " << fixedText(got, 2);
    }
  }
  EXPECT_EQ(wrong, 0);
}

// The same values as ROUND() of the engine's expressions gives them.
TEST(Numbers, AsTheEnginesRound) {
  const xbase::Expression round = xbase::Expression::parse("ROUND(a * b / c, 2)");
  Operands o;
  int differ = 0;
  for (long cents = 1; cents <= 20000; cents += 7) {
    for (double qty : {1.0, 3.0, 7.0}) {
      for (double per : {2.0, 3.0, 8.0}) {
        // The expression is parsed once and reads its operands through `o` when evaluated, so all
        // three must be set before evaluate() below.
        o.a = static_cast<double>(cents) / 100;
        o.b = qty;
        o.c = per;
        const std::string ours = fixedText(roundQuotient(o.a, o.b, o.c, 2), 2);
        // Both results become text the same way, so a difference in the last binary digit does not
        // count as a mismatch.
        const std::string engine = fixedText(round.evaluate(o).num(), 2);
        if (ours != engine && ++differ < 5)
          ADD_FAILURE() << o.a << " x " << qty << " / " << per << ": " << ours << " " << engine;
      }
    }
  }
  EXPECT_EQ(differ, 0);
}

}  // namespace
