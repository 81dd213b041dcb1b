// Conversion between tabs and spaces, line by line, over whole texts and over a document cut into
// blocks on the real window, and the editor's tab stops.
#include <string>

#include "platform/core/SysUtils.h"
#include "tests/app/DocumentKit.h"

namespace {

class TabsTest : public DocumentTest {
 protected:
  // The document is Expected; a mismatch names its first differing offset rather than the bytes.
  void ExpectDocument(const std::string& Expected) const
  {
    const std::string doc = Document();
    size_t i = 0;
    while (i < doc.size() && i < Expected.size() && doc[i] == Expected[i]) ++i;
    EXPECT_TRUE(doc == Expected) << "sizes " << doc.size() << " and " << Expected.size() << ", first difference at "
                                 << i;
  }
};

std::string Spaces(int N) { return std::string(static_cast<size_t>(N), ' '); }

TEST(TabLines, ExpandLineFillsEachTabToTheNextStopCountingBytes)
{
  struct Case {
    std::string Line;
    int Width;
    std::string Expanded;
  } cases[] = {
      {"a\tb", 4, "a   b"},
      {"abcd\tx", 4, "abcd    x"},              // a TAB at a stop gives a whole cell
      {"\x88\x9F\t", 4, "\x88\x9F  "},          // a double-byte character takes two columns
      {"ab\t\tc", 4, "ab      c"},
      {"\t", 4, "    "},
      {"a\tb", 1, "a b"},
      {"a\tb", 32, "a" + Spaces(31) + "b"},
      {"no tabs", 4, "no tabs"},
      {"a\tb", 0, ""},
      {"a\tb", 33, ""},
      {"", 4, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(TFrameForm::ExpandLine(c.Line, c.Width), c.Expanded) << c.Line << " " << c.Width;
}

TEST(TabLines, CompressLineTurnsTheTrailingSpacesOfEveryFullCellIntoATab)
{
  struct Case {
    std::string Line;
    int Width;
    std::string Compressed;
  } cases[] = {
      {"ab      cd", 4, "ab\t\tcd"},          // a cell that ends in spaces, one of spaces only, a short one
      {"abcd efg", 4, "abcd efg"},           // no full cell ends with a space
      {"     ", 4, "\t "},                   // five spaces: one TAB and the short cell's space
      {"ab  ", 4, "ab\t"},                   // spaces that fill out the line's last full cell
      {"ab ", 4, "ab "},                     // a short cell is copied as it is
      {"\x88\x9F  x", 4, "\x88\x9F\tx"},     // after a double-byte character
      {"a\x81 ", 3, "a\x81 "},               // 81 20 is one character: its second byte is no space
      {"ab\x81   ", 3, "ab\x81 \t"},         // the character spans two cells and stays whole
      {"a b", 1, "a\tb"},
      {"a b", 0, ""},
      {"a b", 33, ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(TFrameForm::CompressLine(c.Line, c.Width), c.Compressed) << c.Line << " " << c.Width;
}

TEST(TabTexts, WholeTextsAreConvertedLineByLineKeepingEveryBreak)
{
  struct Case {
    std::string Text;
    bool ToSpaces;
    int Width;
    std::string Converted;
  } cases[] = {
      {"a\tb\r\n\r\n\r\nc\td", true, 4, "a   b\r\n\r\n\r\nc   d"},
      {"a\tb\rc\td\n\te\n\r\t", true, 4, "a   b\rc   d\n    e\n\r    "},
      {"x\t\r\n", true, 4, "x   \r\n"},
      {"ab      cd\r\n\r\n     \nabcd e", false, 4, "ab\t\tcd\r\n\r\n\t \nabcd e"},
      {"ab  \r\n  ", false, 4, "ab\t\r\n  "},
      {"", true, 4, ""},
      {"a\tb", true, 0, ""},
      {"a b", false, 33, ""},
  };
  for (const Case& c : cases) {
    const std::string converted =
        c.ToSpaces ? TFrameForm::TabsToSpaces(c.Text, c.Width) : TFrameForm::SpacesToTabs(c.Text, c.Width);
    EXPECT_EQ(converted, c.Converted) << c.Text;
  }
  // Tabs to spaces and back is not always the text: a single space that ends a cell becomes a TAB.
  EXPECT_EQ(TFrameForm::SpacesToTabs(TFrameForm::TabsToSpaces("abc d", 4), 4), "abc\td");
}

// 512 lines of 8 bytes, "L001\tx\r\n" and on: four blocks of 1 KB of 128 lines each.
std::string TabbedLines()
{
  std::string s;
  for (int i = 1; i <= 512; ++i) s += Format("L%03d\tx\r\n", i);
  return s;
}

TEST_F(TabsTest, TheWholeDocumentIsConvertedWithTheShownBlocksEditAndTheViewStays)
{
  // A positive block count cuts only what is read from a file: the grown document keeps every byte.
  for (int count : {-1, 4}) {
    SCOPED_TRACE(count);
    const std::string original = TabbedLines();
    Open(Path("tabs.txt"), original, count, 1);
    ASSERT_EQ(Form->FBlockCount, 4);
    Form->FTabSize = 4;
    Form->NextBlock();
    Form->NextBlock();
    Form->ScrollToLine(40);
    ASSERT_EQ(Form->TopLine(), 40);
    Type("\tE");  // pending in block 2, at the start of its line 40
    std::string edited = original;
    edited.insert(2048 + 39 * 8, "\tE");

    Form->N17->trigger();
    const std::string spaces = TFrameForm::TabsToSpaces(edited, 4);
    ExpectDocument(spaces);
    EXPECT_EQ(Form->FBlockIndex, 2);
    EXPECT_EQ(Form->TopLine(), 40);
    EXPECT_EQ(Form->FBlockCount, 6);
    EXPECT_EQ(Form->FBCount, count);
    EXPECT_EQ(Editor(), Form->InfoList1.GetText(2));
    EXPECT_TRUE(Form->FDataChanged);
    EXPECT_FALSE(Form->RichEdit1->Modified());
    EXPECT_EQ(Panel(2), S("変更あり"));

    Form->N18->trigger();
    ExpectDocument(edited);
    EXPECT_EQ(Form->FBlockIndex, 2);
    EXPECT_EQ(Form->TopLine(), 40);
    EXPECT_EQ(Form->FBlockCount, 5);
  }
}

TEST_F(TabsTest, ADocumentWithBinaryBytesIsConvertedInItsEscapedFormAndOtherTextsAsTheyAre)
{
  // The text form is "a\tb~01~\tc\r\n~~\tz": the escapes and the doubled tilde take their columns.
  Open(Path("bin.dat"), std::string("a\tb\x01\tc\r\n~\tz", 11));
  ASSERT_TRUE(Form->InfoList1.BinaryOperation());
  Form->FTabSize = 4;
  Form->N17->trigger();
  EXPECT_EQ(Document(), std::string("a   b\x01   c\r\n~  z", 16));

  // Without binary bytes the text is shown as it is, and what looks like an escape stays text even
  // while escapes are read.
  Open(Path("tilde.txt"), "~41~\tx");
  Form->InfoList1.SetBinaryOperation(true);
  Form->FTabSize = 4;
  Form->N17->trigger();
  EXPECT_EQ(Document(), "~41~    x");
}

TEST_F(TabsTest, AConversionThatChangesNothingIsNoEdit)
{
  struct Case {
    const char* Name;
    std::string Text;
    bool ToSpaces;
  } cases[] = {
      {"no TAB to expand", "abc def\r\nxyz", true},
      {"no full cell ends with a space", "abcd efg\r\nab", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    Open(Path("plain.txt"), c.Text);
    Caret(5);
    (c.ToSpaces ? Form->N17 : Form->N18)->trigger();
    EXPECT_EQ(Document(), c.Text);
    EXPECT_FALSE(Form->FDataChanged);
    EXPECT_FALSE(Form->RichEdit1->Modified());
    EXPECT_EQ(Panel(2), "");
    EXPECT_EQ(CaretPos(), 5);
  }
}

TEST_F(TabsTest, NothingIsConvertedOutsideTheTextViewOrWithAWidthOutsideOneTo32)
{
  const std::string text = "a\tb";
  Open(Path("t.txt"), text);
  Shortcut(Qt::Key_D, Qt::ControlModifier);
  Form->N17Click();
  EXPECT_EQ(Document(), text);
  Shortcut(Qt::Key_T, Qt::ControlModifier);
  for (int width : {0, 33}) {
    Form->FTabSize = width;
    Form->N17Click();
    EXPECT_EQ(Document(), text);
    EXPECT_FALSE(Form->FDataChanged);
  }
}

TEST_F(TabsTest, TabStopsAreSetInCharactersInTheTextViewOnly)
{
  // Forty TABs and an x: one display line with stops every character, wrapped with wide stops.
  Open(Path("t.txt"), std::string(40, '\t') + "x");
  Form->SetTabSize(1);
  EXPECT_EQ(Form->EditorLineCount(), 1);
  Form->SetTabSize(32);
  const int wide = Form->EditorLineCount();
  EXPECT_GT(wide, 1);
  Form->SetTabSize(33);
  EXPECT_EQ(Form->EditorLineCount(), wide);
  Shortcut(Qt::Key_D, Qt::ControlModifier);
  Form->SetTabSize(1);
  Shortcut(Qt::Key_T, Qt::ControlModifier);
  EXPECT_EQ(Form->EditorLineCount(), wide);
  Form->SetTabSize(1);
  EXPECT_EQ(Form->EditorLineCount(), 1);
  for (int width : {0, 32}) EXPECT_TRUE(Form->SetTabStops(width)) << width;
}

TEST_F(TabsTest, OpeningAFileSetsItsTabStopsInTheTextViewOnly)
{
  // Sixty times x and a TAB, wrapped into more display lines the wider the stops are.
  std::string text;
  for (int i = 0; i < 60; ++i) text += "x\t";
  WriteFile(Path("x.pas"), text);
  Start({"-C", Path("x.pas")});
  ASSERT_EQ(Form->FMode, dmCrystal);
  EXPECT_EQ(Form->FTabSize, 2);
  const int shown = Form->EditorLineCount();
  Form->SetTabStops(2);
  const int twoWide = Form->EditorLineCount();
  Form->SetTabStops(8);
  EXPECT_EQ(shown, Form->EditorLineCount());  // the pane's own stops
  EXPECT_LT(twoWide, shown);
  ASSERT_TRUE(Close());
  Start({"-T", Path("x.pas")});
  EXPECT_EQ(Form->EditorLineCount(), twoWide);
}

}  // namespace

namespace {

TEST_F(TabsTest, InADocumentWithBinaryBytesInOneBlockTheTildesOfTheOthersStayAsTheyAre)
{
  // Two blocks of 1 KB; the second holds a binary byte, so the whole document as one block is shown
  // escaped and every tilde counts two columns, in the first block as in the second.
  struct Case {
    const char* Name;
    std::string Line, Converted;  // 14 bytes at offset 16 of the first block
  } cases[] = {
      {"what looks like an escape", "a~41~\tbcd\tefgh", "a~41~ bcd efgh"},
      {"a single tilde", "a~b\tcdefghijkl", "a~b    cdefghijkl"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    std::string bytes = Lines16(128);
    bytes.replace(16, 14, c.Line);
    bytes.replace(1024 + 16, 14, "\x01\tzzzzzzzzzzzz");
    Open(Path("mixed.dat"), bytes, -1, 1);
    ASSERT_EQ(Form->FBlockCount, 2);
    ASSERT_FALSE(Form->InfoList1.IsSpecialData(0));
    Form->FTabSize = 4;
    Form->N17->trigger();
    std::string expected = bytes;
    expected.replace(1024 + 16, 14, "\x01    zzzzzzzzzzzz");
    expected.replace(16, 14, c.Converted);
    ExpectDocument(expected);
    EXPECT_TRUE(Form->FDataChanged);
  }
}

}  // namespace
