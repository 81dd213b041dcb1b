/*
 * Runs the application object, the font mapping, the dialogs and the launcher with real Qt objects
 * and event loops. Application and TestPrompts are shared by the tests, so a test that counts
 * prompts clears the records first, and one that sets a handler takes it off again. A modal box
 * blocks the call that opens it, so the answer is queued with WhenModal before that call. The two
 * launcher tests belong together: one starts this same program again, and the other, running in
 * that copy, reports the arguments it got.
 */
#include <gtest/gtest.h>

#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFontInfo>
#include <QInputDialog>
#include <QLibraryInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <cstdlib>
#include <fstream>

#include "platform/core/SysUtils.h"
#include "platform/gui/Codec.h"
#include "platform/gui/DesktopLauncher.h"
#include "platform/gui/Dialogs.h"
#include "platform/gui/Forms.h"
#include "platform/gui/QtFonts.h"
#include "tests/platform/gui/GuiTest.h"

namespace {

// An object whose every event handler fails.
class TFailing : public QObject {
 public:
  bool event(QEvent*) override { throw EConvertError(Sjis("変換できません")); }
};

// Runs Action once the next modal box or dialog is open.
void WhenModal(std::function<void(QWidget*)> Action)
{
  // A zero timer fires only once an event loop runs, which is the box's own loop, so this must be
  // called before the box is opened. Action is captured by value because the parameter is gone by
  // then.
  QTimer::singleShot(0, [Action] {
    QWidget* w = QApplication::activeModalWidget();
    ASSERT_NE(w, nullptr);
    Action(w);
  });
}

void ClickButton(QWidget* Box, const char* Utf8)
{
  // The text is compared with its ampersand, so callers pass the mnemonic too, as in "はい(&Y)".
  for (QAbstractButton* b : Box->findChildren<QAbstractButton*>())
    if (b->text() == QString::fromUtf8(Utf8)) return b->click();
  ADD_FAILURE() << "no button " << Utf8;
}

}  // namespace

TEST(Application, ShowsTheMessageOfAnExceptionThatAnEventHandlerLetsOut)
{
  TestPrompts->Records.clear();
  TFailing failing;
  // sendEvent leaves the event with its caller, so it can live on the stack. postEvent takes
  // ownership and needs one from the heap.
  QEvent e(QEvent::User);
  // The exception must not come out of sendEvent: it is shown as an error, and the event counts as
  // not handled.
  EXPECT_FALSE(QCoreApplication::sendEvent(&failing, &e));
  // A posted event fails inside the event loop and the loop goes on.
  QCoreApplication::postEvent(&failing, new QEvent(QEvent::User));
  QCoreApplication::processEvents();
  ASSERT_EQ(TestPrompts->Records.size(), 2u);
  for (const auto& r : TestPrompts->Records) {
    EXPECT_EQ(r.Kind, "error");
    EXPECT_EQ(r.Text, Sjis("変換できません"));
  }
}

TEST(Application, RunsTheIdleHandlerWhenTheLoopWaitsAndShowsItsErrors)
{
  TestPrompts->Records.clear();
  int idle = 0;
  Application->OnIdle = [&](TObject* Sender, bool& Done) {
    EXPECT_EQ(Sender, static_cast<TObject*>(Application));
    EXPECT_TRUE(Done);
    // Only the first call throws, so a second call proves that the loop outlived the exception,
    // and exactly one error is recorded.
    if (++idle == 1) throw Exception("idle failed");
  };
  // The loop waits before the first timer and again before the second.
  QTimer::singleShot(20, [] {});
  QTimer::singleShot(60, [] { QCoreApplication::quit(); });
  Application->exec();
  // The handler refers to a local variable of this test and must not outlive it.
  Application->OnIdle = nullptr;
  // Other events may wake the loop as well, so only the lower limit is certain.
  EXPECT_GE(idle, 2);
  ASSERT_EQ(TestPrompts->Records.size(), 1u);
  EXPECT_EQ(TestPrompts->Records[0].Text, "idle failed");
}

TEST(Application, RunsTheActivationHandlerWhenTheProgramBecomesActive)
{
  int activated = 0;
  Application->OnActivate = [&](TObject*) { ++activated; };
  emit Application->applicationStateChanged(Qt::ApplicationInactive);
  emit Application->applicationStateChanged(Qt::ApplicationActive);
  emit Application->applicationStateChanged(Qt::ApplicationActive);
  emit Application->applicationStateChanged(Qt::ApplicationInactive);
  emit Application->applicationStateChanged(Qt::ApplicationActive);
  Application->OnActivate = nullptr;
  // Only a change from inactive to active counts. The second of the two active signals in a row
  // adds nothing, which leaves 2 calls out of 3 active signals.
  EXPECT_EQ(activated, 2);
}

TEST(Application, KeepsItsFilesInTheExecutablesFolderOrElseInTheConfigFolder)
{
  const std::string exeDir = QFile::encodeName(QCoreApplication::applicationDirPath()).toStdString();
  EXPECT_EQ(Application->ExeFolder(), exeDir + "/");
  // The expected name and title are those of the test executable; renaming that program means
  // changing them here and in the caption test below.
  EXPECT_EQ(Application->ExeName(), exeDir + "/gui_tests");
  EXPECT_EQ(Application->Title(), "gui_tests");

  QTemporaryDir config;
  const QByteArray old = qgetenv("XDG_CONFIG_HOME");
  qputenv("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
  // This folder does not exist and so cannot hold the files, which forces the choice of the config
  // folder.
  const std::string folder = TApplication::FolderFor("/nonexistent/bin");
  qputenv("XDG_CONFIG_HOME", old);
  EXPECT_EQ(folder, QFile::encodeName(config.path()).toStdString() + "/tandrel/");
  // FolderFor also creates the folder it names.
  EXPECT_TRUE(QDir(config.path() + "/tandrel").exists());

  const std::string saved = Application->ExeFolder();
  Application->SetExeFolder("/tmp/x");
  // The missing slash at the end is added, so callers can append a file name directly.
  EXPECT_EQ(Application->ExeFolder(), "/tmp/x/");
  Application->SetExeFolder(saved);
}

TEST(Application, ShowsQtsOwnTextsInJapanese)
{
  if (!QFile::exists(QLibraryInfo::path(QLibraryInfo::TranslationsPath) + QStringLiteral("/qtbase_ja.qm")))
    GTEST_SKIP() << "Qt's translations are not installed";
  QDialogButtonBox box(QDialogButtonBox::Cancel | QDialogButtonBox::Save);
  EXPECT_EQ(box.button(QDialogButtonBox::Cancel)->text(), QString::fromUtf8("キャンセル"));
  EXPECT_EQ(box.button(QDialogButtonBox::Save)->text(), QString::fromUtf8("保存"));
}

TEST(Fonts, KeepTheWindowsNamesAndShowTheInstalledJapaneseFonts)
{
  TFont f;
  EXPECT_EQ(f.Name(), Sjis("ＭＳ ゴシック"));
  EXPECT_EQ(f.Size(), 12);
  // A negative height is in pixels: at 96 dots per inch 12 points are 12 * 96 / 72 = 16. The other
  // way round, the height of -12 set below gives 12 * 72 / 96 = 9 points.
  EXPECT_EQ(f.Height(), -16);
  // QFontInfo tells which font is really used, not which was asked for, so this holds only where
  // the IPA fonts are installed.
  EXPECT_EQ(QFontInfo(ToQFont(f)).family(), QStringLiteral("IPAGothic"));
  f.SetName(Sjis("ＭＳ Ｐゴシック"));
  f.SetHeight(-12);
  EXPECT_EQ(f.Size(), 9);
  f.SetStyle({fsBold, fsUnderline});
  const QFont q = ToQFont(f);
  EXPECT_EQ(QFontInfo(q).family(), QStringLiteral("IPAPGothic"));
  EXPECT_TRUE(q.bold());
  TFont back;
  AssignQFont(back, q);
  // The way back gives the Windows name again, not the name of the font that stands in for it.
  EXPECT_EQ(back.Name(), Sjis("ＭＳ Ｐゴシック"));
  EXPECT_EQ(back.Style(), (TFontStyles{fsBold, fsUnderline}));
  // The lowest byte is red, as in Windows colour values; read as a Qt RGB number it would be blue.
  EXPECT_EQ(ColorToQColor(0x0000FF), QColor(255, 0, 0));
}

TEST(DialogPrompts, WarningesAnswerWithTheButtonChosen)
{
  TDialogPrompts prompts;
  const std::string msg = Sjis("ﾌｧｲﾙ a の内容が変更されています。") + "\r\n\r\n" + Sjis("変更を保存しますか ?");
  WhenModal([](QWidget* Box) {
    // The CR LF pairs of the message reach the box as single line feeds.
    EXPECT_EQ(static_cast<QMessageBox*>(Box)->text(),
              QString::fromUtf8("ﾌｧｲﾙ a の内容が変更されています。\n\n変更を保存しますか ?"));
    ClickButton(Box, "いいえ(&N)");
  });
  EXPECT_EQ(prompts.Warning(msg, mbYesNoCancel), mrNo);
  WhenModal([](QWidget* Box) { ClickButton(Box, "すべて(&A)"); });
  EXPECT_EQ(prompts.Warning("x", mbOKCancelAll), mrAll);
  // Escape must give the same answer as the Cancel button.
  WhenModal([](QWidget* Box) { QTest::keyClick(Box, Qt::Key_Escape); });
  EXPECT_EQ(prompts.Warning("x", mbOKCancelAll), mrCancel);
  WhenModal([](QWidget* Box) { ClickButton(Box, "はい(&Y)"); });
  EXPECT_EQ(prompts.Warning("x", mbYesNo), mrYes);
}

TEST(DialogPrompts, MessagesAndErrorsAreCaptionedWithTheProgramsTitle)
{
  TDialogPrompts prompts;
  for (int error = 0; error < 2; ++error) {
    WhenModal([](QWidget* Box) {
      EXPECT_EQ(Box->windowTitle(), QStringLiteral("gui_tests"));
      // Accepting ends the box's loop; without it the call that opened the box would not return.
      static_cast<QDialog*>(Box)->accept();
    });
    if (error)
      prompts.ErrorBox("x");
    else
      prompts.ShowMessage("x");
  }
}

TEST(DialogPrompts, TheInputBoxGivesBackTheEditedText)
{
  TDialogPrompts prompts;
  WhenModal([](QWidget* W) {
    auto* d = static_cast<QInputDialog*>(W);
    EXPECT_EQ(d->windowTitle(), QString::fromUtf8("ジャンプ"));
    EXPECT_EQ(d->labelText(), QString::fromUtf8("表示行番号"));
    EXPECT_EQ(d->textValue(), QStringLiteral("1"));
    d->setTextValue(QStringLiteral("42"));
    d->accept();
  });
  std::string value = "1";
  EXPECT_TRUE(prompts.InputQuery(Sjis("ジャンプ"), Sjis("表示行番号"), value));
  EXPECT_EQ(value, "42");
  WhenModal([](QWidget* W) { static_cast<QDialog*>(W)->reject(); });
  // A cancelled box leaves the caller's text as it was, here still "42".
  EXPECT_FALSE(prompts.InputQuery("a", "b", value));
  EXPECT_EQ(value, "42");
}

TEST(DialogPrompts, FileDialogFiltersShowEachPatternOnceAndStarDotStarMatchesAll)
{
  const std::string filter =
      Sjis("ﾃｷｽﾄ文書(*.txt)|*.txt|Cﾌﾟﾛｸﾞﾗﾑ(*.c;*.cpp;*.h;*.hpp)|*.c;*.cpp;*.h;*.hpp|全てのﾌｧｲﾙ(*.*)|*.*");
  // The pattern list in the caption is replaced by one in Qt's form, separated by blanks instead
  // of semicolons. "*.*" becomes "*" because, as a plain wildcard, it would miss names without a
  // dot.
  EXPECT_EQ(NameFilters(filter), (QStringList{QString::fromUtf8("ﾃｷｽﾄ文書 (*.txt)"),
                                               QString::fromUtf8("Cﾌﾟﾛｸﾞﾗﾑ (*.c *.cpp *.h *.hpp)"),
                                               QString::fromUtf8("全てのﾌｧｲﾙ (*)")}));
}

// Started as a copy by the next test: writes the bytes of its command line, each argument ended by
// a NUL.
TEST(DesktopLauncher, CopyReportsItsArguments)
{
  const QByteArray report = qgetenv("TANDREL_TEST_LAUNCH_REPORT");
  if (report.isEmpty()) GTEST_SKIP() << "only run as a started copy";
  // The kernel's copy of the command line holds the raw bytes, before Qt decodes them or
  // GoogleTest takes its own flags out of argv.
  QFile in(QStringLiteral("/proc/self/cmdline"));
  ASSERT_TRUE(in.open(QIODevice::ReadOnly));
  QFile out(QFile::decodeName(report));
  ASSERT_TRUE(out.open(QIODevice::WriteOnly));
  out.write(in.readAll());
}

TEST(DesktopLauncher, StartsADetachedCopyWithTheArgumentsAsTheyAre)
{
  // The variable is set only in a started copy, so a copy can never start another one.
  if (!qEnvironmentVariableIsEmpty("TANDREL_TEST_LAUNCH_REPORT")) GTEST_SKIP();
  QTemporaryDir dir;
  const QString report = dir.path() + QStringLiteral("/report");
  // The copy inherits the environment, which is how it learns where to write; its arguments stay
  // free for what is tested.
  qputenv("TANDREL_TEST_LAUNCH_REPORT", QFile::encodeName(report));
  // A file name need not be UTF-8: "\x82\xA0.txt" is a Shift-JIS name.
  const std::vector<std::string> args = {"--gtest_filter=DesktopLauncher.CopyReportsItsArguments", "-T",
                                         "a b.txt", "\"q\"", "$HOME;ls", "\xE6\x97\xA5.txt", "\x82\xA0.txt"};
  TDesktopLauncher launcher;
  const bool started = launcher.StartCopy(args);
  // Taken away as soon as the copy has started, so that this process no longer looks like one.
  qunsetenv("TANDREL_TEST_LAUNCH_REPORT");
  ASSERT_TRUE(started);
  QFile in(report);
  // A detached copy cannot be waited for, so its report is polled for at most 200 * 50 ms, or 10
  // seconds. The extra wait after the loop gives the copy time to finish writing.
  for (int i = 0; i < 200 && !(in.exists() && in.size() > 0); ++i) QTest::qWait(50);
  QTest::qWait(50);
  ASSERT_TRUE(in.open(QIODevice::ReadOnly));
  const std::string cmdline = in.readAll().toStdString();
  std::string expected;
  for (const std::string& a : args) expected += a + '\0';
  // The first entry is the program's own path, so the comparison starts after the first NUL.
  EXPECT_EQ(cmdline.substr(cmdline.find('\0') + 1), expected);
}
