/*
 * Checks that MulDiv multiplies in 64 bits, divides with rounding, and reports a zero divisor or
 * an overflow as -1, a value that a valid division can give as well.
 */
#include <gtest/gtest.h>

#include <cstdint>

#include "platform/core/MulDiv.h"

TEST(MulDiv, RoundsToNearestWithHalvesAwayFromZero)
{
  struct Case {
    int32_t N, Num, Den, Want;
  } cases[] = {
      {392, 16, 12, 523},   // 522.67
      {40, 16, 12, 53},     // 53.33
      {392, 10, 12, 327},   // 326.67
      {3, 1, 2, 2},         // 1.5: half up
      {5, 1, 2, 3},         // 2.5: half up, not to even
      {-3, 1, 2, -2},       // -1.5: half away from zero
      {3, -1, 2, -2},
      {3, 1, -2, -2},
      {-3, -1, -2, -2},
      {-7, 1, 3, -2},       // -2.33
      {7, 1, 3, 2},
      {0, 5, 7, 0},
      {12, 12, 12, 12},
      // The product is kept in 64 bits.
      {2000000000, 3, 4, 1500000000},
      {INT32_MAX, INT32_MAX, INT32_MAX, INT32_MAX},
      {INT32_MIN, 1, 2, -1073741824},
  };
  for (const Case& c : cases)
    EXPECT_EQ(MulDiv(c.N, c.Num, c.Den), c.Want) << c.N << " * " << c.Num << " / " << c.Den;
}

TEST(MulDiv, ZeroDivisorAndOverflowGiveMinusOne)
{
  EXPECT_EQ(MulDiv(5, 3, 0), -1);
  EXPECT_EQ(MulDiv(0, 0, 0), -1);
  EXPECT_EQ(MulDiv(INT32_MAX, 2, 1), -1);
  EXPECT_EQ(MulDiv(INT32_MIN, 2, 1), -1);
  // The quotient would fit in 32 bits, but the lowest value counts as overflow too. Halved, as in
  // the table above, it is an ordinary result.
  EXPECT_EQ(MulDiv(INT32_MIN, 1, 1), -1);
  EXPECT_EQ(MulDiv(INT32_MIN, -1, 1), -1);
}
