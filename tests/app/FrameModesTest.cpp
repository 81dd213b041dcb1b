// The display modes and word wrap on the real window: which rendering each mode shows, where the
// view and the caret land after a switch, which typing is kept, and the menu's check marks.
#include <QAction>
#include <QMenu>
#include <string>

#include "tests/app/DocumentKit.h"

namespace {

using ModeTest = DocumentTest;

TEST_F(ModeTest, EachModeShowsItsRenderingOfEveryBlockAndItsStatusText)
{
  const std::string bytes = std::string("ab\x01\x02", 4) + "\x88\x9F" + std::string(1030, 'q');
  Open(Path("m.dat"), bytes, -1, 1);
  Form->NextBlock();
  struct Case {
    Qt::Key Key;
    int Mode;
    const char* Status;
  } cases[] = {
      {Qt::Key_I, dmCrystal, "ｸﾘｽﾀﾙﾓｰﾄﾞ"},
      {Qt::Key_D, dmDump, "ﾀﾞﾝﾌﾟﾓｰﾄﾞ"},
      {Qt::Key_B, dmBinary, "ﾊﾞｲﾅﾘﾓｰﾄﾞ"},
      {Qt::Key_T, dmText, "ﾃｷｽﾄﾓｰﾄﾞ"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Status);
    Shortcut(c.Key, Qt::ControlModifier);
    EXPECT_EQ(Form->FMode, c.Mode);
    EXPECT_EQ(Panel(4), S(c.Status));
    // The shown block stays the shown block; the line counts are those of the new rendering.
    EXPECT_EQ(Form->FBlockIndex, 1);
    const TInfoList& list = Form->InfoList1;
    const std::string shown = c.Mode == dmCrystal ? list.GetCrystal(1)
                              : c.Mode == dmDump  ? list.GetDump(1)
                              : c.Mode == dmBinary ? list.GetBinary(1)
                                                  : list.GetText(1);
    EXPECT_EQ(Editor(), shown);
    EXPECT_EQ(Form->RichEdit1->ReadOnly(), c.Mode == dmCrystal || c.Mode == dmBinary);
  }
  Shortcut(Qt::Key_D, Qt::ControlModifier);
  EXPECT_EQ(Form->FBlockLines[0], 64);  // 1024 bytes, 16 to a line, without a final break
  EXPECT_EQ(Form->FBlockLines[1], 1);
}

TEST_F(ModeTest, TheCaretAndTheTopLineLandOnTheSameDataInTheDump)
{
  Open(Path("lines.txt"), Lines16(200));
  Form->ScrollToLine(41);
  ASSERT_EQ(Form->TopLine(), 41);
  Caret(Form->RichEdit1->LineIndex(50) + 3);  // byte 803
  Shortcut(Qt::Key_D, Qt::ControlModifier);
  // Dump lines hold 16 bytes each: the data of line 41 and of byte 803 are in dump lines 40 and 51,
  // give or take the one line that the proportion rounds away.
  EXPECT_NEAR(Form->TopLine(), 41, 1);
  EXPECT_NEAR(Form->RichEdit1->LineFromChar(-1) + 1, 51, 1);
  Shortcut(Qt::Key_T, Qt::ControlModifier);
  EXPECT_NEAR(Form->TopLine(), 41, 1);
  EXPECT_NEAR(Form->RichEdit1->LineFromChar(-1) + 1, 51, 1);
  // The text and binary views of plain text have the same length: the binary view keeps the line.
  Form->ScrollToLine(41);
  Shortcut(Qt::Key_B, Qt::ControlModifier);
  EXPECT_EQ(Form->TopLine(), 41);
}

TEST_F(ModeTest, AnEmptyBlockChangesModeWithoutMapping)
{
  Open(Path("empty.txt"), "");
  Shortcut(Qt::Key_D, Qt::ControlModifier);
  EXPECT_EQ(Form->FMode, dmDump);
  EXPECT_EQ(Editor(), Form->InfoList1.GetDump(0));  // the address alone
  EXPECT_EQ(CaretPos(), 0);
}

TEST_F(ModeTest, SwitchingToTheShownModeDoesNothing)
{
  Open(Path("t.txt"), "text");
  Type("X");
  Shortcut(Qt::Key_T, Qt::ControlModifier);
  EXPECT_TRUE(Form->RichEdit1->Modified());
  EXPECT_EQ(Document(), "text");
  EXPECT_EQ(Editor(), "Xtext");
}

TEST_F(ModeTest, TextTypedInTextModeIsStoredBeforeTheDumpShowsIt)
{
  Open(Path("t.txt"), "text");
  Type("AB");
  Shortcut(Qt::Key_D, Qt::ControlModifier);
  EXPECT_EQ(Document(), "ABtext");
  EXPECT_EQ(Editor().substr(10, 17), "41 42 74 65 78 74");
  EXPECT_TRUE(Form->FDataChanged);
}

TEST_F(ModeTest, CrystalAndBinaryViewsRefuseTyping)
{
  Open(Path("t.txt"), "text\r\nmore");
  for (Qt::Key mode : {Qt::Key_I, Qt::Key_B}) {
    Shortcut(mode, Qt::ControlModifier);
    const std::string shown = Editor();
    Type("zz");
    Key(Qt::Key_Delete);
    Key(Qt::Key_Backspace);
    Key(Qt::Key_Return);
    EXPECT_EQ(Editor(), shown);
    // The caret still moves.
    Caret(0);
    Key(Qt::Key_Right);
    EXPECT_EQ(CaretPos(), 1);
  }
  Shortcut(Qt::Key_T, Qt::ControlModifier);
  EXPECT_EQ(Document(), "text\r\nmore");
  EXPECT_FALSE(Form->FDataChanged);
  EXPECT_EQ(Panel(2), "");
  Caret(0);
  Type("y");
  EXPECT_EQ(Editor(), "ytext\r\nmore");
}

TEST_F(ModeTest, WordWrapCountsTheLinesAgainAndKeepsTyping)
{
  Open(Path("long.txt"), std::string(3000, 'w'));
  ASSERT_TRUE(Form->RichEdit1->WordWrap());
  const int wrapped = Form->FBlockLines[0];
  ASSERT_GT(wrapped, 1);
  Type("T");
  Form->W1Click();
  EXPECT_FALSE(Form->RichEdit1->WordWrap());
  EXPECT_EQ(Form->FBlockLines[0], 1);
  EXPECT_EQ(Document().substr(0, 2), "Tw");
  EXPECT_EQ(CaretPos(), 1);
  EXPECT_FALSE(Form->Parameter1.ReadBoolean("WordWrap"));
  Form->W1Click();
  EXPECT_EQ(Form->FBlockLines[0], wrapped);
  EXPECT_TRUE(Form->Parameter1.ReadBoolean("WordWrap"));
}

TEST_F(ModeTest, TheOptionMenuChecksAndDisablesTheShownMode)
{
  Open(Path("t.txt"), "text");
  Shortcut(Qt::Key_D, Qt::ControlModifier);
  Form->Option1->popup(Form->mapToGlobal(QPoint(0, 0)));
  Settle();
  QAction* items[] = {Form->N9, Form->C1, Form->D3, Form->N10};
  for (int m = dmText; m <= dmBinary; ++m) {
    EXPECT_EQ(items[m]->isChecked(), m == dmDump) << m;
    EXPECT_EQ(items[m]->isEnabled(), m != dmDump) << m;
  }
  Form->Option1->hide();
}

TEST_F(ModeTest, ModeShortcutsWorkAfterTheOptionMenuWasOpenedAndClosed)
{
  Open(Path("t.txt"), "text");
  Form->Option1->popup(Form->mapToGlobal(QPoint(0, 0)));
  Settle();
  Form->Option1->hide();
  Settle();
  Shortcut(Qt::Key_D, Qt::ControlModifier);
  EXPECT_EQ(Form->FMode, dmDump);
  // The text mode's item was the shown mode while the menu was open.
  Shortcut(Qt::Key_T, Qt::ControlModifier);
  EXPECT_EQ(Form->FMode, dmText);
  EXPECT_EQ(Panel(4), S("ﾃｷｽﾄﾓｰﾄﾞ"));
}

TEST_F(ModeTest, AWindowStartedInCrystalModeRefusesTypingFromTheFirstKey)
{
  Start({"-C"});
  Type("typed");
  EXPECT_EQ(Editor(), "");
  Shortcut(Qt::Key_T, Qt::ControlModifier);
  Type("typed");
  EXPECT_EQ(Editor(), "typed");
}

}  // namespace
