/*
 * Checks the path from a print run to drawn paper: PaperGeometry derives the columns, PaginateText
 * records where every page starts, and DrawPaper draws the pages that share a sheet. Most tests
 * vary one worked example whose numbers can be followed by hand, paginate it, and compare the
 * texts and positions a fixed canvas recorded. A page list belongs to the run it was made from, so
 * a change of text, margins or partition needs a new pagination, while the print options and file
 * name may change afterwards. Body text and header or footer items are told apart by font family.
 */
#include <gtest/gtest.h>

#include <QDateTime>
#include <optional>
#include <set>

#include "platform/gui/Codec.h"
#include "platform/gui/DateTimeText.h"
#include "print/PrintTxt.h"
#include "tests/print/FixedCanvas.h"

namespace {

// The worked example: a 72-dpi printer, a paper of 612 x 792 dots with unprintable edges of 18 dots,
// margins 76, 76, 76, 92, two pages side by side 32 dots apart. The text font is 6 dots per byte
// and 12 high, so a page holds 56 rows of 39 bytes; the header and footer font is 5 by 12.
TPrintRun WorkedRun(std::string Text)
{
  // The margins are not set here, so the worked values rest on the defaults of TPrintRun; the same
  // holds for the print option, which by default prints page numbers alone.
  TPrintRun run;
  ComputePrinterMetrics(FixedDevice(72, 72, 612, 792, 18, 18, 18, 18), run.Metrics);
  run.Text = std::move(Text);
  // The two family names are the keys under which Canvas() stores its cells. A name missing there
  // would fall back to a cell of 1 x 1 and change every position.
  run.Font = QFont("Text", 12);
  run.OptionFont = QFont("Option", 12);
  run.Partition = 2;
  run.PartitionGap = 32;
  run.FileName = "/home/user/docs/memo.txt";
  run.TimeStamp = "2026/12/21 3:04:05";
  return run;
}

TFixedCanvas Canvas()
{
  TFixedCanvas c;
  c.Cells["Text"] = {6, 12};
  c.Cells["Option"] = {5, 12};
  return c;
}

// With the default line each row takes 3 bytes, x and CR LF, so a full page of 56 rows is 168
// bytes.
std::string Lines(int Count, const std::string& Line = "x")
{
  std::string s;
  for (int i = 0; i < Count; ++i) s += Line + "\r\n";
  return s;
}

TPageList Paginate(const TPrintRun& Run)
{
  TFixedCanvas c = Canvas();
  return PaginateText(c, Run);
}

// P is a page number, not a paper number: drawing begins at that page and goes on to the end of
// its paper. The canvas is new on every call, so the result holds this paper alone.
std::vector<TFixedCanvas::TDrawn> Draw(const TPrintRun& Run, const TPageList& Pages, int32_t P)
{
  TFixedCanvas c = Canvas();
  DrawPaper(c, Run, Pages, P);
  return c.Drawn;
}

std::vector<TFixedCanvas::TDrawn> Only(const std::vector<TFixedCanvas::TDrawn>& Drawn, const char* Family)
{
  std::vector<TFixedCanvas::TDrawn> out;
  for (const auto& d : Drawn)
    if (d.Family == Family) out.push_back(d);
  return out;
}

std::vector<std::string> Texts(const std::vector<TFixedCanvas::TDrawn>& Drawn)
{
  std::vector<std::string> out;
  for (const auto& d : Drawn) out.push_back(d.Text);
  return out;
}

// Body rows start at the left edge of their column, so the distinct X values tell which columns
// were filled.
std::set<int32_t> Columns(const std::vector<TFixedCanvas::TDrawn>& Drawn)
{
  std::set<int32_t> x;
  for (const auto& d : Only(Drawn, "Text")) x.insert(d.X);
  return x;
}

TEST(Pagination, WorkedGeometry)
{
  const TPrintRun run = WorkedRun("");
  // Margins are hundredths of an inch cut to whole dots: 76 * 72 / 100 = 54 and 92 * 72 / 100 =
  // 66. The width left is 612 - 54 - 54 = 504; less the gap of 32 and split in two it is 236. The
  // height is 792 - 54 - 66 = 672, or 56 rows of 12.
  const TPaperGeometry g = PaperGeometry(run);
  EXPECT_EQ(g.Ld, 54);
  EXPECT_EQ(g.Rd, 54);
  EXPECT_EQ(g.Td, 54);
  EXPECT_EQ(g.Bd, 66);
  EXPECT_EQ(g.PartitionWidth, 236);
  EXPECT_EQ(g.PartitionHeight, 672);
  // Coordinates count from the printable area, not from the paper's edge, so the first column
  // starts at 54 - 18 = 36 and the second at 36 + 236 + 32 = 304.
  const TLayoutRect first = g.PageRect(run.Metrics, 32, 0), second = g.PageRect(run.Metrics, 32, 1);
  EXPECT_EQ(std::vector<int32_t>({first.Left, first.Top, first.Right, first.Bottom}),
            std::vector<int32_t>({36, 36, 272, 708}));
  EXPECT_EQ(std::vector<int32_t>({second.Left, second.Top, second.Right, second.Bottom}),
            std::vector<int32_t>({304, 36, 540, 708}));
}

TEST(Pagination, HeaderAndFooterOfTheWorkedExampleOnEveryPaperWithOneTimeStamp)
{
  TPrintRun run = WorkedRun(Lines(11 * 56));
  run.PrintOption = 7;
  const TPageList pages = Paginate(run);
  ASSERT_EQ(pages.PageCount, 11);
  EXPECT_EQ(pages.PaperCount(2), 6);
  EXPECT_EQ(pages.LineCount(), 616);

  for (int32_t paper : {1, 6}) {
    // Paper 1 is entered at page 1 and paper 6 at page 11, which stands there alone; hence 56 body
    // rows instead of 112 and one page number instead of two.
    const auto drawn = Draw(run, pages, 2 * paper - 1);
    const auto rows = Only(drawn, "Text");
    ASSERT_EQ(rows.size(), paper == 6 ? 56u : 112u);
    EXPECT_EQ(rows[0].X, 36);
    EXPECT_EQ(rows[0].Y, 36);
    // Pages are drawn one after the other, so row 55 is still the last row of the left column, not
    // one of the right.
    EXPECT_EQ(rows[55].Y, 36 + 55 * 12);
    const auto options = Only(drawn, "Option");
    ASSERT_EQ(options.size(), paper == 6 ? 3u : 4u);
    EXPECT_EQ(options[0].Text, "memo.txt");
    EXPECT_EQ(options[0].X, 36);
    EXPECT_EQ(options[0].Y, 12);
    EXPECT_EQ(options[1].Text, "2026/12/21 3:04:05");  // its right end meets the right margin
    // The right margin ends at 612 - 18 - 54 = 540 in printable coordinates; 18 characters of 5
    // dots start at 450.
    EXPECT_EQ(options[1].X, 612 - 18 - 54 - 18 * 5);
    EXPECT_EQ(options[1].Y, 12);
    if (paper == 6) {  // "-11-" is 20 dots wide, centred under the first page
      EXPECT_EQ(options[2].Text, "-11-");
      EXPECT_EQ(options[2].X, 144);
      // The bottom band runs from 708 and is 66 - 18 = 48 dots high; centring 12 dots in it gives
      // 708 + 18 = 726.
      EXPECT_EQ(options[2].Y, 726);
    } else {
      EXPECT_EQ(Texts({options[2], options[3]}), (std::vector<std::string>{"-1-", "-2-"}));
      EXPECT_EQ(options[3].X, 304 + (236 - 15) / 2);
    }
  }
}

TEST(Pagination, PapersEnteredInTheMiddleAndLastPapersWithEmptyColumns)
{
  // 122 rows make pages of 56, 56 and 10.
  const TPrintRun run = WorkedRun(Lines(2 * 56 + 10));
  const TPageList pages = Paginate(run);
  ASSERT_EQ(pages.PageCount, 3);
  EXPECT_EQ(pages.PaperCount(2), 2);

  // Page 3 alone on the second paper: the left column, its number alone in the footer.
  const auto last = Draw(run, pages, 3);
  EXPECT_EQ(Columns(last), std::set<int32_t>{36});
  EXPECT_EQ(Only(last, "Text").size(), 10u);
  EXPECT_EQ(Texts(Only(last, "Option")), std::vector<std::string>{"-3-"});

  // The first paper entered at page 2: the right column only, with only its number.
  const auto middle = Draw(run, pages, 2);
  // A page keeps the column its number gives it, even when the page to its left is not drawn.
  EXPECT_EQ(Columns(middle), std::set<int32_t>{304});
  const auto numbers = Only(middle, "Option");
  ASSERT_EQ(Texts(numbers), std::vector<std::string>{"-2-"});
  EXPECT_EQ(numbers[0].X, 304 + (236 - 15) / 2);

  // No paper outside 1..PageCount.
  for (int32_t p : {0, 4}) {
    TFixedCanvas c = Canvas();
    EXPECT_FALSE(DrawPaper(c, run, pages, p));
    EXPECT_TRUE(c.Drawn.empty());
  }
}

TEST(Pagination, ThreeColumnsStandOneWidthAndOneGapApart)
{
  TPrintRun run = WorkedRun(Lines(3 * 56));
  run.Partition = 3;
  const TPageList pages = Paginate(run);
  // (504 - 2 * 32) / 3 = 146 with 2 dots left over, which stay unused at the right.
  const int32_t pw = PaperGeometry(run).PartitionWidth;
  EXPECT_EQ(pw, 146);
  EXPECT_EQ(Columns(Draw(run, pages, 1)), (std::set<int32_t>{36, 36 + pw + 32, 36 + 2 * (pw + 32)}));
}

TEST(Pagination, PrintOptionBits)
{
  struct TCase {
    // Bit 1 is the file name, 2 the time stamp and 4 the page numbers. Bit 8 changes nothing: 11
    // prints the same as 3, and 12 the same as 4.
    int32_t Option;
    std::vector<std::string> Texts;
  } cases[] = {
      {0, {}},
      {1, {"memo.txt"}},
      {2, {"2026/12/21 3:04:05"}},
      {3, {"memo.txt", "2026/12/21 3:04:05"}},
      {4, {"-1-", "-2-"}},
      {7, {"memo.txt", "2026/12/21 3:04:05", "-1-", "-2-"}},
      {11, {"memo.txt", "2026/12/21 3:04:05"}},
      {12, {"-1-", "-2-"}},
  };
  TPrintRun run = WorkedRun(Lines(2 * 56));
  // One page list serves all cases because the options affect drawing, not where pages break.
  const TPageList pages = Paginate(run);
  for (const TCase& c : cases) {
    run.PrintOption = c.Option;
    EXPECT_EQ(Texts(Only(Draw(run, pages, 1), "Option")), c.Texts) << c.Option;
  }
}

TEST(Pagination, MarginBandsLowerThanTheFontLeaveTheirItemsOut)
{
  struct TCase {
    // The text's offset in its band is (band - 12) / 2. A margin of 25 is 18 dots, all of it
    // unprintable, so the band is 0 and the offset -6: the item is dropped. A margin of 41 is 29
    // dots, the band 11, and -1 / 2 is cut to 0, which still prints.
    int32_t Top, Bottom;
    std::optional<int32_t> HeaderY, FooterY;
  } cases[] = {
      {76, 92, 12, 726},
      {25, 92, std::nullopt, 726},  // the top margin is the unprintable edge
      {76, 25, 12, std::nullopt},
      {41, 92, 0, 726},  // a band one dot too low still gives y = 0
  };
  for (const TCase& c : cases) {
    TPrintRun run = WorkedRun("abc");
    run.PrintOption = 5;
    run.TopMargin = c.Top;
    run.BottomMargin = c.Bottom;
    std::optional<int32_t> header, footer;
    // Pagination is repeated for each case because the margins change the page height. The text
    // fits on one page, so whatever is not the file name is its number.
    for (const auto& d : Only(Draw(run, Paginate(run), 1), "Option"))
      (d.Text == "memo.txt" ? header : footer) = d.Y;
    EXPECT_EQ(header, c.HeaderY) << c.Top;
    EXPECT_EQ(footer, c.FooterY) << c.Bottom;
  }
}

TEST(Pagination, TheHeaderShowsTheFileNamePartOfThePath)
{
  struct TCase {
    const char* Path;
    std::string Shown;
  } cases[] = {
      {"/home/user/docs/memo.txt", "memo.txt"},
      {"memo.txt", "memo.txt"},
      {"", ""},
      {"/tmp/\xE3\x83\xA1\xE3\x83\xA2.txt", Sjis("メモ.txt")},  // a UTF-8 path, printed in Shift-JIS
  };
  TPrintRun run = WorkedRun("abc");
  run.PrintOption = 1;
  const TPageList pages = Paginate(run);
  for (const TCase& c : cases) {
    run.FileName = c.Path;
    // For an empty path one empty text is still drawn, so the expected list has one element, not
    // none.
    EXPECT_EQ(Texts(Only(Draw(run, pages, 1), "Option")), std::vector<std::string>{c.Shown}) << c.Path;
  }
}

TEST(Pagination, PageLists)
{
  const TPageList empty = Paginate(WorkedRun(""));
  EXPECT_EQ(empty.PageCount, 0);
  EXPECT_EQ(empty.PaperCount(2), 0);
  // The lists hold one entry more than there are pages: the last is the end of the laid-out text
  // and the row number after it. With no pages that end is the only entry.
  EXPECT_EQ(empty.PageStarts, std::vector<int32_t>{0});
  EXPECT_EQ(empty.PageFirstLines, std::vector<int32_t>{1});
  EXPECT_EQ(empty.LineCount(), 0);

  const TPageList one = Paginate(WorkedRun("abc"));
  EXPECT_EQ(one.PageCount, 1);
  EXPECT_EQ(one.PageStarts, (std::vector<int32_t>{0, 3}));
  EXPECT_EQ(one.PageFirstLines, (std::vector<int32_t>{1, 2}));
  EXPECT_EQ(one.LineCount(), 1);

  // A zero byte ends layout: the page that begins at it is counted and empty.
  const TPageList zero = Paginate(WorkedRun(Lines(56) + std::string("\0def", 4)));
  EXPECT_EQ(zero.PageCount, 2);
  // 56 rows of 3 bytes fill page 1 up to offset 168, where the zero byte stands. Page 2 takes no
  // bytes and no rows, so its start and end are equal.
  EXPECT_EQ(zero.PageStarts, (std::vector<int32_t>{0, 168, 168}));
  EXPECT_EQ(zero.PageFirstLines, (std::vector<int32_t>{1, 57, 57}));
}

TEST(Pagination, PagesSplitExactlyAtTheRecordedOffsets)
{
  std::string text;
  // Mixes line lengths from 0 to 89, tabs, a double-byte character and both kinds of break, so
  // that rows wrap and pages can end in the middle of a line.
  for (int i = 0; i < 300; ++i)
    text += std::string(static_cast<size_t>(i * 7 % 90), 'a') + "\t\x8A\xBF" + (i % 5 ? "\r\n" : "\n");
  TPrintRun run = WorkedRun(text);
  run.LineNumber = -4;
  run.TabSize = 4;
  const TPageList pages = Paginate(run);
  ASSERT_GT(pages.PageCount, 5);
  EXPECT_EQ(pages.PageStarts.back(), static_cast<int32_t>(text.size()));
  TFixedCanvas c = Canvas();
  // LayoutPage is given no font and measures with the canvas's current one; without this call the
  // 1 x 1 default cell would give other breaks.
  c.SetFont(run.Font);
  for (int32_t n = 1; n <= pages.PageCount; ++n) {
    const auto i = static_cast<size_t>(n - 1);
    // Lays out each page again from its recorded offset, with the tab size and line numbers of the
    // run. Bytes and rows must lead exactly to the next entry, or text would be lost or printed
    // twice between pages.
    const TLayoutResult r = LayoutPage(c, std::string_view(text).substr(static_cast<size_t>(pages.PageStarts[i])),
                                       PaperGeometry(run).MeasureRect(), 4, -4, pages.PageFirstLines[i], true);
    EXPECT_EQ(pages.PageStarts[i] + r.Bytes, pages.PageStarts[i + 1]) << n;
    EXPECT_EQ(pages.PageFirstLines[i] + r.Rows, pages.PageFirstLines[i + 1]) << n;
    EXPECT_EQ(pages.PageText(text, n).size(), static_cast<size_t>(r.Bytes));
  }
  EXPECT_THROW(pages.PageText(text, 0), ERangeError);
  EXPECT_THROW(pages.PageText(text, pages.PageCount + 1), ERangeError);
}

// A second page that begins with a lone lead byte before a line break used to end the document
// there; now the byte is laid out and printed, and so is the rest.
TEST(Pagination, ALoneLeadByteAtAPagesStartNoLongerEndsTheDocument)
{
  const TPrintRun run = WorkedRun(Lines(56) + "\x81\r\nafter");
  const TPageList pages = Paginate(run);
  EXPECT_EQ(pages.PageCount, 2);
  EXPECT_EQ(pages.PageStarts.back(), static_cast<int32_t>(run.Text.size()));
  // Both pages share the first paper, so the last body text drawn is the end of the document.
  EXPECT_EQ(Texts(Only(Draw(run, pages, 1), "Text")).back(), "after");
}

TEST(Pagination, RefusesAGeometryInWhichNoRowCanEverFit)
{
  const auto with = [](auto Change) {
    TPrintRun run = WorkedRun("abc");
    Change(run);
    return run;
  };
  const TPrintRun refused[] = {
      with([](TPrintRun& r) { r.Partition = 0; }),
      with([](TPrintRun& r) { r.PartitionGap = 1024; }),  // negative page width
      with([](TPrintRun& r) { r.Partition = 6, r.LineNumber = 8; }),  // 58 dots less "99999999: "
      with([](TPrintRun& r) { r.TopMargin = r.BottomMargin = 545; }),  // 9 dots high
  };
  for (const TPrintRun& run : refused) EXPECT_THROW(Paginate(run), ELayoutError);
  EXPECT_THROW(TPageList().PaperCount(0), ELayoutError);
  // The same geometry without the prefix holds rows; an empty text is refused alike.
  EXPECT_EQ(Paginate(with([](TPrintRun& r) { r.Partition = 6; })).PageCount, 1);
  EXPECT_THROW(Paginate(with([](TPrintRun& r) { r.Text.clear(), r.Partition = 6, r.LineNumber = -8; })),
               ELayoutError);

  // A font without height divides no row height.
  TFixedCanvas flat({6, 0});
  EXPECT_THROW(PaginateText(flat, WorkedRun("abc")), ELayoutError);
  EXPECT_THROW(LayoutPage(flat, "abc", {0, 0, 100, 100}, 8, 0, 1, true), ELayoutError);
}

TEST(Pagination, StopsAfterMaxPagesAndReportsEachPageAsItOpens)
{
  const TPrintRun run = WorkedRun(Lines(11 * 56));
  TFixedCanvas c = Canvas();
  const TPageList three = PaginateText(c, run, 3);
  EXPECT_EQ(three.PageCount, 3);
  // 3 pages of 56 rows of 3 bytes: 504 bytes, and the next row would be number 169.
  EXPECT_EQ(three.PageStarts.back(), 3 * 56 * 3);
  EXPECT_EQ(three.PageFirstLines.back(), 3 * 56 + 1);
  // A range ending at page 0 lays out nothing; a negative one sets no limit.
  const TPageList none = PaginateText(c, run, 0);
  EXPECT_EQ(none.PageCount, 0);
  EXPECT_EQ(none.PageStarts, std::vector<int32_t>{0});
  EXPECT_EQ(none.PageFirstLines, std::vector<int32_t>{1});
  EXPECT_EQ(PaginateText(c, run, -1).PageCount, 11);

  std::vector<int32_t> opened;
  PaginateText(c, run, -1, [&](const TPageList& L) {
    // While a page is being opened its end is not yet recorded, so there are as many starts as
    // pages; the finished list has one more.
    EXPECT_EQ(L.PageStarts.size(), static_cast<size_t>(L.PageCount));
    opened.push_back(L.PageCount);
  });
  EXPECT_EQ(opened, (std::vector<int32_t>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}));
}

TEST(Pagination, TheTimeStampIsTheCurrentDateAndTime)
{
  const std::string before = DateTimeText(QDateTime::currentDateTime());
  const std::string stamp = CurrentTimeStamp();
  const std::string after = DateTimeText(QDateTime::currentDateTime());
  // The clock may pass to the next second between the calls, so the stamp may match either
  // reading.
  EXPECT_TRUE(stamp == before || stamp == after) << stamp;
}

}  // namespace
