#include "DialogTestKit.h"
#include <QClipboard>

#include "platform/core/SysUtils.h"

TEST(SameHistoryText, IgnoresLetterCaseOnlyWithinWholeCharacters)
{
  struct Case {
    std::string A, B;
    bool Same;
  } cases[] = {
      {"abc", "ABC", true},
      {"abc", "abd", false},
      {"abc", "ab", false},
      {"", "", true},
      {Sjis("Ａｂ"), Sjis("ａＢ"), true},          // full-width letters have case too
      {Sjis("A"), Sjis("ａ"), false},              // half-width and full-width differ
      {Sjis("ア"), Sjis("ヂ"), false},             // 83 41 and 83 61: trail bytes are not letters
      {Sjis("表a"), Sjis("表A"), true},
      {std::string("\x81\xE0"), std::string("\x87\x90"), false},  // one character, two codes
      {std::string("\x85\x40"), std::string("\x85\x40"), true},   // equal bytes, no character
      {std::string("\x85\x40"), std::string("\x85\x41"), false},
      {std::string("a\x81", 2), std::string("A\x81", 2), true},    // a lone lead byte at the end
  };
  for (const Case& c : cases) EXPECT_EQ(SameHistoryText(c.A, c.B), c.Same) << c.A << " / " << c.B;
}

class HistoryComboTest : public ::testing::Test {
 protected:
  HistoryComboTest() : Form(QString::fromUtf8("t")), Combo(Form.AddCombo("combo"))
  {
    Form.SetLayout(200, 40, {{Combo, 0, 0, 200, 20}});
    Combo->OnChange = [this] { ++Changes; };
  }
  TDialogWindow Form;
  THistoryCombo* Combo;
  int Changes = 0;
};

TEST_F(HistoryComboTest, ListChangesKeepTheTextAndTheSelectionFollowsItsEntry)
{
  THistoryItems& items = Combo->Items();
  items.Assign(L({"b", "a", "b"}));  // taken as it is, duplicates included
  EXPECT_EQ(Entries(items), L({"b", "a", "b"}));
  EXPECT_EQ(Combo->Text(), "");
  EXPECT_EQ(Combo->ItemIndex(), -1);

  Combo->SetItemIndex(1);
  EXPECT_EQ(Combo->Text(), "a");
  items.Insert(0, "z");
  EXPECT_EQ(Combo->ItemIndex(), 2);
  items.Move(2, 0);
  EXPECT_EQ(Combo->ItemIndex(), 0);
  EXPECT_EQ(Entries(items), L({"a", "z", "b", "b"}));
  items.Move(3, 1);
  EXPECT_EQ(Combo->ItemIndex(), 0);
  items.Delete(0);  // the selected entry: no selection, the text stays
  EXPECT_EQ(Combo->ItemIndex(), -1);
  EXPECT_EQ(Combo->Text(), "a");
  EXPECT_EQ(items.IndexOf("B"), 0);
  EXPECT_EQ(items.IndexOf("a"), -1);
  items.Clear();
  EXPECT_EQ(items.Count(), 0);
  EXPECT_EQ(Combo->Text(), "a");
  EXPECT_EQ(Changes, 0);

  EXPECT_THROW(items.Strings(0), ERangeError);
  EXPECT_THROW(items.Insert(1, "x"), ERangeError);
  EXPECT_THROW(items.Delete(-1), ERangeError);
}

TEST_F(HistoryComboTest, ItemIndexWritesSelectShowOrEmpty)
{
  Combo->Items().Assign(L({"one", "two"}));
  Combo->SetItemIndex(1);
  EXPECT_EQ(Combo->Text(), "two");
  Combo->SetText("typed");  // a written text is no selection
  EXPECT_EQ(Combo->ItemIndex(), -1);
  Combo->SetItemIndex(-1);  // already none: nothing changes
  EXPECT_EQ(Combo->Text(), "typed");
  Combo->SetItemIndex(0);
  Combo->SetItemIndex(5);  // outside the list: no selection, no text
  EXPECT_EQ(Combo->ItemIndex(), -1);
  EXPECT_EQ(Combo->Text(), "");
  EXPECT_EQ(Changes, 0);
}

// Texts are bytes: what is written comes back unchanged, bytes without a character survive an edit
// elsewhere in the text, and typing adds code page 932 bytes.
TEST_F(HistoryComboTest, TextsAreShiftJisBytesAndEditsKeepUntouchedBytes)
{
  ShowActive(&Form);
  Combo->setFocus();
  const std::string odd("x\x85\x40y\x81\x20", 6);
  Combo->SetText(odd);
  EXPECT_EQ(Combo->Text(), odd);
  Combo->Items().Add(odd);
  EXPECT_EQ(Combo->Items().Strings(0), odd);

  Combo->lineEdit()->setCursorPosition(1);
  TypeText(&Form, "検");
  EXPECT_EQ(Combo->Text(), std::string("x") + Sjis("検") + std::string("\x85\x40y\x81\x20", 5));
  PressKey(&Form, Qt::Key_End);
  PressKey(&Form, Qt::Key_Backspace);
  EXPECT_EQ(Combo->Text(), std::string("x") + Sjis("検") + std::string("\x85\x40y", 3));
  EXPECT_EQ(Changes, 2);

  // A typed character that code page 932 cannot hold is refused.
  TypeText(&Form, "€");
  EXPECT_EQ(Combo->Text(), std::string("x") + Sjis("検") + std::string("\x85\x40y", 3));
  EXPECT_EQ(Changes, 2);

  // One that comes in by a paste (or an input method) becomes "?", on the screen too.
  QGuiApplication::clipboard()->setText(QString::fromUtf8("a€b"));
  PressKey(&Form, Qt::Key_A, Qt::ControlModifier);
  PressKey(&Form, Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(Combo->Text(), "a?b");
  EXPECT_EQ(Combo->lineEdit()->text(), "a?b");

  // A lone lead byte that an edit would join to the byte after it cannot stay: it becomes "?", on
  // the screen too, so that the text is what the user sees.
  Combo->SetText("a\x81");
  PressKey(&Form, Qt::Key_End);
  TypeText(&Form, "b");
  EXPECT_EQ(Combo->Text(), "a?b");
  EXPECT_EQ(Combo->lineEdit()->text(), "a?b");
  Combo->SetText(std::string("\x81\x09\x82\xA0", 4));  // 81 alone before a TAB, then "あ"
  Combo->lineEdit()->setCursorPosition(2);
  PressKey(&Form, Qt::Key_Backspace);
  EXPECT_EQ(Combo->Text(), "?" + Sjis("あ"));
  EXPECT_EQ(Combo->lineEdit()->text(), QString::fromUtf8("?あ"));
}
