#include <gtest/gtest.h>

#include "platform/core/CodePage.h"
#include "platform/core/SysUtils.h"

TEST(Format, FormatsIntegersAndStrings)
{
  EXPECT_EQ(Format("%d is not within the valid range of %d..%d", -3, 0, 7),
            "-3 is not within the valid range of 0..7");
  EXPECT_EQ(Format("Name '%s' is not found in parameters.", std::string("BSize")),
            "Name 'BSize' is not found in parameters.");
  EXPECT_EQ(Format("%s", std::string(300, 'x')), std::string(300, 'x'));
}

TEST(RangeError, CarriesTheValueAndBoundsInItsMessage)
{
  try {
    RaiseRangeError(5, 0, -1);
    FAIL();
  } catch (const ERangeError& e) {
    EXPECT_EQ(e.Message(), "5 is not within the valid range of 0..-1");
    EXPECT_STREQ(e.what(), "5 is not within the valid range of 0..-1");
  }
}

TEST(CodePage, LeadBytesOfCodePage932AndNoneWithoutDoubleByteSupport)
{
  for (int b = 0; b < 256; ++b) {
    bool lead = (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
    EXPECT_EQ(IsLeadByte(static_cast<uint8_t>(b)), lead) << b;
  }
  SetDoubleByteSupport(false);
  EXPECT_FALSE(DoubleByteSupport());
  EXPECT_TRUE(SystemLeadBytes().Empty());
  SetDoubleByteSupport(true);
  EXPECT_TRUE(IsLeadByte(0x81));
}
