#include "platform/core/Launcher.h"

#include "platform/core/SysUtils.h"

namespace {
TLauncher* GLauncher = nullptr;
}

TLauncher& Launcher()
{
  if (!GLauncher) throw Exception("No launcher is installed");
  return *GLauncher;
}

void SetLauncher(TLauncher* L) { GLauncher = L; }
