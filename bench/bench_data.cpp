// Writes the benchmarks' inputs into a folder, for the comparisons with other tools: for each size N
// given in MiB (1 when none is given), RandomN.bin (random bytes) and ShiftJisN.txt (Shift-JIS text).
#include <cstdio>
#include <cstdlib>
#include <string>

#include "BenchData.h"

namespace {

bool WriteFile(const std::string& Path, const std::string& Bytes)
{
  std::FILE* f = std::fopen(Path.c_str(), "wb");
  const bool ok = f && std::fwrite(Bytes.data(), 1, Bytes.size(), f) == Bytes.size();
  return f && std::fclose(f) == 0 && ok;
}

}  // namespace

int main(int argc, char** argv)
{
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s FOLDER [MIB...]\n", argv[0]);
    return 2;
  }
  const std::string folder = argv[1];
  for (int i = 2; i < argc || i == 2; ++i) {
    const char* arg = i < argc ? argv[i] : "1";
    char* end = nullptr;
    const long mib = std::strtol(arg, &end, 10);
    if (*end != '\0' || mib < 1 || mib > 1024) {
      std::fprintf(stderr, "%s: not a size in MiB: %s\n", argv[0], arg);
      return 2;
    }
    const size_t size = static_cast<size_t>(mib) * OneMiB;
    const std::pair<std::string, std::string> files[] = {{"Random" + std::to_string(mib) + ".bin", RandomBytes(size)},
                                                         {"ShiftJis" + std::to_string(mib) + ".txt", ShiftJisText(size)}};
    for (const auto& [name, bytes] : files)
      if (!WriteFile(folder + "/" + name, bytes)) {
        std::fprintf(stderr, "%s: cannot write %s/%s\n", argv[0], folder.c_str(), name.c_str());
        return 1;
      }
  }
  return 0;
}
