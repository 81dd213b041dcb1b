// The GUI tests run inside the program's application object, on Qt's offscreen platform unless a
// platform was chosen, with scripted prompts and a recording launcher installed.
#include <gtest/gtest.h>

#include "platform/core/Launcher.h"
#include "platform/core/ScriptedPrompts.h"
#include "platform/gui/Forms.h"
#include "tests/platform/gui/GuiTest.h"

TScriptedPrompts* TestPrompts = nullptr;
TLaunchRecorder* TestLauncher = nullptr;

int main(int argc, char** argv)
{
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  TScriptedPrompts prompts;
  TLaunchRecorder launcher;
  TestPrompts = &prompts;
  TestLauncher = &launcher;
  SetLauncher(&launcher);
  TApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
