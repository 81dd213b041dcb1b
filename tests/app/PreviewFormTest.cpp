// The print preview and the paper report in their modal window, opened from the main window's
// commands on a recording printer: what text is shown, the caption, the settings the box takes, the
// tool bar's buttons, counters and zoom, printing from the window, and every way out of it.
#include <QApplication>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <string>
#include <vector>

#include "tests/app/PrintTestKit.h"

namespace {

// Opens the preview and the paper report as the user does, through the main window's actions, and
// checks them while the modal window is up. Preview and PaperInfo pass the action and a callback
// to RunPreview, which returns a record of what the window showed. Checks on live widgets belong
// in the callback, because the window is gone when the run returns. ExpectLeftClean then checks
// that the main window has back what the run changed.
class PreviewFormTest : public PrintTest {
 protected:
  TPreviewRun Preview(const std::function<void(TPreviewForm&)>& WhileOpen = {})
  {
    return RunPreview([this] { Form->PrintPreview1->trigger(); }, WhileOpen);
  }
  TPreviewRun PaperInfo(const std::function<void(TPreviewForm&)>& WhileOpen = {})
  {
    return RunPreview([this] { Form->P3->trigger(); }, WhileOpen);
  }
  // Four blocks of 1 KB, shown from block 1.
  void OpenBlocks(const std::vector<std::string>& Switches = {})
  {
    std::vector<std::string> all = {"-N-1", "-S1"};
    all.insert(all.end(), Switches.begin(), Switches.end());
    // 256 lines of 16 bytes are 4096 bytes, which makes four blocks of 1024. NextBlock then goes
    // from block 0 to block 1, whose text begins at byte 1024.
    OpenPrinting(Lines16(256), all);
    // ASSERT_EQ returns from the function it stands in, which is why this helper has to be void.
    ASSERT_EQ(Form->FBlockCount, 4);
    Form->NextBlock();
  }
  // The state that a finished run of the window must leave in the main window.
  void ExpectLeftClean() const
  {
    EXPECT_TRUE(PreviewForm.isNull());
    EXPECT_EQ(Form->Tag(), 0);
    EXPECT_TRUE(Form->PrintDialog1.PageNumsOption);
    EXPECT_TRUE(Form->PrintDialog1.SelectionOption);
    // Override cursors are stacked; a null pointer means that each one set during the run was
    // taken off again.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
  }
  static std::string Utf8(const std::string& Sjis) { return SjisToQString(Sjis).toStdString(); }
  // Without a position the click lands in the middle of the widget.
  static void Click(QWidget* W, Qt::MouseButton B = Qt::LeftButton) { QTest::mouseClick(W, B); }
};

TEST_F(PreviewFormTest, ThePreviewIsBuiltOnceItsWindowIsOnTheScreen)
{
  OpenPrinting("abc\r\n");
  const TPreviewRun run = RunPreview([this] { Shortcut(Qt::Key_P, Qt::ControlModifier); });
  EXPECT_EQ(run.Shown, 1);
  EXPECT_TRUE(run.ExposedWhenBuilt);
  EXPECT_EQ(run.TagWhenBuilt, 0);
  EXPECT_EQ(run.Text, "abc\r\n");
  EXPECT_EQ(run.Result, QDialog::Rejected);
  ExpectLeftClean();
}

TEST_F(PreviewFormTest, AnEmptyEditorHasNoPreviewButThePaperReportAlwaysOpens)
{
  Start();
  Form->SetPrintSink(&Sink);
  // Nothing has been opened, so the editor is empty and the command must end without a window.
  EXPECT_EQ(Preview().Shown, 0);
  Form->Parameter1.WriteInteger("PILeftMargin", 100);
  Form->Parameter1.WriteInteger("TabSize", 3);
  const TPreviewRun run = PaperInfo([&](TPreviewForm& F) {
    // The report opens at 40 percent, while the preview starts at 20.
    EXPECT_EQ(F.PreviewBox1->Ratio(), 40);
    EXPECT_EQ(F.PreviewBox1->TabSize(), 3);
    EXPECT_EQ(F.PreviewBox1->PILeftMargin(), 100);
    EXPECT_EQ(F.PreviewBox1->PrintOption(), 1);
    EXPECT_EQ(F.Button2->toolTip(), QString::fromUtf8("紙情報を閉じます。"));
    // The header names the report and nothing else.
    const std::optional<TSheet> paper = F.PreviewBox1->RenderPaper(1);
    // RenderPaper returns an optional, which must hold a sheet before it is dereferenced below.
    ASSERT_TRUE(paper);
    // The header is the last text put on the sheet, so it is found at the back.
    const TSheetText& header = paper->Texts().back();
    EXPECT_EQ(header.Text, S("紙情報"));
    EXPECT_TRUE(FooterPages(*paper).empty());
  });
  EXPECT_EQ(run.Shown, 1);
  EXPECT_EQ(run.Caption, S("紙情報"));
  // The text is in Shift-JIS, where these ten characters take two bytes each, hence 20.
  EXPECT_EQ(run.Text.substr(0, 20), S("印刷可能領域のサイズ"));
  // 76 hundredths of 72 are 54.72, and the fraction is dropped.
  EXPECT_NE(run.Text.find("\r\n  72, 54 pixel\r\n"), std::string::npos);  // 100 and 76 hundredths at 72 dpi
  ExpectLeftClean();
}

TEST_F(PreviewFormTest, TheCaptionCountsPagesAndPapers)
{
  // Partition is the number of pages that share a paper, so the papers are the pages divided by it
  // and rounded up: 5 pages at 2 need 3 papers. A single page is written "Page", more are "Pages".
  struct Case {
    int Pages, Partition;
    const char* Caption;
  } cases[] = {{1, 1, "印刷ﾌﾟﾚﾋﾞｭｰ : 1 Page ( 1 枚 )"},
               {5, 2, "印刷ﾌﾟﾚﾋﾞｭｰ : 5 Pages ( 3 枚 )"},
               {2, 1, "印刷ﾌﾟﾚﾋﾞｭｰ : 2 Pages ( 2 枚 )"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Caption);
    // The text is made to measure from the rows that the sink's printer fits on a page, so the
    // page counts hold for that device only.
    OpenPrinting(PagesOfText(c.Pages, RowsPerPage(Sink.FixedDevice)));
    Form->Parameter1.WriteInteger("Partition", c.Partition);
    const TPreviewRun run = Preview();
    EXPECT_EQ(run.Caption, S(c.Caption));
    EXPECT_EQ(run.Pages, c.Pages);
  }
}

TEST_F(PreviewFormTest, WhatIsPreviewedFollowsTheSelectionAndTheAnswer)
{
  // Each case sets up either a selection or a pending edit. Only the second leads to the question,
  // whose answer decides how much of the document is shown.
  struct Case {
    const char* Name;
    bool Select;
    int Answer;  // mrNone: no question
    int Result;
  } cases[] = {{"a selection, no question", true, mrNone, QDialog::Rejected},
               {"OK: the shown block", false, mrOk, QDialog::Rejected},
               {"All: the whole document", false, mrAll, QDialog::Rejected},
               {"Cancel: closes at once", false, mrCancel, QDialog::Rejected}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    OpenBlocks();
    if (c.Select) {
      Form->RichEdit1->SetSelStart(16);
      Form->RichEdit1->SetSelLength(32);
    }
    // The typed text is still pending in the editor when the command runs. The expected texts
    // below contain it, so the preview has to take it in first.
    if (!c.Select) {
      Caret(0);
      Type("EDIT");
    }
    // The answer must be waiting before the command asks, since the question comes up inside
    // Preview.
    if (c.Answer != mrNone) Prompts.Script(c.Answer);
    const int before = static_cast<int>(Prompts.Records.size());
    bool sawOpen = false;
    const TPreviewRun run = Preview([&](TPreviewForm&) { sawOpen = true; });
    // Only the difference is compared, so prompts recorded earlier do not count.
    EXPECT_EQ(static_cast<int>(Prompts.Records.size()) - before, c.Answer == mrNone ? 0 : 1);
    EXPECT_EQ(Form->FPrintChoice, c.Answer == mrNone ? 0 : c.Answer);
    const std::string lines = Lines16(256);
    switch (c.Answer) {
      case mrNone:
        // The selection counts from the start of block 1, which is byte 1024 of the document.
        // Start 16 and length 32 therefore pick the second and third line of that block.
        EXPECT_EQ(run.Text, lines.substr(1024 + 16, 32));
        break;
      case mrOk:
        // The shown block alone: its 1024 bytes behind the four typed letters.
        EXPECT_EQ(run.Text, "EDIT" + lines.substr(1024, 1024));
        break;
      case mrAll:
        // Block 0 comes unchanged, and the typed letters stand at byte 1024, where block 1 begins.
        EXPECT_EQ(run.Text, lines.substr(0, 1024) + "EDIT" + lines.substr(1024));
        break;
      case mrCancel:
        // The window went before it was ever handed to the user, empty and saying so.
        EXPECT_FALSE(sawOpen);
        EXPECT_EQ(run.Text, "");
        EXPECT_EQ(run.Caption, S("印刷ﾌﾟﾚﾋﾞｭｰ : 0 Pages ( 0 枚 )"));
        EXPECT_EQ(run.Papers, 0);
        break;
    }
    EXPECT_EQ(run.Result, c.Result);
    // Holds after All too, although that answer takes in text from the other blocks.
    EXPECT_EQ(Form->FBlockIndex, 1);
    ExpectLeftClean();
  }
}

TEST_F(PreviewFormTest, AllInDumpModeShowsTheWholeDumpAndTheSameViewAfterwards)
{
  OpenBlocks({"-D"});
  // The view and the caret are moved away from their defaults, so a reset during the run would
  // show in the comparisons at the end.
  Form->ScrollToLine(20);
  Form->RichEdit1->SetSelStart(Form->RichEdit1->LineIndex(30) + 5);
  const int top = Form->TopLine(), caret = CaretPos();
  const std::vector<int32_t> sizes = BlockSizes();
  Prompts.Script(mrAll);
  const TPreviewRun run = Preview();
  EXPECT_EQ(run.Text, Form->InfoList1.GetDump(Form->InfoList1.Count()));
  // A dump row is 78 bytes long and stands for 16 bytes of data. Row 64 thus starts at 64 * 78 =
  // 4992 in the text and shows the address 64 * 16 = 1024, hex 400: the addresses run on into the
  // second block and do not start again from zero.
  EXPECT_EQ(run.Text.substr(64 * 78, 8), "00000400");
  EXPECT_EQ(Form->FBlockIndex, 1);
  // Showing the whole document must leave the blocks cut as they were before.
  EXPECT_EQ(BlockSizes(), sizes);
  EXPECT_EQ(Form->TopLine(), top);
  EXPECT_EQ(CaretPos(), caret);
}

TEST_F(PreviewFormTest, TheBoxTakesTheSettingsAndTheEditorsFont)
{
  // With DefaultExt on, the file name's extension decides the tab width, 2 for .pas and 4 for .c,
  // over the stored 6; with it off, the stored 6 applies. The option font follows the editor's
  // font up to 12: 14 gives 12, 10 stays 10.
  struct Case {
    const char* Name;
    const char* File;
    bool DefaultExt;
    int FontSize;
    int TabSize, OptionSize;
  } cases[] = {{"a .pas name with DefaultExt", "unit.pas", true, 14, 2, 12},
               {"DefaultExt off takes the key", "unit.pas", false, 10, 6, 10},
               {"a .c name", "main.c", true, 12, 4, 12}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    OpenPrinting("\tx\r\n", {}, c.File);
    // Changed in a copy and set back, so the other properties of the font stay as they are.
    TFont font = Form->RichEdit1->Font();
    font.SetSize(c.FontSize);
    Form->RichEdit1->SetFont(font);
    Form->Parameter1.WriteBoolean("DefaultExt", c.DefaultExt);
    Form->Parameter1.WriteInteger("TabSize", 6);
    Form->Parameter1.WriteInteger("LineNumber", -3);
    Form->Parameter1.WriteInteger("PIBottomMargin", 500);
    Form->Parameter1.WriteInteger("PrintOption", 5);
    Preview([&](TPreviewForm& F) {
      const TPreviewBox& box = *F.PreviewBox1;
      EXPECT_EQ(box.TabSize(), c.TabSize);
      EXPECT_EQ(F.PreviewBox1->OptionFont().Size(), c.OptionSize);
      EXPECT_EQ(F.PreviewBox1->Font().Size(), c.FontSize);
      EXPECT_EQ(box.LineNumber(), -3);
      EXPECT_EQ(box.PIBottomMargin(), 300);  // clamped by the box
      EXPECT_EQ(box.PrintOption(), 5);
      EXPECT_EQ(box.FileName(), Path(c.File));
      EXPECT_EQ(box.Ratio(), 20);
    });
  }
}

TEST_F(PreviewFormTest, TenPagesPageOnByTheButtonsAndPrintTheShownPages)
{
  OpenPrinting(PagesOfText(10, RowsPerPage(Sink.FixedDevice)));
  // The dialog is answered with all pages, so the narrower range printed below comes from the
  // window's own choice.
  Prompts.Script(PrintAnswer(prAllPages, 1, 1, 1));
  Preview([&](TPreviewForm& F) {
    TPreviewBox& box = *F.PreviewBox1;
    EXPECT_EQ(box.Column(), 3);
    EXPECT_EQ(box.Row(), 2);
    EXPECT_EQ(box.ImageCount(), 6);
    EXPECT_FALSE(F.Button3->isEnabled());
    EXPECT_TRUE(F.Button4->isEnabled());
    EXPECT_TRUE(F.RadioButton1->isEnabled());
    EXPECT_TRUE(F.RadioButton2->isEnabled());
    // Each click moves on by one page. Ten pages with six in view allow 10 - 6 + 1 = 5 as the last
    // first page, which four clicks from page 1 reach; there the button turns itself off.
    for (int i = 0; i < 4; ++i) Click(F.Button4);
    EXPECT_EQ(box.StartPage(), 5);
    EXPECT_FALSE(F.Button4->isEnabled());
    EXPECT_TRUE(F.Button3->isEnabled());
    EXPECT_EQ(box.Images().front()->Page(), 5);
    EXPECT_EQ(box.Images().back()->Page(), 10);
    Click(F.RadioButton2);
    ASSERT_TRUE(F.RadioButton2->isChecked());
    // With the second choice ticked, only the pages in view go to the printer, 5 to 10.
    Click(F.Button1);
    std::vector<int> printed;
    for (const TSheet& sheet : Sink.Sheets)
      for (int page : FooterPages(sheet)) printed.push_back(page);
    EXPECT_EQ(printed, (std::vector<int>{5, 6, 7, 8, 9, 10}));
    EXPECT_EQ(Sink.Steps.front(), "begin f.txt");
    // Back to the first paper.
    for (int i = 0; i < 4; ++i) Click(F.Button3);
    EXPECT_EQ(box.StartPage(), 1);
    EXPECT_FALSE(F.Button3->isEnabled());
  });
}

TEST_F(PreviewFormTest, WhenAllPagesAreShownOnlyAllPagesCanBePrinted)
{
  OpenPrinting(PagesOfText(2, RowsPerPage(Sink.FixedDevice)));
  Prompts.Script(PrintAnswer(prAllPages, 1, 1, 2));
  Preview([&](TPreviewForm& F) {
    // Two pages fit into the six places, so there is nowhere to page to and both choices would
    // print the same; hence all four controls are off.
    EXPECT_TRUE(F.RadioButton1->isChecked());
    EXPECT_FALSE(F.RadioButton1->isEnabled());
    EXPECT_FALSE(F.RadioButton2->isEnabled());
    EXPECT_FALSE(F.Button3->isEnabled());
    EXPECT_FALSE(F.Button4->isEnabled());
    Click(F.Button1);
    EXPECT_EQ(Sink.Sheets.size(), 4u);  // two papers, two copies
  });
}

TEST_F(PreviewFormTest, MouseClicksZoomAndChangeTheCountersWithinTheirLimits)
{
  OpenPrinting(PagesOfText(3, 5));
  Preview([&](TPreviewForm& F) {
    TPreviewBox& box = *F.PreviewBox1;
    const QSize size = F.size();
    // Zoom goes in steps of 10 from the opening 20: one right click gives 30, and the two left
    // clicks after it give 10, the lower limit.
    Click(box.viewport(), Qt::RightButton);
    EXPECT_EQ(box.Ratio(), 30);
    Click(box.Images().front(), Qt::LeftButton);  // a paper passes its clicks on
    Click(box.viewport(), Qt::LeftButton);
    EXPECT_EQ(box.Ratio(), 10);
    Click(box.viewport(), Qt::LeftButton);
    EXPECT_EQ(box.Ratio(), 10);
    Click(box.viewport(), Qt::MiddleButton);
    EXPECT_EQ(box.Ratio(), 10);
    // Set directly to the upper limit; clicking there from 10 would take nine steps.
    box.SetRatio(100);
    Click(box.viewport(), Qt::RightButton);
    EXPECT_EQ(box.Ratio(), 100);
    EXPECT_EQ(F.size(), size);  // the window keeps its size

    // The counters go by one, up on the right button and down on the left: columns from 3 to 4,
    // rows from 2 to 1, where they stop.
    Click(F.Panel2, Qt::RightButton);
    EXPECT_EQ(box.Column(), 4);
    EXPECT_EQ(F.Panel2->text(), QString::fromUtf8("列数 = 4"));
    Click(F.Panel3, Qt::LeftButton);
    EXPECT_EQ(box.Row(), 1);
    EXPECT_EQ(F.Panel3->text(), QString::fromUtf8("行数 = 1"));
    Click(F.Panel3, Qt::LeftButton);
    EXPECT_EQ(box.Row(), 1);
    // 16 is the most columns, so the right click below can change nothing in the box.
    box.SetColumn(16);
    // The caption is blanked so that the check below can tell whether the click writes it again
    // even when the number stays.
    F.Panel2->setText(QString());
    Click(F.Panel2, Qt::RightButton);
    EXPECT_EQ(box.Column(), 16);
    EXPECT_EQ(F.Panel2->text(), QString::fromUtf8("列数 = 16"));  // refreshed all the same
    Click(F.Panel2, Qt::MiddleButton);
    EXPECT_EQ(box.Column(), 16);
  });
}

TEST_F(PreviewFormTest, TheWindowIsSizedToItsPapersAndShowsItsCounters)
{
  OpenPrinting("abc\r\n");
  Preview([&](TPreviewForm& F) {
    const TPreviewBox& box = *F.PreviewBox1;
    // Sized while the box still had its first zoom of 20 percent.
    EXPECT_EQ(F.width(), box.ImageWidth() * 3 + 5);
    EXPECT_EQ(F.height(), box.ImageHeight() * 2 + 50);
    EXPECT_EQ(F.Panel2->text(), QString::fromUtf8("列数 = 3"));
    EXPECT_EQ(F.Panel3->text(), QString::fromUtf8("行数 = 2"));
    EXPECT_EQ(F.Button1->toolTip(), QString::fromUtf8("印刷を開始します。"));
    EXPECT_EQ(box.toolTip(), QString::fromUtf8("右ｸﾘｯｸで拡大、左ｸﾘｯｸで縮小"));
  });
}

TEST_F(PreviewFormTest, ThePrintDialogHasNoRangeWhileTheWindowIsOpenAndGetsItBackOnEveryWayOut)
{
  // Three ways to close the window, each of which has to end in the same state.
  struct Case {
    const char* Name;
    std::function<void(TPreviewForm&)> Close;
  } cases[] = {
      {"the close button", [](TPreviewForm& F) { Click(F.Button2); }},
      {"Escape", [](TPreviewForm& F) { QTest::keyClick(&F, Qt::Key_Escape); }},
      {"the window's close box", [](TPreviewForm& F) { F.close(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    OpenPrinting("abc\r\n");
    // Takes the print dialog for this round; Offered keeps what each dialog was opened with.
    TPrintPrompts prompts;
    prompts.Script(PrintAnswer());
    int result = -1;
    Preview([&](TPreviewForm& F) {
      EXPECT_FALSE(Form->PrintDialog1.PageNumsOption);
      EXPECT_FALSE(Form->PrintDialog1.SelectionOption);
      EXPECT_EQ(PreviewForm.data(), &F);
      Click(F.Button1);
      ASSERT_EQ(prompts.Offered.size(), 1u);
      EXPECT_FALSE(prompts.Offered[0].PageNumsOption);
      EXPECT_FALSE(prompts.Offered[0].SelectionOption);
      c.Close(F);
      EXPECT_FALSE(F.isVisible());
      // Read here because the form no longer exists once Preview returns.
      result = F.result();
    });
    EXPECT_EQ(result, QDialog::Rejected);
    ExpectLeftClean();
  }
}

TEST_F(PreviewFormTest, AfterARangePrintedFromTheMenuThePreviewPrintsEveryPaperInTheCopiesKept)
{
  OpenPrinting(PagesOfText(4, RowsPerPage(Sink.FixedDevice)));
  TPrintPrompts prompts;
  TScriptedPrompts::TAnswer ranged = PrintAnswer(prPageNums, 2, 3, 2);
  ranged.PageSet = psOddPages;
  prompts.Script(ranged);
  Form->Print1->trigger();
  // Returns the page numbers printed since the last call and empties the sink, so that each job is
  // compared by itself.
  const auto printed = [this] {
    std::vector<int> pages;
    for (const TSheet& sheet : Sink.Sheets)
      for (int page : FooterPages(sheet)) pages.push_back(page);
    Sink.Sheets.clear();
    return pages;
  };
  // Of the pages 2 and 3 only 3 is odd, and two copies print it twice.
  EXPECT_EQ(printed(), (std::vector<int>{3, 3}));
  // The preview's dialog opens without pages to choose and on the copies of the last job; what the
  // menu's dialog chose of pages does not apply.
  prompts.OnPrintDialog = [](const TPrintDialogData& D) {
    EXPECT_FALSE(D.PageNumsOption);
    EXPECT_EQ(D.Copies, 2);
  };
  prompts.Script(PrintAnswer(prAllPages, 1, 1, 2));
  Preview([&](TPreviewForm& F) {
    ASSERT_TRUE(F.RadioButton1->isChecked());
    Click(F.Button1);
  });
  ASSERT_EQ(prompts.Offered.size(), 2u);
  // All four pages, one complete copy after the other, untouched by the earlier range and the
  // odd-page choice.
  EXPECT_EQ(printed(), (std::vector<int>{1, 2, 3, 4, 1, 2, 3, 4}));
  // The menu's dialog again offers pages, on the copies kept.
  prompts.OnPrintDialog = {};
  // Cancelled, because only what the dialog offers is of interest here.
  prompts.Script(mrCancel);
  Form->Print1->trigger();
  ASSERT_EQ(prompts.Offered.size(), 3u);
  EXPECT_TRUE(prompts.Offered[2].PageNumsOption);
  EXPECT_EQ(prompts.Offered[2].Copies, 2);
}

TEST_F(PreviewFormTest, PrintingAfterTheDialogChangedThePrinterLaysThePapersOutForIt)
{
  // One A4 page at 600 dpi holds more rows than a letter page at 72 dpi in the same font.
  const int32_t a4Rows = RowsPerPage(A4At600());
  ASSERT_GT(a4Rows, RowsPerPage(Sink.FixedDevice));
  // Exactly one full A4 page of rows. The ASSERT above makes sure that the same text runs over on
  // the first printer, where it takes two pages.
  OpenPrinting(PagesOfText(1, a4Rows));
  TPrintPrompts prompts;
  // Swaps the device while the dialog is up, as when the user picks another printer in it.
  prompts.OnPrintDialog = [this](const TPrintDialogData&) { Sink.FixedDevice = A4At600(); };
  prompts.Script(PrintAnswer());
  Preview([&](TPreviewForm& F) {
    TPreviewBox& box = *F.PreviewBox1;
    ASSERT_EQ(box.Metrics().PrinterDpiY, 72);
    ASSERT_EQ(box.PageCount(), 2);
    Click(F.Button1);
    // From here on the box has to be laid out for the new device: the sheet gets the A4 width and
    // the two pages become one.
    EXPECT_EQ(box.Metrics().PrinterDpiY, 600);
    TPrinterMetrics a4;
    ComputePrinterMetrics(A4At600(), a4);
    ASSERT_FALSE(Sink.Sheets.empty());
    EXPECT_EQ(Sink.Sheets.front().Width(), SheetWidth(a4));
    EXPECT_EQ(box.PageCount(), 1);
    EXPECT_EQ(Sink.Sheets.size(), 1u);
  });
}

TEST_F(PreviewFormTest, AFailingCounterClickIsShownAndTheWindowGoesOn)
{
  OpenPrinting(PagesOfText(3, 5));
  Preview([&](TPreviewForm& F) {
    const int before = static_cast<int>(Prompts.Records.size());
    // The handler that counts is replaced by one that throws, so the column number must stay at 3.
    F.Panel2->OnMouseDown = [](TObject*, TMouseButton, TShiftState, int, int) { throw Exception("counter failed"); };
    // An error that left through Qt's dispatch would reach only the application's last resort, and
    // the event would come back as not handled.
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(2, 2), F.Panel2->mapToGlobal(QPointF(2, 2)), Qt::RightButton,
                      Qt::RightButton, Qt::NoModifier);
    EXPECT_TRUE(QApplication::sendEvent(F.Panel2, &press));
    ASSERT_EQ(static_cast<int>(Prompts.Records.size()), before + 1);
    EXPECT_EQ(Prompts.Records.back().Text, "counter failed");
    EXPECT_EQ(F.PreviewBox1->Column(), 3);
    EXPECT_TRUE(F.isVisible());
    // A counter with its own handler still in place shows that clicks go on working after the
    // error.
    Click(F.Panel3, Qt::LeftButton);
    EXPECT_EQ(F.PreviewBox1->Row(), 1);
  });
  ExpectLeftClean();
}

TEST_F(PreviewFormTest, APrinterErrorIsShownAndTheWindowStaysOpen)
{
  OpenPrinting(PagesOfText(2, 5));
  // The sink fails at this step, in the middle of a job that has already begun.
  Sink.FailAt = "draw 1";
  Prompts.Script(PrintAnswer());
  Preview([&](TPreviewForm& F) {
    Click(F.Button1);
    // A job that fails is aborted, so nothing may follow this step in the record.
    EXPECT_EQ(Sink.Steps.back(), "abort");
    EXPECT_EQ(Shown("error"), 1u);
    EXPECT_TRUE(F.isVisible());
    // The cursor must be back to normal already here, with the window still open, and not just
    // after the run.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    // The short text takes one page, and the failed job leaves that layout in place.
    EXPECT_EQ(F.PreviewBox1->PageCount(), 1);
  });
  ExpectLeftClean();
}

TEST_F(PreviewFormTest, WithoutAUsablePrinterNoWindowOpens)
{
  OpenPrinting("abc\r\n");
  TRecordingSink none{TPrinterDevice{}};
  Form->SetPrintSink(&none);
  // The menu command shows the printer's error itself.
  const TPreviewRun run = PaperInfo();
  EXPECT_EQ(Shown("error"), 1u);
  EXPECT_EQ(run.Shown, 0);
  ExpectLeftClean();
}

TEST_F(PreviewFormTest, AFailingKeyIsShownOnceAndLeavesTheWindowOpenUnlaidOut)
{
  OpenPrinting(PagesOfText(10, 5));
  Form->Parameter1.WriteInteger("PIBottomMargin", 120);
  // Text where a number is expected makes reading this setting fail.
  Form->Parameter1.WriteString("PrintOption", "x");
  const TPreviewRun run = Preview([&](TPreviewForm& F) {
    EXPECT_TRUE(F.isVisible());
    // The title stands without counts, since no layout was made; a cancelled preview shows "0
    // Pages" instead.
    EXPECT_EQ(F.Caption(), S("印刷ﾌﾟﾚﾋﾞｭｰ"));
    EXPECT_EQ(F.PreviewBox1->PageCount(), 0);
    EXPECT_FALSE(F.Button3->isEnabled());
    EXPECT_FALSE(F.Button4->isEnabled());
    EXPECT_EQ(F.PreviewBox1->PIBottomMargin(), 120);  // the keys before it are in
  });
  EXPECT_EQ(Shown("error"), 1u);
  ExpectLeftClean();
}

TEST_F(PreviewFormTest, SettingsThatLeaveNoRowAreReportedOnceWithEverySettingApplied)
{
  OpenPrinting("abc\r\n");
  // Wide gaps between many columns leave no room for a character; the margins come after them.
  Form->Parameter1.WriteInteger("Partition", 256);
  // 256 columns have 255 gaps between them, which at 1024 each come to 261120.
  Form->Parameter1.WriteInteger("PartitionGap", 1024);
  Form->Parameter1.WriteInteger("PITopMargin", 120);
  Form->Parameter1.WriteInteger("PrintOption", 3);
  Preview([&](TPreviewForm& F) {
    const TPreviewBox& box = *F.PreviewBox1;
    // Each setting has arrived although no layout is possible with them, so the error must not cut
    // the row of settings short. The single error counted after the run shows that it is not
    // reported again for each setting that follows.
    EXPECT_EQ(box.Partition(), 256);
    EXPECT_EQ(box.PartitionGap(), 1024);
    EXPECT_EQ(box.PITopMargin(), 120);
    EXPECT_EQ(box.PrintOption(), 3);
    EXPECT_EQ(box.PageCount(), 0);
    EXPECT_EQ(F.Caption(), S("印刷ﾌﾟﾚﾋﾞｭｰ"));
  });
  EXPECT_EQ(Shown("error"), 1u);
  ExpectLeftClean();
}

}  // namespace
