/*
 * Drives the memory, file, regular-file and replacing streams and compares bytes, sizes,
 * permission bits and exact error texts. The tests that need files use the TempFolder fixture
 * under the name Files, whose helpers prepare a file and then look at what is left in the folder.
 * Several streams sit in an inner block so that their destructor has run before the file is looked
 * at again.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <unistd.h>

#include <vector>

#include "platform/core/Classes.h"
#include "platform/core/CodePage.h"
#include "platform/core/Files.h"
#include "platform/core/SysUtils.h"
#include "tests/Fifo.h"
#include "tests/TempFolder.h"

using Files = TempFolder;

TEST(MemoryStream, ReadsWritesAndSeeks)
{
  TMemoryStream m;
  m.WriteBuffer("abcdef", 6);
  EXPECT_EQ(m.Size(), 6);
  EXPECT_EQ(m.Position(), 6);
  m.SetPosition(2);
  char buffer[8] = {};
  // From position 2 only four bytes are left, so a read of 8 returns 4. At the end Read returns 0
  // and does not throw.
  EXPECT_EQ(m.Read(buffer, 8), 4);
  EXPECT_EQ(std::string(buffer, 4), "cdef");
  EXPECT_EQ(m.Read(buffer, 8), 0);
  m.SetPosition(4);
  m.WriteBuffer("XYZ", 3);  // grows past the end
  // Writing three bytes at position 4 of 6 overwrites "ef" and adds one byte, which makes 7.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(m.Memory()), 7), "abcdXYZ");
  m.SetPosition(1);
  // Six bytes are left from position 1. ReadBuffer, unlike Read, takes anything short of the full
  // count as an error.
  EXPECT_THROW(m.ReadBuffer(buffer, 7), EReadError);
  EXPECT_THROW(m.Seek(-1, TSeekOrigin::soBeginning), EStreamError);
  m.Clear();
  EXPECT_EQ(m.Size(), 0);
}

TEST_F(Files, FileStreamsOpenCreateAndReportErrors)
{
  {
    TFileStream f(Path("a"), fmCreate);
    f.WriteBuffer("hello", 5);
    f.Close();
  }
  TFileStream f(Path("a"), fmOpenRead | fmShareDenyWrite);
  EXPECT_EQ(f.Size(), 5);
  char buffer[5];
  f.ReadBuffer(buffer, 5);
  EXPECT_EQ(std::string(buffer, 5), "hello");
  EXPECT_THROW(f.ReadBuffer(buffer, 1), EReadError);

  try {
    TFileStream missing(Path("missing"), fmOpenRead);
    FAIL();
  } catch (const EFOpenError& e) {
    EXPECT_EQ(e.Message(), "Cannot open file \"" + Path("missing") + "\". No such file or directory");
  }
  // On Linux a plain read-only open of a folder succeeds, so the stream has to refuse it by
  // itself.
  EXPECT_THROW(TFileStream(Dir, fmOpenRead), EFOpenError);  // a folder is no file
  EXPECT_THROW(TFileStream(Path("no/such"), fmCreate), EFCreateError);
}

TEST_F(Files, WholeFilesAreReadOnlyFromRegularFilesAndNeverWait)
{
  Write(Path("doc"), "bytes");
  ASSERT_EQ(::symlink(Path("doc").c_str(), Path("link").c_str()), 0);
  for (const char* name : {"doc", "link"}) {
    TRegularFileStream f(Path(name));
    char buffer[8];
    EXPECT_EQ(f.Read(buffer, 8), 5) << name;
    EXPECT_EQ(std::string(buffer, 5), "bytes");
    EXPECT_EQ(ReadFileBytes(Path(name)), "bytes") << name;
  }

  // A FIFO would hold an ordinary open up until some writer came; a device may never end.
  TFifo fifo(Path("fifo"));
  ASSERT_TRUE(fifo.Made());
  ASSERT_EQ(::symlink("/dev/zero", Path("zero").c_str()), 0);
  // What a link points at decides, not the link: "link" above was read as a regular file, while
  // "zero" is refused just as /dev/null is.
  const std::pair<std::string, std::string> refused[] = {
      {Path("fifo"), "Not a regular file"},
      {Path("zero"), "Not a regular file"},
      {"/dev/null", "Not a regular file"},
      {Dir, "Is a directory"},
      {Path("missing"), "No such file or directory"}};
  for (const auto& [path, reason] : refused) {
    const std::string message = "Cannot open file \"" + path + "\". " + reason;
    try {
      TRegularFileStream f(path);
      ADD_FAILURE() << path << " was opened";
    } catch (const EFOpenError& e) {
      EXPECT_EQ(e.Message(), message);
    }
    try {
      ReadFileBytes(path);
      ADD_FAILURE() << path << " was read";
    } catch (const EFOpenError& e) {
      EXPECT_EQ(e.Message(), message);
    }
  }
}

TEST(FileStream, AWriteTheSystemRefusesRaisesTheWriteError)
{
  // Opening /dev/full succeeds and each write to it fails with a full disk, so the error must come
  // from WriteBuffer itself.
  TFileStream full("/dev/full", fmOpenWrite);
  EXPECT_THROW(full.WriteBuffer("x", 1), EWriteError);
}

TEST_F(Files, ReplacingStreamReplacesOnlyOnCommitAndKeepsPermissionBits)
{
  Write(Path("doc"), "old bytes");
  // 0640 differs from the 0644 that a new file gets under the usual mask, so the check below shows
  // that the bits were carried over.
  ASSERT_EQ(chmod(Path("doc").c_str(), 0640), 0);
  {
    TReplacingFileStream f(Path("doc"));
    f.WriteBuffer("new", 3);
    EXPECT_EQ(Read(Path("doc")), "old bytes");  // untouched until Commit
  }
  EXPECT_EQ(Read(Path("doc")), "old bytes");  // no Commit: the old file stays whole
  EXPECT_EQ(Entries(), 1u);                   // and the new one is gone

  {
    TReplacingFileStream f(Path("doc"));
    f.WriteBuffer("new", 3);
    f.Commit();
  }
  EXPECT_EQ(Read(Path("doc")), "new");
  struct stat st;
  ASSERT_EQ(stat(Path("doc").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  EXPECT_EQ(Entries(), 1u);

  // A new file gets the bits that creating it would give.
  const mode_t mask = umask(022);
  {
    // Nothing is written here, so Commit alone must make the file, even an empty one.
    TReplacingFileStream f(Path("fresh"));
    f.Commit();
  }
  // The mask belongs to the whole process, so it is put back before an assertion can end the test.
  umask(mask);
  ASSERT_EQ(stat(Path("fresh").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0644u);

  EXPECT_THROW(TReplacingFileStream(Path("no/such")), EFCreateError);
  // Braces are needed: with parentheses the statement would declare a variable named Dir instead
  // of making a stream.
  EXPECT_THROW(TReplacingFileStream{Dir}, EFCreateError);
}

TEST_F(Files, ReplacingStreamRefusesAFileThatMayNotBeWritten)
{
  if (geteuid() == 0) GTEST_SKIP() << "root may write every file";
  Write(Path("locked"), "keep");
  ASSERT_EQ(chmod(Path("locked").c_str(), 0444), 0);
  // The folder is writable, so a rename over the file would succeed. The refusal has to come from
  // the file's own bits, and already in the constructor.
  EXPECT_THROW(TReplacingFileStream(Path("locked")), EFCreateError);
  EXPECT_EQ(Read(Path("locked")), "keep");
}

TEST_F(Files, ReplacingStreamSavesAFileWhoseNameIsAsLongAsTheSystemAllows)
{
  // 255 bytes is the usual Linux limit for one name. A temporary name made by adding to this one
  // would be too long to create.
  const std::string name(255, 'a');
  Write(Path(name), "old");
  ASSERT_EQ(Read(Path(name)), "old");
  {
    TReplacingFileStream f(Path(name));
    f.WriteBuffer("new", 3);
    f.Commit();
  }
  EXPECT_EQ(Read(Path(name)), "new");
  EXPECT_EQ(Entries(), 1u);
}

// Messages are code page 932 text: a Japanese name in them is its code page 932 bytes, not the
// file system's UTF-8.
TEST_F(Files, AFileErrorNamesTheFileInCodePage932)
{
  const std::string name = Path("日本語.txt");
  try {
    TFileStream missing(name, fmOpenRead);
    FAIL() << "opened a missing file";
  } catch (const EFOpenError& e) {
    EXPECT_NE(e.Message().find(ToCodePage932(name)), std::string::npos) << e.Message();
    EXPECT_EQ(e.Message().find("日本語"), std::string::npos);
  }
}
