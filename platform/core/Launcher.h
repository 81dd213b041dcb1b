// The launcher: new copies of the program and the desktop's opener. The program installs the one of
// its GUI; tests install a TLaunchRecorder.
#pragma once

#include <string>
#include <vector>

class TLauncher {
 public:
  virtual ~TLauncher() = default;
  // Starts a new copy of the program with these arguments, detached and without a shell.
  virtual bool StartCopy(const std::vector<std::string>& Arguments) = 0;
  // Opens a folder or a file (a path of the file system's bytes) with the desktop's opener.
  virtual bool OpenPath(const std::string& Path) = 0;
};

// The installed launcher; raises Exception when none is installed.
TLauncher& Launcher();
// Installs L (not owned); nullptr removes it.
void SetLauncher(TLauncher* L);

// Records what it was asked to start or open, and starts nothing.
class TLaunchRecorder : public TLauncher {
 public:
  bool StartCopy(const std::vector<std::string>& Arguments) override
  {
    Copies.push_back(Arguments);
    return true;
  }
  bool OpenPath(const std::string& Path) override
  {
    Opened.push_back(Path);
    return true;
  }

  std::vector<std::vector<std::string>> Copies;
  std::vector<std::string> Opened;
};
