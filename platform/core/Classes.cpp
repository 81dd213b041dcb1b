/*
 * Supplies byte streams over memory and over POSIX file descriptors, plus the exceptions they
 * raise. The base stream's Size, ReadBuffer and WriteBuffer are built on the Read, Write and Seek
 * of the concrete stream, so those three fix the rules: Read may come back short at the end of the
 * data, while Write takes everything or throws. File names reach the system as UTF-8 and are
 * converted to code page 932 just for messages. Opening helpers return a checked descriptor or
 * throw, closing a refused one first; afterwards the file stream closes it.
 */
#include "platform/core/Classes.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>

#include "platform/core/CodePage.h"
#include "platform/core/SysUtils.h"

void TPersistent::Assign(const TPersistent& /*Source*/)
{
  throw EConvertError("Cannot assign this object");
}

// Messages are code page 932 text; a path is the file system's bytes, UTF-8.
void RaiseFileCreateError(const std::string& FileName, int Error)
{
  // Error arrives as a parameter, captured by the caller, so the conversions here cannot disturb
  // it. EEXIST gets its own exception type so that a caller can tell a taken name from other
  // failures.
  const std::string text = Format("Cannot create file \"%s\". %s", ToCodePage932(FileName), SystemErrorText(Error));
  if (Error == EEXIST) throw EFNameTaken(text);
  throw EFCreateError(text);
}

void RaiseFileWriteError(const std::string& FileName, int Error)
{
  throw EWriteError(Format("Cannot write file \"%s\". %s", ToCodePage932(FileName), SystemErrorText(Error)));
}

namespace {

[[noreturn]] void RaiseReadError() { throw EReadError("Stream read error"); }
[[noreturn]] void RaiseWriteError() { throw EWriteError("Stream write error"); }

[[noreturn]] void RaiseFileError(bool Create, const std::string& FileName, int Error)
{
  if (Create) RaiseFileCreateError(FileName, Error);
  throw EFOpenError(Format("Cannot open file \"%s\". %s", ToCodePage932(FileName), SystemErrorText(Error)));
}

int OpenFile(const std::string& FileName, uint32_t Mode)
{
  // Mode is compared whole with fmCreate first; otherwise its two low bits choose the access,
  // other bits are ignored, and an unknown access value means reading.
  const bool create = Mode == fmCreate;
  int flags = O_CLOEXEC;
  if (create)
    flags |= O_RDWR | O_CREAT | O_TRUNC;
  else if ((Mode & 3) == fmOpenWrite)
    flags |= O_WRONLY;
  else if ((Mode & 3) == fmOpenReadWrite)
    flags |= O_RDWR;
  else
    flags |= O_RDONLY;
  const int fd = ::open(FileName.c_str(), flags, 0666);
  if (fd < 0) RaiseFileError(create, FileName, errno);
  struct stat st;
  // A read-only open of a directory succeeds, so it has to be refused here.
  if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
    ::close(fd);
    RaiseFileError(create, FileName, EISDIR);
  }
  return fd;
}

// Opens FileName for reading without waiting for a writer or a device (O_NONBLOCK), then keeps it
// only when it is a regular file.
int OpenRegularFile(const std::string& FileName)
{
  const int fd = ::open(FileName.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) RaiseFileError(false, FileName, errno);
  struct stat st;
  if (::fstat(fd, &st) != 0) {
    // Saved because close may overwrite errno.
    const int error = errno;
    ::close(fd);
    RaiseFileError(false, FileName, error);
  }
  // The check is made on the open descriptor, not the name, so the file tested is the one that
  // will be read.
  if (!S_ISREG(st.st_mode)) {
    ::close(fd);
    if (S_ISDIR(st.st_mode)) RaiseFileError(false, FileName, EISDIR);
    throw EFOpenError(Format("Cannot open file \"%s\". Not a regular file", ToCodePage932(FileName)));
  }
  // Reading a regular file never waits; the descriptor goes back to the usual blocking reads.
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags != -1) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
  return fd;
}

}  // namespace

// Measures by seeking to the end and back, so the position is unchanged unless a Seek throws.
int64_t TStream::Size()
{
  const int64_t position = Seek(0, TSeekOrigin::soCurrent);
  const int64_t size = Seek(0, TSeekOrigin::soEnd);
  Seek(position, TSeekOrigin::soBeginning);
  return size;
}

void TStream::ReadBuffer(void* Buffer, int32_t Count)
{
  // A short read raises, though the bytes that were available have already been consumed. A zero
  // count never touches Buffer.
  if (Count != 0 && Read(Buffer, Count) != Count) RaiseReadError();
}

void TStream::WriteBuffer(const void* Buffer, int32_t Count)
{
  if (Count != 0 && Write(Buffer, Count) != Count) RaiseWriteError();
}

int32_t TMemoryStream::Read(void* Buffer, int32_t Count)
{
  const auto size = static_cast<int64_t>(FData.size());
  // Seek allows a position beyond the end; it reads as end of data. With 10 bytes and position 8,
  // a Count of 5 gives 2.
  if (Count <= 0 || FPosition >= size) return 0;
  const auto n = static_cast<int32_t>(std::min<int64_t>(Count, size - FPosition));
  std::memcpy(Buffer, FData.data() + FPosition, static_cast<size_t>(n));
  FPosition += n;
  return n;
}

int32_t TMemoryStream::Write(const void* Buffer, int32_t Count)
{
  if (Count <= 0) return 0;
  const int64_t end = FPosition + Count;
  // Writing beyond the end fills the gap with zeros: size 4, position 6 and Count 3 give size 9,
  // with bytes 4 and 5 zero.
  if (end > static_cast<int64_t>(FData.size())) FData.resize(static_cast<size_t>(end));
  std::memcpy(FData.data() + FPosition, Buffer, static_cast<size_t>(Count));
  FPosition = end;
  return Count;
}

int64_t TMemoryStream::Seek(int64_t Offset, TSeekOrigin Origin)
{
  const int64_t base = Origin == TSeekOrigin::soBeginning ? 0
                       : Origin == TSeekOrigin::soCurrent ? FPosition
                                                          : static_cast<int64_t>(FData.size());
  // Thrown before FPosition changes, so a refused seek leaves the position alone.
  if (base + Offset < 0) throw EStreamError("Invalid stream position");
  FPosition = base + Offset;
  return FPosition;
}

void TMemoryStream::SetSize(int64_t Value)
{
  FData.resize(static_cast<size_t>(std::max<int64_t>(Value, 0)));
  // Shrinking pulls the position back to the new end: from size 10 and position 7, a Value of 4
  // leaves position 4.
  FPosition = std::min<int64_t>(FPosition, static_cast<int64_t>(FData.size()));
}

void TMemoryStream::Clear()
{
  // Swapping with an empty vector releases the storage, which clear() would keep.
  std::vector<uint8_t>().swap(FData);
  FPosition = 0;
}

TFileStream::TFileStream(const std::string& FileName, uint32_t Mode)
    : FFileName(FileName), FHandle(OpenFile(FileName, Mode))
{
}

TFileStream::~TFileStream()
{
  // A close error is lost here, since a destructor must not throw; calling Close first reports it.
  if (FHandle >= 0) ::close(FHandle);
}

int32_t TFileStream::Read(void* Buffer, int32_t Count)
{
  auto* p = static_cast<char*>(Buffer);
  int32_t done = 0;
  while (done < Count) {
    const ssize_t n = ::read(FHandle, p + done, static_cast<size_t>(Count - done));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) RaiseReadError();
    // Zero means end of file. Partial reads are continued, so a result below Count means the end
    // was reached.
    if (n == 0) break;
    done += static_cast<int32_t>(n);
  }
  return done;
}

int32_t TFileStream::Write(const void* Buffer, int32_t Count)
{
  const auto* p = static_cast<const char*>(Buffer);
  int32_t done = 0;
  // The system may take a write in part; the rest is written until it refuses.
  while (done < Count) {
    const ssize_t n = ::write(FHandle, p + done, static_cast<size_t>(Count - done));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) RaiseFileWriteError(FFileName, errno);
    // A zero result sets no errno, hence the general message.
    if (n == 0) RaiseWriteError();
    done += static_cast<int32_t>(n);
  }
  return done;
}

int64_t TFileStream::Seek(int64_t Offset, TSeekOrigin Origin)
{
  const int whence = Origin == TSeekOrigin::soBeginning ? SEEK_SET
                     : Origin == TSeekOrigin::soCurrent ? SEEK_CUR
                                                        : SEEK_END;
  const off_t position = ::lseek(FHandle, static_cast<off_t>(Offset), whence);
  if (position < 0)
    throw EStreamError(Format("Cannot seek in \"%s\". %s", ToCodePage932(FFileName), SystemErrorText(errno)));
  return position;
}

void TFileStream::Close()
{
  if (FHandle < 0) return;
  const int result = ::close(FHandle);
  // Cleared before any throw, so the destructor cannot close the number again after it has been
  // reused for another file.
  FHandle = -1;
  if (result != 0 && errno != EINTR) RaiseFileWriteError(FFileName, errno);
}

TRegularFileStream::TRegularFileStream(const std::string& FileName)
    : TFileStream(FileName, OpenRegularFile(FileName))
{
}
