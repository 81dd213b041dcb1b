// A tool for the developers: the store's dump rendering and parsing as a whole program, so that they
// can be timed as a process beside other hex-dump programs (bench/xxd_ratio.sh).
//
//   tandrel_dump FILE      writes the dump of FILE's bytes, from address 0, to standard output
//   tandrel_dump -r FILE   reads a dump from FILE and writes its bytes to standard output
//
// The exit status is 0 on success, 1 when a file cannot be read or written or when the dump was not
// read whole (the bytes read are written all the same), 2 for a wrong command line.
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>

#include "store/DataList.h"

namespace {

// The file's bytes mapped into memory, read from the page cache without a copy of their own.
class TMappedFile {
 public:
  explicit TMappedFile(const char* Path)
  {
    const int fd = open(Path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return;
    struct stat st {};
    if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size <= std::numeric_limits<int32_t>::max()) {
      FSize = static_cast<size_t>(st.st_size);
      FOk = true;
      if (FSize > 0) {
        void* p = mmap(nullptr, FSize, PROT_READ, MAP_PRIVATE | MAP_POPULATE, fd, 0);
        FOk = p != MAP_FAILED;
        if (FOk) FData = static_cast<const uint8_t*>(p);
      }
    }
    close(fd);
  }
  TMappedFile(const TMappedFile&) = delete;
  TMappedFile& operator=(const TMappedFile&) = delete;
  ~TMappedFile()
  {
    if (FData) munmap(const_cast<uint8_t*>(FData), FSize);
  }
  bool Ok() const { return FOk; }
  const uint8_t* Data() const { return FData; }
  size_t Size() const { return FSize; }

 private:
  const uint8_t* FData = nullptr;
  size_t FSize = 0;
  bool FOk = false;
};

// Reads up to Size bytes; 0 at the end, -1 on an error.
ssize_t ReadSome(int Fd, char* Out, size_t Size)
{
  size_t done = 0;
  while (done < Size) {
    const ssize_t n = read(Fd, Out + done, Size - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return -1;
    if (n == 0) break;
    done += static_cast<size_t>(n);
  }
  return static_cast<ssize_t>(done);
}

bool WriteAll(const char* Data, size_t Size)
{
  while (Size > 0) {
    const ssize_t n = write(STDOUT_FILENO, Data, Size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    Data += n;
    Size -= static_cast<size_t>(n);
  }
  return true;
}

int Fail(const char* What, const char* Path)
{
  std::fprintf(stderr, "tandrel_dump: %s %s: %s\n", What, Path, std::strerror(errno));
  return 1;
}

}  // namespace

int main(int argc, char** argv)
{
  const bool parse = argc == 3 && std::strcmp(argv[1], "-r") == 0;
  if (argc != 2 && !parse) {
    std::fprintf(stderr, "usage: tandrel_dump [-r] FILE\n");
    return 2;
  }
  const char* path = argv[argc - 1];

  if (parse) {
    // The dump is read and parsed a piece at a time, and the bytes of each piece are written out
    // before the next one is read: what is held stays within one piece and its bytes.
    const int fd = open(path, O_RDONLY | O_CLOEXEC);
    struct stat st {};
    if (fd < 0 || fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return Fail("cannot read", path);
    std::string piece(1 << 20, '\0');
    size_t held = 0;  // bytes of a cut line carried over from the piece before
    TDumpParser parser;
    bool last = false;
    while (!last && !parser.Stopped()) {
      // A line longer than the piece makes it grow.
      if (held == piece.size()) piece.resize(piece.size() * 2);
      const ssize_t n = ReadSome(fd, piece.data() + held, piece.size() - held);
      if (n < 0) return Fail("cannot read", path);
      const size_t size = held + static_cast<size_t>(n);
      last = held + static_cast<size_t>(n) < piece.size();
      const size_t used = parser.Parse(piece.data(), size, last);
      held = size - used;
      std::memmove(piece.data(), piece.data() + used, held);
      if (!WriteAll(reinterpret_cast<const char*>(parser.Bytes()), parser.Size()))
        return Fail("cannot write", "the bytes");
      parser.Clear();
    }
    close(fd);
    if (!parser.Complete()) std::fprintf(stderr, "tandrel_dump: %s was not read whole\n", path);
    return parser.Complete() ? 0 : 1;
  }

  const TMappedFile input(path);
  if (!input.Ok()) return Fail("cannot read", path);
  // The dump goes out a piece at a time through one buffer that stays in the cache.
  constexpr size_t lines = 1024;
  std::string buffer(lines * DumpLineLength, ' ');
  TDumpWriter writer(input.Data(), static_cast<int32_t>(input.Size()), 0);
  while (const size_t n = writer.Write(buffer.data(), lines))
    if (!WriteAll(buffer.data(), n * DumpLineLength)) return Fail("cannot write", "the dump");
  return 0;
}
