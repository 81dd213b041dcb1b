// What the main window's tests share: a temporary executable folder for the settings, "Find.txt"
// and "Backup", scripted prompts and a recording launcher for each test, and the window started in
// it with a command line, driven by real key and mouse events.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QWindow>
#include <QEventLoop>
#include <QTest>
#include <QTimer>
#include <memory>
#include <string>
#include <vector>

#include "app/Frame.h"
#include "platform/core/Launcher.h"
#include "platform/core/ScriptedPrompts.h"
#include "platform/core/SysUtils.h"
#include "platform/gui/Codec.h"
#include "platform/gui/Forms.h"
#include "platform/gui/RichEdit.h"
#include "tests/TempDir.h"

class FrameTest : public ::testing::Test {
 protected:
  void SetUp() override
  {
    ASSERT_FALSE(Folder.Path().empty());
    Dir = Folder.Path();
    FOldFolder = Application->ExeFolder();
    Application->SetExeFolder(Dir);
    FOldLauncher = SetLauncher(&Launches);
  }

  void TearDown() override
  {
    Form.reset();
    SetLauncher(FOldLauncher);
    Application->SetExeFolder(FOldFolder);
  }

  // Creates the window with this command line and shows it: the start-up sequence runs.
  TFrameForm& Start(std::vector<std::string> Params = {})
  {
    Form.reset();
    Form = std::make_unique<TFrameForm>(std::move(Params));
    Form->show();
    // A window whose start-up closes it is never exposed.
    EXPECT_TRUE(QTest::qWaitFor([this] { return Form->isHidden() || Form->windowHandle()->isExposed(); }));
    Settle();
    return *Form;
  }

  // Asks the window to close, as the window manager's close box does; True when it closed.
  bool Close()
  {
    Form->close();
    Settle();
    return !Form->isVisible();
  }

  // Runs the events that are waiting, queued closes included.
  static void Settle()
  {
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
  }

  // Runs the event loop until it has waited for events once: the idle handler has run.
  static void Idle()
  {
    QEventLoop loop;
    QTimer::singleShot(20, &loop, &QEventLoop::quit);
    loop.exec();
  }

  // Real key events to the editor pane, which has the focus in a started window.
  void Key(Qt::Key K, Qt::KeyboardModifiers M = Qt::NoModifier) { QTest::keyClick(Form->RichEdit1, K, M); }
  void Type(const QString& Text) { QTest::keyClicks(Form->RichEdit1, Text); }
  // A real key event to the window, as a menu shortcut arrives.
  void Shortcut(Qt::Key K, Qt::KeyboardModifiers M = Qt::NoModifier) { QTest::keyClick(Form.get(), K, M); }

  std::string Panel(int Index) const { return Form->PanelText(Index); }

  std::string Path(const std::string& Name) const { return Dir + "/" + Name; }
  std::string IniName() const { return Path("tandrel.ini"); }
  // The settings file's lines as it is on disk.
  std::vector<std::string> IniLines() const { return SplitLines(ReadFile(IniName())); }
  // The value of Key in the settings file on disk; "<missing>" when it has no such line.
  std::string IniValue(const std::string& Name) const
  {
    for (const std::string& line : IniLines())
      if (line.rfind(Name + "=", 0) == 0) return line.substr(Name.size() + 1);
    return "<missing>";
  }

  // A Japanese literal as code page 932 bytes.
  static std::string S(const char* Utf8) { return Sjis(Utf8); }

  TTempDir Folder;
  std::string Dir;
  TScriptedPrompts Prompts;
  TLaunchRecorder Launches;
  std::unique_ptr<TFrameForm> Form;

 private:
  std::string FOldFolder;
  TLauncher* FOldLauncher = nullptr;
};
