// Searching and replacing on the real window with the real find and replace windows: keys, clicks
// on their buttons and on the editor, the failed state and the hop to the neighbouring block, the
// word at the caret, the three ways of replacing, and the search string shared with other copies.
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <QCloseEvent>
#include <QMenu>
#include <QShowEvent>
#include <QRadioButton>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "support/CommonMemory.h"
#include "tests/app/DocumentKit.h"
#include "tests/dialogs/DialogTestKit.h"

namespace {

constexpr const char* NotFound = "文字列が見つかりません。";

// The shared area of these tests: the real shared memory under a name of this test run, so that
// running copies of the program and other test runs neither see nor change it.
std::string AreaName() { return "tandrel-search-test-" + std::to_string(::getpid()); }

class SearchTest : public DocumentTest {
 protected:
  void TearDown() override
  {
    for (TDialogWindow* w : {Form ? FindForm() : nullptr, Form ? ReplaceForm() : nullptr})
      if (w) w->hide();
    DocumentTest::TearDown();
  }

  // Opens Bytes in the window (blocks of SizeKB with BCount Count) with this run's shared area.
  TFrameForm& OpenDoc(const std::string& Bytes, int Count = 0, int SizeKB = 16)
  {
    Open(Path("doc.txt"), Bytes, Count, SizeKB);
    Form->FShared = std::make_unique<TCommonMemory>(AreaName(), 1024);
    return *Form;
  }

  TDialogWindow* FindForm() { return Form->FindDialogBox1.Form(); }
  TDialogWindow* ReplaceForm() { return Form->ReplaceDialogBox1.Form(); }
  QPushButton* Button(TDialogWindow* W, const char* Name) { return Child<QPushButton>(W, Name); }

  // Ctrl+F and Ctrl+H on the main window; the window that opens becomes the active one.
  void OpenFind()
  {
    ActivateMain();
    Shortcut(Qt::Key_F, Qt::ControlModifier);
    ASSERT_TRUE(QTest::qWaitForWindowActive(FindForm()));
  }
  void OpenReplace()
  {
    ActivateMain();
    Shortcut(Qt::Key_H, Qt::ControlModifier);
    ASSERT_TRUE(QTest::qWaitForWindowActive(ReplaceForm()));
  }
  // Menu keys act only while the main window is the active one.
  void ActivateMain()
  {
    Form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(Form.get()));
  }
  void F3()
  {
    ActivateMain();
    Shortcut(Qt::Key_F3);
  }
  void ShiftF3()
  {
    ActivateMain();
    Shortcut(Qt::Key_F3, Qt::ShiftModifier);
  }

  // Clicks into a combo box of W and types Utf8 over its text.
  void Enter(TDialogWindow* W, const char* Combo, const char* Utf8)
  {
    ClickInto(Child<THistoryCombo>(W, Combo));
    PressKey(W, Qt::Key_A, Qt::ControlModifier);
    PressKey(W, Qt::Key_Delete);
    TypeText(W, Utf8);
  }
  void Find(const char* Utf8) { Enter(FindForm(), "FFindCombo", Utf8); }
  void ReplaceWith(const char* FindUtf8, const char* ReplaceUtf8)
  {
    Enter(ReplaceForm(), "FFindCombo", FindUtf8);
    Enter(ReplaceForm(), "FReplaceCombo", ReplaceUtf8);
  }
  // Clicks the direction button of W: "上へ" (Up) or "下へ".
  void Direction(TDialogWindow* W, bool Down)
  {
    const auto radios = Child<TRadioGroup>(W, "FDirectionGroup")->findChildren<QRadioButton*>();
    ASSERT_EQ(radios.size(), 2);
    Click(radios[Down ? 1 : 0]);
  }
  // "次を検索" of W.
  void FindNext(TDialogWindow* W) { Click(Button(W, "FFindNextButton")); }
  void ReplaceNext() { Click(Button(ReplaceForm(), "FReplaceNextButton")); }
  void ReplaceAllClick() { Click(Button(ReplaceForm(), "FReplaceAllButton")); }

  // Puts the caret at Pos as a click there does, with the status refresh that ends a failed state.
  void Place(int Pos)
  {
    Form->RichEdit1->SetSelStart(Pos + 1);
    Form->UpdateStatus();
    Form->RichEdit1->SetSelStart(Pos);
    Form->UpdateStatus();
  }
  int SelStart() const { return Form->RichEdit1->SelStart(); }
  int SelLength() const { return Form->RichEdit1->SelLength(); }
  void Select(int Start, int Length)
  {
    Form->RichEdit1->SetSelStart(Start);
    Form->RichEdit1->SetSelLength(Length);
  }
  // The hit: the selection's start and length, -1 after a miss.
  std::pair<int, int> Hit() const { return {Form->FFoundPos == -1 ? -1 : SelStart(), SelLength()}; }
  bool Failed() const { return Form->FFoundPos == -1 && Panel(8) == S(NotFound); }
};

using Pair = std::pair<int, int>;

// ---- Searching ----

TEST_F(SearchTest, EnterFindsOverlappingHitsOneAfterAnotherThenShowsTheMiss)
{
  OpenDoc("aaaa");
  OpenFind();
  Find("aa");
  std::vector<Pair> hits;
  for (int i = 0; i < 4; ++i) {
    PressKey(FindForm(), Qt::Key_Return);
    hits.push_back(Hit());
  }
  EXPECT_EQ(hits, (std::vector<Pair>{{0, 2}, {1, 2}, {2, 2}, {-1, 2}}));
  // The miss leaves the last hit selected and says so in the search panel; no message box.
  EXPECT_EQ(SelStart(), 2);
  EXPECT_TRUE(Failed());
  EXPECT_TRUE(Prompts.Records.empty());
  EXPECT_EQ(Form->FFindStr, "aa");
  EXPECT_EQ(Form->FShared->GetText(), "aa");
}

TEST_F(SearchTest, EnterThatGoesOnOverABlockThatCannotBeStoredShowsTheErrorAndTheWindowGoesOn)
{
  // Two blocks of 1 KB; the first is shown with escapes, and one of them is typed broken.
  OpenDoc(std::string("ab\x01", 3) + std::string(1100, 'q'), -1, 1);
  ASSERT_EQ(Form->FBlockCount, 2);
  Form->RichEdit1->SetSelStart(0);
  QTest::keyClicks(Form->RichEdit1, QStringLiteral("~4"));
  OpenFind();
  Find("zz");
  PressKey(FindForm(), Qt::Key_Return);
  ASSERT_TRUE(Failed());
  Prompts.Records.clear();
  // The repeated miss goes on in the next block, which stores this one first. An error that left
  // through Qt's dispatch would reach only the application's last resort, and the key would come
  // back as not handled.
  QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
  EXPECT_TRUE(QApplication::sendEvent(Focus(FindForm()), &enter));
  ASSERT_EQ(Prompts.Records.size(), 1u);
  EXPECT_EQ(Prompts.Records[0].Kind, "error");
  EXPECT_NE(ShownTexts().find(S("ブロックに格納できません")), std::string::npos);
  EXPECT_EQ(Form->FBlockIndex, 0);
  EXPECT_EQ(Form->RichEdit1->Text().substr(0, 2), "~4");
  EXPECT_TRUE(FindForm()->isVisible());
  // The window still finds.
  Find("ab");
  PressKey(FindForm(), Qt::Key_Return);
  EXPECT_EQ(Hit(), Pair(2, 2));
}

TEST_F(SearchTest, AFailingShowOrCloseOfTheWindowIsShownAndTheWindowStaysAsItWas)
{
  OpenDoc("text");
  TDialogWindow* w = FindForm();
  w->OnShowWindow = [] { throw Exception("show failed"); };
  w->OnCloseWindow = [](TCloseAction&) { throw Exception("close failed"); };
  // An error that left through Qt's dispatch would reach only the application's last resort, and
  // the event would come back as not handled.
  QShowEvent show;
  EXPECT_TRUE(QApplication::sendEvent(w, &show));
  w->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
  // A close from the window system, as the close box's: the failed sequence keeps the window open.
  QCloseEvent close;
  QSpontaneKeyEvent::setSpontaneous(&close);
  EXPECT_TRUE(qApp->notify(w, &close));
  EXPECT_FALSE(close.isAccepted());
  EXPECT_TRUE(w->isVisible());
  std::vector<std::string> errors;
  for (const auto& r : Prompts.Records) errors.push_back(r.Kind + " " + r.Text);
  EXPECT_EQ(errors, (std::vector<std::string>{"error show failed", "error show failed", "error close failed"}));
}

TEST_F(SearchTest, UpwardsAnOccurrenceAtTheCaretCountsOnlyWithoutASelection)
{
  OpenDoc("ab ab ab");
  OpenFind();
  Find("ab");
  Direction(FindForm(), false);
  Place(3);
  std::vector<Pair> hits;
  for (int i = 0; i < 4; ++i) {
    FindNext(FindForm());
    hits.push_back(Hit());
  }
  EXPECT_EQ(hits, (std::vector<Pair>{{3, 2}, {0, 2}, {-1, 2}, {-1, 2}}));
  // At the end of the text the search starts where the string still fits.
  Place(8);
  FindNext(FindForm());
  EXPECT_EQ(Hit(), Pair(6, 2));
}

TEST_F(SearchTest, AByteIsFoundAloneButNeverInsideACharacter)
{
  // ソ is 83 5C and 表 95 5C: their second bytes are backslashes. ア is 83 41, ヂ 83 61.
  const std::string so = S("ソ"), hyo = S("表"), a = S("ア"), dzi = S("ヂ");
  OpenDoc(so + "\\" + hyo + "x\\" + a);
  struct Case {
    const char* Name;
    std::string Pattern;
    bool Down, MatchCase;
    int Caret;
    std::vector<int> Hits;
  } cases[] = {
      {"downwards", "\\", true, true, 0, {2, 6, -1}},
      {"upwards", "\\", false, true, 7, {6, 2, -1}},
      {"a lead byte alone", so.substr(0, 1), true, true, 0, {-1}},
      {"a whole character", hyo, true, true, 0, {3, -1}},
      {"a letter ignoring case", "X", true, false, 0, {5, -1}},
      {"second bytes never fold", dzi, true, false, 0, {-1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    Form->FMatchCase = c.MatchCase;
    Place(c.Caret);
    std::vector<int> hits;
    for (size_t i = 0; i < c.Hits.size(); ++i) {
      Form->SearchText(c.Pattern, c.Down);
      hits.push_back(Hit().first);
    }
    EXPECT_EQ(hits, c.Hits);
  }
}

TEST_F(SearchTest, F3AndShiftF3RepeatTheSearchStringAndDoNothingWithoutOne)
{
  OpenDoc("one two one two");
  Form->FFindStr.clear();
  F3();
  ShiftF3();
  EXPECT_EQ(SelStart(), 0);
  EXPECT_EQ(SelLength(), 0);
  // The Search menu shows the find-again items only with a search string.
  Form->Find1->popup(Form->mapToGlobal(QPoint(10, 10)));
  EXPECT_FALSE(Form->FindNext1->isEnabled());
  EXPECT_FALSE(Form->N7->isEnabled());
  Form->Find1->hide();

  OpenFind();
  Find("two");
  PressKey(FindForm(), Qt::Key_Return);
  EXPECT_EQ(Hit(), Pair(4, 3));
  Form->Find1->popup(Form->mapToGlobal(QPoint(10, 10)));
  EXPECT_TRUE(Form->FindNext1->isEnabled());
  EXPECT_TRUE(Form->N7->isEnabled());
  Form->Find1->hide();
  F3();
  EXPECT_EQ(Hit(), Pair(12, 3));
  ShiftF3();
  EXPECT_EQ(Hit(), Pair(4, 3));
  // Keys typed in the find window never reach the main window's commands.
  FindForm()->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(FindForm()));
  QTest::keyClick(FindForm(), Qt::Key_F3);
  EXPECT_EQ(Hit(), Pair(4, 3));
}

// Three blocks of 64 lines of 16 bytes; zz in place of the line break that ends block 0, so that
// it stands at the end of that block's last line, and on line 10 of block 2.
std::string ThreeBlocks()
{
  std::string bytes = Lines16(192);
  bytes.replace(63 * 16 + 14, 2, "zz");
  bytes.replace(2048 + 9 * 16 + 5, 2, "zz");
  return bytes;
}

TEST_F(SearchTest, AMissRepeatedGoesOnInTheNextBlockAndStopsAtTheLast)
{
  OpenDoc(ThreeBlocks(), -1, 1);
  ASSERT_EQ(Form->FBlockCount, 3);
  Form->NextBlock();
  OpenFind();
  Find("zz");
  PressKey(FindForm(), Qt::Key_Return);
  EXPECT_TRUE(Failed());
  EXPECT_EQ(Form->FBlockIndex, 1);
  // The same search again: block 2 from its start.
  F3();
  EXPECT_EQ(Form->FBlockIndex, 2);
  EXPECT_EQ(Hit(), Pair(9 * 16 + 5, 2));
  EXPECT_EQ(Panel(7), "3/3");
  F3();
  EXPECT_TRUE(Failed());
  // At the last block the repetition does nothing at all.
  F3();
  EXPECT_EQ(Form->FBlockIndex, 2);
  EXPECT_EQ(Hit(), Pair(-1, 2));
  EXPECT_EQ(SelStart(), 9 * 16 + 5);
  EXPECT_TRUE(Failed());
}

TEST_F(SearchTest, AMissRepeatedUpwardsGoesOnFromTheEndOfThePreviousBlock)
{
  // zz also on line 5 of block 0: the hop finds the nearest hit first, the one at the end of the
  // block's last line.
  std::string bytes = ThreeBlocks();
  bytes.replace(4 * 16 + 3, 2, "zz");
  OpenDoc(bytes, -1, 1);
  Form->NextBlock();
  Place(100);
  OpenFind();
  Find("zz");
  Direction(FindForm(), false);
  FindNext(FindForm());
  EXPECT_TRUE(Failed());
  ShiftF3();
  EXPECT_EQ(Form->FBlockIndex, 0);
  EXPECT_EQ(Hit(), Pair(63 * 16 + 14, 2));
  EXPECT_EQ(Panel(7), "1/3");
  ShiftF3();
  EXPECT_EQ(Hit(), Pair(4 * 16 + 3, 2));
  ShiftF3();
  EXPECT_TRUE(Failed());
  // At the first block the repetition does nothing at all.
  ShiftF3();
  EXPECT_EQ(Form->FBlockIndex, 0);
  EXPECT_EQ(SelStart(), 4 * 16 + 3);
  EXPECT_EQ(Document(), bytes);
}

TEST_F(SearchTest, AClickInTheTextOrAChangeInAWindowEndsTheFailedState)
{
  OpenDoc(ThreeBlocks(), -1, 1);
  Form->NextBlock();
  OpenFind();
  Find("zz");
  const auto miss = [&] {
    Place(40);
    FindNext(FindForm());
    ASSERT_TRUE(Failed());
  };
  miss();
  QTest::mouseClick(Form->RichEdit1->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(2, 5));
  EXPECT_NE(Form->FFoundPos, -1);
  EXPECT_EQ(Panel(8), "");
  F3();
  EXPECT_EQ(Form->FBlockIndex, 1);  // searched again from the caret, no hop

  // Each of the window's changes: the text, the direction, the case box.
  for (int change = 0; change < 3; ++change) {
    SCOPED_TRACE(change);
    miss();
    if (change == 0) {
      Find("zz");
    } else if (change == 1) {
      Direction(FindForm(), false);
      Direction(FindForm(), true);
    } else {
      Click(Child<QCheckBox>(FindForm(), "FMatchCaseBox"));
    }
    EXPECT_EQ(Form->FFoundPos, 40);
    FindNext(FindForm());
    EXPECT_EQ(Form->FBlockIndex, 1);
  }
}

TEST_F(SearchTest, AfterAMissANewSearchStringFromAnotherCopyIsSearchedInTheSameBlock)
{
  OpenDoc(ThreeBlocks(), -1, 1);
  Form->NextBlock();
  OpenFind();
  Find("zz");
  Place(40);
  FindNext(FindForm());
  ASSERT_TRUE(Failed());
  // Another copy searches for a line of this block; this window takes the string over on
  // activation, with the caret where the miss left it.
  TCommonMemory other(AreaName(), 1024);
  other.SetText("L0000000000100");
  ActivateMain();
  Form->AppActivate(Form.get());
  ASSERT_EQ(Form->FFindStr, "L0000000000100");
  F3();
  EXPECT_EQ(Form->FBlockIndex, 1);
  EXPECT_EQ(Hit(), Pair((100 - 65) * 16, 14));
}

TEST_F(SearchTest, OpeningAWindowOffersTheWordAtTheCaret)
{
  std::string cut(63, 'w');
  cut += S("亜");  // its first byte is the word's 64th
  const std::string text = "abc_def(x) foo bar\r\n" + cut + "\r\n" + S("表") + "\\x";
  OpenDoc(text);
  struct Case {
    const char* Name;
    int Start, Length;
    std::string Offered;
  } cases[] = {
      {"a word with an underscore", 0, 0, "abc_def"},
      {"a delimiter at the caret keeps the search string", 7, 0, "keep"},
      {"the selection's first word", 11, 7, "foo"},
      {"a cut after a lead byte drops it", 20, 0, std::string(63, 'w')},
      // The second byte of 表 is a backslash, which ends no word; the backslash after it does.
      {"a delimiter as a second byte", 87, 0, S("表")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    Form->FFindStr = "keep";
    Select(c.Start, c.Length);
    OpenFind();
    EXPECT_EQ(Form->FindDialogBox1.FindText(), c.Offered);
    EXPECT_EQ(Form->FFindStr, c.Offered);
    Click(Button(FindForm(), "FCancelButton"));
  }
  EXPECT_EQ(Form->FShared->GetText(), S("表"));
  // The replace window offers the word in both boxes; without the option, the search string.
  Select(0, 0);
  OpenReplace();
  EXPECT_EQ(Form->ReplaceDialogBox1.FindText(), "abc_def");
  EXPECT_EQ(Form->ReplaceDialogBox1.ReplaceText(), "abc_def");
  Form->FFindOption = false;
  Form->FFindStr = "kept";
  Select(11, 0);
  OpenReplace();
  EXPECT_EQ(Form->ReplaceDialogBox1.FindText(), "kept");
}

TEST_F(SearchTest, TheWordAtTheCaretKeepsCharactersWhoseSecondByteIsPunctuation)
{
  // The second bytes of ソ, 表 and 能 are backslashes, that of ボ a brace, that of ー a bracket.
  const std::vector<std::string> words = {S("ソフト"), S("表示"), S("ボール"), S("能力")};
  std::string text;
  std::vector<int> starts;
  for (const std::string& w : words) {
    starts.push_back(static_cast<int>(text.size()));
    text += w + "(";
  }
  OpenDoc(text);
  for (size_t i = 0; i < words.size(); ++i) {
    SCOPED_TRACE(i);
    Select(starts[i], 0);
    OpenFind();
    EXPECT_EQ(Form->FindDialogBox1.FindText(), words[i]);
    Click(Button(FindForm(), "FCancelButton"));
  }
  EXPECT_EQ(Document(), text);
}

TEST_F(SearchTest, OnlyOneOfTheTwoWindowsIsOpen)
{
  OpenDoc("text");
  OpenFind();
  OpenReplace();
  EXPECT_FALSE(FindForm()->isVisible());
  EXPECT_TRUE(ReplaceForm()->isVisible());
  OpenFind();
  EXPECT_TRUE(FindForm()->isVisible());
  EXPECT_FALSE(ReplaceForm()->isVisible());
  // Both open with the window's case rule, and their operations set it.
  Form->FMatchCase = false;
  OpenReplace();
  EXPECT_FALSE(Form->ReplaceDialogBox1.Division());
  Click(Child<QCheckBox>(ReplaceForm(), "FMatchCaseBox"));
  Enter(ReplaceForm(), "FFindCombo", "T");
  PressKey(ReplaceForm(), Qt::Key_Return);
  EXPECT_TRUE(Form->FMatchCase);
  EXPECT_TRUE(Failed());  // "T" with the case matched is not in "text"
}

// ---- Replacing ----

TEST_F(SearchTest, ReplaceAndFindNextReplacesTheHitThenMissesThenGoesOnInTheNextBlock)
{
  // Two blocks of 1 KB: cat at offset 0 and on the last line of block 0, and once in block 1.
  std::string bytes = Lines16(128);
  bytes.replace(0, 3, "cat");
  bytes.replace(63 * 16 + 4, 3, "cat");
  bytes.replace(1024 + 32, 3, "cat");
  OpenDoc(bytes, -1, 1);
  OpenReplace();
  ReplaceWith("cat", "dog");
  // The caret at 0: the occurrence there is replaced, and the next one selected.
  ReplaceNext();
  EXPECT_EQ(Form->RichEdit1->Text().substr(0, 3), "dog");
  EXPECT_EQ(Hit(), Pair(63 * 16 + 4, 3));
  // The last occurrence of the block: replaced, and the miss after it shows nothing, as the
  // caret moved.
  ReplaceNext();
  EXPECT_EQ(Form->FFoundPos, 0);
  EXPECT_EQ(Panel(8), "");
  EXPECT_EQ(SelStart(), 63 * 16 + 7);
  ReplaceNext();
  EXPECT_TRUE(Failed());
  ReplaceNext();
  EXPECT_EQ(Form->FBlockIndex, 1);
  EXPECT_EQ(Hit(), Pair(32, 3));
  std::string expected = bytes;
  expected.replace(0, 3, "dog");
  expected.replace(63 * 16 + 4, 3, "dog");
  EXPECT_EQ(Document(), expected);
  EXPECT_TRUE(Form->FDataChanged);
  EXPECT_EQ(Panel(2), S("変更あり"));
}

TEST_F(SearchTest, ReplaceAndFindNextUpwardsNeverReplacesItsOwnReplacementAgain)
{
  OpenDoc("cat cat");
  Form->RichEdit1->SetSelStart(7);
  OpenReplace();
  ReplaceWith("cat", "cats");
  Direction(ReplaceForm(), false);
  std::vector<std::string> texts;
  for (int i = 0; i < 6; ++i) {
    ReplaceNext();
    texts.push_back(Form->RichEdit1->Text());
  }
  EXPECT_EQ(texts, (std::vector<std::string>{"cat cat", "cat cats", "cats cats", "cats cats", "cats cats",
                                             "cats cats"}));
  EXPECT_EQ(Document(), "cats cats");
  EXPECT_EQ(SelStart(), 0);
  EXPECT_TRUE(Failed());
  // Once the caret has moved, an occurrence at the caret is the user's to replace.
  Form->RichEdit1->SetSelStart(5);
  Form->UpdateStatus();
  Form->RichEdit1->SetSelStart(0);
  Form->UpdateStatus();
  ReplaceNext();
  EXPECT_EQ(Document(), "catss cats");
}

TEST_F(SearchTest, ReplaceAllWithTheHitSelectedReplacesEverywhereAndWithALongerSelectionInsideIt)
{
  // Two blocks of 1 KB with cat in both.
  std::string bytes = Lines16(128);
  for (size_t at : {16u, 48u, 1024u + 16u}) bytes.replace(at, 3, "cat");
  OpenDoc(bytes, -1, 1);
  OpenReplace();
  ReplaceWith("cat", "tiger");
  FindNext(ReplaceForm());
  ASSERT_EQ(Hit(), Pair(16, 3));
  ReplaceAllClick();
  std::string expected = bytes;
  for (size_t at : {1024u + 16u, 48u, 16u}) expected.replace(at, 3, "tiger");
  EXPECT_EQ(Document(), expected);
  EXPECT_EQ(Panel(4), S("3 ｹ置換"));
  EXPECT_EQ(Panel(2), S("変更あり"));
  EXPECT_EQ(SelStart(), 16);
  EXPECT_EQ(SelLength(), 0);

  // A longer selection: only inside it, and it stays selected with its new length.
  ReplaceWith("tiger", "cat");
  Select(10, 40);  // holds the first tiger, not the second
  ReplaceAllClick();
  expected.replace(16, 5, "cat");
  EXPECT_EQ(Document(), expected);
  EXPECT_EQ(Panel(4), S("1 ｹ置換"));
  EXPECT_EQ(SelStart(), 10);
  EXPECT_EQ(SelLength(), 38);
  EXPECT_EQ(Form->RichEdit1->SelText(), expected.substr(10, 38));
  EXPECT_FALSE(Form->RichEdit1->Modified());

  // Nothing to replace: the count 0.
  ReplaceWith("lion", "cat");
  ReplaceAllClick();
  EXPECT_EQ(Panel(4), S("0 ｹ置換"));
  EXPECT_EQ(Document(), expected);
}

TEST_F(SearchTest, ReplaceAllInDumpModeChangesTheTextAndShowsTheDumpAgain)
{
  OpenDoc("one cat\r\ntwo cat\r\n");
  Shortcut(Qt::Key_D, Qt::ControlModifier);
  ASSERT_EQ(Form->FMode, dmDump);
  OpenReplace();
  ReplaceWith("cat", "ox");
  ReplaceAllClick();
  EXPECT_EQ(Document(), "one ox\r\ntwo ox\r\n");
  EXPECT_EQ(Form->RichEdit1->Text(), Form->InfoList1.GetDump(0));
  EXPECT_EQ(Panel(4), S("2 ｹ置換"));
  // With a selection outside text mode nothing is replaced.
  Select(0, 20);
  ReplaceWith("ox", "cat");
  ReplaceAllClick();
  EXPECT_EQ(Panel(4), S("0 ｹ置換"));
  EXPECT_EQ(Document(), "one ox\r\ntwo ox\r\n");
}

TEST_F(SearchTest, ReplacingNeverCutsACharacterInTwo)
{
  const std::string so = S("ソ"), hyo = S("表");
  const std::string bytes = "a\\" + so + "\\" + hyo + "\r\n" + hyo + "\\b";
  OpenDoc(bytes);
  OpenReplace();
  ReplaceWith("\\", "/");
  // In a selection that holds both characters.
  Select(1, 7);
  ReplaceAllClick();
  EXPECT_EQ(Document(), "a/" + so + "/" + hyo + "\r\n" + hyo + "\\b");
  EXPECT_EQ(Panel(4), S("2 ｹ置換"));
  // Everywhere.
  Select(0, 0);
  ReplaceAllClick();
  EXPECT_EQ(Document(), "a/" + so + "/" + hyo + "\r\n" + hyo + "/b");
  EXPECT_EQ(Panel(4), S("1 ｹ置換"));
}

// A block with binary bytes, shown escaped: 0 ~ then the bytes 00 01, 00 ~ 1F and x0.
const std::string EscapedBytes = std::string("0~\x00\x01", 4) + "00~\x1Fx0";

TEST_F(SearchTest, ReplaceAllInABlockShownEscapedReadsBothTextsAsTypedIntoTheView)
{
  struct Case {
    const char* Name;
    const char* Find;
    const char* Replace;
    int Count;
    std::string Bytes;
  } cases[] = {
      {"a text by itself changes no byte", "~~", "~~", 2, EscapedBytes},
      {"each tilde by itself changes no byte", "~", "~", 8, EscapedBytes},
      {"a doubled tilde is one", "~~", "=", 2, std::string("0=\x00\x01", 4) + "00=\x1Fx0"},
      {"a doubled tilde in the replacement is one", "x", "~~", 1, std::string("0~\x00\x01", 4) + "00~\x1F~0"},
      {"digits of escapes are text of the view", "0", "1", 7, "1~\x11\x11" "11~\x1Fx1"},
      {"every tilde of the view", "~", "-", 8, "0---0001-00---1F-x0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    OpenDoc(EscapedBytes);
    ASSERT_EQ(Form->RichEdit1->Text(), "0~~~0001~00~~~1F~x0");
    OpenReplace();
    ReplaceWith(c.Find, c.Replace);
    ReplaceAllClick();
    EXPECT_EQ(Document(), c.Bytes);
    EXPECT_EQ(Panel(4), std::to_string(c.Count) + S(" ｹ置換"));
    EXPECT_EQ(Form->RichEdit1->Text(), Form->InfoList1.GetText(0));
  }
}

TEST_F(SearchTest, ReplaceAllThatWouldLeaveATildeUnreadableChangesNothingAndSaysSo)
{
  // Two blocks of 1 KB; the second shown escaped. x by a lone tilde leaves "~1F~~0" in it.
  const std::string bytes = std::string(1024, 'x') + EscapedBytes;
  OpenDoc(bytes, -1, 1);
  ASSERT_EQ(Form->FBlockCount, 2);
  OpenReplace();
  ReplaceWith("x", "~");
  Prompts.Records.clear();
  ReplaceAllClick();
  EXPECT_EQ(Document(), bytes);
  EXPECT_FALSE(Form->FDataChanged);
  ASSERT_EQ(Prompts.Records.size(), 1u);
  EXPECT_EQ(Prompts.Records[0].Kind, "error");
  EXPECT_NE(ShownTexts().find(S("置換しませんでした")), std::string::npos);
}

TEST_F(SearchTest, TildesAreFoundReplacedAtTheCaretAndReplacedEverywhereAtTheSamePlaces)
{
  const std::string replaced = "0---0001-00---1F-x0";
  // Find next: every tilde of the view, one after another.
  OpenDoc(EscapedBytes);
  OpenReplace();
  ReplaceWith("~", "-");
  std::vector<int> found;
  for (int i = 0; i < 9; ++i) {
    FindNext(ReplaceForm());
    found.push_back(Hit().first);
  }
  EXPECT_EQ(found, (std::vector<int>{1, 2, 3, 8, 11, 12, 13, 16, -1}));
  EXPECT_EQ(Document(), EscapedBytes);

  // Replace and find next from the start: the same eight, each replaced. A text that does not read
  // back yet waits in the view, as typing would, and is stored once it does.
  OpenDoc(EscapedBytes);
  OpenReplace();
  ReplaceWith("~", "-");
  for (int i = 0; i < 9; ++i) ReplaceNext();
  EXPECT_EQ(Form->RichEdit1->Text(), replaced);
  EXPECT_FALSE(Form->RichEdit1->Modified());
  EXPECT_EQ(Document(), replaced);
  EXPECT_TRUE(Prompts.Records.empty());

  // Replace all: the same places.
  OpenDoc(EscapedBytes);
  OpenReplace();
  ReplaceWith("~", "-");
  ReplaceAllClick();
  EXPECT_EQ(Document(), replaced);
  EXPECT_EQ(Panel(4), S("8 ｹ置換"));
}

TEST_F(SearchTest, ReplaceAllAfterAReplaceAtTheCaretTakesTheEditsWaitingInTheView)
{
  // The first tilde replaced at the caret leaves "0-~~0001~..." in the view, which does not read
  // back; Replace all replaces the other seven there and stores the whole.
  OpenDoc(EscapedBytes);
  OpenReplace();
  ReplaceWith("~", "-");
  ReplaceNext();
  ReplaceNext();
  ASSERT_TRUE(Form->RichEdit1->Modified());
  ReplaceAllClick();
  EXPECT_EQ(Document(), "0---0001-00---1F-x0");
  EXPECT_EQ(Panel(4), S("7 ｹ置換"));
  EXPECT_FALSE(Form->RichEdit1->Modified());
  EXPECT_TRUE(Prompts.Records.empty());

  // Waiting edits that no match touches are refused as leaving the block refuses them, and stay.
  OpenDoc(EscapedBytes);
  OpenReplace();
  ReplaceWith("~", "-");
  ReplaceNext();
  ReplaceNext();
  const std::string waiting = Form->RichEdit1->Text();
  ReplaceWith("q", "r");
  ReplaceAllClick();
  EXPECT_EQ(Document(), EscapedBytes);
  EXPECT_EQ(Form->RichEdit1->Text(), waiting);
  ASSERT_EQ(Prompts.Records.size(), 1u);
  EXPECT_NE(ShownTexts().find(S("ブロックに格納できません")), std::string::npos);
}

TEST_F(SearchTest, ReplaceInASelectionOfABlockShownEscapedStoresItOnceItReadsBack)
{
  OpenDoc(EscapedBytes);
  OpenReplace();
  // The first tilde pair and the first escape's opening tilde: "~~~" by "=~" gives "0=~0001~".
  ReplaceWith("~~~", "=~");
  Select(0, 8);
  ReplaceAllClick();
  EXPECT_EQ(Panel(4), S("1 ｹ置換"));
  EXPECT_EQ(Document(), std::string("0=\x00\x01", 4) + "00~\x1Fx0");
  EXPECT_EQ(Form->RichEdit1->SelText(), "0=~0001");
  // The first tilde of the second pair alone: the view keeps the edit until it reads back.
  ReplaceWith("~", "-");
  Select(9, 2);
  ReplaceAllClick();
  EXPECT_EQ(Form->RichEdit1->Text(), "0=~0001~00-~~1F~x0");
  EXPECT_TRUE(Form->RichEdit1->Modified());
  EXPECT_EQ(Document(), std::string("0=\x00\x01", 4) + "00~\x1Fx0");
  // The tilde that closed the escape: the view reads back again, and is stored.
  Select(15, 2);
  ReplaceAllClick();
  EXPECT_EQ(Form->RichEdit1->Text(), "0=~0001~00-~~1F-x0");
  EXPECT_FALSE(Form->RichEdit1->Modified());
  EXPECT_EQ(Document(), std::string("0=\x00\x01", 4) + "00-~1F-x0");
}

TEST_F(SearchTest, ReplacingReadsTheTextAsShownAfterAStoreEndedTheBlocksEscapes)
{
  // The escape deleted and saved: the block holds "a~b" and the editor still shows "a~~b".
  const auto atCaret = [this] {
    Select(3, 0);
    ReplaceNext();
  };
  const auto inSelection = [this] {
    Select(0, 4);
    ReplaceAllClick();
  };
  const auto everywhere = [this] {
    Select(0, 0);
    ReplaceAllClick();
  };
  struct Case {
    const char* Name;
    const char* Find;
    const char* Replace;
    std::function<void()> Run;
    std::string Bytes;
  } cases[] = {
      {"at the caret a doubled tilde is one", "b", "~~", atCaret, "a~~"},
      {"in a selection a doubled tilde is one", "b", "~~", inSelection, "a~~"},
      {"everywhere a doubled tilde is one", "~~", "=", everywhere, "a=b"},
      {"everywhere each tilde of the view is one match", "~", "=", everywhere, "a==b"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    OpenDoc(std::string("a\x01~b", 4));
    Form->RichEdit1->SetSelStart(1);
    for (int i = 0; i < 4; ++i) Key(Qt::Key_Delete);
    ASSERT_TRUE(Form->Save1Click());
    ASSERT_EQ(Document(), "a~b");
    ASSERT_EQ(Form->RichEdit1->Text(), "a~~b");
    OpenReplace();
    ReplaceWith(c.Find, c.Replace);
    c.Run();
    EXPECT_EQ(Document(), c.Bytes);
    ASSERT_TRUE(Form->Save1Click());
    EXPECT_EQ(ReadFile(Path("doc.txt")), c.Bytes);
  }
}

TEST_F(SearchTest, ReplaceAtTheCaretInDumpModeStoresThroughTheDumpAndKeepsOtherEdits)
{
  OpenDoc("ABCD");
  Shortcut(Qt::Key_D, Qt::ControlModifier);
  // An edit of the first pair (41 -> 61), then a replacement of the pair 43 by 63.
  Select(10, 2);
  Type("61");
  ASSERT_TRUE(Form->RichEdit1->Modified());
  OpenReplace();
  ReplaceWith("43", "63");
  Select(16, 0);
  ReplaceNext();
  EXPECT_EQ(Document(), "aBcD");
  EXPECT_FALSE(Form->RichEdit1->Modified());
  EXPECT_TRUE(Form->FDataChanged);

  // A dump that cannot be read is refused with the warning, and the editor keeps every edit.
  ReplaceWith("44", "4G");
  Form->RichEdit1->SetSelStart(19);
  ReplaceNext();
  EXPECT_EQ(Document(), "aBcD");
  EXPECT_TRUE(Form->RichEdit1->Modified());
  EXPECT_NE(Form->RichEdit1->Text().find("4G"), std::string::npos);
  EXPECT_NE(ShownTexts().find(S("ダンプに読み取れない箇所があるため")), std::string::npos);
}

TEST_F(SearchTest, ReplaceAtTheCaretInTheReadOnlyViewsReplacesNothing)
{
  OpenDoc("cat cat");
  for (Qt::Key mode : {Qt::Key_I, Qt::Key_B}) {
    ActivateMain();
    Shortcut(mode, Qt::ControlModifier);
    const std::string shown = Form->RichEdit1->Text();
    Form->RichEdit1->SetSelStart(0);
    EXPECT_FALSE(Form->ReplaceAtCaret("cat", "dog", true));
    EXPECT_EQ(Form->RichEdit1->Text(), shown);
    EXPECT_EQ(Document(), "cat cat");
    EXPECT_FALSE(Form->FDataChanged);
  }
}

// ---- The shared search string ----

TEST_F(SearchTest, TheWindowSharesTheProgramsArea)
{
  Start();
  ASSERT_TRUE(Form->FShared);
  EXPECT_EQ(Form->FShared->Name(), "_wexlo8086_");
  EXPECT_EQ(Form->FShared->Size(), 1024);
}

TEST_F(SearchTest, AnAreaCutShortUnderTheWindowIsSearchedWithoutAndNeverTouched)
{
  OpenDoc("needle in a haystack needle");
  // As `truncate -s 0` on the area's object does while the program runs.
  const int fd = ::shm_open(SharedMemoryObjectName(AreaName()).c_str(), O_RDWR, 0);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::ftruncate(fd, 0), 0);
  ::close(fd);

  OpenFind();
  Find("needle");
  PressKey(FindForm(), Qt::Key_Return);
  EXPECT_EQ(Hit(), Pair(0, 6));
  Form->AppActivate(Form.get());
  EXPECT_EQ(Form->FFindStr, "needle");
  F3();
  EXPECT_EQ(Hit(), Pair(21, 6));
  EXPECT_EQ(Form->FShared->GetText(), "");
  // The window goes with its area still short.
  FindForm()->hide();
  ASSERT_TRUE(Close());
  Form.reset();
  ::shm_unlink(SharedMemoryObjectName(AreaName()).c_str());
}

TEST_F(SearchTest, TwoWindowsShareTheSearchStringAndTakeItOverOnActivation)
{
  OpenDoc("needle in a haystack");
  TFrameForm& first = *Form;
  WriteFile(Path("other.txt"), "haystack with a needle");
  auto second = std::make_unique<TFrameForm>(std::vector<std::string>{Path("other.txt")});
  second->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(second.get()));
  second->FShared = std::make_unique<TCommonMemory>(AreaName(), 1024);
  EXPECT_EQ(second->FShared->Count(), 2);

  // A search in the first window; the second, the last created, takes it over when the program
  // becomes active again.
  OpenFind();
  Find("needle");
  PressKey(FindForm(), Qt::Key_Return);
  EXPECT_EQ(Hit(), Pair(0, 6));
  second->FFindStr = "mine";
  emit Application->applicationStateChanged(Qt::ApplicationInactive);
  emit Application->applicationStateChanged(Qt::ApplicationActive);
  EXPECT_EQ(second->FFindStr, "needle");
  second->FindNext1Click();
  EXPECT_EQ(second->RichEdit1->SelStart(), 16);

  // The other way round, with a string longer than the area holds: cut after 1020 bytes, or
  // before a character whose second byte would be cut off.
  const std::string ascii(1021, 'n');
  const std::string wide = std::string(1019, 'n') + S("亜");
  for (const std::string& long_ : {ascii, wide}) {
    second->SearchText(long_, true);
    first.AppActivate(&first);
    EXPECT_EQ(first.FFindStr, std::string(long_ == ascii ? 1020 : 1019, 'n'));
  }
  second.reset();
  EXPECT_EQ(first.FShared->GetText(), std::string(1019, 'n'));
}

}  // namespace
