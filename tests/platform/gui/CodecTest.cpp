#include <gtest/gtest.h>

#include "platform/gui/Codec.h"

TEST(Codec, DecodesSingleBytesPairsAndHalfWidthKatakana)
{
  EXPECT_EQ(SjisToQString(std::string("A~\\")), QString::fromUtf8("A~\\"));
  EXPECT_EQ(SjisToQString(std::string("\x88\x9F\x8A\xBF\x8E\x9A")), QString::fromUtf8("亜漢字"));
  EXPECT_EQ(SjisToQString(std::string("\xB1\xB2")), QString::fromUtf8("ｱｲ"));
  EXPECT_EQ(SjisToQString(std::string("\r\n", 2)), QString::fromUtf8("\r\n"));
}

TEST(Codec, ShowsBytesWithoutCharactersAsOnePlaceholderEach)
{
  const QString p(QChar(static_cast<char16_t>(SjisPlaceholder)));
  // A lead byte with a byte 20-3F after it is one character of the pair rule, undefined in the
  // code page; so is 85 40. A lone lead byte at the end is one placeholder.
  EXPECT_EQ(SjisToQString(std::string("\x81\x20", 2)), p);
  EXPECT_EQ(SjisToQString(std::string("\x85\x40", 2)), p);
  EXPECT_EQ(SjisToQString(std::string("A\x81", 2)), "A" + p);
  EXPECT_EQ(SjisToQString(std::string("\x81\x0A", 2)), p + "\n");
}

TEST(Codec, EncodesWhatItCanAndMarksTheRest)
{
  bool lossless = false;
  EXPECT_EQ(QStringToSjis(QString::fromUtf8("漢字ｱA"), &lossless), "\x8A\xBF\x8E\x9A\xB1" "A");
  EXPECT_TRUE(lossless);
  EXPECT_EQ(QStringToSjis(QString::fromUtf8("a€😀b"), &lossless), "a??b");
  EXPECT_FALSE(lossless);
  EXPECT_EQ(Sjis("無題.txt"), "\x96\xB3\x91\xE8.txt");
  EXPECT_EQ(EncodeSjisChar(U'\u3042'), "\x82\xA0");
  EXPECT_EQ(EncodeSjisChar(U'\u20AC'), "");
  // Characters that no code decodes to but the code page holds, as Japanese keyboards and input
  // methods type them: yen sign, wave dash, minus sign.
  EXPECT_EQ(QStringToSjis(QString::fromUtf8("¥〜−"), &lossless), "\x5C\x81\x60\x81\x7C");
  EXPECT_TRUE(lossless);
}

// Every defined pair decodes to a character that encodes back to a pair that decodes to the same
// character (characters with two codes come back as one of them).
TEST(Codec, EveryDefinedPairRoundTripsThroughItsCharacter)
{
  int defined = 0;
  for (int lead = 0x81; lead <= 0xFC; ++lead) {
    if (lead > 0x9F && lead < 0xE0) continue;
    for (int trail = 0x40; trail <= 0xFC; ++trail) {
      const char32_t c = DecodeSjisPair(static_cast<uint8_t>(lead), static_cast<uint8_t>(trail));
      if (c == SjisPlaceholder) continue;
      ++defined;
      const std::string back = EncodeSjisChar(c);
      ASSERT_EQ(back.size(), 2u) << lead << " " << trail;
      EXPECT_EQ(DecodeSjisPair(static_cast<uint8_t>(back[0]), static_cast<uint8_t>(back[1])), c);
    }
  }
  EXPECT_GT(defined, 7000);
}

TEST(Codec, DecodesTwoBytesAsOneCharacterExactlyWhenTheStoresPairRuleJoinsThem)
{
  // With double-byte support off no byte leads a pair, in the store or on the screen.
  for (const bool doubleBytes : {true, false}) {
    SCOPED_TRACE(doubleBytes);
    SetDoubleByteSupport(doubleBytes);
    int mismatches = 0;
    for (int lead = 0; lead < 256; ++lead)
      for (int trail = 0; trail < 256; ++trail) {
        const std::string bytes{static_cast<char>(lead), static_cast<char>(trail)};
        const qsizetype expected = IsCharPair(static_cast<uint8_t>(lead), static_cast<uint8_t>(trail)) ? 1 : 2;
        if (SjisToQString(bytes).size() != expected && ++mismatches <= 5)
          ADD_FAILURE() << std::hex << lead << " " << trail;
      }
    EXPECT_EQ(mismatches, 0);
  }
  SetDoubleByteSupport(true);
}
