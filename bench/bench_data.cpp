// Writes the benchmarks' inputs into a folder, for the comparisons with other tools:
// Random.bin (1 MiB of random bytes) and ShiftJis.txt (1 MiB of Shift-JIS text).
#include <cstdio>
#include <string>

#include "BenchData.h"

int main(int argc, char** argv)
{
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
    return 2;
  }
  const std::pair<const char*, std::string> files[] = {{"Random.bin", RandomBytes(OneMiB)},
                                                       {"ShiftJis.txt", ShiftJisText(OneMiB)}};
  for (const auto& [name, bytes] : files) {
    const std::string path = std::string(argv[1]) + "/" + name;
    std::FILE* f = std::fopen(path.c_str(), "wb");
    const bool ok = f && std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    if (!f || std::fclose(f) != 0 || !ok) {
      std::fprintf(stderr, "%s: cannot write %s\n", argv[0], path.c_str());
      return 1;
    }
  }
  return 0;
}
