// The platform's rounding multiply-divide, used to scale layout numbers.
#pragma once

#include <cstdint>
#include <limits>

// Number * Numerator / Denominator, computed in 64 bits and rounded to the nearest integer, halves
// away from zero. A zero Denominator, or a result whose magnitude exceeds 2^31 - 1, gives -1.
constexpr int32_t MulDiv(int32_t Number, int32_t Numerator, int32_t Denominator)
{
  if (Denominator == 0) return -1;
  int64_t p = static_cast<int64_t>(Number) * Numerator;
  int64_t d = Denominator;
  bool negative = (p < 0) != (d < 0);
  uint64_t up = p < 0 ? 0 - static_cast<uint64_t>(p) : static_cast<uint64_t>(p);
  uint64_t ud = d < 0 ? 0 - static_cast<uint64_t>(d) : static_cast<uint64_t>(d);
  uint64_t q = up / ud;
  if ((up % ud) * 2 >= ud) ++q;
  if (q > static_cast<uint64_t>(std::numeric_limits<int32_t>::max())) return -1;
  int64_t r = static_cast<int64_t>(q);
  return static_cast<int32_t>(negative ? -r : r);
}
