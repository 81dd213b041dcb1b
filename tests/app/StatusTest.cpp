// The status bar's panels as the refresh writes them.
#include "tests/app/FrameTestKit.h"

namespace {

// Checks the texts of the nine status panels against document state that is set by hand. A test
// calls Start first, since Show works on the form that it creates; Show then puts a one-block
// document into the form's block fields and the editor without opening a file. After that the test
// moves the caret or changes fields directly, calls UpdateStatus and reads the panels by index.
// Key presses and mouse clicks need no such call, as they refresh the panels themselves.
class StatusTest : public FrameTest {
 protected:
  // A document of one block holding Bytes, shown in the editor.
  void Show(const std::string& Bytes)
  {
    Form->InfoList1.Clear();
    Form->InfoList1.AddStr(Bytes, "0");
    Form->FBlockCount = 1;
    Form->FBlockIndex = 0;
    // One line count for each block, so the vector has to be as long as FBlockCount.
    Form->FBlockLines.assign(1, 1);
    Form->RichEdit1->SetText(Bytes);
    Form->RichEdit1->SetModified(false);
  }
};

TEST_F(StatusTest, StartUpRefreshesThePanels)
{
  Start();
  const char* texts[] = {"1,1", "  : ", "", "挿入", "ﾃｷｽﾄﾓｰﾄﾞ", "ﾃｷｽﾄﾃﾞｰﾀ", "0 KB", "連続", ""};
  for (int i = 0; i < 9; ++i) EXPECT_EQ(Panel(i), S(texts[i])) << i;
}

TEST_F(StatusTest, CharacterAtTheCaretAndItsCode)
{
  Start();
  struct Case {
    std::string Text;
    int Caret;
    std::string Want;
  };
  // The character takes two columns, so a single byte gets a space before it, and a tab shows as
  // blank. The code is two hex digits for one byte and four for a double-byte character: 8A BF
  // gives 8ABF.
  const Case cases[] = {
      {"\x8A\xBF", 0, "\x8A\xBF: 8ABF"},
      {"xA", 1, " A: 41"},
      {"\t", 0, "  : 09"},
      {" ", 0, "  : 20"},
      {"ab", 2, "  : "},          // the caret at the end of the text
      {"\x81\x0A", 0, " \x81: 81"},  // a lead byte without its second byte is shown alone
      {"\xB1", 0, " \xB1: B1"},      // a single-byte katakana
      {"\x7F", 0, " \x7F: 7F"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Want);
    Show(c.Text);
    Form->RichEdit1->SetSelStart(c.Caret);
    Form->UpdateStatus();
    EXPECT_EQ(Panel(1), c.Want);
  }
}

TEST_F(StatusTest, LineCountsThroughEarlierBlocksAndColumnCountsBytes)
{
  Start();
  Show("first\r\n\x82\xA0x\r\n");
  Form->FBlockLines = {40, 3};
  Form->FBlockCount = 2;
  Form->FBlockIndex = 1;
  Form->FBCount = -1;
  // The caret on the second line, after the double-byte character.
  Form->RichEdit1->SetSelStart(9);
  Form->UpdateStatus();
  EXPECT_EQ(Panel(0), "42,3");
  EXPECT_EQ(Panel(7), "2/2");
  Key(Qt::Key_Up);
  EXPECT_EQ(Panel(0).substr(0, 3), "41,");
}

TEST_F(StatusTest, SizeInKilobytes)
{
  Start();
  // Sizes are rounded down, 2047 giving 1 KB, except that a document with any bytes shows at least
  // 1 KB.
  const std::pair<size_t, const char*> cases[] = {{0, "0 KB"},    {1, "1 KB"},    {1023, "1 KB"}, {1024, "1 KB"},
                                                  {1536, "1 KB"}, {2047, "1 KB"}, {2048, "2 KB"}, {1048576, "1024 KB"}};
  for (const auto& [size, want] : cases) {
    Show(std::string(size, 'a'));
    Form->UpdateStatus();
    EXPECT_EQ(Panel(6), want) << size;
  }
}

TEST_F(StatusTest, BlockPositionOrContinuous)
{
  Start();
  Form->FBCount = 0;
  Form->UpdateStatus();
  EXPECT_EQ(Panel(7), S("連続"));
  Form->FBCount = 5;
  Form->FBlockCount = 5;
  Form->FBlockIndex = 2;
  Form->FBlockLines.assign(5, 1);
  Form->UpdateStatus();
  // The index counts from 0 and the panel from 1, so index 2 of 5 blocks reads 3/5.
  EXPECT_EQ(Panel(7), "3/5");
}

TEST_F(StatusTest, ChangeMarkCountsTypingOnlyWhereItIsStored)
{
  Start();
  struct Case {
    int Mode;
    bool Modified, DataChanged, Marked;
  };
  // Typing marks the document only in text and dump mode; FDataChanged marks it even in a mode
  // where typing does not.
  const Case cases[] = {
      {dmText, false, false, false},   {dmText, true, false, true},    {dmDump, true, false, true},
      {dmCrystal, true, false, false}, {dmBinary, true, false, false}, {dmCrystal, false, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Mode);
    // Show clears the modified flag, so the case's flags must be set after it.
    Show("abc");
    Form->FMode = c.Mode;
    Form->RichEdit1->SetModified(c.Modified);
    Form->FDataChanged = c.DataChanged;
    Form->UpdateStatus();
    EXPECT_EQ(Panel(2), c.Marked ? S("変更あり") : "");
  }
  // The last row leaves FDataChanged set and the mode at dmCrystal; both are put back before the
  // fixture ends.
  Form->FDataChanged = false;
  Form->FMode = dmText;
}

TEST_F(StatusTest, FailedSearchMessageLastsUntilTheCaretMoves)
{
  Start();
  Show("one two three");
  Form->RichEdit1->SetSelStart(4);
  // This refresh records the caret at 4. Without it the next one would see a moved caret and end
  // the failed state at once.
  Form->UpdateStatus();
  Form->FFoundPos = -1;
  Form->UpdateStatus();
  EXPECT_EQ(Panel(8), S("文字列が見つかりません。"));
  // A click elsewhere moves the caret: the failed state ends.
  QTest::mouseClick(Form->RichEdit1->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(2, 5));
  EXPECT_EQ(Form->RichEdit1->SelStart(), 0);
  EXPECT_EQ(Panel(8), "");
  EXPECT_EQ(Form->FFoundPos, 0);
  // The refresh has stored the new caret, against which the next move is measured.
  EXPECT_EQ(Form->FStatusCaret, 0);
}

}  // namespace
