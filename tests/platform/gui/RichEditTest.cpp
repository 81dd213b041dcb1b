#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QMimeData>
#include <QScrollBar>
#include <QTest>
#include <functional>
#include <limits>
#include <random>
#include <vector>

#include "platform/core/SysUtils.h"
#include "platform/gui/Codec.h"
#include "platform/gui/RichEdit.h"
#include "tests/platform/gui/GuiTest.h"

namespace {

const std::string A = "\x88\x9F";  // 亜

// A shown pane that counts its change events and records its key events.
struct TPane : ::testing::Test {
  TPane()
  {
    Edit.resize(400, 300);
    Edit.show();
    Edit.setFocus();
    Edit.OnChange = [this](TObject*) { ++Changes; };
  }
  // Counts the change events of one action.
  template <class F>
  int ChangesOf(F Action)
  {
    Changes = 0;
    Action();
    return Changes;
  }
  void Key(Qt::Key K, Qt::KeyboardModifiers M = Qt::NoModifier) { QTest::keyClick(&Edit, K, M); }
  void Type(const char* Utf8) { QTest::keyClicks(&Edit, QString::fromUtf8(Utf8)); }
  // A key that types Text, as a keyboard layout of another language gives it.
  void TypeKey(const QString& Text)
  {
    QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, Text);
    QApplication::sendEvent(&Edit, &press);
  }
  void Commit(const QString& Text)
  {
    QInputMethodEvent e(QString(), {});
    e.setCommitString(Text);
    QApplication::sendEvent(&Edit, &e);
  }

  TRichEdit Edit;
  int Changes = 0;
};

}  // namespace

TEST_F(TPane, KeepsEveryByteOfItsText)
{
  std::vector<std::string> texts;
  std::string singles, pairs;
  for (int b = 0; b < 256; ++b) singles += static_cast<char>(b);
  for (int p = 0; p < 65536; ++p) {
    pairs += static_cast<char>(p >> 8);
    pairs += static_cast<char>(p & 0xFF);
  }
  texts = {singles, pairs, "\x81\x20\x85\x40\xF0\x40", "\r\r\n\n\r\x81\r\n\x81"};
  std::mt19937 rng(3);
  const char breaks[] = {'\r', '\n', 'a', '\x82', '\xA0'};
  for (int i = 0; i < 20; ++i) {
    std::string s;
    for (int k = 0; k < 500; ++k) s += rng() % 2 ? breaks[rng() % 5] : static_cast<char>(rng() & 0xFF);
    texts.push_back(s);
  }
  for (const std::string& t : texts) {
    Edit.SetText(t);
    EXPECT_EQ(Edit.Text(), t);
  }
  // Word wrap, font and tab stops change the lines, never the bytes.
  Edit.SetWordWrap(false);
  Edit.SetTabStops(2);
  EXPECT_EQ(Edit.Text(), texts.back());
}

TEST_F(TPane, PositionsNeverStandInsideACharacterOrBetweenCrAndLf)
{
  Edit.SetText("a" + A + "\r\nb");
  const int expected[] = {0, 1, 1, 3, 3, 5, 6, 6};
  for (int p = 0; p <= 7; ++p) {
    Edit.SetSelStart(p);
    EXPECT_EQ(Edit.SelStart(), expected[p]) << p;
  }
  Edit.SetSelStart(0);
  Edit.SetSelLength(2);  // ends inside 亜
  EXPECT_EQ(Edit.SelLength(), 1);
  Edit.SetSelLength(4);  // ends between CR and LF
  EXPECT_EQ(Edit.SelText(), "a" + A);
  Edit.SetSelStart(1);
  Edit.SetSelLength(std::numeric_limits<int>::max());  // to the end
  EXPECT_EQ(Edit.SelText(), A + "\r\nb");

  // An edit that joins the bytes around it into one character leaves the caret at its start.
  struct Case {
    std::string Text;
    int Caret;
    Qt::Key Key;
    std::string Result;
  };
  const Case joins[] = {
      {"\r" "x\n", 2, Qt::Key_Backspace, "\r\n"},   // a lone CR and a lone LF become CR LF
      {"\r" "x\n", 1, Qt::Key_Delete, "\r\n"},
      {"\x81\r\nA", 3, Qt::Key_Backspace, "\x81" "A"},  // a lone lead byte and A become a pair
  };
  for (const Case& c : joins) {
    Edit.SetText(c.Text);
    Edit.SetSelStart(c.Caret);
    Key(c.Key);
    EXPECT_EQ(Edit.Text(), c.Result);
    EXPECT_EQ(Edit.SelStart(), 0) << c.Caret;
  }
  Edit.SetText("\nb");
  Edit.SetSelText("a\r");  // bytes that end with CR, put before an LF
  EXPECT_EQ(Edit.Text(), "a\r\nb");
  EXPECT_EQ(Edit.SelStart(), 1);
}

TEST_F(TPane, TypingEnterBackspaceDeleteAndTabEachChangeTheTextOnce)
{
  Edit.SetText("");
  EXPECT_EQ(ChangesOf([&] { Type("ab"); }), 2);
  EXPECT_EQ(ChangesOf([&] { Key(Qt::Key_Return); }), 1);
  EXPECT_EQ(ChangesOf([&] { Key(Qt::Key_Tab); }), 1);
  EXPECT_EQ(Edit.Text(), "ab\r\n\t");
  EXPECT_EQ(Edit.SelStart(), 5);
  EXPECT_TRUE(Edit.Modified());

  // Backspace and Delete take a whole double-byte character, and CR LF as one.
  Edit.SetText("x" + A + "\r\n" + A + "y");
  Edit.SetSelStart(3);
  EXPECT_EQ(ChangesOf([&] { Key(Qt::Key_Backspace); }), 1);
  EXPECT_EQ(Edit.Text(), "x\r\n" + A + "y");
  EXPECT_EQ(ChangesOf([&] { Key(Qt::Key_Delete); }), 1);
  EXPECT_EQ(Edit.Text(), "x" + A + "y");
  Key(Qt::Key_Delete);
  EXPECT_EQ(Edit.Text(), "xy");
  // Nothing to delete: no change.
  Edit.SetSelStart(0);
  EXPECT_EQ(ChangesOf([&] { Key(Qt::Key_Backspace); }), 0);
  EXPECT_EQ(Edit.Text(), "xy");
}

TEST_F(TPane, OverwriteReplacesOneWholeCharacterButNeverALineBreak)
{
  Edit.SetText(A + "b\r\nc");
  Key(Qt::Key_Insert);
  EXPECT_TRUE(Edit.Overwrite());
  Type("x");
  EXPECT_EQ(Edit.Text(), "xb\r\nc");
  Type("yz");
  EXPECT_EQ(Edit.Text(), "xyz\r\nc");
  // Shift+Insert and Ctrl+Insert do not toggle (with an empty clipboard, Shift+Insert pastes nothing).
  QGuiApplication::clipboard()->clear();
  Key(Qt::Key_Insert, Qt::ShiftModifier);
  Key(Qt::Key_Insert, Qt::ControlModifier);
  EXPECT_TRUE(Edit.Overwrite());
  Key(Qt::Key_Insert);
  Type("w");
  EXPECT_EQ(Edit.Text(), "xyzw\r\nc");
}

TEST_F(TPane, ShiftWithArrowsSelectsWholeCharacters)
{
  Edit.SetText("a" + A + "\r\nbc");
  Key(Qt::Key_Right, Qt::ShiftModifier);
  Key(Qt::Key_Right, Qt::ShiftModifier);
  EXPECT_EQ(Edit.SelStart(), 0);
  EXPECT_EQ(Edit.SelLength(), 3);
  Key(Qt::Key_Right, Qt::ShiftModifier);  // CR LF is one step
  EXPECT_EQ(Edit.SelLength(), 5);
  Key(Qt::Key_Left, Qt::ShiftModifier);
  EXPECT_EQ(Edit.SelText(), "a" + A);
  Key(Qt::Key_End, Qt::ShiftModifier | Qt::ControlModifier);
  EXPECT_EQ(Edit.SelLength(), 7);
  EXPECT_EQ(ChangesOf([&] { Key(Qt::Key_Left); }), 0);  // collapses to the start
  EXPECT_EQ(Edit.SelStart(), 0);
  EXPECT_EQ(Edit.SelLength(), 0);
}

TEST_F(TPane, InputMethodCommitsGoInAsPastedTextWhileUnencodableKeysAreRefused)
{
  Edit.SetText("a");
  Edit.SetSelStart(1);
  EXPECT_EQ(ChangesOf([&] { Commit(QString::fromUtf8("日本語")); }), 1);
  EXPECT_EQ(Edit.Text(), "a" + Sjis("日本語"));
  // Every character of a commit that the code page holds goes in; the others become "?", as when
  // pasted (鷗 and € have no code page 932 bytes).
  EXPECT_EQ(ChangesOf([&] { Commit(QString::fromUtf8("森鷗外")); }), 1);
  EXPECT_EQ(ChangesOf([&] { Commit(QString::fromUtf8("€")); }), 1);
  const std::string committed = "a" + Sjis("日本語森") + "?" + Sjis("外") + "?";
  EXPECT_EQ(Edit.Text(), committed);
  EXPECT_EQ(ChangesOf([&] { TypeKey(QString::fromUtf8("€")); }), 0);
  EXPECT_EQ(Edit.Text(), committed);
  EXPECT_EQ(ChangesOf([&] { TypeKey(QString::fromUtf8("ｱ")); }), 1);
  EXPECT_EQ(Edit.Text(), committed + Sjis("ｱ"));
  // The yen key of a Japanese keyboard types the code page's 5C.
  TypeKey(QString::fromUtf8("¥"));
  EXPECT_EQ(Edit.Text(), committed + Sjis("ｱ") + "\\");
  // The text in progress is not part of the text.
  QInputMethodEvent preedit(QString::fromUtf8("にほ"), {});
  QApplication::sendEvent(&Edit, &preedit);
  EXPECT_EQ(Edit.Text(), committed + Sjis("ｱ") + "\\");
}

TEST_F(TPane, ClipboardCarriesTheRawBytesAndPlainTextForOthers)
{
  const std::string block = "\x81\x20\x85\x40\xF0\x40" + A + "\r\nb\rc\n";
  Edit.SetText("<" + block + ">");
  Edit.SetSelStart(1);
  Edit.SetSelLength(static_cast<int>(block.size()));
  QGuiApplication::clipboard()->clear();
  EXPECT_FALSE(ClipboardHasText());
  Edit.CopyToClipboard();
  EXPECT_TRUE(ClipboardHasText());
  const QString plain = QGuiApplication::clipboard()->text();
  EXPECT_FALSE(plain.contains(QChar('\r')));
  EXPECT_TRUE(plain.contains(QString::fromUtf8("亜\nb\nc\n")));
  EXPECT_EQ(ChangesOf([&] { Edit.CutToClipboard(); }), 1);
  EXPECT_EQ(Edit.Text(), "<>");
  EXPECT_EQ(ChangesOf([&] { Edit.PasteFromClipboard(); }), 1);
  EXPECT_EQ(Edit.Text(), "<" + block + ">");

  // Text from another program: LF becomes CR LF, a character without code becomes "?".
  QGuiApplication::clipboard()->setText(QString::fromUtf8("x\ny€\r\n漢"));
  Edit.SetText("");
  Edit.PasteFromClipboard();
  EXPECT_EQ(Edit.Text(), "x\r\ny?\r\n" + Sjis("漢"));

  // A clipboard without text leaves the selection alone.
  auto* other = new QMimeData;
  other->setData(QStringLiteral("image/png"), QByteArray("png"));
  QGuiApplication::clipboard()->setMimeData(other);
  EXPECT_FALSE(ClipboardHasText());
  Edit.SelectAll();
  EXPECT_EQ(ChangesOf([&] { Edit.PasteFromClipboard(); }), 0);
  EXPECT_EQ(Edit.SelLength(), static_cast<int>(Edit.Text().size()));
}

TEST_F(TPane, OneLevelUndoTakesBackTypingAsOneStepAndRestoresTheSelection)
{
  Edit.SetText("abcd");
  EXPECT_FALSE(Edit.CanUndo());
  Edit.SetSelStart(4);
  Type("x");
  EXPECT_EQ(ChangesOf([&] { Edit.Undo(); }), 1);
  EXPECT_EQ(Edit.Text(), "abcd");
  Type("xy");
  Edit.Undo();
  EXPECT_EQ(Edit.Text(), "abcd");
  EXPECT_EQ(Edit.SelStart(), 4);
  // A caret move ends the step: only the second character goes.
  Type("x");
  Key(Qt::Key_Left);
  Key(Qt::Key_Right);
  Type("y");
  Edit.Undo();
  EXPECT_EQ(Edit.Text(), "abcdx");
  // Typing over a selection; undo brings the selection back.
  Edit.SetText("abcd");
  Edit.SetSelStart(1);
  Edit.SetSelLength(2);
  Type("z");
  EXPECT_EQ(Edit.Text(), "azd");
  // The change event of the undo already sees the selection back.
  std::pair<int, int> seen;
  Edit.OnChange = [&](TObject*) {
    ++Changes;
    seen = {Edit.SelStart(), Edit.SelLength()};
  };
  Edit.Undo();
  EXPECT_EQ(Edit.Text(), "abcd");
  EXPECT_EQ(seen, std::make_pair(1, 2));
  EXPECT_EQ(Edit.SelStart(), 1);
  EXPECT_EQ(Edit.SelLength(), 2);
  // SelText, Backspace and Delete are one step each.
  Edit.SetSelStart(0);
  Edit.SetSelText("12");
  Edit.SetSelText("3");
  Edit.Undo();
  EXPECT_EQ(Edit.Text(), "12abcd");
  Key(Qt::Key_Backspace);
  Key(Qt::Key_Backspace);
  Edit.Undo();
  EXPECT_EQ(Edit.Text(), "1abcd");
  Edit.ClearUndo();
  EXPECT_FALSE(Edit.CanUndo());
  EXPECT_EQ(ChangesOf([&] { Edit.Undo(); }), 0);
}

TEST_F(TPane, ChangeEventsComeForTextChangesOnly)
{
  Edit.SetText("abc\r\ndef");
  EXPECT_EQ(ChangesOf([&] { Edit.SetText("x"); }), 1);
  EXPECT_FALSE(Edit.Modified());
  EXPECT_EQ(ChangesOf([&] { Edit.SetSelText("yz"); }), 1);
  EXPECT_TRUE(Edit.Modified());
  EXPECT_EQ(ChangesOf([&] {
              Edit.SetSelStart(1);
              Edit.SetSelLength(1);
              Edit.SelectAll();
              Key(Qt::Key_Home);
              Edit.SetWordWrap(false);
              Edit.SetTabStops(4);
              TFont f = Edit.Font();
              f.SetSize(20);
              Edit.SetFont(f);
              Edit.CopyToClipboard();
            }),
            0);
  EXPECT_EQ(Edit.Text(), "yzx");
}

TEST_F(TPane, KeyAndMouseEventsComeAroundThePanesOwnWork)
{
  Edit.SetText("ab");
  Edit.SetSelStart(2);
  std::vector<std::string> log;
  Edit.OnKeyDown = [&](TObject*, uint16_t& Key, TShiftState Shift) {
    log.push_back("down " + std::to_string(Key) + " " + std::to_string(Shift) + " " + Edit.Text());
  };
  Edit.OnKeyUp = [&](TObject*, uint16_t& Key, TShiftState) {
    log.push_back("up " + std::to_string(Key) + " " + Edit.Text());
  };
  Type("c");
  QTest::keyClick(&Edit, Qt::Key_Y, Qt::ControlModifier);  // the main window's key: nothing typed
  QKeyEvent repeat(QEvent::KeyRelease, Qt::Key_Down, Qt::NoModifier, QString(), true);
  QApplication::sendEvent(&Edit, &repeat);
  EXPECT_EQ(log, (std::vector<std::string>{"down 67 0 ab", "up 67 abc", "down 17 4 abc", "down 89 4 abc", "up 89 abc", "up 17 abc"}));
  // A handler that clears the key keeps the pane from acting on it.
  Edit.OnKeyDown = [](TObject*, uint16_t& Key, TShiftState) { Key = 0; };
  Type("d");
  EXPECT_EQ(Edit.Text(), "abc");

  int seenCaret = -1;
  Edit.OnMouseDown = [&](TObject*, TMouseButton Button, TShiftState, int, int) {
    EXPECT_EQ(Button, mbLeft);
    seenCaret = Edit.SelStart();
  };
  QTest::mouseClick(Edit.viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(1, 2));
  EXPECT_EQ(seenCaret, 0);
}

TEST_F(TPane, AHandlersErrorIsShownAndEndsItsEventWithoutLeavingThroughQt)
{
  const auto fail = [] { throw Exception("handler failed"); };
  QKeyEvent pressX(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
  QKeyEvent pressDown(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
  QKeyEvent releaseDown(QEvent::KeyRelease, Qt::Key_Down, Qt::NoModifier);
  QMouseEvent click(QEvent::MouseButtonPress, QPointF(1, 2), QPointF(1, 2), Qt::LeftButton, Qt::LeftButton,
                    Qt::NoModifier);
  QInputMethodEvent commit(QString(), {});
  commit.setCommitString(QStringLiteral("y"));
  struct Case {
    const char* Name;
    std::function<void()> Fail;  // makes one handler raise
    QObject* Target;
    QEvent* Event;
    std::string Text;  // what the pane holds after the event
    int Caret;
  } cases[] = {
      // The pane does nothing with a key whose key-down handler failed.
      {"a typed key", [&] { Edit.OnKeyDown = [&](TObject*, uint16_t&, TShiftState) { fail(); }; }, &Edit, &pressX,
       "ab\r\ncd", 1},
      {"an arrow key", [&] { Edit.OnKeyDown = [&](TObject*, uint16_t&, TShiftState) { fail(); }; }, &Edit,
       &pressDown, "ab\r\ncd", 1},
      {"the release of a key", [&] { Edit.OnKeyUp = [&](TObject*, uint16_t&, TShiftState) { fail(); }; }, &Edit,
       &releaseDown, "ab\r\ncd", 1},
      // The change comes after the edit, which stays.
      {"the change of typing", [&] { Edit.OnChange = [&](TObject*) { fail(); }; }, &Edit, &pressX, "axb\r\ncd", 2},
      {"the change of an input method's text", [&] { Edit.OnChange = [&](TObject*) { fail(); }; }, &Edit, &commit,
       "ayb\r\ncd", 2},
      // The click has placed the caret before its handler runs.
      {"a click", [&] { Edit.OnMouseDown = [&](TObject*, TMouseButton, TShiftState, int, int) { fail(); }; },
       Edit.viewport(), &click, "ab\r\ncd", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    Edit.OnChange = nullptr;
    Edit.OnKeyDown = nullptr;
    Edit.OnKeyUp = nullptr;
    Edit.OnMouseDown = nullptr;
    Edit.SetText("ab\r\ncd");
    Edit.SetSelStart(1);
    TestPrompts->Records.clear();
    c.Fail();
    // An error that left through Qt's dispatch would reach only the application's last resort, and
    // the event would come back as not handled.
    EXPECT_TRUE(QApplication::sendEvent(c.Target, c.Event));
    ASSERT_EQ(TestPrompts->Records.size(), 1u);
    EXPECT_EQ(TestPrompts->Records[0].Kind, "error");
    EXPECT_EQ(TestPrompts->Records[0].Text, "handler failed");
    EXPECT_EQ(Edit.Text(), c.Text);
    EXPECT_EQ(Edit.SelStart(), c.Caret);
    EXPECT_EQ(Edit.SelLength(), 0);
    // The pane goes on working.
    Edit.OnChange = nullptr;
    Edit.OnKeyDown = nullptr;
    Edit.OnKeyUp = nullptr;
    Edit.OnMouseDown = nullptr;
    Key(Qt::Key_End);
    Type("z");
    EXPECT_EQ(Edit.Text().substr(0, Edit.LineLength(0)), c.Text.substr(0, c.Text.find('\r')) + "z");
    EXPECT_EQ(TestPrompts->Records.size(), 1u);
  }
  Edit.OnChange = [this](TObject*) { ++Changes; };
}

TEST_F(TPane, TheHorizontalBarShowsOnlyWithoutWrapForALineWiderThanTheView)
{
  const std::string wide(200, 'w');
  struct Case {
    const char* Name;
    bool Wrap;
    std::string Text;
    bool Bar;
  } cases[] = {
      {"wrapped, short", true, "short", false},
      {"wrapped, a long line", true, wide, false},
      {"not wrapped, short", false, "short", false},
      {"not wrapped, a long line", false, wide, true},
  };
  // Wrapping on and off again on the same text brings the bar back and takes it away.
  for (const bool first : {true, false}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.Name);
      if (first) Edit.SetText(c.Text);
      Edit.SetWordWrap(c.Wrap);
      if (!first) Edit.SetText(c.Text);
      QApplication::processEvents();
      EXPECT_EQ(Edit.horizontalScrollBar()->isVisible(), c.Bar);
      // The lines the pane shows fill the room the bar leaves.
      EXPECT_EQ(Edit.viewport()->height(), Edit.height() - 2 * Edit.frameWidth() -
                                               (c.Bar ? Edit.horizontalScrollBar()->height() : 0));
    }
  }
  Edit.SetWordWrap(true);
}

TEST_F(TPane, LineQueriesAndTheCaretScrollRule)
{
  std::string text;
  for (int i = 0; i < 200; ++i) text += "line " + std::to_string(i) + "\r\n";
  Edit.SetText(text);
  EXPECT_EQ(Edit.LineCount(), 201);
  const int view = Edit.VisibleLineCount();
  ASSERT_GT(view, 3);
  ASSERT_LT(view, 100);
  // The caret to the last line, then to line N: line N is the top line.
  Edit.SetSelStart(Edit.LineIndex(Edit.LineCount() - 1));
  EXPECT_EQ(Edit.FirstVisibleLine(), 201 - view);
  Edit.SetSelStart(Edit.LineIndex(50));
  EXPECT_EQ(Edit.FirstVisibleLine(), 50);
  EXPECT_EQ(Edit.LineFromChar(-1), 50);
  EXPECT_EQ(Edit.LineIndex(-1), Edit.LineIndex(50));
  EXPECT_EQ(Edit.LineLength(Edit.LineIndex(50) + 2), 7);
  EXPECT_EQ(Edit.LineIndex(201), -1);
  // Scrolling the caret into view after the view was moved away.
  Edit.SetSelStart(0);
  EXPECT_EQ(Edit.FirstVisibleLine(), 0);

  // Long Japanese lines wrap at the pane's width and never inside a character.
  std::string jp;
  for (int i = 0; i < 300; ++i) jp += A;
  Edit.SetText(jp);
  EXPECT_GT(Edit.LineCount(), 3);
  for (int l = 0; l < Edit.LineCount(); ++l) EXPECT_EQ(Edit.LineIndex(l) % 2, 0);
  Edit.SetWordWrap(false);
  EXPECT_EQ(Edit.LineCount(), 1);
  EXPECT_FALSE(Edit.SetTabStops(33));
  EXPECT_FALSE(Edit.SetTabStops(-1));
  EXPECT_TRUE(Edit.SetTabStops(0));
}

// Without word wrap a caret move that scrolls down and sideways at once shows the caret.
TEST_F(TPane, TheCaretComesIntoViewBothWays)
{
  Edit.SetWordWrap(false);
  std::string text;
  for (int i = 0; i < 100; ++i) text += std::string(300, 'x') + "\r\n";
  Edit.SetText(text + std::string(300, 'y'));
  const QRect view = Edit.viewport()->rect();
  auto caretShown = [&] {
    const QWidget& w = Edit;
    const QRect caret = w.inputMethodQuery(Qt::ImCursorRectangle).toRect().translated(-Edit.viewport()->pos());
    return view.contains(caret.topLeft());
  };
  Key(Qt::Key_End, Qt::ControlModifier);
  EXPECT_GT(Edit.FirstVisibleLine(), 0);
  EXPECT_TRUE(caretShown());
  Key(Qt::Key_Home, Qt::ControlModifier);
  EXPECT_EQ(Edit.FirstVisibleLine(), 0);
  EXPECT_TRUE(caretShown());
}

TEST_F(TPane, MaxLengthCutsInsertionsAtACharacterBoundary)
{
  Edit.SetMaxLength(5);
  Edit.SetText("ab");
  Edit.SetSelStart(2);
  Edit.SetSelText(A + A);
  EXPECT_EQ(Edit.Text(), "ab" + A);
  EXPECT_EQ(ChangesOf([&] { Type("c"); }), 1);
  EXPECT_EQ(ChangesOf([&] { Type("d"); }), 0);
  EXPECT_EQ(Edit.Text(), "ab" + A + "c");
}

TEST_F(TPane, ArrowsHomeAndEndFollowTheDisplayLines)
{
  std::string text;
  for (int i = 0; i < 40; ++i) text += "word ";
  Edit.SetText(text + "\r\nend");
  const int wrapped = Edit.LineIndex(1);
  ASSERT_GT(wrapped, 0);
  ASSERT_EQ(Edit.Text()[static_cast<size_t>(wrapped) - 1], ' ');  // wrapped after a blank
  // End stands after the line's last blank, which is where the next line starts.
  Key(Qt::Key_End);
  EXPECT_EQ(Edit.SelStart(), wrapped);
  Key(Qt::Key_Home);
  EXPECT_EQ(Edit.SelStart(), 0);
  Key(Qt::Key_Right);
  Key(Qt::Key_Right);
  Key(Qt::Key_Down);
  EXPECT_EQ(Edit.SelStart(), wrapped + 2);
  Key(Qt::Key_Up);
  EXPECT_EQ(Edit.SelStart(), 2);
  Key(Qt::Key_End, Qt::ControlModifier);
  EXPECT_EQ(Edit.SelStart(), static_cast<int>(Edit.Text().size()));
  Key(Qt::Key_Home, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(Edit.SelLength(), static_cast<int>(Edit.Text().size()));
}

// The main window's automatic indentation: the key-down handler marks Enter, and the change handler
// that follows inserts the blanks of the line, which is one more change.
TEST_F(TPane, ChangeHandlersMayEditThePaneAgain)
{
  Edit.SetText("  \tx");
  Edit.SetSelStart(4);
  Edit.OnKeyDown = [&](TObject*, uint16_t& Key, TShiftState Shift) {
    if (Key == VK_RETURN && Shift == 0) Edit.SetTag(13);
  };
  Edit.OnChange = [&](TObject*) {
    ++Changes;
    if (Edit.Tag() == 13) {
      Edit.SetTag(0);
      Edit.SetSelText("  \t");
    }
  };
  EXPECT_EQ(ChangesOf([&] { Key(Qt::Key_Return); }), 2);
  EXPECT_EQ(Edit.Text(), "  \tx\r\n  \t");
  EXPECT_EQ(Edit.SelStart(), 9);
  // The indentation is a step of its own.
  Edit.Undo();
  EXPECT_EQ(Edit.Text(), "  \tx\r\n");
}

TEST_F(TPane, PaintsTheSelectionAlsoWithoutTheFocus)
{
  Edit.SetText(A + A + "\r\nab\t\x01\x81\x20");
  Edit.SetSelStart(0);
  Edit.SetSelLength(2);
  Edit.clearFocus();
  const QImage image = Edit.viewport()->grab().toImage();
  const QColor highlight = Edit.palette().color(QPalette::Active, QPalette::Highlight);
  int selected = 0;
  for (int x = 0; x < 60; ++x)
    for (int y = 0; y < 8; ++y) selected += image.pixelColor(x, y) == highlight;
  EXPECT_GT(selected, 20);
  // The second line is not selected.
  const int y2 = Edit.fontMetrics().lineSpacing() + 2;
  for (int x = 0; x < 60; ++x) EXPECT_NE(image.pixelColor(x, y2), highlight);
}

namespace {

// 1 MiB of paragraphs from a few bytes to a few KB, of Japanese and ASCII words.
std::string LongMixedText()
{
  std::mt19937 rng(17);
  std::string s;
  while (s.size() < (1u << 20)) {
    const unsigned length = rng() % 7 == 0 ? 500 + rng() % 3000 : rng() % 120;
    for (unsigned i = 0; i < length; ++i) s += rng() % 3 ? A : rng() % 2 ? "word " : "x";
    s += "\r\n";
  }
  return s;
}

// The caret's rectangle lies inside the viewport.
bool CaretShown(TRichEdit& Edit)
{
  const QRect caret = static_cast<QWidget&>(Edit).inputMethodQuery(Qt::ImCursorRectangle).toRect();
  return Edit.viewport()->geometry().contains(caret.center());
}

}  // namespace

// The main window resizes the pane and switches word wrap: the view stays where the user left it.
TEST_F(TPane, LayingOutAgainKeepsTheFirstVisibleByteAndTheCaretInView)
{
  Edit.SetText(LongMixedText());
  for (int i = 0; i < 40; ++i) Key(Qt::Key_PageDown);
  const int top = Edit.LineIndex(Edit.FirstVisibleLine());
  const int lines = Edit.LineCount();
  ASSERT_GT(Edit.FirstVisibleLine(), 300);
  ASSERT_TRUE(CaretShown(Edit));
  auto resize = [&](int W, int H) {
    Edit.resize(W, H);
    QCoreApplication::processEvents();
  };
  auto keeps = [&](const char* What) {
    EXPECT_EQ(Edit.FirstVisibleLine(), Edit.LineFromChar(top)) << What;
    EXPECT_TRUE(CaretShown(Edit)) << What;
  };
  resize(230, 300);
  EXPECT_GT(Edit.LineCount(), lines);
  keeps("narrower");
  resize(400, 300);
  keeps("wider");
  EXPECT_EQ(Edit.LineIndex(Edit.FirstVisibleLine()), top);
  TFont f = Edit.Font();
  const int size = f.Size();
  f.SetSize(22);
  Edit.SetFont(f);
  keeps("larger font");
  Edit.SetWordWrap(false);
  keeps("without wrap");
  Edit.SetTabStops(3);
  keeps("tab stops");
  Edit.SetWordWrap(true);
  keeps("with wrap");
  f.SetSize(size);
  Edit.SetFont(f);
  Edit.SetTabStops(0);
  keeps("first font");
  EXPECT_EQ(Edit.LineIndex(Edit.FirstVisibleLine()), top);
  EXPECT_EQ(Edit.LineCount(), lines);

  // A caret on the last line of the view that a narrower pane pushes below it is scrolled to.
  for (int i = 1; i < Edit.VisibleLineCount(); ++i) Key(Qt::Key_Down);
  ASSERT_EQ(Edit.FirstVisibleLine(), Edit.LineFromChar(top));
  resize(150, 300);
  EXPECT_TRUE(CaretShown(Edit));
  // Without wrap the caret far to the right stays in view as the pane narrows.
  Edit.SetWordWrap(false);
  Key(Qt::Key_End);
  ASSERT_TRUE(CaretShown(Edit));
  resize(120, 300);
  EXPECT_TRUE(CaretShown(Edit));
  EXPECT_EQ(Edit.Text(), LongMixedText());
}
