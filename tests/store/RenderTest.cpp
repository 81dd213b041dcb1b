// The four renderings of a block and the parsers of text and dump mode.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "ListHelpers.h"

namespace {

// A parse result as a string; the buffer is released.
template <class B>
std::string Take(const B& Block)
{
  std::string s(reinterpret_cast<const char*>(Block.Data), static_cast<size_t>(Block.Size));
  FreeMem(Block.Data);
  return s;
}

struct Parsed {
  std::string Bytes;
  bool Complete;
};

template <class L>
Parsed ParseText(const L& List, const std::string& S)
{
  typename L::ItemType block;
  const bool complete = List.TextToData(S, block);
  return {Take(block), complete};
}

template <class L>
Parsed ParseDumpOf(const L& List, const std::string& S)
{
  typename L::ItemType block;
  const bool complete = List.DumpToData(S, block);
  return {Take(block), complete};
}

// Blocks that mix text, double-byte characters (some with a tilde as second byte), tildes, control
// bytes, lone lead bytes and bytes that are never text.
std::string GeneratedBlock(std::mt19937& Rng, size_t Size)
{
  static const std::string pieces[] = {"a", "~", "~~", "\r\n", "\t", "\x82\xA0", "\x81\x7E", "\x81",
                                       std::string(1, '\0'), "\x7F", "\xFF", "\xA1", "~41~", "\x81\x0A"};
  std::string s;
  while (s.size() < Size) {
    if (Rng() % 3 == 0)
      s += static_cast<char>(Rng() & 0xFF);
    else
      s += pieces[Rng() % std::size(pieces)];
  }
  s.resize(Size);
  return s;
}

// A dump line of 76 characters from its address, hexadecimal area and character area.
std::string Line(const std::string& Address, const std::string& HexArea, const std::string& Chars)
{
  std::string line = Address + "  " + HexArea;
  line.resize(59, ' ');
  line += Chars;
  line.resize(76, ' ');
  return line;
}

template <class L>
class Render : public ::testing::Test {};
using ListTypes = ::testing::Types<TDataList, TInfoList>;
TYPED_TEST_SUITE(Render, ListTypes);

}  // namespace

TYPED_TEST(Render, TextRenderingEscapesRunsOfSpecialBytes)
{
  struct Row {
    std::string Block;
    bool DataOption;
    std::string Text;
  };
  const Row rows[] = {
      {Hex("61 00 01 7E 62"), false, "a~0001~~~b"},
      {Hex("41 42 0D 0A"), false, Hex("41 42 0D 0A")},
      {Hex("41 42 0D 0A"), true, "AB~0D0A~"},
      {Hex("41 81"), false, "A~81~"},
      {Hex("81 7E 00"), false, Hex("81 7E") + "~00~"},
      {Hex("7E 41"), false, "~A"},
      {Hex("7E 41 00"), false, "~~A~00~"},
      {"", false, ""},
      {"", true, ""},
  };
  TypeParam list;
  for (const Row& r : rows) {
    list.SetDataOption(r.DataOption);
    EXPECT_EQ(list.DataToText(Item<TypeParam>(r.Block)), r.Text) << r.Text;
  }
  list.SetDataOption(false);
  typename TypeParam::ItemType none{};
  none.Size = 5;
  EXPECT_EQ(list.DataToText(none), "");

  const std::string a = "A", zero(1, '\0');
  const typename TypeParam::ItemType two[] = {Item<TypeParam>(a), Item<TypeParam>(zero)};
  EXPECT_EQ(list.BlocksToText(two), "A~00~");  // each block on its own
  EXPECT_EQ(list.BlocksToText({}), "");
}

TYPED_TEST(Render, TextParsingDecodesEscapesOrTakesTheWholeTextLiterally)
{
  struct Row {
    std::string Text;
    std::string Bytes;  // empty: the text's own bytes
    bool Complete;
  };
  const Row rows[] = {
      {"a~0001~~~b", Hex("61 00 01 7E 62"), true},
      {"~41~~42~", "AB", true},
      {"~0a~", "\n", true},
      {"~~~41~", "~A", true},
      {"x~1234~y", Hex("78 12 34 79"), true},
      {Hex("81 7E") + "~~", Hex("81 7E 7E"), true},  // the pair's tilde is text
      {"a~4~b", "", false},
      {"~4g~", "", false},
      {"~", "", false},
      {"~41", "", false},
      {"~zz~ ~41~", "", false},  // the valid escape is not decoded either
      {Hex("81 7E") + "41~", "", false},
  };
  TypeParam list;
  list.SetBinaryOperation(true);
  for (const Row& r : rows) {
    const Parsed p = ParseText(list, r.Text);
    EXPECT_EQ(p.Bytes, r.Bytes.empty() ? r.Text : r.Bytes) << r.Text;
    EXPECT_EQ(p.Complete, r.Complete) << r.Text;
  }
  const Parsed empty = ParseText(list, "");
  EXPECT_EQ(empty.Bytes, "");
  EXPECT_TRUE(empty.Complete);

  list.SetBinaryOperation(false);
  const Parsed literal = ParseText(list, "~41~");
  EXPECT_EQ(literal.Bytes, "~41~");
  EXPECT_TRUE(literal.Complete);
}

TEST(Render, InfoListParsersHandOutAnEmptyTag)
{
  TInfoList list;
  list.SetBinaryOperation(true);
  for (const std::string& s : {std::string(), std::string("~41~")}) {
    TInfoBlock block{nullptr, 0, "old"};
    list.TextToData(s, block);
    EXPECT_EQ(block.Tag, "");
    FreeMem(block.Data);
    block.Tag = "old";
    list.DumpToData(s, block);
    EXPECT_EQ(block.Tag, "");
    FreeMem(block.Data);
  }
  TInfoBlock none{U("x"), 0, "old"};
  list.TextToData("", none);
  EXPECT_EQ(none.Data, nullptr);
}

// Text rendering then parsing gives every block back: an escaped block through the decoding
// parse, a plain one as its own bytes.
TYPED_TEST(Render, TextRoundTripOverGeneratedBlocks)
{
  std::mt19937 rng(7);
  TypeParam list;
  list.SetBinaryOperation(true);
  for (bool controls : {false, true}) {
    list.SetDataOption(controls);
    for (int n = 0; n < 2000; ++n) {
      const std::string block = GeneratedBlock(rng, rng() % 40);
      const std::string text = list.DataToText(Item<TypeParam>(block));
      if (!HasSpecialByte(U(block), N(block), controls)) {
        EXPECT_EQ(text, block);
        continue;
      }
      const Parsed p = ParseText(list, text);
      ASSERT_EQ(p.Bytes, block) << text;
      EXPECT_TRUE(p.Complete);
    }
  }
}

TYPED_TEST(Render, DumpLinesHoldAddressPairsAndCharacters)
{
  TypeParam list;
  const std::string abc = "ABC";
  EXPECT_EQ(list.DataToDump(Item<TypeParam>(abc), 0), Line("00000000", "41 42 43", "ABC") + "\r\n");

  std::string twenty;
  for (int b = 0; b < 20; ++b) twenty += static_cast<char>(b);
  EXPECT_EQ(list.DataToDump(Item<TypeParam>(twenty), 26),
            "00000010                                00 01 02 03 04 05            ...... \r\n"
            "00000020  06 07 08 09 0A 0B 0C 0D-0E 0F 10 11 12 13        ..............   \r\n");

  const std::string pair = std::string(15, 'A') + Hex("82 A0 42 43");
  EXPECT_EQ(list.DataToDump(Item<TypeParam>(pair), 0),
            "00000000  41 41 41 41 41 41 41 41-41 41 41 41 41 41 41 82  AAAAAAAAAAAAAAA" + Hex("82 A0") +
                "\r\n" + Line("00000010", "A0 42 43", " BC") + "\r\n");

  const std::string lone = Hex("41 81");
  EXPECT_EQ(list.DataToDump(Item<TypeParam>(lone), 0), Line("00000000", "41 81", "A.") + "\r\n");
  EXPECT_EQ(list.DataToDump(Item<TypeParam>(""), 0), "");

  // The address is an unsigned 32-bit number and wraps as it is printed.
  const std::string x = "xy";
  EXPECT_EQ(list.DataToDump(Item<TypeParam>(x), 0xFFFFFFFFu),
            Line("FFFFFFF0", std::string(45, ' ') + "78", std::string(15, ' ') + "x") + "\r\n" +
                Line("00000000", "79", "y") + "\r\n");

  // Without double-byte support a lead byte is a byte like any other, in every view.
  const std::string kanji = Hex("82 A0 81");
  SetDoubleByteSupport(false);
  const std::string single = list.DataToDump(Item<TypeParam>(kanji), 0);
  const std::string binary = list.DataToBinary(Item<TypeParam>(kanji));
  SetDoubleByteSupport(true);
  EXPECT_EQ(single, Line("00000000", "82 A0 81", Hex("82 2E 81")) + "\r\n");  // A0 stays undefined
  EXPECT_EQ(binary, Hex("82 2E 81"));
  EXPECT_EQ(list.DataToDump(Item<TypeParam>(kanji), 0), Line("00000000", "82 A0 81", Hex("82 A0 2E")) + "\r\n");

  // Several blocks make one dump over their joined bytes.
  const std::string a = "ab", b = "", c = "c";
  const typename TypeParam::ItemType three[] = {Item<TypeParam>(a), Item<TypeParam>(b), Item<TypeParam>(c)};
  EXPECT_EQ(list.BlocksToDump(three, 1), Line("00000000", "   61 62 63", " abc") + "\r\n");
  EXPECT_EQ(list.BlocksToDump({}, 0), "");
}

TYPED_TEST(Render, DumpParsingReadsThePairsAndTellsWhetherEveryLineWasRead)
{
  struct Row {
    std::string Text;
    std::string Bytes;
    bool Complete;
  };
  const std::string crlf = "\r\n";
  TypeParam list;
  // Full lines whose character columns start with digits that could be pairs.
  const std::string block1 = "2 34" + std::string(12, ' '), block2 = "12 34" + std::string(11, ' ');
  const std::string full1 = list.DataToDump(Item<TypeParam>(block1), 0);
  const std::string full2 = list.DataToDump(Item<TypeParam>(block2), 0);
  const Row rows[] = {
      {"00000000  41 4a  ", "AJ", true},
      {"xyz  41x42  ", "AB", true},
      {"00000000  -41 42  ", "AB", true},
      {"00000000  41 4G 43  " + crlf + Line("00000010", "44", "D"), "A", false},
      {"00000000  41 42", "", false},
      {"00000000  4 1 42  ", "", false},
      {"00000000       ", "", true},
      {Line("00000000", "41 42", "AB") + crlf + crlf + Line("00000010", "43", "C"), "ABC", true},
      {"00000000  41  43 44" + crlf + Line("00000010", "45", "E"), "AE", true},
      // What the parse skips by its rules is reported: a line without two spaces, a digit left
      // before the two spaces, lines broken by LF alone.
      {Line("00000000", "41", "A") + crlf + "42 43" + crlf + Line("00000010", "44", "D"), "AD", false},
      {"00000000  41 4  ", "A", false},
      {Line("00000000", "41", "A") + "\n" + Line("00000010", "42", "B") + "\n", "A", false},
      {Line("00000000", "41", "A") + crlf + "   " + crlf, "A", true},
      {Line("00000000", "41", "A") + crlf + "42 43", "A", false},
      // Pairs or lines that end up in a character column: two spaces typed inside a full line's
      // pairs, and a line break deleted between two lines.
      {Line("00000000", "41 42 43 44  45 46 47 48-49 4A 4B 4C 4D 4E 4F 50", "ABCDEFGHIJKLMNOP") + crlf, "ABCD", false},
      {Line("00000000", "41 42 43 44 45 46 47 48-49 4A 4B 4C 4D 4E 4F 50", "ABCDEFGHIJKLMNOP") +
           Line("00000010", "51", "Q") + crlf,
       std::string("ABCDEFGHIJKLMNOP"), false},
      // The two spaces behind the address deleted or typed over: the address takes in the pairs.
      {"00000000 41 42  ", "", false},
      {"00000000 41 42" + std::string(44, ' ') + "AB" + std::string(15, ' '), Hex("AB"), false},
      {"00000000 X41 42" + std::string(44, ' ') + "AB" + std::string(15, ' '), Hex("AB"), false},
      // The two spaces before a full line's character column typed over or deleted: the column's
      // digits are read as pairs.
      {full1.substr(0, 58) + "A" + full1.substr(59), block1 + Hex("A2 34"), false},
      {full2.substr(0, 57) + full2.substr(58), block2 + Hex("12 34"), false},
      // Pairs typed into a line or deleted from it, a digit typed over, a line taken out: the line
      // keeps its character column after the pairs, and the text is read whole.
      {full1.substr(0, 57) + " 41" + full1.substr(57), block1 + "A", true},
      {full1.substr(0, 10) + full1.substr(13), block1.substr(1), true},
      {full1.substr(0, 10) + "F" + full1.substr(11), Hex("F2") + block1.substr(1), true},
      {Line("00000000", "41", "A") + crlf + Line("00000020", "43", "C"), "AC", true},
  };
  for (const Row& r : rows) {
    const Parsed p = ParseDumpOf(list, r.Text);
    EXPECT_EQ(p.Bytes, r.Bytes) << r.Text;
    EXPECT_EQ(p.Complete, r.Complete) << r.Text;
  }
  typename TypeParam::ItemType block;
  EXPECT_TRUE(list.DumpToData("", block));
  EXPECT_EQ(block.Data, nullptr);
  EXPECT_EQ(block.Size, 0);
}

// Dump rendering then parsing gives every block back from every start column, with and without the
// final line break.
TYPED_TEST(Render, DumpRoundTripForEveryAddressAndSize)
{
  std::mt19937 rng(11);
  TypeParam list;
  for (uint32_t address = 0; address < 32; ++address)
    for (size_t size = 0; size <= 40; ++size) {
      const std::string block = GeneratedBlock(rng, size);
      std::string dump = list.DataToDump(Item<TypeParam>(block), address);
      ASSERT_EQ(dump.size(), size == 0 ? 0 : (address % 16 + size + 15) / 16 * 78);
      for (bool trimmed : {false, true}) {
        if (trimmed && !dump.empty()) dump.resize(dump.size() - 2);
        const Parsed p = ParseDumpOf(list, dump);
        ASSERT_EQ(p.Bytes, block) << address << " " << size;
        EXPECT_TRUE(p.Complete) << address << " " << size;
      }
    }
}

// Every text that one typed character makes of a rendered dump (a character typed over, typed in or
// deleted, anywhere) is either reported as not read whole, or gives the block's bytes with at most
// the byte changed whose pair was typed over. Each dump is tried with and without its final line
// break, as the block view shows it.
TEST(DumpParse, NoOneCharacterEditChangesTheBytesUnreported)
{
  struct Case {
    std::string Block;
    uint32_t Address;
  };
  std::string twenty;
  for (int b = 0; b < 20; ++b) twenty += static_cast<char>(b);
  const Case cases[] = {
      {"AB", 0},
      {"1234" + std::string(12, ' '), 0},
      {"12 34" + std::string(11, ' ') + "0 12 3 45 6789ABCD EF", 0},  // several lines
      {"2 34 56  abc def" + std::string(16, ' ') + "1", 0},
      {twenty, 26},
      {std::string(15, 'A') + Hex("82 A0") + "12 34 56 78 9A B" + "C", 0},  // a pair across a line end
      {"0123456789ABCDEF0123456789abcdef", 7},
  };
  std::string typed = " -\r\n";
  for (char c = '0'; c <= '9'; ++c) typed += c;
  for (char c = 'A'; c <= 'Z'; ++c) typed += {c, static_cast<char>(c - 'A' + 'a')};

  TDataList list;
  std::vector<std::string> faults;
  for (const Case& k : cases) {
    const std::string rendered = list.DataToDump(Item<TDataList>(k.Block), k.Address);
    for (const std::string& dump : {rendered, rendered.substr(0, rendered.size() - 2)}) {
      // The byte whose pair has a digit at each place of the dump, or -1.
      std::vector<int> pairOf(dump.size(), -1);
      for (size_t i = 0; i < dump.size(); ++i) {
        const size_t column = i % DumpLineLength;
        if (column < 10 || column > 56 || (column - 10) % 3 == 2) continue;
        const long byte = static_cast<long>(i / DumpLineLength * 16 + (column - 10) / 3) -
                          static_cast<long>(k.Address % 16);
        if (byte >= 0 && byte < static_cast<long>(k.Block.size())) pairOf[i] = static_cast<int>(byte);
      }
      auto check = [&](const std::string& Edited, const char* What, size_t At, int Pair) {
        const Parsed p = ParseDumpOf(list, Edited);
        if (!p.Complete) return;
        bool same = p.Bytes.size() == k.Block.size();
        for (size_t i = 0; same && i < p.Bytes.size(); ++i)
          same = p.Bytes[i] == k.Block[i] || static_cast<int>(i) == Pair;
        if (!same && faults.size() < 20)
          faults.push_back(std::string(What) + " at " + std::to_string(At) + " of the dump of \"" +
                           k.Block + "\": gives " + std::to_string(p.Bytes.size()) + " bytes, complete");
      };
      for (size_t at = 0; at <= dump.size(); ++at) {
        if (at < dump.size()) check(dump.substr(0, at) + dump.substr(at + 1), "deleting", at, -1);
        for (char c : typed) {
          const std::string one(1, c);
          check(dump.substr(0, at) + one + dump.substr(at), ("typing in " + one).c_str(), at, -1);
          if (at < dump.size())
            check(dump.substr(0, at) + one + dump.substr(at + 1), ("typing over with " + one).c_str(), at,
                  pairOf[at]);
        }
      }
    }
  }
  EXPECT_TRUE(faults.empty()) << ::testing::PrintToString(faults);
}

TYPED_TEST(Render, CrystalDropsAndBinaryDotsWhatIsNotText)
{
  struct Row {
    std::string Block, Crystal, Binary;
  };
  const Row rows[] = {
      {Hex("41 00 43"), "A C", "A.C"},
      {Hex("00 41"), "A", ".A"},
      {Hex("41 00"), "A", "A."},
      {Hex("41 00 01 43"), "A C", "A..C"},
      {Hex("41 0D 0A 43"), Hex("41 0D 0A 43"), Hex("41 0D 0A 43")},
      {Hex("41 81 0A 43"), "A C", "A..C"},
      {Hex("41 81 43 43"), Hex("41 81 43 43"), Hex("41 81 43 43")},
      {Hex("00 41 00 43 FF"), "A C", ".A.C."},
      {Hex("41 09 43 00"), "A\tC", "A\tC."},
      {Hex("82 A0 00 FF 82 A2"), Hex("82 A0 20 82 A2"), Hex("82 A0 2E 2E 82 A2")},
      {Hex("41 81"), "A", "A."},
      {"", "", ""},
  };
  TypeParam list;
  list.SetDataOption(true);  // no effect on these views
  for (const Row& r : rows) {
    EXPECT_EQ(list.DataToCrystal(Item<TypeParam>(r.Block)), r.Crystal) << r.Crystal;
    EXPECT_EQ(list.DataToBinary(Item<TypeParam>(r.Block)), r.Binary) << r.Binary;
  }
  const std::string a = Hex("41 00"), c = Hex("00 43");
  const typename TypeParam::ItemType two[] = {Item<TypeParam>(a), Item<TypeParam>(c)};
  EXPECT_EQ(list.BlocksToCrystal(two), "AC");  // runs never join across blocks
  EXPECT_EQ(list.BlocksToBinary(two), "A..C");
  EXPECT_EQ(list.BlocksToCrystal({}), "");
  EXPECT_EQ(list.BlocksToBinary({}), "");
}

namespace {

// The dump fed to the parser in pieces of at most Piece bytes, each after what the last one left.
Parsed ParseInPieces(const std::string& Dump, size_t Piece)
{
  TDumpParser parser;
  std::string held;
  std::string bytes;
  size_t at = 0;
  for (bool last = false; !last && !parser.Stopped();) {
    const size_t take = std::min(Piece, Dump.size() - at);
    held += Dump.substr(at, take);
    at += take;
    last = at == Dump.size();
    held.erase(0, parser.Parse(held.data(), held.size(), last));
    bytes.append(reinterpret_cast<const char*>(parser.Bytes()), parser.Size());
    parser.Clear();
  }
  return {bytes, parser.Complete()};
}

}  // namespace

// A dump read in pieces, however it is cut, gives the bytes and the verdict of the dump read whole,
// also when lines are damaged: edits of one character anywhere, lines joined, lines without pairs.
TEST(DumpParse, PiecesGiveWhatTheWholeGives)
{
  TDataList list;
  std::string block;
  for (int b = 0; b < 256; ++b) block += static_cast<char>(b);
  block += Hex("82 A0 88 9F") + "text\r\n" + std::string(40, 'x');
  const std::string dump = list.DataToDump(Item<TDataList>(block), 5);
  std::vector<std::string> texts = {dump, dump.substr(0, dump.size() - 2), "", "junk\r\n", "0000  41\r\n  \r\n"};
  for (size_t at = 0; at < 3 * DumpLineLength; at += 3) {
    texts.push_back(dump.substr(0, at) + dump.substr(at + 1));
    for (const char* typed : {" ", "\r\n", "Z", "\n"}) texts.push_back(dump.substr(0, at) + typed + dump.substr(at));
  }
  for (const std::string& text : texts) {
    const Parsed whole = ParseDumpOf(list, text);
    for (size_t piece : {size_t{1}, size_t{5}, size_t{77}, size_t{78}, size_t{200}}) {
      const Parsed p = ParseInPieces(text, piece);
      ASSERT_EQ(p.Bytes, whole.Bytes) << "pieces of " << piece << " of " << ::testing::PrintToString(text);
      ASSERT_EQ(p.Complete, whole.Complete) << "pieces of " << piece << " of " << ::testing::PrintToString(text);
    }
  }
}
