// Fixtures for saving under conditions a user meets: acting as another user, and a small disk
// that fills up.
#pragma once

#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

// The file's status, of a link itself where Path is one.
inline struct stat Stat(const std::string& Path)
{
  struct stat st {};
  EXPECT_EQ(::lstat(Path.c_str(), &st), 0) << Path;
  return st;
}

// The names in Folder, sorted.
inline std::vector<std::string> Names(const std::string& Folder)
{
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(Folder)) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

// The user that a process running as root acts as to meet permissions.
constexpr uid_t NobodyId = 65534;

// While it lives, a process running as root acts as the user nobody, to whom Folder is open for
// reading; anyone else stays who they are.
class TOtherUser {
 public:
  explicit TOtherUser(const std::string& Folder)
  {
    if (::geteuid() != 0) return;
    FFolder = Folder;
    ::chmod(Folder.c_str(), 0755);
    FSwitched = ::seteuid(NobodyId) == 0;
  }
  ~TOtherUser()
  {
    if (FSwitched) {
      EXPECT_EQ(::seteuid(0), 0);
    }
    if (!FFolder.empty()) ::chmod(FFolder.c_str(), 0700);
  }
  TOtherUser(const TOtherUser&) = delete;
  TOtherUser& operator=(const TOtherUser&) = delete;

  // The user the process acts as while this lives.
  uid_t User() const { return FSwitched ? NobodyId : ::geteuid(); }

 private:
  std::string FFolder;
  bool FSwitched = false;
};

// A file system of Bytes bytes mounted at Folder (made for it) while this lives, so that writes
// beyond its room fail with "No space left on device". Mounting needs root; Mounted() tells whether
// it took place.
class TSmallDisk {
 public:
  TSmallDisk(const std::string& Folder, size_t Bytes) : FFolder(Folder)
  {
    std::filesystem::create_directories(Folder);
    const std::string options = "size=" + std::to_string(Bytes) + ",mode=0755";
    FMounted = ::geteuid() == 0 && ::mount("tandrel-test", Folder.c_str(), "tmpfs", MS_NOSUID | MS_NODEV,
                                           options.c_str()) == 0;
  }
  ~TSmallDisk()
  {
    if (FMounted) ::umount2(FFolder.c_str(), MNT_DETACH);
  }
  TSmallDisk(const TSmallDisk&) = delete;
  TSmallDisk& operator=(const TSmallDisk&) = delete;

  bool Mounted() const { return FMounted; }

 private:
  std::string FFolder;
  bool FMounted = false;
};
