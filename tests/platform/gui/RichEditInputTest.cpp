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
#include "platform/gui/RichEdit.h"

namespace {

const std::string Kanji = "\x88\x9F";  // 亜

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
  void Compose(const QString& Preedit, const QString& Commit = QString())
  {
    QInputMethodEvent e(Preedit, {});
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

  TRichEdit Edit;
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
