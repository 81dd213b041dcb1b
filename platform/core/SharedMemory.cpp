#include "platform/core/SharedMemory.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

// Every copy holds a shared lock on the area for as long as it has it open. A copy that gets the
// exclusive lock is therefore alone with it: the area is new or was left behind, and is emptied.

namespace {

constexpr mode_t AreaMode = 0600;

bool Lock(int Fd, int Operation)
{
  int r;
  do r = ::flock(Fd, Operation);
  while (r != 0 && errno == EINTR);
  return r == 0;
}

// Opens the object, creating it when there is none.
int OpenOrCreate(const std::string& ObjectName)
{
  for (int attempt = 0; attempt < 3; ++attempt) {
    int fd = ::shm_open(ObjectName.c_str(), O_RDWR, 0);
    if (fd >= 0 || errno != ENOENT) return fd;
    fd = ::shm_open(ObjectName.c_str(), O_RDWR | O_CREAT | O_EXCL, AreaMode);
    if (fd >= 0) {
      ::fchmod(fd, AreaMode);  // whatever the umask took away
      return fd;
    }
    if (errno != EEXIST) return -1;
  }
  return -1;
}

bool IsOwnArea(int Fd, struct stat& St)
{
  return ::fstat(Fd, &St) == 0 && S_ISREG(St.st_mode) && St.st_uid == ::geteuid() &&
         (St.st_mode & 07777) == AreaMode;
}

}  // namespace

std::string SharedMemoryObjectName(const std::string& Name)
{
  return "/" + Name + "-" + std::to_string(::geteuid());
}

bool TSharedMemory::Open(const std::string& Name, size_t Size)
{
  Close();
  if (Size == 0) return false;
  const int fd = OpenOrCreate(SharedMemoryObjectName(Name));
  if (fd < 0) return false;
  struct stat st;
  bool ok = IsOwnArea(fd, st);
  bool alone = false;
  if (ok) {
    alone = Lock(fd, LOCK_EX | LOCK_NB);
    if (!alone) ok = Lock(fd, LOCK_SH);
  }
  // The size is read under the lock: a copy that is creating the area holds the exclusive lock
  // until it has its size.
  if (ok) ok = ::fstat(fd, &st) == 0;
  // A copy that holds the area maps Size bytes of it, so growing it never harms one; shrinking it
  // is only safe while no copy holds it.
  const auto size = static_cast<off_t>(Size);
  if (ok && st.st_size != size) ok = (alone || st.st_size < size) && ::ftruncate(fd, size) == 0;
  void* view = MAP_FAILED;
  if (ok) view = ::mmap(nullptr, Size, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
  if (view == MAP_FAILED) {
    ::close(fd);
    return false;
  }
  if (alone) {
    std::memset(view, 0, Size);
    Lock(fd, LOCK_SH);
  }
  FHandle = fd;
  FView = static_cast<uint8_t*>(view);
  FSize = Size;
  return true;
}

uint8_t* TSharedMemory::View() const
{
  struct stat st;
  if (!FView || ::fstat(FHandle, &st) != 0 || st.st_size < static_cast<off_t>(FSize)) return nullptr;
  return FView;
}

void TSharedMemory::Close()
{
  if (FView) ::munmap(FView, FSize);
  if (FHandle >= 0) ::close(FHandle);
  FHandle = -1;
  FView = nullptr;
  FSize = 0;
}
