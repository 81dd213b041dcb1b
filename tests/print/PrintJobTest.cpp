// Direct printing: the parameter checks, collated copies, the margin adjustment, page ranges and the
// jobs that are never started or are aborted, on fixed printers that record their jobs.
#include <gtest/gtest.h>

#include <QFile>
#include <QPageSize>
#include <QPrinter>
#include <QTemporaryDir>

#include "print/PrintTxt.h"
#include "tests/print/PrintTestData.h"
#include "tests/print/RecordingSink.h"

namespace {

struct TArgs {
  std::string Text;
  std::string FileName = "/home/user/docs/memo.txt";
  int32_t TabSize = 8, LineNumber = 0;
  int32_t LeftMargin = 76, RightMargin = 76, TopMargin = 76, BottomMargin = 92;
  int32_t Partition = 1, PartitionGap = 32, PrintOption = 4;
  int32_t Copies = 1;
};

int32_t Print(TPrintSink& Printer, const TArgs& A)
{
  return PrintText(Printer, A.Text, A.FileName, TFont(), A.TabSize, A.LineNumber, A.LeftMargin, A.RightMargin,
                   A.TopMargin, A.BottomMargin, A.Partition, A.PartitionGap, A.PrintOption, TFont(), A.Copies);
}

int32_t PrintRange(TPrintSink& Printer, const TArgs& A, int32_t From, int32_t To)
{
  return PrintTextRange(Printer, A.Text, A.FileName, TFont(), A.TabSize, A.LineNumber, A.LeftMargin,
                        A.RightMargin, A.TopMargin, A.BottomMargin, A.Partition, A.PartitionGap,
                        A.PrintOption, TFont(), From, To, A.Copies);
}

// The footer pages of every drawn sheet, in order.
std::vector<std::vector<int>> Papers(const TRecordingSink& Sink)
{
  std::vector<std::vector<int>> papers;
  for (const TSheet& s : Sink.Sheets) papers.push_back(FooterPages(s));
  return papers;
}

TArgs Pages(int32_t Count)
{
  TArgs a;
  a.Text = PagesOfText(Count, RowsPerPage(LetterAt72()));
  return a;
}

TEST(PrintJobs, ParametersOutOfRangeStartNoJobAndReadNoPrinter)
{
  const auto with = [](auto Change) {
    TArgs a = Pages(1);
    Change(a);
    return a;
  };
  const TArgs refused[] = {
      with([](TArgs& a) { a.Copies = 0; }),       with([](TArgs& a) { a.Copies = 1001; }),
      with([](TArgs& a) { a.Partition = 0; }),    with([](TArgs& a) { a.Partition = 257; }),
      with([](TArgs& a) { a.PartitionGap = -1; }), with([](TArgs& a) { a.PartitionGap = 1025; }),
      with([](TArgs& a) { a.TabSize = -1; }),     with([](TArgs& a) { a.TabSize = 33; }),
      with([](TArgs& a) { a.LineNumber = 9; }),   with([](TArgs& a) { a.LineNumber = -9; }),
  };
  for (const TArgs& a : refused) {
    TRecordingSink sink(LetterAt72());
    EXPECT_EQ(Print(sink, a), 0);
    EXPECT_EQ(PrintRange(sink, a, 1, 1), 0);
    EXPECT_TRUE(sink.Steps.empty());
    EXPECT_EQ(sink.DeviceReadings, 0);
  }
  TRecordingSink sink(LetterAt72());
  EXPECT_EQ(PrintRange(sink, Pages(2), 0, 2), 0);
  EXPECT_TRUE(sink.Steps.empty());
  // The limits themselves are accepted.
  EXPECT_EQ(Print(sink, with([](TArgs& a) { a.TabSize = 32, a.LineNumber = -8, a.PartitionGap = 0; })), 1);
}

TEST(PrintJobs, CopiesAreCollatedInOneJobTitledWithTheFileName)
{
  TRecordingSink sink(LetterAt72());
  TArgs a = Pages(2);
  a.Copies = 3;
  a.PrintOption = 7;
  EXPECT_EQ(Print(sink, a), 2);
  EXPECT_EQ(sink.Steps, (std::vector<std::string>{"begin memo.txt", "draw 1", "page", "draw 2", "page", "draw 3",
                                                  "page", "draw 4", "page", "draw 5", "page", "draw 6", "end"}));
  EXPECT_EQ(Papers(sink), (std::vector<std::vector<int>>{{1}, {2}, {1}, {2}, {1}, {2}}));
  EXPECT_EQ(sink.DeviceReadings, 1);
  // One time stamp for the whole job: every sheet carries the same header.
  for (const TSheet& s : sink.Sheets) {
    ASSERT_EQ(s.Texts().size(), sink.Sheets[0].Texts().size());
    EXPECT_EQ(s.Texts()[s.Texts().size() - 2].Text, sink.Sheets[0].Texts()[s.Texts().size() - 2].Text);
  }

  TRecordingSink untitled(LetterAt72());
  a.FileName.clear();
  a.Copies = 1;
  Print(untitled, a);
  EXPECT_EQ(untitled.Steps.front(), "begin ");
}

TEST(PrintJobs, MarginsMoveOutOfTheUnprintableEdgeAndStayWithinThreeInches)
{
  // 600 dpi with a left edge of 100 dots: a margin of 0 becomes 16 hundredths (96 dots, 4 dots inside
  // the edge), one of 500 becomes 300 (1800 dots); the text's left edge stands that far from the
  // printable area's.
  const struct {
    int32_t Margin, TextLeft;
  } cases[] = {{0, 96 - 100}, {16, 96 - 100}, {17, 102 - 100}, {300, 1800 - 100}, {500, 1800 - 100}, {-40, 96 - 100}};
  for (const auto& c : cases) {
    TRecordingSink sink(A4At600());
    TArgs a;
    a.Text = "abc";
    a.LeftMargin = c.Margin;
    EXPECT_EQ(Print(sink, a), 1);
    ASSERT_EQ(sink.Sheets.size(), 1u);
    EXPECT_EQ(RowsStarting(sink.Sheets[0], "abc").at(0)->X, c.TextLeft) << c.Margin;
  }
}

TEST(PrintJobs, PageRangesOnTwoColumns)
{
  TArgs a = Pages(6);
  a.Partition = 2;
  TRecordingSink three(LetterAt72());
  EXPECT_EQ(PrintRange(three, a, 3, 4), 2);
  EXPECT_EQ(Papers(three), (std::vector<std::vector<int>>{{3, 4}}));

  // Page 4 in the right column of the first paper, its left column empty; page 5 alone on the second.
  TRecordingSink four(LetterAt72());
  EXPECT_EQ(PrintRange(four, a, 4, 5), 2);
  EXPECT_EQ(Papers(four), (std::vector<std::vector<int>>{{4}, {5}}));
  EXPECT_EQ(four.Steps, (std::vector<std::string>{"begin memo.txt", "draw 1", "page", "draw 2", "end"}));
  EXPECT_TRUE(RowsStarting(four.Sheets[0], "p3 ").empty());
  EXPECT_GT(RowsStarting(four.Sheets[0], "p4 r1").at(0)->X, RowsStarting(four.Sheets[1], "p5 r1").at(0)->X);
  EXPECT_TRUE(RowsStarting(four.Sheets[1], "p6 ").empty());
}

TEST(PrintJobs, ARangeEndsAtTheLastPageAndLaysOutNothingAfterItsEnd)
{
  TRecordingSink beyond(LetterAt72());
  EXPECT_EQ(PrintRange(beyond, Pages(3), 2, 1000), 2);
  EXPECT_EQ(Papers(beyond), (std::vector<std::vector<int>>{{2}, {3}}));
  // Five pages of text, printed up to page 2: only two pages are laid out.
  TRecordingSink two(LetterAt72());
  EXPECT_EQ(PrintRange(two, Pages(5), 1, 2), 2);
  EXPECT_EQ(Papers(two), (std::vector<std::vector<int>>{{1}, {2}}));
}

TEST(PrintJobs, NoPaperToPrintStartsNoJob)
{
  TRecordingSink empty(LetterAt72());
  TArgs a;
  a.Copies = 3;
  EXPECT_EQ(Print(empty, a), 0);
  EXPECT_TRUE(empty.Steps.empty());

  TRecordingSink after(LetterAt72());
  a = Pages(3);
  EXPECT_EQ(PrintRange(after, a, 4, 9), 0);
  EXPECT_EQ(PrintRange(after, a, 6, 9), -2);
  EXPECT_EQ(PrintRange(after, a, 2, 1), 0);  // a range that ends before it begins
  EXPECT_TRUE(after.Steps.empty());
}

TEST(PrintJobs, AnErrorWhilePrintingAbortsTheJobAndIsPassedOn)
{
  for (const char* step : {"draw 1", "page", "draw 3", "end"}) {
    TRecordingSink sink(LetterAt72());
    sink.FailAt = step;
    TArgs a = Pages(2);
    a.Copies = 2;
    EXPECT_THROW(Print(sink, a), EPrinter) << step;
    EXPECT_FALSE(sink.Open) << step;
    EXPECT_EQ(sink.Steps.back(), std::string(step) == "end" ? "end" : "abort") << step;
  }
  // A printer that cannot start the job leaves nothing to abort.
  TRecordingSink refusing(LetterAt72());
  refusing.FailAt = "begin memo.txt";
  EXPECT_THROW(Print(refusing, Pages(1)), EPrinter);
}

TEST(PrintJobs, AGeometryWithoutRoomForARowIsRefusedBeforeAnyJob)
{
  TRecordingSink sink(LetterAt72());
  TArgs a = Pages(1);
  a.Partition = 256;  // columns narrower than nothing
  EXPECT_THROW(Print(sink, a), ELayoutError);
  a = Pages(1);
  a.TopMargin = a.BottomMargin = 300;
  a.Text = "abc";
  sink.FixedDevice = FixedDevice(72, 72, 612, 440, 18, 18, 18, 18);  // 8 dots between the margins
  EXPECT_THROW(Print(sink, a), ELayoutError);
  EXPECT_TRUE(sink.Steps.empty());
}

TEST(PrintJobs, APdfPrinterGetsOneJobOfEveryCopyTitledWithTheFileName)
{
  QTemporaryDir temp;
  QPrinter printer(QPrinter::HighResolution);
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(temp.filePath("job.pdf"));
  printer.setPageSize(QPageSize(QPageSize::A4));
  printer.setResolution(300);
  printer.setCopyCount(2);
  TQPrinterSink sink(printer);
  // A PDF file is printed to its edges.
  const TPrinterDevice device = sink.Device();
  EXPECT_EQ(device.OffsetX, 0);
  EXPECT_EQ(device.OffsetY, 0);
  EXPECT_EQ(device.PrintableWidth, device.PaperWidth);
  EXPECT_EQ(device.PrintableHeight, device.PaperHeight);
  TArgs a;
  a.Text = PagesOfText(2, RowsPerPage(device));
  a.Copies = 2;
  EXPECT_EQ(Print(sink, a), 2);
  EXPECT_EQ(printer.docName(), "memo.txt");
  // The copies were made by the job: the PDF holds 4 pages, and the user's count stays for the next
  // print dialog.
  EXPECT_EQ(printer.copyCount(), 2);
  QFile pdf(temp.filePath("job.pdf"));
  ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
  EXPECT_TRUE(pdf.readAll().contains("/Count 4"));
  // A step outside a job is refused.
  EXPECT_THROW(sink.NewPage(), EPrinter);
  EXPECT_THROW(sink.EndDoc(), EPrinter);
}

}  // namespace
