/*
 * Checks message formatting, range errors, the code page 932 byte rules, line splitting and the
 * parsing of typed integers, all on values in memory. Double-byte support is one switch for the
 * whole process, so a test that turns it off turns it on again before it ends.
 */
#include <gtest/gtest.h>

#include "platform/core/CodePage.h"
#include "platform/core/SysUtils.h"

TEST(Format, FormatsIntegersAndStrings)
{
  EXPECT_EQ(Format("%d is not within the valid range of %d..%d", -3, 0, 7),
            "-3 is not within the valid range of 0..7");
  EXPECT_EQ(Format("Name '%s' is not found in parameters.", std::string("BSize")),
            "Name 'BSize' is not found in parameters.");
  // A text of more than 255 characters must come through uncut.
  EXPECT_EQ(Format("%s", std::string(300, 'x')), std::string(300, 'x'));
}

TEST(RangeError, CarriesTheValueAndBoundsInItsMessage)
{
  try {
    // An upper bound below the lower one is accepted and printed as it is; such a range is what an
    // index into an empty list has.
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
    // The gap between the two ranges holds the half-width katakana, A1 to DF, which are single
    // bytes.
    bool lead = (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
    EXPECT_EQ(IsLeadByte(static_cast<uint8_t>(b)), lead) << b;
  }
  SetDoubleByteSupport(false);
  EXPECT_FALSE(DoubleByteSupport());
  EXPECT_TRUE(SystemLeadBytes().Empty());
  SetDoubleByteSupport(true);
  EXPECT_TRUE(IsLeadByte(0x81));
}

TEST(CodePage, PairRuleTakesALeadByteAndATrailByteFrom20ToFC)
{
  // The cases sit on the edges: trail 1F is just too low and FD just too high. 9F 7F is a pair by
  // this rule although the code page defines no character with trail 7F.
  const struct {
    uint8_t Lead, Trail;
    bool Pair;
  } cases[] = {{0x81, 0x1F, false}, {0x81, 0x20, true}, {0x9F, 0x7F, true}, {0xE0, 0xFC, true},
               {0xFC, 0xFD, false}, {0x80, 0x40, false}, {0xA1, 0x40, false}, {0x41, 0x41, false}};
  for (const auto& c : cases) EXPECT_EQ(IsCharPair(c.Lead, c.Trail), c.Pair) << int(c.Lead) << " " << int(c.Trail);
  SetDoubleByteSupport(false);
  const bool pairWithout = IsCharPair(0x81, 0x40);
  SetDoubleByteSupport(true);
  EXPECT_FALSE(pairWithout);
}

TEST(Lines, SplitAtEveryLineEndAndJoinWithCrLf)
{
  // A line end closes a line and opens none, so "\r\n" is one empty line and "" is none. The last
  // text is given its length, 7, to keep the NUL inside it; splitting stops there, and "c" and "d"
  // are lost.
  const std::pair<std::string, std::vector<std::string>> cases[] = {
      {"", {}},
      {"\r\n", {""}},
      {"a", {"a"}},
      {"a\r\n\r\nb", {"a", "", "b"}},
      {"a\n\rb", {"a", "", "b"}},  // LF CR is two line ends
      {"a\r\rb\n", {"a", "", "b"}},
      {std::string("a\nb\0c\nd", 7), {"a", "b"}},
  };
  for (const auto& [text, lines] : cases) EXPECT_EQ(SplitLines(text), lines) << text;
  EXPECT_EQ(JoinLines({"a", "", "b"}), "a\r\n\r\nb\r\n");
  EXPECT_EQ(JoinLines({}), "");
}

TEST(CodePage, LiteralsBecomeCodePage932Bytes)
{
  // The second byte of 表 is 5C, the backslash. The literal is split after it because "\x5Ca" would
  // be read as one longer hex escape.
  EXPECT_EQ(ToCodePage932("ｱ表a"), "\xB1\x95\x5C" "a");
  // The four UTF-8 bytes are one character and give one question mark.
  EXPECT_EQ(ToCodePage932("x\xF0\x9F\x98\x80y"), "x?y");  // no code page 932 character
  EXPECT_EQ(ToCodePage932(std::string(1000, 'k') + "亜"), std::string(1000, 'k') + "\x88\x9F");
}

TEST(TypedIntegers, TakeLeadingBlanksAndASignAndNothingElse)
{
  const std::pair<const char*, int32_t> good[] = {{"5", 5},      {" 5", 5},          {"+7", 7},
                                                  {"  -3", -3},  {" +0", 0},         {"-2147483648", INT32_MIN},
                                                  {"+2147483647", INT32_MAX}};
  for (const auto& [text, value] : good) {
    // 99 is none of the expected values, so a result that was never stored shows up.
    int32_t n = 99;
    EXPECT_TRUE(TryTypedInt(text, n)) << text;
    EXPECT_EQ(n, value) << text;
  }
  // A refused text leaves the variable alone. Blanks count only in front, a tab is no blank, and
  // 2147483648 is one more than INT32_MAX.
  for (const char* text : {"", " ", "+", " -", "+-1", "- 1", "5 ", "1a", "0x10", "2147483648", "\t5"}) {
    int32_t n = 99;
    EXPECT_FALSE(TryTypedInt(text, n)) << text;
    EXPECT_EQ(n, 99) << text;
  }
}
