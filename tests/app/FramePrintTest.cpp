// Direct printing from the main window on a recording printer: which text is printed for one block,
// a selection and the three answers of the question, the whole document in dump mode, page ranges,
// and what a failing key or printer leaves behind.
#include <QApplication>
#include <algorithm>
#include <string>
#include <vector>

#include "tests/app/PrintTestKit.h"

namespace {

// Drives the print command with scripted answers and compares what the sink recorded with rows
// computed from the expected text. A test opens a document, queues the answer to the print dialog
// and then, where the question is expected, the answer to that, and runs the command. The two go
// in that order because the dialog comes first. The sink and the prompt records outlive a single
// print, so a test that prints repeatedly clears what would otherwise carry over into its next
// comparison.
class FramePrintTest : public PrintTest {
 protected:
  // Four blocks of 1 KB, 64 lines each, shown from block 1, without header or footer on the papers.
  TFrameForm& OpenBlocks(const std::vector<std::string>& Switches = {})
  {
    std::vector<std::string> all = {"-N-1", "-S1"};
    all.insert(all.end(), Switches.begin(), Switches.end());
    OpenPrinting(Lines16(256), all);
    Form->Parameter1.WriteInteger("PrintOption", 0);
    // 256 lines of 16 bytes are 4096 bytes, so blocks of 1024 give four. This is EXPECT because
    // the ASSERT macros return without a value and do not compile in a function that returns a
    // reference.
    EXPECT_EQ(Form->FBlockCount, 4);
    Form->NextBlock();
    return *Form;
  }

  // Counts every warning recorded so far, not just those of the last print, so a loop that expects
  // exactly one has to clear the records first.
  size_t Questions() const { return Shown("warning"); }
};

// Kept as UTF-8 here and passed through S before the comparison, since the recorded prompt text is
// in the program's own encoding.
const char* const QuestionText =
    "注意!! 現在分割モードで動作中のため\r\nデータの一部分のみを編集しています。\r\n\r\n"
    "このまま一部分のみを印刷しますか。(OK)\r\nそれとも全体を印刷しますか。(すべて)";

TEST_F(FramePrintTest, OneBlockPrintsTheEditorsTextWithoutAQuestion)
{
  OpenPrinting("first line\r\n2nd\tline\r\n" + S("漢字の行") + "\r\n");
  Form->Parameter1.WriteInteger("PrintOption", 0);
  Type("typed ");  // the editor's text, unsaved typing included
  Prompts.Script(PrintAnswer());
  Form->Print1->trigger();
  EXPECT_EQ(Questions(), 0u);
  // With a single block nobody is asked, yet the choice still ends up as OK, the same value that
  // stands for printing the shown block.
  EXPECT_EQ(Form->FPrintChoice, mrOk);
  ASSERT_FALSE(Sink.Steps.empty());
  EXPECT_EQ(Sink.Steps.front(), "begin f.txt");
  EXPECT_EQ(Sink.Steps.back(), "end");
  EXPECT_EQ(Rows(Sink), RowsPrinting(Editor()));
  // A literal row beside the computed ones, so that a mistake shared by the helper and the
  // printing code cannot go unnoticed.
  EXPECT_EQ(Rows(Sink).front(), "typed first line");
}

TEST_F(FramePrintTest, SeveralBlocksWithASelectionPrintWithoutAQuestion)
{
  struct Case {
    const char* Name;
    TPrintRange Range;
    bool Selection;  // the selection is printed, else the shown block
  } cases[] = {{"the selection range", prSelection, true}, {"all pages", prAllPages, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    OpenBlocks();
    Form->RichEdit1->SetSelStart(16);
    Form->RichEdit1->SetSelLength(32);
    Prompts.Script(PrintAnswer(c.Range));
    Form->Print1Click();
    EXPECT_EQ(Questions(), 0u);
    EXPECT_EQ(Rows(Sink), RowsPrinting(c.Selection ? Form->RichEdit1->SelText() : Editor()));
    EXPECT_EQ(Rows(Sink).front(), c.Selection ? "L0000000000066" : "L0000000000065");
    // Without this the next case would read the rows of this one as well.
    Sink.Steps.clear();
    Sink.Sheets.clear();
  }
}

TEST_F(FramePrintTest, WithoutASelectionTheQuestionDecidesWhatIsPrinted)
{
  struct Case {
    const char* Name;
    int Answer;
    bool Printed;
    bool Whole;
  } cases[] = {{"OK prints the shown block", mrOk, true, false},
               {"Cancel prints nothing", mrCancel, false, false},
               {"All prints the whole document", mrAll, true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    OpenBlocks();
    Prompts.Records.clear();
    Prompts.Script(PrintAnswer());
    Prompts.Script(c.Answer);
    Form->Print1Click();
    ASSERT_EQ(Questions(), 1u);
    EXPECT_EQ(Prompts.Records.back().Text, S(QuestionText));
    EXPECT_EQ(Prompts.LastButtons, mbOKCancelAll);
    EXPECT_EQ(Form->FPrintChoice, c.Answer);
    if (!c.Printed) {
      EXPECT_TRUE(Sink.Steps.empty());
    } else {
      // Block 1 is the second kilobyte of the document, bytes 1024 to 2047.
      const std::string expected = c.Whole ? Lines16(256) : Lines16(256).substr(1024, 1024);
      EXPECT_EQ(Rows(Sink), RowsPrinting(expected));
    }
    EXPECT_EQ(Form->FBlockIndex, 1);
    Sink.Steps.clear();
    Sink.Sheets.clear();
  }
}

TEST_F(FramePrintTest, AllInDumpModeRunsOverEveryBlockWithContinuousAddressesAndKeepsTheView)
{
  OpenBlocks({"-D"});
  ASSERT_EQ(Form->FMode, dmDump);
  // An unsaved edit of the dump: block 1's first byte "L" (4C) becomes "X" (58).
  const int first = static_cast<int>(Editor().find("4C"));
  Form->RichEdit1->SetSelStart(first);
  Form->RichEdit1->SetSelLength(2);
  Type("58");
  Form->ScrollToLine(20);
  Form->RichEdit1->SetSelStart(Form->RichEdit1->LineIndex(30) + 5);
  // Both positions are away from the top of the block, so a print that reloaded the view without
  // restoring it would show up here.
  const int top = Form->TopLine(), caret = CaretPos();
  const std::vector<int32_t> sizes = BlockSizes();
  // Taken after the edit, so the later comparison also proves that the typed 58 is still shown.
  const std::string shown = Editor();
  Prompts.Script(PrintAnswer());
  Prompts.Script(mrAll);
  Form->Print1Click();
  EXPECT_EQ(Document()[1024], 'X');
  EXPECT_EQ(Document()[0], 'L');
  const std::vector<std::string> rows = Rows(Sink);
  // Block 0 fills rows 0 to 63 (1024 / 16 = 64), so row 64 opens block 1: the edited X, then the
  // digit 0, which is 30 in hex.
  EXPECT_NE(rows[64].find("58 30"), std::string::npos);
  ASSERT_EQ(rows.size(), 256u);  // 4 KB, 16 bytes a row
  EXPECT_EQ(rows[0].substr(0, 8), "00000000");
  EXPECT_EQ(rows[64].substr(0, 8), "00000400");  // block 1 goes on where block 0 ended
  // The last row starts at 255 * 16 = 4080, which is FF0.
  EXPECT_EQ(rows[255].substr(0, 8), "00000FF0");
  // Passing the block count as the index, one past the last block, yields the dump of the whole
  // document.
  EXPECT_EQ(rows, RowsPrinting(Form->InfoList1.GetDump(Form->InfoList1.Count())));
  EXPECT_EQ(Form->FBlockIndex, 1);
  EXPECT_EQ(Form->FBlockCount, 4);
  EXPECT_EQ(BlockSizes(), sizes);
  EXPECT_EQ(Editor(), shown);
  EXPECT_EQ(Form->TopLine(), top);
  EXPECT_EQ(CaretPos(), caret);
  EXPECT_EQ(Panel(7), "2/4");
}

TEST_F(FramePrintTest, AllStoresAnUnsavedEditInTheShownBlockAndLeavesTheBlocksAsTheyAre)
{
  OpenBlocks();
  Caret(0);
  Type("EDIT");
  const std::string shown = Editor();
  Prompts.Script(PrintAnswer());
  Prompts.Script(mrAll);
  Form->Print1Click();
  const std::string lines = Lines16(256);
  const std::string edited = lines.substr(0, 1024) + "EDIT" + lines.substr(1024);
  EXPECT_EQ(Rows(Sink), RowsPrinting(edited));
  EXPECT_EQ(Document(), edited);
  // The four typed bytes stay in block 1, which grows to 1028; the neighbours are not refilled to
  // even sizes.
  EXPECT_EQ(BlockSizes(), (std::vector<int32_t>{1024, 1028, 1024, 1024}));
  EXPECT_EQ(Form->FBlockIndex, 1);
  EXPECT_EQ(Editor(), shown);
  // The edit has moved from the editor into the block, so the editor is unmodified while the
  // document still differs from its file.
  EXPECT_FALSE(Form->RichEdit1->Modified());
  EXPECT_TRUE(Form->FDataChanged);
  EXPECT_EQ(Panel(2), S("変更あり"));
}

TEST_F(FramePrintTest, TheSelectionRangeWithNothingSelectedPrintsNothing)
{
  // Also after the whole document was asked for: a partly loaded file keeps its blocks and state.
  struct Case {
    const char* Name;
    std::string Bytes;
    std::vector<std::string> Switches;
    std::vector<int> Answers;
  } cases[] = {{"one block", "abc\r\n", {}, {}},
               {"a partly loaded file, answer All", SjisText(1200000), {}, {mrAll}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    OpenPrinting(c.Bytes, c.Switches);
    const std::vector<int32_t> sizes = BlockSizes();
    const bool whole = Form->FWholeFile;
    Prompts.Script(PrintAnswer(prSelection));
    for (int a : c.Answers) Prompts.Script(a);
    Form->Print1Click();
    EXPECT_TRUE(Sink.Steps.empty());
    EXPECT_EQ(BlockSizes(), sizes);
    EXPECT_EQ(Form->FWholeFile, whole);
    // No answer is left over, so in the second case the question really was asked and answered
    // with All before nothing was printed.
    EXPECT_EQ(Prompts.PendingAnswers(), 0u);
  }
}

TEST_F(FramePrintTest, APageRangePrintsThosePagesOnly)
{
  OpenPrinting(PagesOfText(5, RowsPerPage(Sink.FixedDevice)));
  // Sheets are identified below by the page number in their footer, so footers must be on, unlike
  // in the tests that set this option to 0.
  Form->Parameter1.WriteInteger("PrintOption", 4);
  Prompts.Script(PrintAnswer(prPageNums, 2, 3));
  Form->Print1Click();
  ASSERT_EQ(Sink.Sheets.size(), 2u);
  EXPECT_EQ(FooterPages(Sink.Sheets[0]), std::vector<int>{2});
  EXPECT_EQ(FooterPages(Sink.Sheets[1]), std::vector<int>{3});
  const size_t rows = static_cast<size_t>(RowsPerPage(Sink.FixedDevice));
  EXPECT_EQ(RowsStarting(Sink.Sheets[0], "p2 ").size(), rows);
  EXPECT_EQ(RowsStarting(Sink.Sheets[1], "p3 ").size(), rows);

  // Several ranges ("2,4-5"), even papers only, in two copies: one job of each range in turn.
  Sink.Steps.clear();
  Sink.Sheets.clear();
  TScriptedPrompts::TAnswer ranges = PrintAnswer(prPageNums, 2, 5, 2);
  ranges.PageRanges = {{2, 2}, {4, 5}};
  ranges.PageSet = psEvenPages;
  Prompts.Script(ranges);
  Form->Print1Click();
  std::vector<int> printed;
  for (const TSheet& sheet : Sink.Sheets)
    for (int page : FooterPages(sheet)) printed.push_back(page);
  // Ranges 2 and 4-5 hold pages 2, 4 and 5, and the even set drops 5. The copies come out
  // collated, 2 4 2 4 and not 2 2 4 4.
  EXPECT_EQ(printed, (std::vector<int>{2, 4, 2, 4}));
  // Both ranges and both copies share a single begin, so they form one print job.
  EXPECT_EQ(std::count(Sink.Steps.begin(), Sink.Steps.end(), "begin f.txt"), 1);
}

TEST_F(FramePrintTest, NothingHappensForAnEmptyEditorOrACancelledDialog)
{
  Start();
  Form->SetPrintSink(&Sink);
  Form->Print1Click();
  EXPECT_TRUE(Prompts.Records.empty());  // not even the dialog
  Type("x");
  Prompts.Script(mrCancel);
  Form->Print1Click();
  EXPECT_EQ(Shown("print"), 1u);
  EXPECT_EQ(Shown("warning"), 0u);
  EXPECT_TRUE(Sink.Steps.empty());
}

TEST_F(FramePrintTest, AFailingKeyOrPrinterEndsTheCommandAndPutsTheCursorBack)
{
  OpenPrinting("text\r\n");
  Form->Parameter1.WriteString("PITopMargin", "x");
  Prompts.Script(PrintAnswer());
  // Called directly rather than through the action, so the exception reaches the test without
  // crossing Qt's signal dispatch. The margin is read as a number before the job begins, hence no
  // steps.
  EXPECT_THROW(Form->Print1Click(), EConvertError);
  EXPECT_TRUE(Sink.Steps.empty());
  // Qt returns null when no override cursor is set, which shows that the cursor was restored while
  // the exception unwound.
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);

  // A readable margin again, so that the second run gets as far as the printer and fails there.
  Form->Parameter1.WriteInteger("PITopMargin", 76);
  Sink.FailAt = "draw 1";
  Prompts.Script(PrintAnswer());
  EXPECT_THROW(Form->Print1Click(), EPrinter);
  // A job that fails after it began is closed with abort, not end.
  EXPECT_EQ(Sink.Steps.back(), "abort");
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(FramePrintTest, PageSetupRunsTheDialogOnly)
{
  OpenPrinting("text\r\n");
  Prompts.Script(mrOk);
  Form->PrintSetup1->trigger();
  // Accepting the setup dialog must not start a print.
  EXPECT_EQ(Shown("printersetup"), 1u);
  EXPECT_TRUE(Sink.Steps.empty());
}

}  // namespace
