#include <gtest/gtest.h>

#include <random>

#include "print/PrintTxt.h"
#include "store/ByteClass.h"
#include "tests/print/FixedCanvas.h"

namespace {

// 漢 and 亜; the trail byte of 亜 (9F) is itself in the lead-byte set.
const std::string Kan = "\x8A\xBF";
const std::string A = "\x88\x9F";

// A rectangle Width bytes wide and Rows rows high on a canvas of 1-dot cells 10 dots high.
TLayoutRect Rect(int32_t Width, int32_t Rows) { return {0, 0, Width - 1, Rows * 10 - 1}; }

struct TPageOut {
  TLayoutResult Result;
  std::vector<std::string> Rows;
};

TPageOut Page(std::string_view Data, int32_t Width, int32_t TabSize = 8, int32_t LineNumber = 0,
              int32_t FirstLine = 1, int32_t Rows = 20)
{
  TFixedCanvas canvas({1, 10});
  TPageOut out;
  out.Result = LayoutPage(canvas, Data, Rect(Width, Rows), TabSize, LineNumber, FirstLine, false);
  for (const auto& d : canvas.Drawn) out.Rows.push_back(d.Text);
  return out;
}

using TRows = std::vector<std::string>;

TEST(Layout, BreaksLinesWrapsAndExpands)
{
  struct TCase {
    std::string Data;
    int32_t Width, TabSize, LineNumber;
    TRows Rows;
    int32_t Bytes;
  } cases[] = {
      {"abc\r\ndef", 10, 8, 0, {"abc", "def"}, 8},
      {"abc\rdef", 10, 8, 0, {"abc", "def"}, 7},
      {"abc\ndef", 10, 8, 0, {"abc", "def"}, 7},
      {"abc\n\rdef", 10, 8, 0, {"abc", "", "def"}, 8},  // LF CR is two breaks
      {"\r\n\r\nx", 10, 8, 0, {"", "", "x"}, 5},
      {"abc\r\n", 10, 8, 0, {"abc"}, 5},
      {"abcdefghijklmnopqrstuvwxy", 10, 8, 0, {"abcdefghij", "klmnopqrst", "uvwxy"}, 25},
      // A double-byte character is never split: it moves whole to the next row.
      {"abcdefghi" + Kan + "x", 10, 8, 0, {"abcdefghi", Kan + "x"}, 12},
      // The lead-byte test counts the run of lead-set bytes from the row's start: the last byte
      // that fits is the trail 9F of 亜, so the row keeps all five characters.
      {A + A + A + A + A + "x", 10, 8, 0, {A + A + A + A + A, "x"}, 11},
      {"x" + A + A + A + A + A, 10, 8, 0, {"x" + A + A + A + A, A}, 11},
      // Tabs: stops every TabSize bytes, a double-byte character counting 2; 0 drops them.
      {"a\tb", 10, 4, 0, {"a   b"}, 3},
      {Kan + "\tx", 10, 4, 0, {Kan + "  x"}, 4},
      {"a\tb", 10, 0, 0, {"ab"}, 3},
      // A tab at the end of the measured text counts one blank, so the row may end on it.
      {"abcdefgh\tx", 10, 8, 0, {"abcdefgh ", "x"}, 10},
      // Line numbers: every row takes the next number; the prefix narrows the column.
      {"abcdefgh\r\n\r\nxy", 10, 8, 3, {"  1: abcde", "  2: fgh", "  3: ", "  4: xy"}, 14},
      {"abcdefgh", 10, 8, -3, {"001: abcde", "002: fgh"}, 8},
  };
  for (const TCase& c : cases) {
    const TPageOut out = Page(c.Data, c.Width, c.TabSize, c.LineNumber);
    EXPECT_EQ(out.Rows, c.Rows) << c.Data;
    EXPECT_EQ(out.Result.Bytes, c.Bytes) << c.Data;
    EXPECT_EQ(out.Result.Rows, static_cast<int32_t>(c.Rows.size())) << c.Data;
  }
}

TEST(Layout, NumbersRowsFromFirstLineAndStopsAtTheRectanglesBottom)
{
  const TPageOut out = Page("abcdefghijklmnopqrstuvwxyz0123", 10, 8, 4, 9, 2);
  EXPECT_EQ(out.Rows, (TRows{"   9: abcd", "  10: efgh"}));
  EXPECT_EQ(out.Result.Bytes, 8);
  EXPECT_EQ(out.Result.Rows, 2);
}

TEST(Layout, VerticalLimits)
{
  TFixedCanvas canvas({1, 10});
  // Bottom - Top = h - 2 holds no row, h - 1 holds one.
  EXPECT_EQ(LayoutPage(canvas, "abc", {0, 5, 9, 13}, 8, 0, 1, true).Rows, 0);
  EXPECT_EQ(LayoutPage(canvas, "abc", {0, 5, 9, 14}, 8, 0, 1, true).Rows, 1);
  EXPECT_EQ(LayoutRow(canvas, "abc", Rect(10, 2), 3, 8, 0, 1, true), 0);
  EXPECT_EQ(LayoutRow(canvas, "abc", Rect(10, 2), 0, 8, 0, 1, true), 0);
  EXPECT_EQ(LayoutRow(canvas, "abc", Rect(10, 2), 2, 8, 0, 1, true), 3);
  EXPECT_TRUE(canvas.Drawn.empty());
}

TEST(Layout, RefusesNothingToDoAndOutOfRangeArguments)
{
  TFixedCanvas canvas({1, 10});
  struct TCase {
    std::string Data;
    int32_t Width, TabSize, LineNumber;
  } cases[] = {
      {"", 10, 8, 0},
      {std::string("\0abc", 4), 10, 8, 0},
      {"abc", 10, 33, 0},
      {"abc", 10, -1, 0},
      {"abc", 10, 8, 9},
      {"abc", 10, 8, -9},
      {"abc", 6, 8, 4},  // "漢" does not fit after the prefix "   1: "
  };
  for (const TCase& c : cases) {
    const TLayoutResult r = LayoutPage(canvas, c.Data, Rect(c.Width, 3), c.TabSize, c.LineNumber, 1, false);
    EXPECT_EQ(r.Bytes, 0) << c.Data;
    EXPECT_EQ(r.Rows, 0) << c.Data;
    EXPECT_EQ(LayoutRow(canvas, c.Data, Rect(c.Width, 3), 1, c.TabSize, c.LineNumber, 1, false), 0);
  }
  EXPECT_TRUE(canvas.Drawn.empty());
}

TEST(Layout, StopsAtAZeroByte)
{
  const TPageOut out = Page(std::string_view("ab\r\ncd\0ef", 9), 10);
  EXPECT_EQ(out.Rows, (TRows{"ab", "cd"}));
  EXPECT_EQ(out.Result.Bytes, 6);
}

// Where layout used to come to a dead end, the row takes one whole character and layout goes on.
TEST(Layout, ARowWithBytesAlwaysTakesAWholeCharacter)
{
  // A lone lead byte before a line break or at the end: the row before keeps its other bytes, the
  // lone byte opens the next row on its own with its break.
  EXPECT_EQ(Page("ab\x81\r\ncd", 10).Rows, (TRows{"ab", "\x81", "cd"}));
  EXPECT_EQ(Page("ab\x81\r\ncd", 10).Result.Bytes, 7);
  EXPECT_EQ(Page("\x81", 10).Result.Bytes, 1);
  EXPECT_EQ(Page("\x81\n\x81\x81", 10).Rows, (TRows{"\x81", "\x81\x81"}));

  // A first character wider than the column although "漢" fits: it stands alone, clipped.
  TFixedCanvas canvas({1, 10});
  canvas.ByteWidth = [](uint8_t B) { return B == 0x82 || B == 0xA0 ? 6 : 1; };
  const std::string wide = "\x82\xA0";  // あ, 12 dots
  const TLayoutResult r = LayoutPage(canvas, wide + "b" + wide, Rect(10, 5), 8, 0, 1, false);
  ASSERT_EQ(canvas.Drawn.size(), 3u);
  EXPECT_EQ(canvas.Drawn[0].Text, wide);
  EXPECT_EQ(canvas.Drawn[1].Text, "b");
  EXPECT_EQ(canvas.Drawn[2].Text, wide);
  EXPECT_EQ(r.Bytes, 5);
}

TEST(Layout, LineNumberText)
{
  struct TCase {
    int32_t Line, LineNumber;
    const char* Text;
  } cases[] = {
      {7, 4, "   7: "}, {7, -4, "0007: "}, {123, 2, "23: "}, {12, 1, "2: "}, {5, -3, "005: "},
      {1234, 3, "234: "}, {99999999, 8, "99999999: "}, {5, 0, ""}, {5, 9, ""}, {5, -9, ""},
  };
  for (const TCase& c : cases) EXPECT_EQ(LineNumberText(c.Line, c.LineNumber), c.Text) << c.Line;
}

TEST(Layout, ExpandTabsAndLineLength)
{
  struct TCase {
    std::string S;
    int32_t TabSize;
    std::string Out;
  } cases[] = {
      {"a\tb", 4, "a   b"},          {"abcd\tx", 4, "abcd    x"}, {"ab\t", 4, "ab "},
      {"abc\tx", 8, "abc     x"},    {"abcdefgh\tx", 8, "abcdefgh        x"},
      {"\t\tx", 0, "x"},             {"\tx", 32, std::string(32, ' ') + "x"},
      {"", 4, ""},
  };
  for (const TCase& c : cases) EXPECT_EQ(ExpandTabs(c.S, c.TabSize), c.Out) << c.S;

  EXPECT_EQ(LineLength("abc\r\nx"), 3);
  EXPECT_EQ(LineLength("abc\nx"), 3);
  EXPECT_EQ(LineLength("\rx"), 0);
  EXPECT_EQ(LineLength(std::string_view("ab\0c", 4)), 2);
  EXPECT_EQ(LineLength("abc"), 3);
  EXPECT_EQ(LineLength(""), 0);
}

TEST(Layout, WithoutDoubleByteSupportNothingIsALeadByte)
{
  SetDoubleByteSupport(false);
  const TRows rows = Page("abcdefghi" + Kan, 10).Rows;
  SetDoubleByteSupport(true);
  EXPECT_EQ(rows, (TRows{"abcdefghi\x8A", "\xBF"}));
}

// The row's end as the bisection over the whole line finds it: the whole line when it fits, else the
// longest prefix that fits (the first byte taken to fit), then the double-byte rule.
int32_t BisectedRow(TPrintCanvas& Canvas, std::string_view Data, int32_t Avail, int32_t TabSize)
{
  const int32_t n = LineLength(Data);
  const auto width = [&](int32_t Bytes) { return Canvas.TextWidth(ExpandTabs(Data.substr(0, Bytes), TabSize)); };
  int32_t f;
  if (width(n) <= Avail) {
    f = n - 1;
  } else {
    int32_t lo = 0, hi = n - 1;
    while (lo < hi - 1) {
      const int32_t mid = (lo + hi) / 2;
      if (width(mid + 1) > Avail)
        hi = mid;
      else
        lo = mid;
    }
    f = lo;
  }
  if (f >= 0 && CodePageByteType(reinterpret_cast<const uint8_t*>(Data.data()), f) == btLead) --f;
  return f + 1;
}

TEST(Layout, RowsComeOutAsTheBisectionOverTheWholeLineFindsThem)
{
  std::mt19937 rng(8);
  const std::string pieces[] = {"a", "W", "\t", Kan, A, "\x82\xA0", "\r\n", "\n", " "};
  TFixedCanvas canvas;
  canvas.ByteWidth = [](uint8_t B) { return 2 + B % 5; };
  for (int round = 0; round < 300; ++round) {
    std::string text;
    const int length = static_cast<int>(rng() % 400);
    for (int i = 0; i < length; ++i) text += pieces[rng() % (round % 3 == 0 ? 6 : 9)];
    const int32_t width = 12 + static_cast<int32_t>(rng() % 80);
    const int32_t tab = static_cast<int32_t>(rng() % 9);
    std::string_view rest(text);
    while (!rest.empty()) {
      const int32_t expected = BisectedRow(canvas, rest, width, tab);
      const int32_t n = LayoutRow(canvas, rest, {0, 0, width - 1, 100}, 1, tab, 0, 1, true);
      ASSERT_GT(n, 0);
      const int32_t content = std::min(n, LineLength(rest));
      if (expected > 0) {
        ASSERT_EQ(content, expected) << round;
      }
      rest.remove_prefix(static_cast<size_t>(n));
    }
  }
}

TEST(Layout, ALongLineIsMeasuredOnlyAroundEachRowsEnd)
{
  TFixedCanvas canvas({1, 10});
  std::string line;
  while (line.size() < 256 * 1024) line += Kan + "ab";
  const TLayoutResult r = LayoutPage(canvas, line, Rect(80, 3), 8, 0, 1, true);
  EXPECT_EQ(r.Rows, 3);
  EXPECT_EQ(r.Bytes, 240);
  EXPECT_LE(canvas.LongestMeasured, 4u * 80);
}

}  // namespace
