#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "platform/gui/EditLayout.h"

namespace {

const TFixedWidthMeasurer Unit;

struct TLayoutFixture {
  explicit TLayoutFixture(std::string Text, int Width = 0) : Layout(&Unit)
  {
    if (Width > 0) Layout.SetWrapWidth(Width);
    Layout.SetWordWrap(Width > 0);
    Layout.SetText(std::move(Text));
  }
  std::vector<std::string> Lines() const
  {
    std::vector<std::string> out;
    for (int i = 0; i < Layout.LineCount(); ++i)
      out.push_back(Layout.Text().substr(static_cast<size_t>(Layout.LineIndex(i)),
                                         static_cast<size_t>(Layout.LineLength(i))));
    return out;
  }
  TEditLayout Layout;
};

using Lines = std::vector<std::string>;

}  // namespace

TEST(EditLayout, EveryKindOfLineBreakEndsALineAndAFinalBreakAddsAnEmptyLine)
{
  struct Case {
    std::string Text;
    Lines Expected;
  };
  const Case cases[] = {
      {"", {""}},
      {"ab\r\ncd\re\nf", {"ab", "cd", "e", "f"}},
      {"a\r\n", {"a", ""}},
      {"\r\r\n\n", {"", "", "", ""}},
      {"\n\r", {"", "", ""}},
      {"\x81\r\nx", {"\x81", "x"}},  // a lead byte before a break stands alone
  };
  for (const Case& c : cases) {
    TLayoutFixture f(c.Text);
    EXPECT_EQ(f.Lines(), c.Expected) << c.Text;
  }
  TLayoutFixture f("ab\r\ncd\re\nf");
  EXPECT_EQ(f.Layout.LineIndex(1), 4);
  EXPECT_EQ(f.Layout.LineIndex(3), 9);
  EXPECT_EQ(f.Layout.LineIndex(4), -1);
  EXPECT_EQ(f.Layout.LineIndex(-1), -1);
  // Offsets of a line, its break included, belong to it; positions past the end to the last line.
  const int lineOf[] = {0, 0, 0, 0, 1, 1, 1, 2, 2, 3, 3};
  for (int p = 0; p <= 10; ++p) EXPECT_EQ(f.Layout.LineFromChar(p), lineOf[p]) << p;
  EXPECT_EQ(f.Layout.LineFromChar(99), 3);
  for (int l = 0; l < f.Layout.LineCount(); ++l)
    EXPECT_EQ(f.Layout.LineFromChar(f.Layout.LineIndex(l)), l);
}

TEST(EditLayout, LatinTextWrapsAfterTheLastBlankThatFitsAndLongWordsAnywhere)
{
  EXPECT_EQ(TLayoutFixture("hello world foo bar", 10).Lines(), (Lines{"hello ", "world foo ", "bar"}));
  // Blanks at the end of a line hang past the edge instead of wrapping.
  EXPECT_EQ(TLayoutFixture("abc      def", 5).Lines(), (Lines{"abc      ", "def"}));
  EXPECT_EQ(TLayoutFixture("abcdefghijklm", 5).Lines(), (Lines{"abcde", "fghij", "klm"}));
  EXPECT_EQ(TLayoutFixture("ab cdefghij", 5).Lines(), (Lines{"ab ", "cdefg", "hij"}));
  // Each paragraph wraps on its own.
  EXPECT_EQ(TLayoutFixture("aaaaaaa\r\nbb", 5).Lines(), (Lines{"aaaaa", "aa", "bb"}));
  // A line of exactly the width does not wrap.
  EXPECT_EQ(TLayoutFixture("abcde", 5).Lines(), (Lines{"abcde"}));
}

TEST(EditLayout, JapaneseTextWrapsBetweenAnyTwoCharactersButNeverInsideOne)
{
  const std::string a = "\x88\x9F";  // 亜, two columns wide
  EXPECT_EQ(TLayoutFixture(a + a + a + a + a, 5).Lines(), (Lines{a + a, a + a, a}));
  EXPECT_EQ(TLayoutFixture("ab" + a + "cd", 3).Lines(), (Lines{"ab", a, "cd"}));  // cd is a word
  EXPECT_EQ(TLayoutFixture("x" + a + a, 2).Lines(), (Lines{"x", a, a}));
  // A lead byte with a byte 20-3F after it is one character of the pair rule, undefined or not.
  const std::string undefined = "\x81\x20\x85\x40\xF0\x40";
  EXPECT_EQ(TLayoutFixture(undefined, 3).Lines(), (Lines{"\x81\x20", "\x85\x40", "\xF0\x40"}));
  // Narrower than one character: one character per line.
  EXPECT_EQ(TLayoutFixture(a + a, 1).Lines(), (Lines{a, a}));
}

TEST(EditLayout, CharacterBoundariesNeverSplitAPairOrCrLf)
{
  TLayoutFixture f("a\x88\x9F\r\nb\r");
  const int start[] = {0, 1, 1, 3, 3, 5, 6, 7};
  for (int p = 0; p <= 7; ++p) EXPECT_EQ(f.Layout.CharStart(p), start[p]) << p;
  EXPECT_EQ(f.Layout.NextChar(0), 1);
  EXPECT_EQ(f.Layout.NextChar(1), 3);
  EXPECT_EQ(f.Layout.NextChar(3), 5);
  EXPECT_EQ(f.Layout.NextChar(7), 7);
  EXPECT_EQ(f.Layout.PrevChar(5), 3);
  EXPECT_EQ(f.Layout.PrevChar(3), 1);
  EXPECT_EQ(f.Layout.PrevChar(0), 0);
}

TEST(EditLayout, TabsRunToTheNextStopAndPositionsMapToX)
{
  TLayoutFixture f("a\tb\x88\x9F\t\tc");
  f.Layout.SetTabChars(4);
  EXPECT_EQ(f.Layout.XOfPos(1), 1);
  EXPECT_EQ(f.Layout.XOfPos(2), 4);
  EXPECT_EQ(f.Layout.XOfPos(3), 5);
  EXPECT_EQ(f.Layout.XOfPos(5), 7);
  EXPECT_EQ(f.Layout.XOfPos(6), 8);  // a TAB after another TAB at a stop is a whole stop wide
  EXPECT_EQ(f.Layout.XOfPos(7), 12);
  EXPECT_EQ(f.Layout.PosAtX(0, 4), 2);
  EXPECT_EQ(f.Layout.PosAtX(0, 5), 3);  // the nearer edge of the pair at 5..7
  EXPECT_EQ(f.Layout.PosAtX(0, 6), 5);
  EXPECT_EQ(f.Layout.PosAtX(0, 99), 8);
  EXPECT_EQ(f.Layout.LineWidth(0), 13);
}

TEST(EditLayout, ScrollingIsMinimalSoThatLastLineThenLineNPutsLineNOnTop)
{
  std::string text;
  for (int i = 0; i < 99; ++i) text += "line\r\n";
  TLayoutFixture f(text);  // 100 lines
  f.Layout.SetViewLines(10);
  f.Layout.ScrollToLine(99);
  EXPECT_EQ(f.Layout.TopLine(), 90);
  f.Layout.ScrollToLine(20);
  EXPECT_EQ(f.Layout.TopLine(), 20);
  f.Layout.ScrollToLine(25);  // visible: no scrolling
  EXPECT_EQ(f.Layout.TopLine(), 20);
  f.Layout.ScrollToLine(30);
  EXPECT_EQ(f.Layout.TopLine(), 21);
  f.Layout.ScrollToLine(95);  // near the end line N cannot be the top line
  EXPECT_EQ(f.Layout.TopLine(), 86);
  f.Layout.SetTopLine(500);
  EXPECT_EQ(f.Layout.TopLine(), 90);
}

// Changing the text piece by piece gives the same lines as laying the result out whole.
TEST(EditLayout, ReplacingLaysOutLikeAWholeLayout)
{
  std::mt19937 rng(7);
  const char alphabet[] = {'a', 'b', ' ', '\t', '\x81', '\x88', '\x9F', '\x40', '\x20', '\r', '\n'};
  int breaks = 0;  // one byte in how many is a line break
  auto randomBytes = [&](int n) {
    std::string s;
    for (int i = 0; i < n; ++i)
      s += rng() % static_cast<unsigned>(breaks) == 0 ? alphabet[9 + rng() % 2] : alphabet[rng() % 9];
    return s;
  };
  // Short paragraphs, and long ones that wrap into many lines.
  for (auto [wrap, b] : {std::pair{true, 4}, std::pair{true, 60}, std::pair{false, 4}}) {
    breaks = b;
    TEditLayout edited(&Unit);
    TEditLayout whole(&Unit);
    for (TEditLayout* l : {&edited, &whole}) {
      l->SetWrapWidth(7);
      l->SetWordWrap(wrap);
      l->SetTabChars(3);
    }
    edited.SetText(randomBytes(200));
    for (int step = 0; step < 3000; ++step) {
      const int start = static_cast<int>(rng() % static_cast<unsigned>(edited.Length() + 1));
      const int count = static_cast<int>(rng() % 4);
      edited.Replace(start, count, randomBytes(static_cast<int>(rng() % 4)));
      whole.SetText(edited.Text());
      ASSERT_EQ(edited.LineCount(), whole.LineCount()) << step;
      for (int i = 0; i < whole.LineCount(); ++i) {
        ASSERT_EQ(edited.LineIndex(i), whole.LineIndex(i)) << step << " line " << i;
        ASSERT_EQ(edited.LineLength(i), whole.LineLength(i)) << step << " line " << i;
        ASSERT_EQ(edited.LineWidth(i), whole.LineWidth(i)) << step << " line " << i;
      }
    }
  }
}

namespace {

// The positions of one line found by walking from its start, with the widths of TFixedWidthMeasurer
// and tab stops every Stop: what the layout must answer however it finds them.
struct TWalk {
  std::vector<TEditLayout::TCell> Cells;
  int Width = 0;
};

TWalk WalkLine(const TEditLayout& L, int Line, int Stop)
{
  TWalk w;
  const std::string& t = L.Text();
  for (int p = L.LineIndex(Line); p < L.LineEnd(Line);) {
    const int len = CharLength(t, p);
    const int cw = t[static_cast<size_t>(p)] == '\t' ? Stop - w.Width % Stop : len == 2 ? 2 : 1;
    w.Cells.push_back({p, len, w.Width, cw});
    w.Width += cw;
    p += len;
  }
  return w;
}

bool SameCells(const std::vector<TEditLayout::TCell>& A, const std::vector<TEditLayout::TCell>& B)
{
  return std::equal(A.begin(), A.end(), B.begin(), B.end(), [](const TEditLayout::TCell& X, const TEditLayout::TCell& Y) {
    return X.Pos == Y.Pos && X.Len == Y.Len && X.X == Y.X && X.Width == Y.Width;
  });
}

}  // namespace

// Lines of several KB, edited at random: every position on them is where a walk
// from the line's start puts it, and the widest line is known after every change.
TEST(EditLayout, LongLinesAnswerLikeAWalkFromTheirStart)
{
  std::mt19937 rng(11);
  // Mostly pairs and letters; TABs, lone lead bytes and breaks now and then.
  const char alphabet[] = {'a', 'b', '\x88', '\x9F', '\x82', '\xA0', '\t', '\x81', '\r', '\n'};
  auto randomBytes = [&](int n, bool Breaks) {
    std::string s;
    for (int i = 0; i < n; ++i) {
      const unsigned r = rng() % 1000;
      s += r < 900 ? alphabet[r % 6] : r < 960 ? '\t' : r < 990 || !Breaks ? '\x81' : alphabet[8 + r % 2];
    }
    return s;
  };
  constexpr int Stop = 4;
  // Without word wrap, and with lines of some KB that wrap.
  for (const int wrap : {0, 9000}) {
    TEditLayout edited(&Unit);
    TEditLayout whole(&Unit);
    for (TEditLayout* l : {&edited, &whole}) {
      l->SetWordWrap(wrap > 0);
      if (wrap > 0) l->SetWrapWidth(wrap);
      l->SetTabChars(Stop);
    }
    edited.SetText(randomBytes(30000, false) + "\r\n" + randomBytes(20000, false) + "\n" + randomBytes(9000, false));
    for (int step = 0; step < 300; ++step) {
      // Small edits, and now and then a long stretch deleted or inserted, or a break.
      const int n = edited.Length();
      const int start = static_cast<int>(rng() % static_cast<unsigned>(n + 1));
      const bool big = step % 25 == 0;
      const int count = big ? static_cast<int>(rng() % 9000) : static_cast<int>(rng() % 3);
      edited.Replace(start, count, randomBytes(big ? static_cast<int>(rng() % 9000) : static_cast<int>(rng() % 3), step % 7 == 0));
      whole.SetText(edited.Text());
      ASSERT_EQ(edited.LineCount(), whole.LineCount()) << step;
      int widest = 0;
      for (int line = 0; line < edited.LineCount(); ++line) {
        ASSERT_EQ(edited.LineIndex(line), whole.LineIndex(line)) << step;
        const TWalk w = WalkLine(edited, line, Stop);
        ASSERT_EQ(edited.LineWidth(line), w.Width) << step << " line " << line;
        ASSERT_EQ(whole.LineWidth(line), w.Width) << step << " line " << line;
        widest = std::max(widest, w.Width);
        if (step % 20 != 0) continue;
        // The line as painted, whole and in pieces, and positions and x all along it.
        ASSERT_TRUE(SameCells(edited.Cells(line), w.Cells)) << step;
        for (size_t k = static_cast<size_t>(step) % 47; k < w.Cells.size(); k += 47) {
          const TEditLayout::TCell& c = w.Cells[k];
          ASSERT_EQ(edited.XOfPos(c.Pos), c.X) << step;
          if (c.Len == 2) {
            ASSERT_EQ(edited.CharStart(c.Pos + 1), c.Pos) << step;
          }
          ASSERT_EQ(edited.PosAtX(line, c.X + c.Width / 2), c.Width % 2 ? c.Pos : c.Pos + c.Len) << step;
        }
        for (int minX = 0; minX < w.Width; minX += 3001) {
          std::vector<TEditLayout::TCell> part;
          for (const TEditLayout::TCell& c : w.Cells)
            if (c.X + c.Width >= minX && c.X <= minX + 700) part.push_back(c);
          ASSERT_TRUE(SameCells(edited.Cells(line, minX + 700, minX), part)) << step;
        }
      }
      ASSERT_EQ(edited.MaxLineWidth(), widest) << step;
    }
  }
}

// A measurer whose unit can change, as a font does.
struct TScalableMeasurer : TTextMeasurer {
  int Unit = 1;
  mutable int Prepared = 0;  // texts handed over whole
  int SingleWidth(uint8_t) const override { return Unit; }
  int PairWidth(uint8_t, uint8_t) const override { return 2 * Unit; }
  int CharWidth() const override { return Unit; }
  void Prepare(std::string_view Bytes) const override { Prepared += Bytes.size() > 100; }
};

// Width, word wrap, tab stops and a new measurer lay the text out again: the top line is the line
// that holds the first visible byte, and going back to the first settings gives the same view.
TEST(EditLayout, LayingOutAgainKeepsTheFirstVisibleByte)
{
  std::string text;
  std::mt19937 rng(5);
  for (int i = 0; i < 3000; ++i) {
    text += std::string(rng() % 120, 'w');
    text += rng() % 3 ? " \x88\x9F\t" : "\r\n";
  }
  TScalableMeasurer m;
  TEditLayout l(&m);
  l.SetWrapWidth(60);
  l.SetTabChars(4);
  l.SetText(text);
  l.SetViewLines(20);
  l.SetTopLine(1234);
  const int top = l.LineIndex(l.TopLine());
  auto keeps = [&](const char* What) {
    EXPECT_EQ(l.TopLine(), l.LineFromChar(top)) << What;
    EXPECT_LE(l.LineIndex(l.TopLine()), top) << What;
  };
  const std::function<void()> changes[] = {
      [&] { l.SetWrapWidth(23); }, [&] { l.SetWrapWidth(200); }, [&] { l.SetTabChars(8); },
      [&] { l.SetWordWrap(false); }, [&] { l.SetWordWrap(true); },
      [&] {
        m.Unit = 3;
        l.Relayout();
      },
  };
  for (int round = 0; round < 2; ++round)
    for (const auto& change : changes) {
      change();
      keeps("change");
    }
  // Back to the first settings: the same line again, not the line of some byte in between.
  m.Unit = 1;
  l.Relayout();
  l.SetWrapWidth(60);
  l.SetTabChars(4);
  EXPECT_EQ(l.LineIndex(l.TopLine()), top);
  // Scrolling sets a new first byte; an edit after it keeps it.
  l.SetTopLine(l.TopLine() + 7);
  const int scrolled = l.LineIndex(l.TopLine());
  l.Replace(scrolled + 500, 3, "xyz\r\n");
  l.SetWrapWidth(31);
  EXPECT_EQ(l.TopLine(), l.LineFromChar(scrolled));
}

// Text set before the view has its size is laid out once, when a line is first asked for.
TEST(EditLayout, TextIsLaidOutOnceWhenFirstAskedFor)
{
  TScalableMeasurer m;
  TEditLayout l(&m);
  l.SetText(std::string(5000, 'a'));
  l.SetWrapWidth(10);
  l.SetViewLines(7);
  l.SetTopLine(3);
  l.SetTabChars(2);
  l.SetWordWrap(true);
  EXPECT_EQ(m.Prepared, 0);
  EXPECT_EQ(l.LineCount(), 500);
  EXPECT_EQ(l.TopLine(), 3);
  EXPECT_EQ(m.Prepared, 1);
  l.SetWrapWidth(20);  // a change after that lays out again at once
  EXPECT_EQ(m.Prepared, 2);
  EXPECT_EQ(l.LineCount(), 250);
  EXPECT_EQ(l.ByteAt(4999), 'a');
  EXPECT_EQ(l.ByteAt(5000), -1);
  EXPECT_EQ(l.ByteAt(-1), -1);
}
