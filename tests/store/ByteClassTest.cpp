#include <gtest/gtest.h>

#include <vector>

#include "MixedBytes.h"
#include "TestBytes.h"
#include "store/DataList.h"

namespace {

struct ByteTableRow {
  const char* Bytes;
  std::vector<int> DataTypes;
  std::vector<int> CodePageTypes;
  std::vector<bool> Binary;
};

const ByteTableRow ByteTable[] = {
    {"41 81 41 42", {0, 1, 2, 0}, {0, 1, 2, 0}, {false, false, false, false}},
    {"81 0A", {0, 0}, {1, 2}, {true, true}},
    {"41 81 0D 0A", {0, 0, 0, 0}, {0, 1, 2, 0}, {false, true, true, false}},
    {"81 81 7E 0A", {1, 2, 0, 0}, {1, 2, 0, 0}, {false, false, false, false}},
    {"81 81 81 0A", {1, 2, 0, 0}, {1, 2, 1, 2}, {false, false, true, true}},
    {"81", {0}, {1}, {true}},
    {"7F 80 81 A0", {0, 0, 1, 2}, {0, 0, 1, 2}, {true, true, false, false}},
    {"00 09", {0, 0}, {0, 0}, {true, false}},
    {"A1", {0}, {0}, {false}},
    {"41 FD", {0, 0}, {0, 0}, {false, true}},
};

enum class Skip { None, Text, TextWithBreaks, TextWithoutTilde, Plain16 };

// Classifies every position with the scanner, one by one or passing over text where it can. The
// classes of passed text follow from its bytes: a lead byte starts a pair, any other byte is plain.
std::vector<TByteClass> Scan(const std::string& S, Skip How = Skip::None)
{
  std::vector<TByteClass> out;
  TByteScanner scan(U(S), N(S));
  while (!scan.AtEnd()) {
    const int32_t from = scan.Index();
    switch (How) {
      case Skip::None: break;
      case Skip::Text: scan.SkipText<false>(); break;
      case Skip::TextWithBreaks: scan.SkipText<true>(); break;
      case Skip::TextWithoutTilde: scan.SkipText<true, true>(1 + static_cast<int32_t>(out.size() % 20)); break;
      case Skip::Plain16: scan.SkipPlain16<true>(); break;
    }
    for (int32_t i = from; i < scan.Index(); ++i)
      if (IsLeadByte(U(S)[i])) {
        out.push_back(btLead | btLead << bcCodePageShift);
        out.push_back(btTrail | btTrail << bcCodePageShift);
        ++i;
      } else {
        out.push_back(0);
      }
    if (!scan.AtEnd()) out.push_back(scan.Next());
  }
  return out;
}

}  // namespace

TEST(ByteClass, TableOfTypesAndBinaryBytes)
{
  for (const ByteTableRow& row : ByteTable) {
    const std::string s = Hex(row.Bytes);
    const std::vector<TByteClass> scanned = Scan(s);
    ASSERT_EQ(scanned.size(), s.size());
    for (int32_t i = 0; i < N(s); ++i) {
      SCOPED_TRACE(std::string(row.Bytes) + " at " + std::to_string(i));
      EXPECT_EQ(DataByteType(U(s), N(s), i), row.DataTypes[i]);
      EXPECT_EQ(TextByteType(s, i + 1), row.DataTypes[i]);
      EXPECT_EQ(CodePageByteType(U(s), i), row.CodePageTypes[i]);
      EXPECT_EQ(CodePageByteType(s, i + 1), row.CodePageTypes[i]);
      EXPECT_EQ(IsBinaryByte(U(s), N(s), i), row.Binary[i]);
      EXPECT_EQ(ByteType(scanned[i]), row.DataTypes[i]);
      EXPECT_EQ(CodePageType(scanned[i]), row.CodePageTypes[i]);
      EXPECT_EQ(IsBinary(scanned[i]), row.Binary[i]);
    }
  }
}

// The scanner and the per-position routines agree on every position of every buffer of up to four
// bytes drawn from a set of representative bytes, with and without double-byte support.
TEST(ByteClass, ScannerAgreesWithPerPositionRoutinesOnAllShortBuffers)
{
  const uint8_t alphabet[] = {0x00, 0x09, 0x0A, 0x0D, 0x20, 0x41, 0x7E, 0x7F,
                              0x80, 0x81, 0x9F, 0xA0, 0xA1, 0xE0, 0xFC, 0xFD};
  for (bool dbcs : {true, false}) {
    SetDoubleByteSupport(dbcs);
    long checked = 0;
    for (int len = 0; len <= 4; ++len) {
      long combos = 1;
      for (int i = 0; i < len; ++i) combos *= 16;
      for (long c = 0; c < combos; ++c) {
        std::string s;
        for (long v = c, i = 0; i < len; ++i, v /= 16) s += static_cast<char>(alphabet[v % 16]);
        const std::vector<TByteClass> scanned = Scan(s);
        bool anyBinary = false;
        for (int32_t i = 0; i < len; ++i) {
          const bool binary = IsBinaryByte(U(s), len, i);
          anyBinary = anyBinary || binary;
          ASSERT_EQ(ByteType(scanned[i]), DataByteType(U(s), len, i)) << c << " " << i;
          ASSERT_EQ(CodePageType(scanned[i]), CodePageByteType(U(s), i)) << c << " " << i;
          ASSERT_EQ(IsBinary(scanned[i]), binary) << c << " " << i;
          if (!dbcs) {
            ASSERT_EQ(DataByteType(U(s), len, i), 0);
            ASSERT_EQ(binary, BinaryChars.Contains(U(s)[i]) || UndefinedChars.Contains(U(s)[i]));
          }
          ++checked;
        }
        ASSERT_EQ(HasBinaryByte(U(s), len), anyBinary) << c;
      }
    }
    EXPECT_EQ(checked, 16L * 1 + 256 * 2 + 4096 * 3 + 65536 * 4);
  }
  SetDoubleByteSupport(true);
}

TEST(ByteClass, OutOfRangeQueriesGiveSingleBytesAndNoBinary)
{
  const std::string s = Hex("81 41 00");
  EXPECT_EQ(DataByteType(nullptr, 3, 0), 0);
  EXPECT_EQ(DataByteType(U(s), 0, 0), 0);
  EXPECT_EQ(DataByteType(U(s), 3, -1), 0);
  EXPECT_EQ(DataByteType(U(s), 3, 3), 0);
  EXPECT_FALSE(IsBinaryByte(nullptr, 3, 0));
  EXPECT_FALSE(IsBinaryByte(U(s), 3, 3));
  EXPECT_FALSE(IsBinaryByte(U(s), 3, -1));
  EXPECT_FALSE(HasBinaryByte(nullptr, 5));
  EXPECT_FALSE(HasBinaryByte(U(s), 0));
  EXPECT_EQ(TextByteType("", 1), 0);
  EXPECT_EQ(TextByteType(s, 0), 0);
  EXPECT_EQ(TextByteType(s, 4), 0);
  // A zero byte is type 0, also directly after a lead byte.
  EXPECT_EQ(TextByteType(Hex("81 00"), 2), 0);
  EXPECT_EQ(CodePageByteType(Hex("81 00"), 2), 0);
  EXPECT_EQ(CodePageByteType(nullptr, 0), 0);
}

TEST(ByteClass, FindCharSkipsSecondBytesOfPairs)
{
  const std::string s = Hex("41 81 7E 7E");
  EXPECT_EQ(FindChar('~', s, 1), 4);
  EXPECT_EQ(FindChar('~', s, 4), 4);
  EXPECT_EQ(FindChar('A', s, 1), 1);
  EXPECT_EQ(FindChar('A', s, 2), 0);
  EXPECT_EQ(FindChar('~', s, 0), 0);
  EXPECT_EQ(FindChar('~', s, 5), 0);
  EXPECT_EQ(FindChar('~', "", 1), 0);
  // The type is taken over the whole string: position 3 is a trail byte even when the search
  // starts there.
  EXPECT_EQ(FindChar('~', s, 3), 4);
}

TEST(ByteClass, SpecialBytes)
{
  const std::string s = Hex("81 41 0A");
  EXPECT_FALSE(HasBinaryByte(U(s), N(s)));
  EXPECT_FALSE(HasSpecialByte(U(s), N(s), false));
  EXPECT_TRUE(HasSpecialByte(U(s), N(s), true));
  const std::string b = Hex("41 FD");
  EXPECT_TRUE(HasSpecialByte(U(b), N(b), false));
  EXPECT_FALSE(HasSpecialByte(nullptr, 0, true));
}

// The scanner and HasBinaryByte agree with the per-position routines on long buffers, where runs of
// text are passed over many bytes at a time, with and without double-byte support.
TEST(ByteClass, ScannerAgreesWithPerPositionRoutinesOnLongMixedBuffers)
{
  std::mt19937 rng(3);
  for (bool dbcs : {true, false}) {
    SetDoubleByteSupport(dbcs);
    for (int n = 0; n < 1500; ++n) {
      std::string s = MixedBytes(rng, rng() % 200);
      if (n % 4 == 0)  // text that is only plain, to the end or up to one byte
        for (char& c : s)
          if (static_cast<uint8_t>(c) < 0x20 || static_cast<uint8_t>(c) > 0x7E) c = 'x';
      if (n % 8 == 0 && !s.empty()) s[rng() % s.size()] = static_cast<char>(rng() & 0xFF);
      const std::vector<TByteClass> scanned = Scan(s, static_cast<Skip>(n / 2 % 5));
      ASSERT_EQ(scanned.size(), s.size());
      bool anyBinary = false;
      for (int32_t i = 0; i < N(s); ++i) {
        const bool binary = IsBinaryByte(U(s), N(s), i);
        anyBinary = anyBinary || binary;
        ASSERT_EQ(ByteType(scanned[i]), DataByteType(U(s), N(s), i)) << n << " " << i;
        ASSERT_EQ(CodePageType(scanned[i]), CodePageByteType(U(s), i)) << n << " " << i;
        ASSERT_EQ(IsBinary(scanned[i]), binary) << n << " " << i;
      }
      ASSERT_EQ(HasBinaryByte(U(s), N(s)), anyBinary) << n;
      bool anyControl = false;
      for (char c : s) anyControl = anyControl || static_cast<uint8_t>(c) < 0x20;
      ASSERT_EQ(HasSpecialByte(U(s), N(s), true), anyBinary || anyControl) << n;
      ASSERT_EQ(HasSpecialByte(U(s), N(s), false), anyBinary) << n;
    }
  }
  SetDoubleByteSupport(true);
}

// Sixteen bytes classified together give the binary decisions of the scan one position at a time
// and leave the scan where that one stands, on long mixed buffers with and without double-byte
// support, lines of them passed together wherever the scan allows it.
TEST(ByteClass, SixteenBytesClassifiedTogetherAgreeWithTheScan)
{
  std::mt19937 rng(11);
  for (bool dbcs : {true, false}) {
    SetDoubleByteSupport(dbcs);
    for (int n = 0; n < 600; ++n) {
      std::string s = MixedBytes(rng, 17 + rng() % 300);
      if (n % 3 == 0)  // pairs of every kind and runs of lead bytes, without other bytes
        for (char& c : s)
          if (!IsLeadByte(static_cast<uint8_t>(c)) && !IsTrailChar(static_cast<uint8_t>(c))) c = '\x81';
      TByteScanner together(U(s), N(s)), single(U(s), N(s));
      while (N(s) - together.Index() >= 17) {
        const int32_t from = together.Index();
        unsigned binary = 0;
        const bool passed = together.SkipClassified16(binary);
        for (int k = 0; k < (passed ? 16 : 1); ++k) {
          const bool one = IsBinary(single.Next());
          if (passed) {
            ASSERT_EQ((binary >> k & 1) != 0, one) << n << " at " << from + k;
          }
        }
        if (!passed) together.Next();
        ASSERT_EQ(together.Index(), single.Index());
        ASSERT_EQ(together.PairOpen(), single.PairOpen()) << n << " at " << from;
      }
      // The rest of the buffer is classified alike from the state both scans have come to.
      while (!single.AtEnd()) ASSERT_EQ(together.Next(), single.Next()) << n;
    }
  }
  SetDoubleByteSupport(true);
}

// Long runs of pairs, with plain text around them and one byte anywhere in them changed to a byte
// that breaks a pair, are classified as the per-position routines classify them.
TEST(ByteClass, LongRunsOfPairsWithOneFlawAnywhere)
{
  std::mt19937 rng(5);
  std::string pairs;
  for (int k = 0; k < 40; ++k) {
    pairs += static_cast<char>(rng() % 2 ? 0x81 + rng() % 0x1F : 0xE0 + rng() % 0x1D);
    pairs += static_cast<char>(k % 3 == 0 ? 0x88 : 0x40 + rng() % 0xBD);  // some second bytes are lead bytes
  }
  for (const std::string& around : {std::string(), std::string("ab"), std::string("a")}) {
    for (size_t at = 0; at <= pairs.size(); ++at) {
      for (char flaw : {'\x01', '\n', '\x81', '\xFD', 'x'}) {
        std::string s = around + pairs + around + pairs;
        if (at < pairs.size()) s[around.size() + at] = flaw;
        for (Skip how : {Skip::TextWithBreaks, Skip::Text}) {
          const std::vector<TByteClass> scanned = Scan(s, how);
          ASSERT_EQ(scanned.size(), s.size());
          for (int32_t i = 0; i < N(s); ++i) {
            ASSERT_EQ(ByteType(scanned[i]), DataByteType(U(s), N(s), i)) << at << " " << i;
            ASSERT_EQ(IsBinary(scanned[i]), IsBinaryByte(U(s), N(s), i)) << at << " " << i;
          }
        }
      }
    }
  }
}
