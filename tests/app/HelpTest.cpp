// The Help menu on the real main window: the key-command window shown and hidden by F2 from either
// window, the read-me and the About box.
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QScreen>
#include <memory>
#include <string>

#include "app/Key.h"
#include "platform/core/Files.h"
#include "tests/app/DocumentKit.h"

namespace {

// Drives the Help commands on a live main window together with a key window that the fixture
// itself owns. SetUp builds the key window on top of the base fixture's objects and makes it
// reachable through KeyForm, and TearDown undoes this in reverse. The tests send shortcuts or
// trigger actions, then read the outcome from the windows, from the recorded launches or from the
// recorded prompts.
class HelpTest : public DocumentTest {
 protected:
  void SetUp() override
  {
    DocumentTest::SetUp();
    // As at program start: made after the main window, hidden.
    FKeys = std::make_unique<TKeyForm>();
    // KeyForm only borrows the pointer; FKeys keeps the ownership and destroys the window.
    KeyForm = FKeys.get();
  }
  void TearDown() override
  {
    // The key window goes first, before the base fixture takes down what was made ahead of it.
    FKeys.reset();
    DocumentTest::TearDown();
  }
  // Whether the Help menu shows the key window's item ticked.
  bool Ticked()
  {
    // Emitting aboutToShow runs what the menu does on opening without popping it up, so the tick
    // is read as a user would find it.
    emit Form->Help1->aboutToShow();
    return Form->N15->isChecked();
  }

 private:
  std::unique_ptr<TKeyForm> FKeys;
};

TEST_F(HelpTest, F2ShowsTheKeyWindowAtTheBottomRightAndHidesItAgain)
{
  Start();
  ASSERT_NE(KeyForm, nullptr);
  EXPECT_FALSE(KeyForm->isVisible());
  EXPECT_FALSE(Ticked());

  Shortcut(Qt::Key_F2);
  Settle();
  ASSERT_TRUE(KeyForm->isVisible());
  EXPECT_TRUE(Ticked());
  const QRect area = KeyForm->screen()->availableGeometry();
  const QRect frame = KeyForm->frameGeometry();
  // Measured between outer edges. With a free area of 1920 x 1040 at 0,0 the frame has to end at
  // 1900 across and at 1000 down.
  EXPECT_EQ(area.x() + area.width() - (frame.x() + frame.width()), 20);
  EXPECT_EQ(area.y() + area.height() - (frame.y() + frame.height()), 40);
  EXPECT_TRUE(KeyForm->windowFlags() & Qt::WindowStaysOnTopHint);
  // Window types are values inside a mask, not single bits: Qt::Tool contains the bits of
  // Qt::Dialog and Qt::Popup, so only a masked comparison tells them apart.
  EXPECT_EQ(KeyForm->windowFlags() & Qt::WindowType_Mask, Qt::Tool);
  EXPECT_FALSE(KeyForm->windowFlags() & Qt::WindowCloseButtonHint);
  EXPECT_EQ(KeyForm->windowTitle(), QString::fromUtf8("主要キーコマンド"));
  // Typing goes on in the editor.
  EXPECT_TRUE(Form->RichEdit1->hasFocus());

  Shortcut(Qt::Key_F2);
  Settle();
  EXPECT_FALSE(KeyForm->isVisible());
  EXPECT_FALSE(Ticked());
  EXPECT_TRUE(Form->isVisible());
}

TEST_F(HelpTest, F2InTheKeyWindowClosesIt)
{
  Start();
  Shortcut(Qt::Key_F2);
  ASSERT_TRUE(KeyForm->isVisible());
  // Another key leaves the window open, which shows that the closing below is due to F2 and not to
  // just any key press.
  QTest::keyClick(KeyForm, Qt::Key_A);
  EXPECT_TRUE(KeyForm->isVisible());
  QTest::keyClick(KeyForm, Qt::Key_F2);
  EXPECT_FALSE(KeyForm->isVisible());
  // Shown again, it stands at the corner again.
  Shortcut(Qt::Key_F2);
  EXPECT_TRUE(KeyForm->isVisible());
  const QRect area = KeyForm->screen()->availableGeometry();
  // QRect::right() is x + width - 1, hence the extra 1; the gap is the same 20 as in the test
  // above.
  EXPECT_EQ(area.x() + area.width() - KeyForm->frameGeometry().right() - 1, 20);
}

TEST_F(HelpTest, TheKeyListHasSeventeenBoldLines)
{
  Start();
  Shortcut(Qt::Key_F2);
  const std::string list = TKeyForm::KeyList();
  // rfind from position 0 can match only at 0, which makes this a test of how the list begins.
  EXPECT_EQ(list.rfind(S("印刷プレビュー  Ctrl+P") + "\r\n" + S("セルを行頭へ  Ctrl+S"), 0), 0u);
  // Line breaks separate the entries and do not end them, so the list stops right after its last
  // one.
  EXPECT_NE(list.substr(list.size() - 2), "\r\n");
  EXPECT_EQ(list.substr(list.size() - S("このフォームの表示/非表示  F2").size()), S("このフォームの表示/非表示  F2"));
  const QStringList lines = KeyForm->Label1->text().split(QLatin1Char('\n'));
  EXPECT_EQ(lines.size(), 17);
  EXPECT_EQ(lines[14], QString::fromUtf8("設定  Ctrl+G"));
  EXPECT_TRUE(KeyForm->Label1->font().bold());
  // The whole list fits in the window.
  EXPECT_LE(KeyForm->Label1->geometry().bottom(), KeyForm->height());
  EXPECT_LE(KeyForm->Label1->geometry().right(), KeyForm->width());
}

TEST_F(HelpTest, F1StartsACopyOfTheProgramOnTheReadmeBesideTheExecutable)
{
  Start();
  Shortcut(Qt::Key_F1);
  const std::string readme = ExtractFileDir(Application->ExeName()) + "/ReadmeT.txt";
  // One launch with two separate arguments, the switch and the whole path.
  EXPECT_EQ(Launches.Copies, (std::vector<std::vector<std::string>>{{"-T", readme}}));
  EXPECT_TRUE(Launches.Opened.empty());
  EXPECT_TRUE(Prompts.Records.empty());
}

TEST_F(HelpTest, ALauncherThatFailsIsShownAsAMessageNamingThePath)
{
  Start();
  TLauncher failing;  // starts and opens nothing
  // The launcher in use until now is returned and kept for putting back.
  TLauncher* recorder = SetLauncher(&failing);
  Shortcut(Qt::Key_F1);
  Shortcut(Qt::Key_O, Qt::ControlModifier);
  // Put back ahead of the ASSERT below, which leaves the test when it fails: failing is a local
  // and must not stay installed after it is gone.
  SetLauncher(recorder);
  const std::string readme = ExtractFileDir(Application->ExeName()) + "/ReadmeT.txt";
  ASSERT_EQ(Prompts.Records.size(), 2u);
  EXPECT_EQ(Prompts.Records[0].Kind, "error");
  EXPECT_EQ(Prompts.Records[0].Text, readme + S(" を開けません。"));
  EXPECT_EQ(Prompts.Records[1].Kind, "error");
  EXPECT_EQ(Prompts.Records[1].Text, Path("Backup") + S(" を開けません。"));
  EXPECT_TRUE(Form->isVisible());
}

TEST_F(HelpTest, AboutStoresThePendingEditFirst)
{
  Open(Path("doc.txt"), Lines16(100), -1, 1);
  Form->NextBlock();
  Type("new");
  // Emptied so that the count below covers the About box alone.
  Prompts.Shown.clear();
  Form->About1->trigger();
  ASSERT_EQ(Prompts.Shown.size(), 1u);
  EXPECT_EQ(Prompts.Shown[0], Application->Title() + "\r\nTandrel  Version 4.7");
  // The edit has moved from the editor into the document: the editor counts as unmodified, while
  // the document stays marked as changed.
  EXPECT_TRUE(Form->FDataChanged);
  EXPECT_FALSE(Form->RichEdit1->Modified());
  // Lines16 makes lines of 16 bytes, so 64 of them fill the first 1024 bytes and
  // Lines16(65).substr(1024) is the 65th line alone. The second block must start with the three
  // typed letters followed by that line.
  EXPECT_EQ(Document().substr(1024, 3 + 16), "new" + Lines16(65).substr(1024));
  EXPECT_EQ(Panel(2), S("変更あり"));
}

}  // namespace
