// The pane's keys, mouse, input method, undo and clipboard, driven by real events.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QMimeData>
#include <QTest>
#include <functional>
#include <string>
#include <vector>

#include "platform/gui/Codec.h"
#include "platform/gui/QtFonts.h"
#include "platform/gui/RichEdit.h"

namespace {

const std::string Kanji = "\x88\x9F";  // 亜

// The pane, counting the times it resets the input method.
struct TCountingPane : TRichEdit {
  int Resets = 0;

 protected:
  void ResetInputMethod() override
  {
    ++Resets;
    TRichEdit::ResetInputMethod();
  }
};

// A shown, focused pane with helpers that send it real events.
struct TInputPane : ::testing::Test {
  TInputPane()
  {
    Edit.resize(400, 300);
    Edit.show();
    Edit.setFocus();
    Edit.OnChange = [this](TObject*) { ++Changes; };
  }
  void Key(Qt::Key K, Qt::KeyboardModifiers M = Qt::NoModifier) { QTest::keyClick(&Edit, K, M); }
  void Type(const char* Utf8) { QTest::keyClicks(&Edit, QString::fromUtf8(Utf8)); }
  // A key that types Text, as a Japanese keyboard or another layout gives it.
  void TypeKey(const QString& Text)
  {
    QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, Text);
    QApplication::sendEvent(&Edit, &press);
  }
  // With the input method's caret at the end of the preedit.
  void Compose(const QString& Preedit, const QString& Commit = QString())
  {
    QInputMethodEvent e(Preedit, {{QInputMethodEvent::Cursor, static_cast<int>(Preedit.size()), 1, QVariant()}});
    if (!Commit.isEmpty()) e.setCommitString(Commit);
    QApplication::sendEvent(&Edit, &e);
  }
  void Select(int Start, int Length)
  {
    Edit.SetSelStart(Start);
    Edit.SetSelLength(Length);
  }
  void PutOnClipboard(const std::string& Bytes)
  {
    auto* data = new QMimeData;
    data->setText(SjisToPlainText(Bytes));
    data->setData(QString::fromLatin1(SjisMimeType), QByteArray(Bytes.data(), static_cast<qsizetype>(Bytes.size())));
    QGuiApplication::clipboard()->setMimeData(data);
  }

  std::string ClipboardBytes(QClipboard::Mode Mode = QClipboard::Clipboard)
  {
    const QMimeData* data = QGuiApplication::clipboard()->mimeData(Mode);
    return data ? data->data(QString::fromLatin1(SjisMimeType)).toStdString() : std::string();
  }
  QWidget& Widget() { return Edit; }
  // The input method's caret in the viewport.
  QRect ImCaret() { return Widget().inputMethodQuery(Qt::ImCursorRectangle).toRect().translated(-Edit.viewport()->pos()); }
  bool InView(QRect R) { return Edit.viewport()->rect().contains(R); }
  // The caret's rectangle in the viewport with the caret at Pos (the selection is lost).
  QRect CaretAt(int Pos)
  {
    Edit.SetSelStart(Pos);
    return Widget().inputMethodQuery(Qt::ImCursorRectangle).toRect().translated(-Edit.viewport()->pos());
  }
  // The point in the middle of the character at Pos, on its line.
  QPoint MiddleOf(int Pos, int Next)
  {
    const QRect a = CaretAt(Pos), b = CaretAt(Next);
    return QPoint((a.x() + b.x()) / 2, a.center().y());
  }
  // A mouse move with the left button held, as a drag sends it.
  void Drag(QPoint To)
  {
    QMouseEvent move(QEvent::MouseMove, To, Edit.viewport()->mapToGlobal(To), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(Edit.viewport(), &move);
  }
  QImage Shot() { return Edit.viewport()->grab().toImage(); }
  // The caret is drawn only in the focused pane of the active window.
  bool Focused()
  {
    Edit.activateWindow();
    if (!QTest::qWaitForWindowActive(&Edit)) return false;
    Edit.setFocus();
    return Edit.hasFocus();
  }

  TCountingPane Edit;
  int Changes = 0;
};

}  // namespace

TEST_F(TInputPane, ReadOnlyRefusesEveryUserEditButKeepsMovingSelectingAndCopying)
{
  const std::string text = "ab" + Kanji + "\r\ncd";
  struct Case {
    const char* Name;
    std::function<void()> Action;
  };
  PutOnClipboard("zz");
  const std::vector<Case> refused = {
      {"typing", [&] { Type("x"); }},
      {"a key of another layout", [&] { TypeKey(QString::fromUtf8("ｱ")); }},
      {"an input-method commit", [&] { Compose(QString(), QString::fromUtf8("日本")); }},
      {"Enter", [&] { Key(Qt::Key_Return); }},
      {"Tab", [&] { Key(Qt::Key_Tab); }},
      {"Backspace", [&] { Key(Qt::Key_Backspace); }},
      {"Delete", [&] { Key(Qt::Key_Delete); }},
      {"paste", [&] { Edit.PasteFromClipboard(); }},
      {"cut", [&] { Edit.CutToClipboard(); }},
      {"clear", [&] { Edit.ClearSelection(); }},
  };
  Edit.SetReadOnly(true);
  EXPECT_TRUE(Edit.ReadOnly());
  for (bool selection : {false, true}) {
    for (const Case& c : refused) {
      Edit.SetText(text);
      Select(2, selection ? 2 : 0);
      Changes = 0;
      c.Action();
      EXPECT_EQ(Edit.Text(), text) << c.Name;
      EXPECT_EQ(Changes, 0) << c.Name;
      EXPECT_FALSE(Edit.Modified()) << c.Name;
    }
  }
  // A refused cut leaves the clipboard as it was.
  EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("zz"));
  // The input method composes nothing.
  EXPECT_FALSE(static_cast<QWidget&>(Edit).inputMethodQuery(Qt::ImEnabled).toBool());

  // Moving, selecting and copying still work.
  Edit.SetText(text);
  Key(Qt::Key_Right);
  Key(Qt::Key_Right, Qt::ShiftModifier);
  Key(Qt::Key_Right, Qt::ShiftModifier);
  EXPECT_EQ(Edit.SelStart(), 1);
  EXPECT_EQ(Edit.SelText(), "b" + Kanji);
  Edit.CopyToClipboard();
  EXPECT_EQ(QGuiApplication::clipboard()->mimeData()->data(QString::fromLatin1(SjisMimeType)).toStdString(), "b" + Kanji);
  Key(Qt::Key_End, Qt::ControlModifier);
  EXPECT_EQ(Edit.SelStart(), static_cast<int>(text.size()));

  // The program's own setters still change the text.
  Changes = 0;
  Edit.SetSelText("!");
  EXPECT_EQ(Edit.Text(), text + "!");
  Edit.SetText("new");
  EXPECT_EQ(Edit.Text(), "new");
  EXPECT_EQ(Changes, 2);

  // Switched off, the pane takes typing again.
  Edit.SetReadOnly(false);
  Edit.SetSelStart(3);
  Type("x");
  Compose(QString(), QString::fromUtf8("日"));
  EXPECT_EQ(Edit.Text(), "newx" + Sjis("日"));
  EXPECT_TRUE(static_cast<QWidget&>(Edit).inputMethodQuery(Qt::ImEnabled).toBool());
}

TEST_F(TInputPane, InsertAndDeleteWithShiftOrCtrlUseTheClipboardWithTheRawBytes)
{
  // A pair whose trail byte is "\", a lone lead byte before CR LF, a byte without a character.
  const std::string bytes = "\x95\x5C" "a\x81\r\n\xA0";
  Edit.SetText("<" + bytes + ">");
  Select(1, static_cast<int>(bytes.size()));
  QGuiApplication::clipboard()->clear();
  Key(Qt::Key_Insert, Qt::ControlModifier);
  EXPECT_EQ(ClipboardBytes(), bytes);
  EXPECT_FALSE(Edit.Overwrite());
  Changes = 0;
  Key(Qt::Key_Delete, Qt::ShiftModifier);
  EXPECT_EQ(Edit.Text(), "<>");
  EXPECT_EQ(Changes, 1);
  EXPECT_EQ(ClipboardBytes(), bytes);
  Key(Qt::Key_Insert, Qt::ShiftModifier);
  Key(Qt::Key_Insert, Qt::ShiftModifier);
  EXPECT_EQ(Edit.Text(), "<" + bytes + bytes + ">");
  EXPECT_EQ(Edit.SelStart(), static_cast<int>(1 + 2 * bytes.size()));
  EXPECT_FALSE(Edit.Overwrite());
  // Shift+Delete without a selection deletes nothing.
  Changes = 0;
  Key(Qt::Key_Delete, Qt::ShiftModifier);
  EXPECT_EQ(Changes, 0);
}

TEST_F(TInputPane, CtrlWithArrowsStepsByWordsAndNeverIntoACharacter)
{
  // Each word with the blanks after it; a line break is a word of its own. The kinds of Japanese
  // characters make words of their own.
  const std::vector<std::string> words = {
      "ab  ", "cd", "\r\n", Sjis("日本語"), Sjis("の"), Sjis("テキスト"), "\x95\x5C ",  // 表, trail "\"
      "x", ",\x81", "\r\n", Sjis("ｱｲｳ") + "\x81\x40",                                 // ideographic space
      Sjis("ＡＢ１") + "\t", "_z9", "\n", "\r", "end"};
  std::string text;
  std::vector<int> starts;
  for (const std::string& w : words) {
    starts.push_back(static_cast<int>(text.size()));
    text += w;
  }
  const int length = static_cast<int>(text.size());
  Edit.SetText(text);
  std::vector<int> right;
  for (int i = 0; i < static_cast<int>(words.size()); ++i) {
    Key(Qt::Key_Right, Qt::ControlModifier);
    right.push_back(Edit.SelStart());
  }
  std::vector<int> expected(starts.begin() + 1, starts.end());
  expected.push_back(length);
  EXPECT_EQ(right, expected);
  std::vector<int> left;
  for (int i = 0; i < static_cast<int>(words.size()); ++i) {
    Key(Qt::Key_Left, Qt::ControlModifier);
    left.push_back(Edit.SelStart());
  }
  EXPECT_EQ(left, std::vector<int>(starts.rbegin(), starts.rend()));
  // At either end the step stays.
  Key(Qt::Key_Left, Qt::ControlModifier);
  EXPECT_EQ(Edit.SelStart(), 0);

  // With Shift the steps extend the selection from where it started, both ways.
  Edit.SetSelStart(starts[4]);
  Key(Qt::Key_Right, Qt::ControlModifier | Qt::ShiftModifier);
  Key(Qt::Key_Right, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(Edit.SelText(), Sjis("のテキスト"));
  for (int i = 0; i < 4; ++i) Key(Qt::Key_Left, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(Edit.SelStart(), starts[2]);
  EXPECT_EQ(Edit.SelText(), "\r\n" + Sjis("日本語"));
  // Without Shift a selection is left from its end or its start.
  Key(Qt::Key_Right, Qt::ControlModifier);
  EXPECT_EQ(Edit.SelStart(), starts[5]);
  EXPECT_EQ(Edit.SelLength(), 0);
}

TEST_F(TInputPane, DoubleClickSelectsTheWordUnderTheMouseWithItsBlanks)
{
  const std::string text = "ab  cd " + Sjis("日本語の") + "\x95\x5C" + "\r\nx";
  struct Case {
    int Pos, Next;  // the character clicked
    std::string Selected;
  };
  const Case cases[] = {
      {4, 5, "cd "},                  // a word and its blank
      {0, 1, "ab  "},                 // at the text's start
      {2, 3, "  "},                   // blanks alone
      {9, 11, Sjis("日本語")},         // the middle of a run of ideographs
      {13, 15, Sjis("の")},            // hiragana after ideographs
      {15, 17, "\x95\x5C"},           // an ideograph with the trail byte "\"
      {19, 20, "x"},                  // the last line
  };
  for (const Case& c : cases) {
    Edit.SetText(text);
    const QPoint point = MiddleOf(c.Pos, c.Next);
    QTest::mouseDClick(Edit.viewport(), Qt::LeftButton, Qt::NoModifier, point);
    EXPECT_EQ(Edit.SelText(), c.Selected) << c.Pos;
    EXPECT_EQ(Edit.SelStart() + Edit.SelLength(), static_cast<int>(text.find(c.Selected, static_cast<size_t>(Edit.SelStart()))) + static_cast<int>(c.Selected.size()));
  }
  // The right half of a line's last character is still that character.
  Edit.SetText(text);
  QTest::mouseDClick(Edit.viewport(), Qt::LeftButton, Qt::NoModifier, CaretAt(17).center() - QPoint(3, 0));
  EXPECT_EQ(Edit.SelText(), "\x95\x5C");
  // Past the end of a line: the caret goes there and nothing is selected.
  const QPoint end = CaretAt(17).topLeft();
  QTest::mouseDClick(Edit.viewport(), Qt::LeftButton, Qt::NoModifier, end + QPoint(40, 4));
  EXPECT_EQ(Edit.SelStart(), 17);
  EXPECT_EQ(Edit.SelLength(), 0);
  // Past the end of a wrapped line, too: not the next line's first word.
  Edit.SetText(std::string(400, 'x'));  // a word longer than the line, cut at the pane's width
  const int wrapped = Edit.LineIndex(1);
  ASSERT_GT(wrapped, 0);
  Key(Qt::Key_End);  // the caret at the end of the first line
  const QPoint lineEnd = Widget().inputMethodQuery(Qt::ImCursorRectangle).toRect().translated(-Edit.viewport()->pos()).center() + QPoint(1, 0);
  ASSERT_LT(lineEnd.x(), Edit.viewport()->width());
  Edit.SetSelStart(0);
  QTest::mouseDClick(Edit.viewport(), Qt::LeftButton, Qt::NoModifier, lineEnd);
  EXPECT_EQ(Edit.SelStart(), wrapped);
  EXPECT_EQ(Edit.SelLength(), 0);
  EXPECT_EQ(Edit.LineFromChar(-1), 1);
  EXPECT_EQ(Widget().inputMethodQuery(Qt::ImCursorRectangle).toRect().translated(-Edit.viewport()->pos()).y(), 0);
}

TEST_F(TInputPane, TypingIsUndoneAsOneStepAlsoWhenItPairsWithALoneLeadByte)
{
  struct Case {
    std::string Text;
    int Start, Length;
    bool Overwrite;
    std::vector<QString> Typed;
  };
  const Case cases[] = {
      // "∵" (81 E6) after 86 makes 86 81 a pair, and the caret comes back into the typed bytes.
      {"\x86\x0D\x2A", 1, 1, false, {QString::fromUtf8("∵"), QStringLiteral("x")}},
      {"\x86\x0D\x2A", 1, 0, false, {QString::fromUtf8("∵"), QStringLiteral("x"), QStringLiteral("y")}},
      // In overwrite mode 88 9F over 09 pairs 81 88, and the next key overwrites 9F 42.
      {"\x81\x09\x42", 1, 0, true, {QString::fromUtf8("亜"), QStringLiteral("x")}},
      {"abc", 0, 0, true, {QString::fromUtf8("亜"), QStringLiteral("x"), QString::fromUtf8("亜"), QStringLiteral("yz")}},
      {"ab", 1, 0, false, {QStringLiteral("x"), QString::fromUtf8("亜"), QStringLiteral("\r")}},
  };
  for (const Case& c : cases) {
    Edit.SetText(c.Text);
    if (Edit.Overwrite() != c.Overwrite) Key(Qt::Key_Insert);
    Select(c.Start, c.Length);
    for (const QString& t : c.Typed) {
      if (t == QStringLiteral("\r"))
        Key(Qt::Key_Return);
      else
        TypeKey(t);
    }
    const std::string typed = Edit.Text();
    ASSERT_NE(typed, c.Text);
    Edit.Undo();
    EXPECT_EQ(Edit.Text(), c.Text) << c.Start;
    EXPECT_EQ(Edit.SelStart(), c.Start);
    EXPECT_EQ(Edit.SelLength(), c.Length);
    // The undo is the next step back: it brings all of the typing again.
    Edit.Undo();
    EXPECT_EQ(Edit.Text(), typed);
  }
  if (Edit.Overwrite()) Key(Qt::Key_Insert);
  // A caret move still ends the step.
  Edit.SetText("\x86\x0D\x2A");
  Select(1, 1);
  TypeKey(QString::fromUtf8("∵"));
  Key(Qt::Key_Left);
  Key(Qt::Key_Right);
  const std::string first = Edit.Text();
  TypeKey(QStringLiteral("x"));
  Edit.Undo();
  EXPECT_EQ(Edit.Text(), first);
}

TEST_F(TInputPane, MaxLengthLimitsTypingAndPastingButNeverAnUndo)
{
  Edit.SetText("0123456789");
  Edit.SetMaxLength(5);
  Edit.SelectAll();
  Key(Qt::Key_Delete);
  EXPECT_EQ(Edit.Text(), "");
  Edit.Undo();
  EXPECT_EQ(Edit.Text(), "0123456789");
  // The same for typing over the selection: the undo puts back all ten bytes.
  Edit.SelectAll();
  Type("a");
  Edit.Undo();
  EXPECT_EQ(Edit.Text(), "0123456789");

  // A key whose bytes do not fit changes nothing, also not the selection it would replace.
  struct Case {
    int MaxLength;
    QString Typed;
    std::string Result;
  };
  const Case cases[] = {
      {4, QString::fromUtf8("亜"), "abcd"},
      {5, QString::fromUtf8("亜"), "a" + Kanji + "cd"},  // exactly fits
      {4, QStringLiteral("x"), "axcd"},
  };
  for (const Case& c : cases) {
    Edit.SetText("abcd");
    Edit.SetMaxLength(c.MaxLength);
    Select(1, 1);
    Changes = 0;
    TypeKey(c.Typed);
    EXPECT_EQ(Edit.Text(), c.Result);
    EXPECT_EQ(Changes, c.Result == "abcd" ? 0 : 1);
  }
  Edit.SetText("abcd");
  Edit.SetMaxLength(5);
  Select(1, 1);
  Edit.SetMaxLength(4);
  Key(Qt::Key_Return);  // CR LF is one character
  EXPECT_EQ(Edit.Text(), "abcd");
  EXPECT_EQ(Edit.SelText(), "b");

  // A paste keeps the whole characters that fit; when none fits it is refused whole.
  PutOnClipboard("x" + Kanji + "y");
  Edit.SetMaxLength(6);
  Select(1, 1);
  Key(Qt::Key_Insert, Qt::ShiftModifier);
  EXPECT_EQ(Edit.Text(), "ax" + Kanji + "cd");
  Edit.SetText("abcd");
  Edit.SetMaxLength(4);
  Select(1, 1);
  Edit.PasteFromClipboard();
  EXPECT_EQ(Edit.Text(), "axcd");  // over the selection there is room for one byte
  Edit.SetText("abcd");
  Edit.SetMaxLength(4);
  PutOnClipboard(Kanji);
  Select(1, 1);
  Changes = 0;
  Edit.PasteFromClipboard();
  EXPECT_EQ(Edit.Text(), "abcd");
  EXPECT_EQ(Edit.SelText(), "b");
  EXPECT_EQ(Changes, 0);
}

TEST_F(TInputPane, ThePreeditStandsAtTheCaretAndPushesTheRestOfItsLineAside)
{
  ASSERT_TRUE(Focused());
  Edit.SetText("abcdef\r\nghijkl");
  const QRect caret = CaretAt(2);
  const QImage before = Shot();
  const QString preedit = QString::fromUtf8("にほ");
  const int w = Edit.fontMetrics().horizontalAdvance(preedit);
  ASSERT_GT(w, 4);
  // The input method's caret after its first character.
  QInputMethodEvent e(preedit, {{QInputMethodEvent::Cursor, 1, 1, QVariant()}});
  QApplication::sendEvent(&Edit, &e);
  const QImage after = Shot();
  EXPECT_EQ(Edit.Text(), "abcdef\r\nghijkl");
  const QColor base = Edit.palette().color(QPalette::Base);
  int differing = 0, ink = 0;
  for (int y = caret.top(); y <= caret.bottom(); ++y) {
    // Before the caret nothing moves; from the caret on, the line stands w further right.
    for (int x = 0; x < caret.x(); ++x) differing += before.pixelColor(x, y) != after.pixelColor(x, y);
    for (int x = caret.x() + 2; x + w < after.width() && x < caret.x() + 100; ++x)
      differing += before.pixelColor(x, y) != after.pixelColor(x + w, y);
    for (int x = caret.x(); x < caret.x() + w; ++x) ink += after.pixelColor(x, y) != base;
    // The line below keeps its place.
    for (int x = 0; x < 150; ++x)
      differing += before.pixelColor(x, y + caret.height()) != after.pixelColor(x, y + caret.height());
  }
  EXPECT_EQ(differing, 0);
  EXPECT_GT(ink, 10);
  // The input method places its window at its own caret.
  const QRect imCaret = Widget().inputMethodQuery(Qt::ImCursorRectangle).toRect().translated(-Edit.viewport()->pos());
  EXPECT_EQ(imCaret.x(), caret.x() + Edit.fontMetrics().horizontalAdvance(preedit.left(1)));

  // The commit ends the composition: the text holds it, and the line is drawn as one again.
  Compose(QString(), preedit);
  EXPECT_EQ(Edit.Text(), "ab" + Sjis("にほ") + "cdef\r\nghijkl");
  Edit.SetText("abcdef\r\nghijkl");
  CaretAt(2);
  EXPECT_EQ(Shot(), before);
}

TEST_F(TInputPane, ALongPreeditAtTheLinesEndStaysInView)
{
  ASSERT_TRUE(Focused());
  const QString preedit = QString::fromUtf8("にほんごにほんごにほんご");
  auto compose = [&] {
    QInputMethodEvent e(preedit, {{QInputMethodEvent::Cursor, static_cast<int>(preedit.size()), 1, QVariant()}});
    QApplication::sendEvent(&Edit, &e);
    return Widget().inputMethodQuery(Qt::ImCursorRectangle).toRect().translated(-Edit.viewport()->pos());
  };
  std::string text;
  for (int i = 0; i < 400; ++i) text += i % 7 ? 'x' : ' ';
  Edit.SetText(text);
  const int h = Edit.fontMetrics().lineSpacing();
  ASSERT_GT(Edit.LineCount(), 3);
  // With word wrap the composition goes on in the next row and the lines below make room for it.
  const int edge = Edit.LineIndex(1) - 2;
  CaretAt(edge);
  const QImage before = Shot();
  const QRect end = compose();
  EXPECT_TRUE(Edit.viewport()->rect().contains(end.topLeft())) << end.x() << "," << end.y();
  EXPECT_EQ(end.y(), h);
  const QImage after = Shot();
  int moved = 0;
  for (int y = h; y < 2 * h; ++y)
    for (int x = 0; x < before.width(); ++x) moved += before.pixelColor(x, y) != after.pixelColor(x, y + h);
  EXPECT_EQ(moved, 0);
  Compose(QString());

  // Without it the view scrolls sideways to the input method's caret.
  Edit.SetWordWrap(false);
  ASSERT_EQ(Edit.LineCount(), 1);
  ASSERT_TRUE(Edit.viewport()->rect().contains(CaretAt(edge).topLeft()));
  const QRect sideways = compose();
  EXPECT_TRUE(Edit.viewport()->rect().contains(sideways.topLeft())) << sideways.x();
  EXPECT_EQ(sideways.y(), 0);
}

TEST_F(TInputPane, APressWhileComposingCommitsTheCompositionWhereItStoodOnce)
{
  const std::string text = "abc\r\ndefgh\r\nijk";
  const QString preedit = QString::fromUtf8("にほん");
  const std::string bytes = Sjis("にほん");
  const int caret = 7;  // between "de" and "fgh"
  struct Case {
    const char* Name;
    bool Echo;          // the input method commits the composition itself when it is reset
    int ClickAt, Next;  // the character clicked on
    int Landing;        // where the caret lands in the text with the composition in it
  };
  const Case cases[] = {
      {"a line above", false, 1, 2, 1},
      {"a line above, echoed", true, 1, 2, 1},
      // The rest of the line stood pushed aside by the composition; the press lands where it was shown.
      {"just after the composition", true, caret, caret + 1, caret + static_cast<int>(bytes.size())},
  };
  for (const Case& c : cases) {
    Edit.SetText(text);
    QPoint point = MiddleOf(c.ClickAt, c.Next) - QPoint(2, 0);  // the character's left half
    const QRect before = CaretAt(caret);
    Compose(preedit);
    if (c.ClickAt >= caret) point.rx() += ImCaret().x() - before.x();
    Edit.Resets = 0;
    Changes = 0;
    QTest::mouseClick(Edit.viewport(), Qt::LeftButton, Qt::NoModifier, point);
    const std::string composed = text.substr(0, caret) + bytes + text.substr(caret);
    EXPECT_EQ(Edit.Text(), composed) << c.Name;
    EXPECT_EQ(Changes, 1) << c.Name;
    EXPECT_EQ(Edit.Resets, 1) << c.Name;
    EXPECT_EQ(Edit.SelStart(), c.Landing) << c.Name;
    EXPECT_EQ(Edit.SelLength(), 0) << c.Name;
    // The input method's own commit of that composition, which it may send when reset (the
    // composition cleared, then committed), goes nowhere.
    if (c.Echo) {
      Compose(QString());
      Compose(QString(), preedit);
    }
    EXPECT_EQ(Edit.Text(), composed) << c.Name;
    // What is composed and committed next goes in at the caret, also the same text again.
    Compose(preedit);
    Compose(QString(), preedit);
    const auto at = static_cast<size_t>(c.Landing);
    EXPECT_EQ(Edit.Text(), composed.substr(0, at) + bytes + composed.substr(at)) << c.Name;
  }
  // Without a composition a press resets nothing.
  Edit.Resets = 0;
  QTest::mouseClick(Edit.viewport(), Qt::LeftButton, Qt::NoModifier, MiddleOf(0, 1));
  EXPECT_EQ(Edit.Resets, 0);
}

TEST_F(TInputPane, ACompositionWrappingBelowTheLastRowShownKeepsItsCaretInView)
{
  const QString preedit = QString::fromUtf8("にほんごにほんごにほんごにほんごにほんごにほんごにほんごにほんご");
  ASSERT_GT(Edit.fontMetrics().horizontalAdvance(preedit), Edit.viewport()->width());
  std::string lines;
  for (int i = 0; i < 40; ++i) lines += "line " + std::to_string(i) + "\r\n";
  const std::string text = lines + "end";
  const int view = Edit.VisibleLineCount();
  ASSERT_GT(view, 3);
  // The caret's line is the last one shown: with lines below it, and the text's last line, below
  // which the view could not scroll without the composition.
  for (const int line : {view - 1, 40}) {
    for (const bool commit : {false, true}) {
      Edit.SetText(text);
      const int start = Edit.LineIndex(line);
      Edit.SetSelStart(start);
      ASSERT_EQ(Edit.FirstVisibleLine(), line - view + 1);
      Compose(preedit);
      const QRect im = ImCaret();
      const int caretRow = (line - Edit.FirstVisibleLine()) * im.height();
      EXPECT_TRUE(InView(im)) << line << ": " << im.y();
      EXPECT_GT(im.y(), caretRow) << line;  // it wrapped onto a row below the caret's
      EXPECT_GE(caretRow, 0) << line;
      // Committed or cancelled, the text is as the input method left it and the caret in view.
      Compose(QString(), commit ? preedit : QString());
      const auto at = static_cast<size_t>(start);
      EXPECT_EQ(Edit.Text(), commit ? text.substr(0, at) + Sjis("にほんごにほんごにほんごにほんごにほんごにほんごにほんごにほんご") + text.substr(at) : text);
      EXPECT_TRUE(InView(ImCaret())) << line << " " << commit;
    }
  }
}

TEST_F(TInputPane, WithoutWrapTheCaretComesBackIntoViewWhenALongCompositionEnds)
{
  const QString preedit = QString::fromUtf8("にほんごにほんごにほんごにほんごにほんごにほんごにほんごにほんご");
  Edit.SetWordWrap(false);
  // A line much narrower than the view, and one that nearly fills it with the caret at its end.
  const std::string wide(static_cast<size_t>(Edit.viewport()->width() * 3 / 4 / Edit.fontMetrics().horizontalAdvance('x')), 'x');
  for (const std::string& line : {std::string("ab"), wide}) {
    for (const bool commit : {false, true}) {
      const std::string text = line + "\r\ncd";
      Edit.SetText(text);
      const int caret = static_cast<int>(line.size());
      Edit.SetSelStart(caret);
      const QRect unscrolled = ImCaret();
      Compose(preedit);
      ASSERT_TRUE(InView(ImCaret()));
      ASSERT_LT(ImCaret().x() - Edit.fontMetrics().horizontalAdvance(preedit), 0);  // the caret went off to the left
      Compose(QString(), commit ? preedit : QString());  // Escape in the input method sends no commit
      const std::string composed = line + Sjis("にほんごにほんごにほんごにほんごにほんごにほんごにほんごにほんご") + "\r\ncd";
      EXPECT_EQ(Edit.Text(), commit ? composed : text);
      EXPECT_TRUE(InView(ImCaret())) << caret << " " << commit;
      // Cancelled, the view scrolls no further than the text reaches: back to the lines' start.
      if (!commit) {
        EXPECT_EQ(ImCaret(), unscrolled) << caret;
      }
    }
  }
}

TEST_F(TInputPane, TheOverwriteCaretCoversTheWholeCharacterAtIt)
{
  ASSERT_TRUE(Focused());
  Edit.SetText(Kanji + "x\r\n");
  Key(Qt::Key_Insert);
  ASSERT_TRUE(Edit.Overwrite());
  struct Case {
    int Pos, Next;
  };
  const QColor text = ColorToQColor(Edit.Font().Color());
  for (const Case c : {Case{0, 2}, Case{2, 3}}) {
    const QRect at = CaretAt(c.Pos);
    const int width = CaretAt(c.Next).x() - at.x();
    CaretAt(c.Pos);
    const QImage image = Shot();
    const int y = at.bottom();
    for (int x = at.x(); x < at.x() + width; ++x) EXPECT_EQ(image.pixelColor(x, y), text) << c.Pos << " " << x;
    EXPECT_NE(image.pixelColor(at.x() + width + 1, y), text) << c.Pos;
  }
  Key(Qt::Key_Insert);
}

TEST_F(TInputPane, ADragOutsideThePaneScrollsOnATimerFasterTheFartherItIs)
{
  std::string text;
  for (int i = 0; i < 500; ++i) text += "line " + std::to_string(i) + "\r\n";
  Edit.SetText(text);
  const int h = Edit.fontMetrics().lineSpacing();
  const int view = Edit.VisibleLineCount();
  ASSERT_GT(view, 3);
  const int bottom = view * h;
  // The first step comes at once, by as many lines as the mouse is far from the pane.
  auto firstStep = [&](int Below) {
    Edit.SetSelStart(0);
    QTest::mousePress(Edit.viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    Drag(QPoint(5, bottom + Below));
    const int step = Edit.FirstVisibleLine();
    QTest::mouseRelease(Edit.viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(5, bottom + Below));
    return step;
  };
  const int near = firstStep(2), far = firstStep(8 * h);
  EXPECT_EQ(near, 1);
  EXPECT_GE(far, 8);

  // Held still below the pane, the timer goes on scrolling and the selection follows to the last line
  // shown; the release stops it.
  Edit.SetSelStart(0);
  QTest::mousePress(Edit.viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
  Drag(QPoint(5, bottom + 2 * h));
  const int first = Edit.FirstVisibleLine();
  EXPECT_TRUE(QTest::qWaitFor([&] { return Edit.FirstVisibleLine() >= first + 6; }));
  EXPECT_EQ(Edit.SelStart(), 0);
  EXPECT_EQ(Edit.LineFromChar(Edit.SelLength()), Edit.FirstVisibleLine() + view - 1);
  // Back inside, the scrolling stops and the selection ends under the mouse.
  Drag(QPoint(5, h + h / 2));
  const int inside = Edit.FirstVisibleLine();
  EXPECT_EQ(Edit.LineFromChar(Edit.SelLength()), inside + 1);
  QTest::qWait(150);
  EXPECT_EQ(Edit.FirstVisibleLine(), inside);
  // Above the pane it scrolls back up, and the selection shrinks towards its anchor.
  Drag(QPoint(5, -3 * h));
  EXPECT_TRUE(QTest::qWaitFor([&] { return Edit.FirstVisibleLine() == 0; }));
  EXPECT_EQ(Edit.SelStart(), 0);
  EXPECT_EQ(Edit.SelLength(), 0);
  Drag(QPoint(5, bottom + h));
  QTest::mouseRelease(Edit.viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(5, bottom + h));
  const int released = Edit.FirstVisibleLine();
  QTest::qWait(150);
  EXPECT_EQ(Edit.FirstVisibleLine(), released);
}

// Only where the platform has a primary selection (X): run these tests under X to see them.
TEST_F(TInputPane, SelectionsBecomeThePrimarySelectionAndTheMiddleButtonPastesIt)
{
  if (!QGuiApplication::clipboard()->supportsSelection()) GTEST_SKIP() << "no primary selection on this platform";
  const std::string bytes = "\x95\x5C" "a\x81\r\n";
  Edit.SetText(bytes + "xyz");
  Key(Qt::Key_Right, Qt::ShiftModifier);
  Key(Qt::Key_Right, Qt::ShiftModifier);
  Key(Qt::Key_Right, Qt::ShiftModifier);
  Key(Qt::Key_Right, Qt::ShiftModifier);
  ASSERT_EQ(Edit.SelText(), bytes);
  EXPECT_TRUE(QTest::qWaitFor([&] { return ClipboardBytes(QClipboard::Selection) == bytes; }));
  EXPECT_EQ(QGuiApplication::clipboard()->text(QClipboard::Selection), SjisToPlainText(bytes));
  // The middle button pastes it where it is pressed, also after the selection went away.
  Changes = 0;
  QTest::mouseClick(Edit.viewport(), Qt::MiddleButton, Qt::NoModifier, CaretAt(static_cast<int>(bytes.size()) + 3).center());
  EXPECT_EQ(Edit.Text(), bytes + "xyz" + bytes);
  EXPECT_EQ(Changes, 1);
  // A drag offers its selection when the button is released.
  const QPoint from = CaretAt(6).center(), to = CaretAt(9).center();
  QTest::mousePress(Edit.viewport(), Qt::LeftButton, Qt::NoModifier, from);
  Drag(to);
  QCoreApplication::processEvents();
  EXPECT_EQ(ClipboardBytes(QClipboard::Selection), bytes);  // not yet while the button is held
  QTest::mouseRelease(Edit.viewport(), Qt::LeftButton, Qt::NoModifier, to);
  ASSERT_EQ(Edit.SelText(), "xyz");
  EXPECT_TRUE(QTest::qWaitFor([&] { return ClipboardBytes(QClipboard::Selection) == "xyz"; }));
  // Read-only, the middle button pastes nothing.
  Edit.SetReadOnly(true);
  Changes = 0;
  QTest::mouseClick(Edit.viewport(), Qt::MiddleButton, Qt::NoModifier, CaretAt(0).center());
  EXPECT_EQ(Changes, 0);
}
