// The main window's tests run inside the program's application object on Qt's offscreen platform,
// with scripted prompts and a recording launcher installed before it, so that it installs none.
#include <gtest/gtest.h>

#include <QApplication>

#include "platform/core/Launcher.h"
#include "platform/core/ScriptedPrompts.h"
#include "platform/gui/Forms.h"
#include "tests/OffscreenMessages.h"

int main(int argc, char** argv)
{
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  FilterOffscreenMessages();
  TScriptedPrompts prompts;
  TLaunchRecorder launcher;
  SetLauncher(&launcher);
  TApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  const int result = RUN_ALL_TESTS();
  SetLauncher(nullptr);
  return result;
}
