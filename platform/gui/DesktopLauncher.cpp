#include "platform/gui/DesktopLauncher.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDesktopServices>
#include <QFile>
#include <QUrl>
#include <cerrno>

#include "platform/core/Files.h"

namespace {

// Reports errno through the pipe.
void WriteErrno(int Fd)
{
  const int e = errno;
  [[maybe_unused]] const ssize_t n = write(Fd, &e, sizeof e);
}

}  // namespace

// The arguments reach the copy as the bytes they are: a file name need not be UTF-8, which Qt's
// process start would not keep. The copy is started by a child that exits at once, in a session of
// its own, so that it is nobody's child here; a pipe closed by the exec tells whether it started.
bool TDesktopLauncher::StartCopy(const std::vector<std::string>& Arguments)
{
  const std::string exe = ApplicationExeName();
  if (exe.empty()) return false;
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(exe.c_str()));
  for (const std::string& a : Arguments) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);

  int pipeFds[2];
  if (pipe2(pipeFds, O_CLOEXEC) != 0) return false;
  const pid_t child = fork();
  if (child == 0) {
    // Only calls that are safe after a fork in a program with threads.
    close(pipeFds[0]);
    setsid();
    const pid_t copy = fork();
    if (copy == 0) {
      execv(exe.c_str(), argv.data());
      WriteErrno(pipeFds[1]);
      _exit(127);
    }
    if (copy < 0) WriteErrno(pipeFds[1]);
    _exit(0);
  }
  close(pipeFds[1]);
  bool started = false;
  if (child > 0) {
    while (waitpid(child, nullptr, 0) < 0 && errno == EINTR) {
    }
    int error = 0;
    ssize_t n;
    while ((n = read(pipeFds[0], &error, sizeof error)) < 0 && errno == EINTR) {
    }
    started = n == 0;
  }
  close(pipeFds[0]);
  return started;
}

bool TDesktopLauncher::OpenPath(const std::string& Path)
{
  return QDesktopServices::openUrl(QUrl::fromLocalFile(QFile::decodeName(QByteArray::fromStdString(Path))));
}
