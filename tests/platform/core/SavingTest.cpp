// Saving a file over an old one: what stays of the file itself (its inode, owner, group and bits,
// its other links, a link to it), what is left beside it, the errors of a full disk, and names that
// are claimed without replacing anything.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <barrier>
#include <filesystem>
#include <thread>
#include <string>
#include <vector>

#include "platform/core/Classes.h"
#include "platform/core/CodePage.h"
#include "platform/core/Files.h"
#include "platform/core/SysUtils.h"
#include "tests/FileSystems.h"
#include "tests/TempFolder.h"

namespace {

class Saving : public TempFolder {
 protected:
  void SetUp() override
  {
    TempFolder::SetUp();
    std::filesystem::create_directory(Safety());
    ::chmod(Safety().c_str(), 0777);
    SetSafetyFolder(Safety());
  }
  void TearDown() override
  {
    SetSafetyFolder(std::string());
    TempFolder::TearDown();
  }
  std::string Safety() const { return Path("safety"); }
  // The message of a save that fails; empty when it saved.
  static std::string SaveError(const std::string& Name, const std::string& Bytes)
  {
    try {
      WriteFileReplacing(Name, Bytes);
      return std::string();
    } catch (const Exception& e) {
      return e.Message();
    }
  }
};

TEST_F(Saving, ARenamedFileKeepsItsBitsOwnerAndGroup)
{
  Write(Path("doc"), "old bytes");
  ASSERT_EQ(::chmod(Path("doc").c_str(), 0640), 0);
  // Root saves a file of another user as that user's; anyone else saves their own.
  if (::geteuid() == 0) {
    ASSERT_EQ(::chown(Path("doc").c_str(), NobodyId, NobodyId), 0);
  }
  const struct stat before = Stat(Path("doc"));
  EXPECT_EQ(SaveError(Path("doc"), "new"), "");
  const struct stat after = Stat(Path("doc"));
  EXPECT_EQ(Read(Path("doc")), "new");
  EXPECT_EQ(after.st_mode & 07777, 0640u);
  EXPECT_EQ(after.st_uid, before.st_uid);
  EXPECT_EQ(after.st_gid, before.st_gid);
  EXPECT_EQ(Names(Dir), (std::vector<std::string>{"doc", "safety"}));
  EXPECT_TRUE(Names(Safety()).empty());
}

// Another link to the file sees what is saved; a symbolic link keeps pointing at it. The file is
// written in place, grows and shrinks there, and nothing is left beside it.
TEST_F(Saving, AFileWithAnotherLinkIsWrittenInPlace)
{
  Write(Path("doc"), "old bytes");
  ASSERT_EQ(::link(Path("doc").c_str(), Path("other").c_str()), 0);
  std::filesystem::create_symlink("doc", Path("link"));
  const ino_t inode = Stat(Path("doc")).st_ino;
  for (const std::string& bytes : {std::string(300000, 'g'), std::string("s")}) {
    EXPECT_EQ(SaveError(Path("link"), bytes), "");
    EXPECT_EQ(Read(Path("doc")), bytes);
    EXPECT_EQ(Read(Path("other")), bytes);
  }
  EXPECT_TRUE(S_ISLNK(Stat(Path("link")).st_mode));
  EXPECT_EQ(std::filesystem::read_symlink(Path("link")), "doc");
  EXPECT_EQ(Stat(Path("doc")).st_ino, inode);
  EXPECT_EQ(Stat(Path("doc")).st_nlink, 2u);
  EXPECT_EQ(Names(Dir), (std::vector<std::string>{"doc", "link", "other", "safety"}));
  EXPECT_TRUE(Names(Safety()).empty());
}

// A file the user may write but not replace: in a folder they may not write, or (for root acting
// as another user) owned by someone else. It is written in place and keeps its inode and owner;
// the safety copy made for it is gone afterwards.
TEST_F(Saving, AFileThatCannotBeReplacedIsWrittenInPlace)
{
  struct TCase {
    const char* Name;
    bool FolderWritable;
    bool OwnFile;
  };
  for (const TCase c : {TCase{"read-only folder", false, true}, TCase{"another user's file", true, false}}) {
    SCOPED_TRACE(c.Name);
    if (!c.OwnFile && ::geteuid() != 0) continue;  // only root can make another user's file
    const std::string folder = Path(c.FolderWritable ? "open" : "closed");
    const std::string doc = folder + "/doc";
    std::filesystem::create_directory(folder);
    Write(doc, "old bytes");
    const bool root = ::geteuid() == 0;
    if (root && c.FolderWritable) {
      ASSERT_EQ(::chown(folder.c_str(), NobodyId, NobodyId), 0);
    }
    if (root && c.OwnFile) {
      ASSERT_EQ(::chown(doc.c_str(), NobodyId, NobodyId), 0);
    }
    ASSERT_EQ(::chmod(doc.c_str(), 0664), 0);  // root's group, which root acting as nobody keeps
    ASSERT_EQ(::chmod(folder.c_str(), c.FolderWritable ? 0755 : 0555), 0);
    const struct stat before = Stat(doc);
    {
      const TOtherUser user(Dir);
      EXPECT_EQ(SaveError(doc, "new bytes, more of them"), "");
    }
    ::chmod(folder.c_str(), 0755);
    const struct stat after = Stat(doc);
    EXPECT_EQ(Read(doc), "new bytes, more of them");
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_uid, before.st_uid);
    EXPECT_EQ(after.st_gid, before.st_gid);
    EXPECT_EQ(Names(folder), std::vector<std::string>{"doc"});
    EXPECT_TRUE(Names(Safety()).empty());
  }
}

// A full disk: the message names the file and the system's reason, the old file stays whole and
// nothing is left beside it, whether the file existed or not.
TEST_F(Saving, AFullDiskIsNamedAndLeavesTheOldFileWhole)
{
  const TSmallDisk disk(Path("disk"), 64 * 1024);
  if (!disk.Mounted()) GTEST_SKIP() << "mounting a small disk needs root";
  const std::string doc = Path("disk/doc");
  Write(doc, "old bytes");
  for (const std::string& name : {doc, Path("disk/fresh")}) {
    const std::string message = SaveError(name, std::string(200 * 1024, 'n'));
    EXPECT_EQ(message, "Cannot write file \"" + ToCodePage932(name) + "\". " + SystemErrorText(ENOSPC));
  }
  EXPECT_EQ(SystemErrorText(ENOSPC), "No space left on device");
  EXPECT_EQ(Read(doc), "old bytes");
  EXPECT_EQ(Names(Path("disk")), std::vector<std::string>{"doc"});
}

// Writing in place fails after the old bytes went to the safety copy: the message says where that
// copy is, and it holds the old bytes.
TEST_F(Saving, AWriteInPlaceThatFailsKeepsTheSafetyCopy)
{
  const TSmallDisk disk(Path("disk"), 64 * 1024);
  if (!disk.Mounted()) GTEST_SKIP() << "mounting a small disk needs root";
  const std::string folder = Path("disk/closed");
  const std::string doc = folder + "/doc";
  std::filesystem::create_directory(folder);
  const std::string old(10000, 'o');
  Write(doc, old);
  ASSERT_EQ(::chown(doc.c_str(), NobodyId, NobodyId), 0);
  ASSERT_EQ(::chmod(folder.c_str(), 0555), 0);
  std::string message;
  {
    const TOtherUser user(Dir);
    message = SaveError(doc, std::string(100 * 1024, 'n'));
  }
  ASSERT_EQ(Names(Safety()).size(), 1u);
  const std::string copy = Safety() + "/" + Names(Safety())[0];
  EXPECT_EQ(Read(copy), old);
  EXPECT_EQ(message, "Cannot write file \"" + ToCodePage932(doc) + "\". " + SystemErrorText(ENOSPC) + "\r\n" +
                         "Its old contents are kept in \"" + ToCodePage932(copy) + "\".");
  EXPECT_EQ(Names(folder), std::vector<std::string>{"doc"});
}

// A name claimed without replacing: taken before the stream is made, or while it writes, it is
// refused, and what stands there stays.
TEST_F(Saving, AClaimedNameIsNeverReplaced)
{
  {
    TReplacingFileStream f(Path("b1"), TReplacingFileStream::rpKeepExisting);
    f.WriteBuffer("mine", 4);
    f.Commit();
  }
  EXPECT_EQ(Read(Path("b1")), "mine");
  EXPECT_THROW(TReplacingFileStream(Path("b1"), TReplacingFileStream::rpKeepExisting), EFNameTaken);
  {
    TReplacingFileStream f(Path("b2"), TReplacingFileStream::rpKeepExisting);
    f.WriteBuffer("mine", 4);
    Write(Path("b2"), "theirs");
    EXPECT_THROW(f.Commit(), EFNameTaken);
  }
  EXPECT_EQ(Read(Path("b1")), "mine");
  EXPECT_EQ(Read(Path("b2")), "theirs");
  EXPECT_EQ(Names(Dir), (std::vector<std::string>{"b1", "b2", "safety"}));
  // A folder takes the name too; a name that cannot be made at all is another error.
  std::filesystem::create_directory(Path("folder"));
  EXPECT_THROW(TReplacingFileStream(Path("folder"), TReplacingFileStream::rpKeepExisting), EFNameTaken);
  try {
    TReplacingFileStream(Path("missing/b"), TReplacingFileStream::rpKeepExisting);
    ADD_FAILURE();
  } catch (const EFNameTaken&) {
    ADD_FAILURE();
  } catch (const EFCreateError&) {
  }
}

TEST_F(Saving, AClaimedNameGoesToExactlyOneOfThoseRacingForIt)
{
  // Threads released together stand for copies of the program that claim one name at once.
  constexpr int Racers = 8;
  for (int round = 0; round < 20; ++round) {
    const std::string name = Path("claim" + std::to_string(round));
    std::barrier start(Racers);
    std::atomic<int> won = 0, taken = 0;
    std::vector<std::thread> racers;
    for (int i = 0; i < Racers; ++i)
      racers.emplace_back([&, i] {
        const std::string mine = "copy " + std::to_string(i);
        start.arrive_and_wait();
        try {
          TReplacingFileStream f(name, TReplacingFileStream::rpKeepExisting);
          f.WriteBuffer(mine.data(), static_cast<int32_t>(mine.size()));
          f.Commit();
          ++won;
        } catch (const EFNameTaken&) {
          ++taken;
        }
      });
    for (std::thread& t : racers) t.join();
    EXPECT_EQ(won, 1);
    EXPECT_EQ(taken, Racers - 1);
    EXPECT_EQ(Read(name).rfind("copy ", 0), 0u);
  }
  EXPECT_EQ(Names(Dir).size(), 21u);  // the claimed names and the safety folder, nothing else
}

}  // namespace
