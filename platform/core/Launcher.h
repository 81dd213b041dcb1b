// The launcher: new copies of the program and the desktop's opener. The program installs the one of
// its GUI; tests install a TLaunchRecorder.
#pragma once

#include <string>
#include <vector>

// The base class starts and opens nothing and returns False.
class TLauncher {
 public:
  virtual ~TLauncher() = default;
  // Starts a new copy of the program with these arguments, detached and without a shell; True when
  // it started.
  virtual bool StartCopy(const std::vector<std::string>& Arguments);
  // Opens a folder or a file (a path of the file system's bytes) with the desktop's opener.
  virtual bool OpenPath(const std::string& Path);
};

// The installed launcher; without one, nothing is started.
TLauncher& Launcher();
// Installs a launcher, which the caller keeps alive while it is installed; nullptr restores the
// default. Returns the one installed before.
TLauncher* SetLauncher(TLauncher* L);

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
