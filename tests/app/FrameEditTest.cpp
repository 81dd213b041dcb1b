// The Edit menu and the editor's key commands on the real window, driven by real key and mouse
// events: the line keys with their own undo, the editor's undo and the modified flag, auto-indent,
// the Insert indicator, the menu's enabling and the shortcuts it gates, paste, date and time, and
// the font command.
#include <QApplication>
#include <QClipboard>
#include <QDateTime>
#include <QFontDialog>
#include <QFontInfo>
#include <QTimer>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <string>

#include "platform/core/Files.h"
#include "platform/gui/DateTimeText.h"
#include "platform/gui/Dialogs.h"
#include "tests/app/DocumentKit.h"

namespace {

class EditTest : public DocumentTest {
 protected:
  // One block of Bytes in text mode, with the idle handler run as after every event.
  void OpenText(const std::string& Bytes)
  {
    Open(Path("t.txt"), Bytes);
    Idle();
  }
  // A key to the editor, then the idle time that follows every key in the running program.
  void Press(Qt::Key K, Qt::KeyboardModifiers M = Qt::NoModifier)
  {
    Key(K, M);
    Idle();
  }
  void Ctrl(Qt::Key K) { Press(K, Qt::ControlModifier); }
  bool Modified() const { return Form->RichEdit1->Modified(); }
  void Select(int Start, int Length)
  {
    Form->RichEdit1->SetSelStart(Start);
    Form->RichEdit1->SetSelLength(Length);
  }

  // Opens the Edit menu with a click on its title, runs Check while it is open, and closes it with
  // a second click.
  template <class F>
  void WithEditMenu(F Check)
  {
    QMenuBar* bar = Form->menuBar();
    const QPoint title = bar->actionGeometry(Form->Edit1->menuAction()).center();
    QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, title);
    ASSERT_TRUE(QTest::qWaitFor([this] { return Form->Edit1->isVisible(); }));
    Check();
    QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, title);
    ASSERT_TRUE(QTest::qWaitFor([this] { return !Form->Edit1->isVisible(); }));
    // The offscreen platform has no window manager to give the activation back.
    Form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(Form.get()));
    ASSERT_TRUE(Form->RichEdit1->hasFocus());
  }

  static void SetClipboardBytes(const std::string& Bytes)
  {
    auto* data = new QMimeData;
    data->setText(QStringLiteral("plain"));
    data->setData(QString::fromLatin1(SjisMimeType), QByteArray(Bytes.data(), static_cast<qsizetype>(Bytes.size())));
    QGuiApplication::clipboard()->setMimeData(data);
  }
  static std::string ClipboardText() { return QGuiApplication::clipboard()->text().toStdString(); }
};

// "one", "two" and "three": lines at 0, 5 and 10; the text ends without a break.
const std::string Three = "one\r\ntwo\r\nthree";

TEST_F(EditTest, LineKeysDeleteAndOneUndoPutsTheTextTheCaretAndTheModifiedFlagBack)
{
  struct Case {
    const char* Name;
    Qt::Key Key;
    int Caret;
    std::string After;
    int CaretAfter;
  } cases[] = {
      {"Ctrl+Y on a middle line takes its CR LF along", Qt::Key_Y, 6, "one\r\nthree", 5},
      {"Ctrl+Y on the last line leaves the break before it", Qt::Key_Y, 12, "one\r\ntwo\r\n", 10},
      {"Ctrl+U deletes to the line's start", Qt::Key_U, 7, "one\r\no\r\nthree", 5},
      {"Ctrl+W deletes to the line's end, the break stays", Qt::Key_W, 6, "one\r\nt\r\nthree", 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    OpenText(Three);
    Caret(c.Caret);
    Ctrl(c.Key);
    EXPECT_EQ(Editor(), c.After);
    EXPECT_EQ(CaretPos(), c.CaretAfter);
    EXPECT_TRUE(Modified());
    EXPECT_TRUE(Form->FUndoReady);
    EXPECT_FALSE(Form->RichEdit1->CanUndo());

    Shortcut(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(Editor(), Three);
    EXPECT_EQ(CaretPos(), c.Caret);
    EXPECT_FALSE(Modified());
    EXPECT_FALSE(Form->FUndoReady);
    EXPECT_EQ(Document(), Three);
    EXPECT_EQ(Panel(2), "");
  }
}

TEST_F(EditTest, LineKeysWithNothingToDoOnlyCollapseTheSelection)
{
  struct Case {
    const char* Name;
    std::string Text;
    Qt::Key Key;
    int SelStart, SelLength;
  } cases[] = {
      {"Ctrl+Y on an empty last line", "ab\r\n", Qt::Key_Y, 4, 0},
      {"Ctrl+U at the line's start", Three, Qt::Key_U, 5, 2},
      {"Ctrl+W at the line's end", Three, Qt::Key_W, 8, 0},
      {"Ctrl+K on an empty line", "ab\r\n\r\ncd", Qt::Key_K, 4, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    OpenText(c.Text);
    Select(c.SelStart, c.SelLength);
    Ctrl(c.Key);
    EXPECT_EQ(Editor(), c.Text);
    EXPECT_EQ(CaretPos(), c.SelStart);
    EXPECT_EQ(Form->RichEdit1->SelLength(), 0);
    EXPECT_FALSE(Form->FUndoReady);
    EXPECT_FALSE(Modified());
  }
}

TEST_F(EditTest, CtrlSAndCtrlKGoToTheLinesStartAndEnd)
{
  // A line wrapped by word wrap ends where the next display line begins: Ctrl+K stops before the
  // line's last whole character, a double-byte one included. The last line ends at the text's end.
  std::string kanji;
  for (int i = 0; i < 300; ++i) kanji += "\x88\x9F";  // 亜
  const std::string ascii(600, 'a');
  struct Case {
    const char* Name;
    std::string Text;
    int Caret;
    Qt::Key Key;
    int Expected;  // -1: one whole character before the start of the second display line
    int Step;      // the byte count of that character
  } cases[] = {
      {"Ctrl+S from the middle of a line", Three, 7, Qt::Key_S, 5, 0},
      {"Ctrl+K before CR LF", Three, 6, Qt::Key_K, 8, 0},
      {"Ctrl+K on the last line goes to the true end", Three, 11, Qt::Key_K, 15, 0},
      {"Ctrl+K on a wrapped line of single bytes", ascii, 3, Qt::Key_K, -1, 1},
      {"Ctrl+K on a wrapped line of double-byte characters", kanji, 4, Qt::Key_K, -1, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    OpenText(c.Text);
    Select(c.Caret, 1);
    Ctrl(c.Key);
    int expected = c.Expected;
    if (expected < 0) {
      ASSERT_GT(Form->EditorLineCount(), 1);
      expected = Form->RichEdit1->LineIndex(1) - c.Step;
    }
    EXPECT_EQ(CaretPos(), expected);
    EXPECT_EQ(Form->RichEdit1->SelLength(), 0);
    EXPECT_EQ(Form->CurrentLine(), Form->RichEdit1->LineFromChar(c.Caret) + 1);  // on the same line
    EXPECT_EQ(Editor(), c.Text);
  }
}

TEST_F(EditTest, OneUndoTakesBackTheTypingAndTheLineDeletion)
{
  OpenText(Three);
  Caret(6);
  Ctrl(Qt::Key_Y);
  Type("x");
  Idle();
  EXPECT_EQ(Editor(), "one\r\nxthree");
  Shortcut(Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(Editor(), Three);
  EXPECT_EQ(CaretPos(), 6);
  EXPECT_FALSE(Modified());
  EXPECT_FALSE(Form->RichEdit1->CanUndo());
  EXPECT_FALSE(Form->FUndoReady);
}

TEST_F(EditTest, UndoOfOneTypedCharacterLeavesTheEditorUnmodifiedAndOfTwoModified)
{
  struct Case {
    const char* Typed;
    bool Modified;
    std::string After;
  } cases[] = {{"a", false, Three}, {"ab", true, Three}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Typed);
    OpenText(Three);
    Caret(3);
    for (const char* p = c.Typed; *p; ++p) {
      Type(QString(QLatin1Char(*p)));
      Idle();
    }
    EXPECT_TRUE(Modified());
    Shortcut(Qt::Key_Z, Qt::ControlModifier);
    // Typing is one step, however many keys it took.
    EXPECT_EQ(Editor(), c.After);
    // The undo stores the block: what stays modified is the document.
    EXPECT_FALSE(Modified());
    EXPECT_EQ(Form->FDataChanged, c.Modified);
    EXPECT_EQ(Panel(2), c.Modified ? S("変更あり") : "");
    EXPECT_FALSE(Form->RichEdit1->CanUndo());
  }
}

TEST_F(EditTest, TheOwnUndoPutsNothingBackOnceTheViewOrTheTextBeforeItChanged)
{
  // Another view and back: the offset belonged to the text as it was shown then.
  OpenText(Three);
  Caret(6);
  Ctrl(Qt::Key_Y);
  Shortcut(Qt::Key_D, Qt::ControlModifier);
  Shortcut(Qt::Key_T, Qt::ControlModifier);
  EXPECT_FALSE(Form->FUndoReady);
  Shortcut(Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(Editor(), "one\r\nthree");
  EXPECT_EQ(Document(), "one\r\nthree");

  // Another block and back.
  Open(Path("lines.txt"), Lines16(256), -1, 1);
  Idle();
  Caret(32);
  Ctrl(Qt::Key_Y);
  const std::string deleted = Editor();
  Form->D2->trigger();
  Form->T1->trigger();
  ASSERT_EQ(Form->FBlockIndex, 0);
  Shortcut(Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(Editor(), deleted);
  std::string lines = Lines16(256);
  EXPECT_EQ(Document(), lines.erase(32, 16));

  // Typing before the offset that the editor's one undo does not take back: the line would land
  // one byte early, between CR and LF.
  OpenText(Three);
  Caret(6);
  Ctrl(Qt::Key_Y);  // "one\r\nthree"
  Caret(0);
  Type("x");
  Press(Qt::Key_End);
  Type("y");
  Idle();
  EXPECT_EQ(Editor(), "xoney\r\nthree");
  Shortcut(Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(Editor(), "xone\r\nthree");
  EXPECT_FALSE(Form->FUndoReady);
  EXPECT_EQ(Document(), "xone\r\nthree");
}

TEST_F(EditTest, ALineDeletionSavedAndThenUndoneIsStoredAgain)
{
  OpenText(Three);
  Caret(6);
  Ctrl(Qt::Key_Y);
  ASSERT_TRUE(Form->Save1Click());
  Idle();
  ASSERT_EQ(ReadFile(Path("t.txt")), "one\r\nthree");
  Shortcut(Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(Editor(), Three);
  EXPECT_EQ(Document(), Three);
  EXPECT_EQ(Panel(2), S("変更あり"));
  ASSERT_TRUE(Form->Save1Click());
  EXPECT_EQ(ReadFile(Path("t.txt")), Three);
}

TEST_F(EditTest, EnterStartsTheNewLineWithTheBlanksOfItsLineInTextModeWithAutoIndentOn)
{
  const std::string text = "  \tabc\r\nx";
  struct Case {
    const char* Name;
    bool Indent;
    Qt::Key ModeKey;
    std::string Inserted;
  } cases[] = {
      {"auto-indent on", true, Qt::Key_T, "\r\n  \t"},
      {"auto-indent off", false, Qt::Key_T, "\r\n"},
      {"dump mode", true, Qt::Key_D, "\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    OpenText(text);
    if (!c.Indent) Form->I1->trigger();
    EXPECT_EQ(Form->FIndent, c.Indent);
    Shortcut(c.ModeKey, Qt::ControlModifier);
    // The dump begins its lines with the address: blanks are typed in front of the first one.
    if (c.ModeKey == Qt::Key_D) {
      Caret(0);
      Type("  \t");
    }
    Press(Qt::Key_End);
    const std::string before = Editor();
    const int caret = CaretPos();
    Press(Qt::Key_Return);
    EXPECT_EQ(Editor(), std::string(before).insert(static_cast<size_t>(caret), c.Inserted));
    EXPECT_EQ(CaretPos(), caret + static_cast<int>(c.Inserted.size()));
    EXPECT_EQ(Form->RichEdit1->Tag(), 0);
  }
  EXPECT_EQ(Form->LeadingBlanks(1), "  \t");
  EXPECT_EQ(Form->LeadingBlanks(0), "");
  EXPECT_EQ(Form->LeadingBlanks(Form->EditorLineCount() + 1), "");
}

TEST_F(EditTest, TheInsertIndicatorFollowsThePanesOverwriteMode)
{
  OpenText("abc");
  TRichEdit* edit = Form->RichEdit1;
  Press(Qt::Key_Insert);
  EXPECT_EQ(Panel(3), S("上書き"));
  EXPECT_TRUE(edit->Overwrite());
  EXPECT_FALSE(Form->FInsert);
  Type("X");
  EXPECT_EQ(Editor(), "Xbc");

  // Shift+Insert pastes and Ctrl+Insert copies; neither switches the mode.
  for (Qt::KeyboardModifiers m : {Qt::ShiftModifier, Qt::ControlModifier}) {
    Press(Qt::Key_Insert, m);
    EXPECT_EQ(Panel(3), S("上書き"));
    EXPECT_TRUE(edit->Overwrite());
  }

  // A held key: key-downs that repeat, one key-up at the end.
  const auto press = [&](bool Repeat) {
    QKeyEvent e(QEvent::KeyPress, Qt::Key_Insert, Qt::NoModifier, QString(), Repeat);
    QApplication::sendEvent(edit, &e);
    Settle();
    EXPECT_EQ(Panel(3), S(edit->Overwrite() ? "上書き" : "挿入"));
    EXPECT_EQ(Form->FInsert, !edit->Overwrite());
  };
  press(false);
  press(true);
  press(true);
  QKeyEvent up(QEvent::KeyRelease, Qt::Key_Insert, Qt::NoModifier);
  QApplication::sendEvent(edit, &up);
  Settle();
  EXPECT_FALSE(edit->Overwrite());
  EXPECT_EQ(Panel(3), S("挿入"));
}

TEST_F(EditTest, TheEditMenuEnablesWhatCanBeDoneAndItsShortcutsDoNothingElse)
{
  OpenText(Three);
  QGuiApplication::clipboard()->setText(QStringLiteral("clip"));
  WithEditMenu([this] {
    EXPECT_FALSE(Form->Undo1->isEnabled());
    EXPECT_FALSE(Form->Cut1->isEnabled());
    EXPECT_FALSE(Form->Copy1->isEnabled());
    EXPECT_FALSE(Form->Delete1->isEnabled());
    EXPECT_TRUE(Form->P1->isEnabled());
    EXPECT_TRUE(Form->SelectAll1->isEnabled());
    EXPECT_TRUE(Form->N17->isEnabled());
    EXPECT_TRUE(Form->N18->isEnabled());
    EXPECT_TRUE(Form->W1->isChecked());
    EXPECT_TRUE(Form->I1->isChecked());
  });
  // Nothing selected: Ctrl+X and Ctrl+C leave the clipboard and the text alone.
  Shortcut(Qt::Key_X, Qt::ControlModifier);
  Shortcut(Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(ClipboardText(), "clip");
  EXPECT_EQ(Editor(), Three);

  Caret(5);
  Press(Qt::Key_Right, Qt::ShiftModifier);
  Press(Qt::Key_Right, Qt::ShiftModifier);
  WithEditMenu([this] {
    EXPECT_TRUE(Form->Cut1->isEnabled());
    EXPECT_TRUE(Form->Copy1->isEnabled());
    EXPECT_TRUE(Form->Delete1->isEnabled());
  });
  Shortcut(Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(ClipboardText(), "tw");
  Shortcut(Qt::Key_X, Qt::ControlModifier);
  EXPECT_EQ(Editor(), "one\r\no\r\nthree");
  WithEditMenu([this] { EXPECT_TRUE(Form->Undo1->isEnabled()); });
  Shortcut(Qt::Key_A, Qt::ControlModifier);
  EXPECT_EQ(Form->RichEdit1->SelLength(), static_cast<int>(Editor().size()));

  // In the crystal view the selection copies but nothing changes the text; no view but the text
  // converts tabs.
  Shortcut(Qt::Key_I, Qt::ControlModifier);
  Select(0, 2);
  Form->I1->trigger();
  WithEditMenu([this] {
    EXPECT_TRUE(Form->Copy1->isEnabled());
    EXPECT_FALSE(Form->Cut1->isEnabled());
    EXPECT_FALSE(Form->Delete1->isEnabled());
    EXPECT_FALSE(Form->P1->isEnabled());
    EXPECT_FALSE(Form->N17->isEnabled());
    EXPECT_FALSE(Form->N18->isEnabled());
    EXPECT_FALSE(Form->I1->isChecked());
  });
  const std::string crystal = Editor();
  Shortcut(Qt::Key_X, Qt::ControlModifier);
  Shortcut(Qt::Key_V, Qt::ControlModifier);
  Shortcut(Qt::Key_F4);
  Ctrl(Qt::Key_Y);
  EXPECT_EQ(Editor(), crystal);

  // An empty text has nothing to select.
  OpenText("");
  WithEditMenu([this] { EXPECT_FALSE(Form->SelectAll1->isEnabled()); });
}

TEST_F(EditTest, PasteStoresAtOnceAndBinaryBytesTurnBinaryOperationOn)
{
  OpenText("ab");
  ASSERT_FALSE(Form->InfoList1.BinaryOperation());
  SetClipboardBytes(std::string("x\x01\x02y", 4));
  Caret(1);
  Shortcut(Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(Document(), std::string("ax\x01\x02yb", 6));
  EXPECT_TRUE(Form->FDataChanged);
  EXPECT_FALSE(Modified());
  EXPECT_TRUE(Form->InfoList1.BinaryOperation());
  EXPECT_TRUE(Form->Parameter1.ReadBoolean("BinaryOperation"));
  EXPECT_EQ(Panel(5), S("ﾊﾞｲﾅﾘﾃﾞｰﾀ"));
  EXPECT_EQ(Panel(2), S("変更あり"));

  // A clipboard without text offers nothing to paste.
  QGuiApplication::clipboard()->setMimeData(new QMimeData);
  Shortcut(Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(Document(), std::string("ax\x01\x02yb", 6));
}

TEST_F(EditTest, TextAroundAPastedBinaryByteIsReadAsItStandsUntilTheBlockIsShownAgain)
{
  // The block was shown without escapes; the paste that brings its first binary byte is stored at
  // once, and the editor keeps the byte as it stands.
  OpenText("ab");
  SetClipboardBytes(std::string("\x01", 1));
  Caret(1);
  Shortcut(Qt::Key_V, Qt::ControlModifier);
  ASSERT_EQ(Document(), std::string("a\x01" "b", 3));
  ASSERT_EQ(Editor(), std::string("a\x01" "b", 3));
  Type("~~");
  ASSERT_TRUE(Form->Save1Click());
  EXPECT_EQ(ReadFile(Path("t.txt")), std::string("a\x01~~b", 5));
  Idle();
  // Typing undone gives back what is saved: nothing is left to save.
  Press(Qt::Key_End);
  Type("x");
  Shortcut(Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(Editor(), std::string("a\x01~~b", 5));
  EXPECT_FALSE(Form->FDataChanged);
  EXPECT_EQ(Panel(2), "");
}

TEST_F(EditTest, DateAndTimeReplaceTheSelection)
{
  OpenText("abcd");
  Select(1, 2);
  const std::string before = DateTimeText(QDateTime::currentDateTime());
  Shortcut(Qt::Key_F4);
  const std::string after = DateTimeText(QDateTime::currentDateTime());
  const std::string text = Editor();
  EXPECT_TRUE(text == "a" + before + "d" || text == "a" + after + "d") << text;
  EXPECT_TRUE(Modified());
}

TEST_F(EditTest, TheFontCommandKeepsTheEditsUnsavedAndSavesTheFontKeysAtOnce)
{
  OpenText("abc");
  Press(Qt::Key_X);
  ASSERT_TRUE(Modified());

  // The unreferenced form of the command changes the font and writes nothing; a cancelled dialog
  // changes nothing.
  TScriptedPrompts::TAnswer large;
  large.Result = mrOk;
  large.Font.SetSize(20);
  Prompts.Script(large);
  Form->F1Click();
  EXPECT_EQ(Form->RichEdit1->Font().Size(), 20);
  Prompts.Script(mrCancel);
  Form->F2->trigger();
  EXPECT_FALSE(FileExists(IniName()));

  // The dialog answers the installed family that shows the kept Windows name: the name stays.
  struct Case {
    std::string Answer, Written;
  } cases[] = {{"IPAGothic", DefaultFontName}, {"DejaVu Sans", "DejaVu Sans"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Answer);
    TScriptedPrompts::TAnswer a;
    a.Result = mrOk;
    a.Font.SetName(c.Answer);
    a.Font.SetSize(16);
    a.Font.SetStyle(TFontStyles{fsBold});
    Prompts.Script(a);
    Form->F2->trigger();
    EXPECT_TRUE(Modified());
    EXPECT_EQ(Form->RichEdit1->Font().Name(), c.Written);
    EXPECT_EQ(IniValue("FontName"), c.Written);
    EXPECT_EQ(IniValue("FontSize"), "16");
    EXPECT_EQ(IniValue("FontStyle"), "[fsBold]");
    EXPECT_EQ(IniValue("FontColor"), "-2147483640");  // the window-text colour, a system colour
    EXPECT_EQ(IniLines().size(), 34u);                 // a first run writes the whole file
    // The name goes back to the first-run one for the next case.
    Form->RichEdit1->SetFont(TFont());
  }
  Prompts.Script([] {
    TScriptedPrompts::TAnswer a;
    a.Result = mrOk;
    return a;
  }());
  Form->F2->trigger();
  EXPECT_EQ(QFontInfo(Form->RichEdit1->font()).family(), QStringLiteral("IPAGothic"));
  EXPECT_EQ(Panel(2), S("変更あり"));
}

}  // namespace

namespace {

TEST_F(EditTest, TheRealFontDialogStartsOnTheInstalledFontAndOkKeepsTheWindowsName)
{
  OpenText("abc");
  TDialogPrompts dialogs;
  TPrompts* scripted = SetPrompts(&dialogs);
  std::string shown;
  QTimer::singleShot(0, [&shown] {
    auto* dialog = qobject_cast<QFontDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(dialog, nullptr);
    shown = dialog->currentFont().family().toStdString();
    dialog->accept();
  });
  Form->F2->trigger();
  SetPrompts(scripted);
  EXPECT_EQ(shown, "IPAGothic");
  EXPECT_EQ(IniValue("FontName"), DefaultFontName);
  EXPECT_EQ(IniValue("FontSize"), "12");
}

}  // namespace
