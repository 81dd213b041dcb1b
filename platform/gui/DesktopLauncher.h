// The launcher on Qt: copies of the program start detached with an argument vector, folders and
// files open with the desktop's opener.
#pragma once

#include "platform/core/Launcher.h"

class TDesktopLauncher : public TLauncher {
 public:
  bool StartCopy(const std::vector<std::string>& Arguments) override;
  bool OpenPath(const std::string& Path) override;
};
