// A tool for the developers: the store's dump rendering and parsing as a whole program, so that they
// can be timed as a process beside other hex-dump programs (bench/xxd_ratio.sh).
//
//   tandrel_dump FILE      writes the dump of FILE's bytes, from address 0, to standard output
//   tandrel_dump -r FILE   reads a dump from FILE and writes its bytes to standard output
//
// The exit status is 0 on success, 1 when a file cannot be read or written or when the dump was not
// read whole (the bytes read are written all the same), 2 for a wrong command line.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>

#include "store/DataList.h"

namespace {

// The whole file in one read of its size: no growing buffer for an input of many megabytes.
bool ReadWhole(const char* Path, std::string& Bytes)
{
  const int fd = open(Path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st {};
  bool ok = fstat(fd, &st) == 0 && S_ISREG(st.st_mode) &&
            st.st_size <= std::numeric_limits<int32_t>::max();
  if (ok) {
    Bytes.resize(static_cast<size_t>(st.st_size));
    size_t done = 0;
    while (ok && done < Bytes.size()) {
      const ssize_t n = read(fd, Bytes.data() + done, Bytes.size() - done);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) ok = false;
      else done += static_cast<size_t>(n);
    }
  }
  close(fd);
  return ok;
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
  std::string input;
  if (!ReadWhole(path, input)) return Fail("cannot read", path);

  if (parse) {
    TDataBlock block;
    const bool complete = ParseDump(input, block);
    const bool written = WriteAll(reinterpret_cast<const char*>(block.Data), static_cast<size_t>(block.Size));
    FreeMem(block.Data);
    if (!written) return Fail("cannot write", "the bytes");
    if (!complete) std::fprintf(stderr, "tandrel_dump: %s was not read whole\n", path);
    return complete ? 0 : 1;
  }

  // The dump goes out a piece at a time through one buffer that stays in the cache.
  constexpr size_t lines = 1024;
  std::string buffer(lines * DumpLineLength, ' ');
  TDumpWriter writer(Bytes(input), static_cast<int32_t>(input.size()), 0);
  while (const size_t n = writer.Write(buffer.data(), lines))
    if (!WriteAll(buffer.data(), n * DumpLineLength)) return Fail("cannot write", "the dump");
  return 0;
}
