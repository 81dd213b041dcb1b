// What the GUI tests' main installs.
#pragma once

#include "platform/core/Launcher.h"
#include "platform/core/ScriptedPrompts.h"

extern TScriptedPrompts* TestPrompts;
extern TLaunchRecorder* TestLauncher;
