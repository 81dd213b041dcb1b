/*
 * Holds the installed launcher as a plain pointer; while that is null, requests go to a base-class
 * object that refuses them.
 */
#include "platform/core/Launcher.h"

bool TLauncher::StartCopy(const std::vector<std::string>&) { return false; }
bool TLauncher::OpenPath(const std::string&) { return false; }

namespace {

TLauncher GNothing;
TLauncher* GLauncher = nullptr;

}  // namespace

TLauncher& Launcher() { return GLauncher ? *GLauncher : GNothing; }

TLauncher* SetLauncher(TLauncher* L)
{
  TLauncher* old = GLauncher;
  GLauncher = L;
  return old;
}
