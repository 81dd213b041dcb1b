// A temporary folder for one test, removed with everything in it afterwards, and small file
// helpers.
#pragma once

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

// Ties a folder's life to the object's: the constructor creates it under a unique name and the
// destructor deletes the tree, so copying is barred lest two owners remove one path.
class TTempDir {
 public:
  TTempDir()
  {
    std::string templ = (std::filesystem::temp_directory_path() / "tandrel-test-XXXXXX").string();
    // mkdtemp overwrites the X's in templ itself, hence the writable buffer; on failure the path
    // stays empty.
    const char* made = ::mkdtemp(templ.data());
    FPath = made ? made : std::string();
  }
  ~TTempDir()
  {
    // With an error code, a failed removal doesn't throw out of the destructor.
    std::error_code ec;
    std::filesystem::remove_all(FPath, ec);
  }
  TTempDir(const TTempDir&) = delete;
  TTempDir& operator=(const TTempDir&) = delete;

  const std::string& Path() const { return FPath; }
  std::string operator/(const std::string& Name) const { return FPath + "/" + Name; }

 private:
  std::string FPath;
};

inline void WriteFile(const std::string& Path, const std::string& Bytes)
{
  std::ofstream(Path, std::ios::binary) << Bytes;
}

inline std::string ReadFile(const std::string& Path)
{
  std::ifstream in(Path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline bool Exists(const std::string& Path)
{
  // lstat doesn't follow links, so a dangling link counts as existing.
  struct stat st;
  return ::lstat(Path.c_str(), &st) == 0;
}
