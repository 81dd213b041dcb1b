// Cutting files into blocks, moving between blocks by keys and commands, jumping, re-splitting,
// resizing and storing edited text back, on the real window.
#include <string>
#include <vector>

#include "tests/app/DocumentKit.h"

namespace {

using BlockTest = DocumentTest;

TEST_F(BlockTest, FilesAreCutAtTheBlockSizeWithoutSplittingALineBreakOrACharacter)
{
  std::string crAtBoundary(2049, 'a');
  crAtBoundary[1023] = '\r';
  std::string leadAtBoundary(3000, 'a');
  leadAtBoundary[1023] = '\x88';  // the first byte of 亜 ends the block
  leadAtBoundary[1024] = '\x9F';
  std::string trailAtBoundary(3000, 'a');
  trailAtBoundary[1022] = '\x88';  // 亜 ends with the block
  trailAtBoundary[1023] = '\x9F';
  struct Case {
    const char* Name;
    std::string Bytes;
    int Count, SizeKB;
    std::vector<int32_t> Sizes;
    bool Whole;
  } cases[] = {
      {"an empty file", "", 0, 16, {0}, true},
      {"exactly 1 MiB in one block", std::string(1048576, 'x'), 0, 16, {1048576}, true},
      {"a CR before the boundary takes the next byte", crAtBoundary, -1, 1, {1025, 1024, 0}, true},
      {"a lead byte before the boundary takes its trail byte", leadAtBoundary, -1, 1, {1025, 1024, 951}, true},
      {"a trail byte before the boundary moves nothing", trailAtBoundary, -1, 1, {1024, 1024, 952}, true},
      {"at most two blocks of a 5 KB file", std::string(5120, 'y'), 2, 1, {1024, 1024}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    Open(Path("f.txt"), c.Bytes, c.Count, c.SizeKB);
    EXPECT_EQ(BlockSizes(), c.Sizes);
    EXPECT_EQ(Form->FBlockCount, static_cast<int>(c.Sizes.size()));
    EXPECT_EQ(Form->FBlockLines.size(), c.Sizes.size());
    EXPECT_EQ(Form->FWholeFile, c.Whole);
    EXPECT_EQ(Document(), c.Bytes.substr(0, Document().size()));
    for (size_t k = 0; k < c.Sizes.size(); ++k)
      EXPECT_EQ(Form->InfoList1.GetItem(static_cast<int32_t>(k)).Tag, c.Bytes.empty() ? "" : std::to_string(k));
  }
}

TEST_F(BlockTest, AnEmptyFileTakesTypingAndSavesIt)
{
  Open(Path("empty.txt"), "");
  Type("abc");
  EXPECT_TRUE(Form->Save1Click());
  EXPECT_EQ(ReadFile(Path("empty.txt")), "abc");
}

TEST_F(BlockTest, AFileOverOneMiBIsReadInFourBlocksOf256KBAndTheSettingsStay)
{
  const std::string bytes = SjisText(2097152);
  Open(Path("big.txt"), bytes, 0, 16);
  ASSERT_EQ(Form->FBlockCount, 4);
  // A cut may move one byte later; the last block may leave a character's first byte unread.
  for (int32_t k = 0; k < 4; ++k) {
    EXPECT_GE(BlockSizes()[k], k < 3 ? 262144 : 262143);
    EXPECT_LE(BlockSizes()[k], k < 3 ? 262145 : 262144);
  }
  EXPECT_EQ(Document(), bytes.substr(0, Document().size()));
  EXPECT_FALSE(Form->FWholeFile);
  EXPECT_EQ(Panel(7), "1/4");
  ASSERT_TRUE(Close());
  EXPECT_EQ(IniValue("BSize"), "256");
  EXPECT_EQ(IniValue("BCount"), "4");
}

TEST_F(BlockTest, ALimitedReadEndsItsLastBlockAtACharacterAndTheSaveKeepsTheRest)
{
  // Lines of 38 kanji; one single-byte character before the second cut puts a lead byte at it.
  std::string line;
  for (int i = 0; i < 38; ++i) line += "\x88\x9f";
  line += "\r\n";
  std::string text;
  while (text.size() < 19500) text += line;
  text += "x";
  while (text.size() < 95600) text += line;
  ASSERT_EQ(static_cast<uint8_t>(text[32767]), 0x88);
  Open(Path("kanji.txt"), text, 2, 16);
  ASSERT_EQ(Form->FBlockCount, 2);
  EXPECT_EQ(BlockSizes(), (std::vector<int32_t>{16384, 16383}));
  EXPECT_FALSE(Form->FWholeFile);
  Form->D2Click();
  EXPECT_EQ(Editor().find('~'), std::string::npos);
  EXPECT_EQ(Panel(5), S("ﾃｷｽﾄﾃﾞｰﾀ"));
  EXPECT_FALSE(Form->InfoList1.BinaryOperation());
  EXPECT_FALSE(Form->Parameter1.ReadBoolean("BinaryOperation"));
  Type("Z");
  EXPECT_TRUE(Form->Save1Click());
  EXPECT_TRUE(ReadFile(Path("kanji.txt")) == text.substr(0, 32767) + "Z" + text.substr(32767));
  EXPECT_FALSE(Form->InfoList1.BinaryOperation());
}

// Four blocks of 64 lines of 16 bytes; each block shows 65 lines, the last one empty.
class MovingTest : public DocumentTest {
 protected:
  void SetUp() override
  {
    DocumentTest::SetUp();
    Open(Path("lines.txt"), Lines16(256), -1, 1);
    ASSERT_EQ(Form->FBlockCount, 4);
    ASSERT_EQ(Form->RichEdit1->LineCount(), 65);
  }
  int Line() const { return Form->RichEdit1->LineFromChar(-1) + 1; }
};

TEST_F(MovingTest, ArrowAndPageKeysCrossIntoTheNeighbouringBlocks)
{
  for (int i = 0; i < 64; ++i) Key(Qt::Key_Down);
  EXPECT_EQ(Form->FBlockIndex, 0);
  EXPECT_EQ(Line(), 65);
  Key(Qt::Key_Down);
  EXPECT_EQ(Form->FBlockIndex, 1);
  EXPECT_EQ(CaretPos(), 0);
  EXPECT_EQ(Editor(), Lines16(128).substr(1024));
  EXPECT_EQ(Panel(7), "2/4");
  EXPECT_EQ(Panel(0), "66,1");

  // Up on the first line: the previous block, with the caret at the start of its last line.
  Key(Qt::Key_Up);
  EXPECT_EQ(Form->FBlockIndex, 0);
  EXPECT_EQ(Line(), 65);
  EXPECT_EQ(CaretPos(), Form->RichEdit1->LineIndex(64));

  // With Shift held the keys only select.
  Caret(0);
  Key(Qt::Key_Up, Qt::ShiftModifier);
  EXPECT_EQ(Form->FBlockIndex, 0);

  Form->D2Click();
  EXPECT_EQ(Form->FBlockIndex, 3);
  Key(Qt::Key_PageDown);
  EXPECT_EQ(Form->FBlockIndex, 3);
  Caret(0);
  Key(Qt::Key_PageUp);
  EXPECT_EQ(Form->FBlockIndex, 2);
  EXPECT_EQ(Line(), 65);
}

TEST_F(MovingTest, TopEndAndJumpShowTheBlockOfTheLine)
{
  Form->D2Click();
  EXPECT_EQ(Form->FBlockIndex, 3);
  EXPECT_EQ(CaretPos(), static_cast<int>(Editor().size()));
  Form->T1Click();
  EXPECT_EQ(Form->FBlockIndex, 0);
  EXPECT_EQ(CaretPos(), 0);

  struct Case {
    const char* Text;
    int Block, Line;
    const char* Proposed;  // what the box proposes the next time
  } cases[] = {
      {"0", 0, 1, "1"},       {"-5", 0, 1, "1"},   {"abc", 0, 1, "1"},
      {"66", 1, 1, "66"},     {"140", 2, 10, "140"},
      // Leading blanks and a sign, as numbers are typed.
      {"  +5", 0, 5, "5"},    {" 66", 1, 1, "66"},  {"+140", 2, 10, "140"},
      {"100000", 3, 65, "260"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Text);
    Prompts.Script(TScriptedPrompts::TAnswer{mrOk, c.Text});
    Shortcut(Qt::Key_F5);
    EXPECT_EQ(Prompts.Records.back().Kind, "input");
    EXPECT_EQ(Prompts.Records.back().Caption, S("ジャンプ"));
    EXPECT_EQ(Form->FBlockIndex, c.Block);
    EXPECT_EQ(Line(), c.Line);
    EXPECT_EQ(Form->FJumpText, c.Proposed);
  }
  // A cancelled box changes nothing.
  Shortcut(Qt::Key_F5);
  EXPECT_EQ(Form->FBlockIndex, 3);
  EXPECT_EQ(Prompts.Records.back().Value, "260");
}

TEST_F(MovingTest, EditsSurviveMovingBetweenBlocks)
{
  Type("X");
  Form->NextBlock();
  Type("Y");
  Form->T1Click();
  EXPECT_EQ(Editor().substr(0, 2), "XL");
  EXPECT_TRUE(Form->FDataChanged);
  const std::string all = Lines16(256);
  EXPECT_EQ(Document(), "X" + all.substr(0, 1024) + "Y" + all.substr(1024));
}

TEST_F(BlockTest, ReSplittingAGrownDocumentKeepsEveryByte)
{
  // Two blocks of a 5 KB file are read; typing makes them need three.
  const std::string bytes = Lines16(320);
  Open(Path("five.txt"), bytes, 2, 1);
  ASSERT_EQ(BlockSizes(), (std::vector<int32_t>{1024, 1024}));
  const std::string typed(100, 'z');
  Type(QString::fromStdString(typed));
  Shortcut(Qt::Key_R, Qt::ControlModifier);
  EXPECT_EQ(BlockSizes(), (std::vector<int32_t>{1024, 1024, 100}));
  EXPECT_EQ(Document(), typed + bytes.substr(0, 2048));
  EXPECT_EQ(Form->FBlockIndex, 0);
  EXPECT_EQ(Form->FBlockLines.size(), 3u);
  EXPECT_FALSE(Form->FWholeFile);
  // The file's unread rest is still there to be saved after the blocks.
  EXPECT_TRUE(Form->Save1Click());
  EXPECT_EQ(ReadFile(Path("five.txt")), typed + bytes);
}

TEST_F(BlockTest, ResizingCountsTheWrappedLinesAgainAndKeepsTyping)
{
  Open(Path("long.txt"), std::string(2000, 'w') + "\r\nshort\r\n");
  ASSERT_TRUE(Form->RichEdit1->WordWrap());
  Type("T");
  const int wide = Form->FBlockLines[0];
  Form->resize(Form->width() / 2, Form->height());
  Settle();
  EXPECT_GT(Form->FBlockLines[0], wide);
  EXPECT_EQ(Form->FBlockLines[0], Form->RichEdit1->LineCount());
  EXPECT_EQ(Document().substr(0, 3), "Tww");
}

// The line counts of the blocks that are not shown are those the editor gives for their renderings,
// in every view with and without word wrap, and they follow the width, the font and the blocks.
TEST_F(BlockTest, BlockLineCountsAreThoseOfTheEditor)
{
  std::string bytes = std::string(1500, 'w') + "\r\n\tab\tc\r\n" + SjisText(900) + std::string("\x01\x02~x\r", 5);
  bytes += std::string(700, ' ') + "\n\n" + Lines16(40) + std::string(3000, '\t');
  Open(Path("mixed.txt"), bytes, -1, 1);
  ASSERT_GT(Form->FBlockCount, 4);
  const auto expectEditorCounts = [&](const char* What) {
    SCOPED_TRACE(What);
    ASSERT_EQ(Form->FBlockLines.size(), static_cast<size_t>(Form->FBlockCount));
    std::vector<int> counted;
    for (int k = 0; k < Form->FBlockCount; ++k) counted.push_back(Form->BlockLineCount(k));
    for (int k = 0; k < Form->FBlockCount; ++k) {
      Form->RichEdit1->SetText(Form->BlockRendering(k));
      EXPECT_EQ(counted[static_cast<size_t>(k)], Form->RichEdit1->LineCount()) << "block " << k;
      EXPECT_EQ(Form->RenderedLength(k), static_cast<int64_t>(Form->RichEdit1->Text().size())) << "block " << k;
    }
    Form->ShowBlock(Form->FBlockIndex);
  };
  for (int mode : {dmText, dmCrystal, dmDump, dmBinary}) {
    for (bool wrap : {true, false}) {
      SCOPED_TRACE("mode " + std::to_string(mode) + (wrap ? " wrapped" : " unwrapped"));
      Form->SetMode(mode);
      if (Form->RichEdit1->WordWrap() != wrap) Form->W1Click();
      expectEditorCounts("switched");
    }
  }
  Form->SetMode(dmText);
  if (!Form->RichEdit1->WordWrap()) Form->W1Click();
  const int wide = Form->FBlockLines[0];
  Form->resize(Form->width() / 2, Form->height());
  Settle();
  EXPECT_GT(Form->FBlockLines[0], wide);
  expectEditorCounts("narrower");
  TFont larger = Form->RichEdit1->Font();
  larger.SetSize(larger.Size() * 2);
  Form->RichEdit1->SetFont(larger);
  Form->ShowBlock(Form->FBlockIndex);
  expectEditorCounts("a larger font");
  Form->FTabSize = 2;
  Form->RichEdit1->SetTabStops(2);
  Form->ShowBlock(Form->FBlockIndex);
  expectEditorCounts("other tab stops");
  ASSERT_GT(Form->ReplaceEverywhere("w", "w\r\n", true), 0);
  expectEditorCounts("replaced everywhere");
}

TEST_F(BlockTest, BrokenEscapesAreRefusedAndStayInTheEditor)
{
  // The block holds a byte that is not text, so it is shown with escapes.
  Open(Path("bin.dat"), std::string("ab\x01" "cd", 5));
  ASSERT_EQ(Editor(), "ab~01~cd");
  Form->RichEdit1->SetSelStart(8);
  Type("~4");
  Shortcut(Qt::Key_D, Qt::ControlModifier);
  EXPECT_EQ(Form->FMode, dmText);
  EXPECT_EQ(Editor(), "ab~01~cd~4");
  EXPECT_TRUE(Form->RichEdit1->Modified());
  EXPECT_EQ(Document(), std::string("ab\x01" "cd", 5));
  EXPECT_NE(ShownTexts().find(S("ブロックに格納できません")), std::string::npos);
  // Nor does the window close over it.
  EXPECT_FALSE(Close());
  EXPECT_EQ(Editor(), "ab~01~cd~4");
  // Once mended, the text goes in.
  Type("1~");
  Shortcut(Qt::Key_D, Qt::ControlModifier);
  EXPECT_EQ(Form->FMode, dmDump);
  EXPECT_EQ(Document(), std::string("ab\x01" "cdA", 6));
}

TEST_F(BlockTest, DownIntoTheNextBlockOverBrokenEscapesShowsTheErrorAndStays)
{
  // Two blocks of 1 KB; the first holds a byte that is not text, so it is shown with escapes.
  Open(Path("bin.dat"), std::string("ab\x01", 3) + Lines16(100), -1, 1);
  ASSERT_EQ(Form->FBlockCount, 2);
  const std::string shown = Editor();
  const int32_t stored = BlockSizes()[0];
  Caret(static_cast<int>(shown.size()));
  Type("~4");
  Prompts.Records.clear();
  // The key's release moves on; an error that left through Qt's dispatch would reach only the
  // application's last resort, and the event would come back as not handled.
  QKeyEvent press(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
  QKeyEvent release(QEvent::KeyRelease, Qt::Key_Down, Qt::NoModifier);
  EXPECT_TRUE(QApplication::sendEvent(Form->RichEdit1, &press));
  EXPECT_TRUE(QApplication::sendEvent(Form->RichEdit1, &release));
  ASSERT_EQ(Shown("error"), 1u);
  EXPECT_NE(ShownTexts().find(S("ブロックに格納できません")), std::string::npos);
  EXPECT_EQ(Form->FBlockIndex, 0);
  EXPECT_EQ(Editor(), shown + "~4");
  // The window goes on working: mended, the text goes in and Down moves on.
  Type("1~");
  Key(Qt::Key_Down);
  EXPECT_EQ(Form->FBlockIndex, 1);
  EXPECT_EQ(BlockSizes()[0], stored + 1);
  EXPECT_EQ(Document()[static_cast<size_t>(stored)], 'A');
  EXPECT_EQ(Shown("error"), 1u);
}

TEST_F(BlockTest, TextShownWithoutEscapesIsStoredAsTyped)
{
  // The second block turns the document's binary operation on; the first is plain text.
  Open(Path("mixed.dat"), std::string(1024, 'p') + std::string("\x02\x03", 2), -1, 1);
  ASSERT_TRUE(Form->InfoList1.BinaryOperation());
  Type("~41~");
  Form->NextBlock();
  EXPECT_EQ(Document().substr(0, 5), "~41~p");
}

TEST_F(BlockTest, TextIsReadBackAsItWasShownAfterAStoreEndsTheBlocksEscapes)
{
  const std::string file = Path("bin.dat");
  Open(file, std::string("a\x01~b", 4));
  ASSERT_EQ(Editor(), "a~01~~~b");
  // The escape deleted and saved: the block holds no binary byte any more, but the editor keeps
  // its text, the doubled tilde and the caret.
  Caret(1);
  for (int i = 0; i < 4; ++i) Key(Qt::Key_Delete);
  ASSERT_EQ(Editor(), "a~~b");
  ASSERT_TRUE(Form->Save1Click());
  EXPECT_EQ(ReadFile(file), "a~b");
  EXPECT_EQ(Editor(), "a~~b");
  EXPECT_EQ(CaretPos(), 1);
  // Typing after it is still read with the escapes it is shown with.
  Key(Qt::Key_End);
  Type("c");
  ASSERT_TRUE(Form->Save1Click());
  EXPECT_EQ(ReadFile(file), "a~bc");
  // Shown again, the block has no escapes, and a tilde typed now is one tilde.
  Shortcut(Qt::Key_D, Qt::ControlModifier);
  Shortcut(Qt::Key_T, Qt::ControlModifier);
  ASSERT_EQ(Editor(), "a~bc");
  Key(Qt::Key_End);
  Type("~");
  ASSERT_TRUE(Form->Save1Click());
  EXPECT_EQ(ReadFile(file), "a~bc~");
}

TEST_F(BlockTest, ABrokenDumpIsRefusedAndTheBlockKeepsItsBytes)
{
  Open(Path("abc.txt"), "ABCDEFGHIJKLMNOPQRSTUVWXYZ");
  Shortcut(Qt::Key_D, Qt::ControlModifier);
  ASSERT_EQ(Editor().substr(10, 2), "41");
  // The second pair of the second line becomes "5G".
  Form->RichEdit1->SetSelStart(78 + 13);
  Form->RichEdit1->SetSelLength(2);
  Type("5G");
  Shortcut(Qt::Key_T, Qt::ControlModifier);
  EXPECT_EQ(Form->FMode, dmDump);
  EXPECT_EQ(Document(), "ABCDEFGHIJKLMNOPQRSTUVWXYZ");
  EXPECT_NE(ShownTexts().find(S("ダンプに読み取れない箇所")), std::string::npos);
  EXPECT_NE(ShownTexts().find("17"), std::string::npos);  // line 1 and the "Q" before the broken pair
}

}  // namespace
