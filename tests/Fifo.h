// A FIFO for tests of code that must never wait on one. A writer waits at its other end, so that a
// reader that does open it and wait is let through (and reads nothing): such a fault shows as a
// failed check, not as a test that hangs.
#pragma once

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <thread>

class TFifo {
 public:
  explicit TFifo(const std::string& Path) : FPath(Path)
  {
    FMade = ::mkfifo(Path.c_str(), 0600) == 0;
    if (FMade) FWriter = std::thread([this] {
      const int fd = ::open(FPath.c_str(), O_WRONLY | O_CLOEXEC);
      if (fd >= 0) ::close(fd);
    });
  }
  ~TFifo()
  {
    if (!FMade) return;
    // A reading end, held until the writer is through, lets it go wherever it is.
    const int fd = ::open(FPath.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    FWriter.join();
    if (fd >= 0) ::close(fd);
  }
  TFifo(const TFifo&) = delete;
  TFifo& operator=(const TFifo&) = delete;

  bool Made() const { return FMade; }

 private:
  std::string FPath;
  bool FMade = false;
  std::thread FWriter;
};
