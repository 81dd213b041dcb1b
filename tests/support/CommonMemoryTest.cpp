#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <cstring>
#include <functional>

#include "support/CommonMemory.h"

namespace {

// A name of the test's own, never the program's.
std::string UniqueName()
{
  static int n = 0;
  return "tandrel-test-" + std::to_string(::getpid()) + "-" + std::to_string(++n);
}

// One area name per test, removed afterwards.
class CommonMemoryTest : public ::testing::Test {
 protected:
  ~CommonMemoryTest() override { ::shm_unlink(SharedMemoryObjectName(Name).c_str()); }

  // Runs Body in a child process and waits for it; the child's result is its exit code.
  static int InChild(const std::function<int()>& Body)
  {
    // _exit skips destructors, so the child does not run the fixture's own, which would unlink the
    // area its parent still uses. Body's result must fit an exit code, 0 to 255; a child killed by
    // a signal yields 100.
    const pid_t child = fork();
    if (child == 0) _exit(Body());
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 100;
  }

  const std::string Name = UniqueName();
};

// A pipe that a child and its parent wait on.
class TSignal {
 public:
  // Make the pipe before fork so that both processes hold its two ends. The byte stays in the
  // pipe, so a Send that comes before the Wait is not lost.
  TSignal() { ::pipe(FFd); }
  ~TSignal()
  {
    ::close(FFd[0]);
    ::close(FFd[1]);
  }
  void Send() { (void)!::write(FFd[1], "x", 1); }
  void Wait()
  {
    char c;
    (void)!::read(FFd[0], &c, 1);
  }

 private:
  int FFd[2];
};

TEST_F(CommonMemoryTest, TextsAreSharedWithAnotherProcess)
{
  TCommonMemory m(Name, 1024);
  ASSERT_EQ(m.Size(), 1024);
  EXPECT_EQ(m.GetText(), "");
  // SetText keeps four bytes of the area free: 1024 - 4 = 1020 characters fit, and the 1021st, the
  // Z, is cut off.
  const std::string whole(1020, 'w'), longer = std::string(1020, 'l') + "Z";
  EXPECT_EQ(InChild([&] {
              TCommonMemory c(Name, 1024);
              c.SetText(whole);
              return 0;
            }),
            0);
  EXPECT_EQ(m.GetText(), whole);
  m.SetText(longer);
  EXPECT_EQ(InChild([&] {
              TCommonMemory c(Name, 1024);
              return c.GetText() == longer.substr(0, 1020) ? 0 : 1;
            }),
            0);
  m.SetText("abcdef");
  m.SetText("xy");
  EXPECT_EQ(m.GetText(), "xy");
  m.SetText(std::string("ab\0cd", 5));
  EXPECT_EQ(m.GetText(), "ab");
}

TEST_F(CommonMemoryTest, TheCountFollowsTheLiveInstances)
{
  auto first = std::make_unique<TCommonMemory>(Name, 1024);
  EXPECT_EQ(first->Count(), 1);
  TSignal started, finish;
  const pid_t child = fork();
  if (child == 0) {
    // The inner block ends before _exit, which runs no destructors; without it the child's
    // instance would stay in the count.
    bool counted;
    {
      TCommonMemory c(Name, 1024);
      started.Send();
      finish.Wait();
      counted = c.Count() == 2;
    }
    _exit(counted ? 0 : 1);
  }
  // After this wait the child's instance exists: first, the child's and the temporary make 3. The
  // temporary is gone before finish is sent, so the child then sees 2.
  started.Wait();
  EXPECT_EQ(TCommonMemory(Name, 1024).Count(), 3);  // counts itself in and out again
  finish.Send();
  int status = 0;
  waitpid(child, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_EQ(TCommonMemory(Name, 1024).Count(), 2);  // the child's instance is gone
  first->SetText("kept");
  first->Clear();
  EXPECT_EQ(first->GetText(), "");
  EXPECT_EQ(TCommonMemory(Name, 1024).Count(), 2);  // Clear leaves the count
}

TEST_F(CommonMemoryTest, TheCountWrapsAroundInsteadOfOverflowing)
{
  TCommonMemory live(Name, 8);
  const int fd = ::shm_open(SharedMemoryObjectName(Name).c_str(), O_RDWR, 0);
  ASSERT_GE(fd, 0);
  auto* count = static_cast<uint8_t*>(::mmap(nullptr, 12, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0)) + 8;
  const auto setCount = [&](uint32_t v) {
    for (int i = 0; i < 4; ++i) count[i] = static_cast<uint8_t>(v >> (8 * i));
  };
  const auto getCount = [&] {
    return uint32_t{count[0]} | uint32_t{count[1]} << 8 | uint32_t{count[2]} << 16 | uint32_t{count[3]} << 24;
  };
  // Another copy left these counts; one more instance steps past them and back.
  const std::pair<uint32_t, int32_t> cases[] = {
      {0x7FFFFFFFu, INT32_MIN}, {0xFFFFFFFFu, 0}, {0x80000000u, INT32_MIN + 1}};
  // Each pair is the count left behind and the count seen with one more: 0x7FFFFFFF + 1 is
  // 0x80000000, which reads as INT32_MIN, and 0xFFFFFFFF + 1 is 0. Leaving takes one off again, so
  // 0 goes back to 0xFFFFFFFF.
  for (const auto& [left, seen] : cases) {
    setCount(left);
    {
      TCommonMemory another(Name, 8);
      EXPECT_EQ(another.Count(), seen) << std::hex << left;
    }
    EXPECT_EQ(getCount(), left) << std::hex << left;
  }
  setCount(1);  // the live instance counts itself out
  ::munmap(count - 8, 12);
  ::close(fd);
}

TEST_F(CommonMemoryTest, AnAreaThatNoCopyHoldsStartsEmpty)
{
  // A copy that crashes leaves its text and its count behind; the next copy starts afresh.
  EXPECT_EQ(InChild([&] {
              auto* c = new TCommonMemory(Name, 1024);
              c->SetText("stale");
              return c->Count() == 1 ? 0 : 1;  // never destroyed
            }),
            0);
  TCommonMemory m(Name, 1024);
  EXPECT_EQ(m.GetText(), "");
  // The leftover count of 1 was reset, or this would be 2.
  EXPECT_EQ(m.Count(), 1);
  // While a copy holds it, the area is not emptied.
  m.SetText("live");
  EXPECT_EQ(InChild([&] { return TCommonMemory(Name, 1024).GetText() == "live" ? 0 : 1; }), 0);
}

TEST_F(CommonMemoryTest, AnOwnAreaOfTheWrongSizeIsMadeAgain)
{
  const std::string object = SharedMemoryObjectName(Name);
  const auto objectSize = [&] {
    struct stat st{};
    const int fd = ::shm_open(object.c_str(), O_RDONLY, 0);
    ::fstat(fd, &st);
    ::close(fd);
    return st.st_size;
  };
  // Left behind at a wrong size: made again, empty.
  for (const off_t size : {off_t{100}, off_t{2000}}) {
    const int fd = ::shm_open(object.c_str(), O_RDWR | O_CREAT | O_EXCL, 0600);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::ftruncate(fd, size), 0);
    ASSERT_EQ(::pwrite(fd, "stale", 5, 0), 5);
    ::close(fd);
    {
      TCommonMemory m(Name, 1024);
      EXPECT_EQ(m.Size(), 1024);
      EXPECT_EQ(m.GetText(), "");
      EXPECT_EQ(objectSize(), 1028);
      m.SetText("mine");
      EXPECT_EQ(InChild([&] { return TCommonMemory(Name, 1024).GetText() == "mine" ? 0 : 1; }), 0);
    }
    ::shm_unlink(object.c_str());
  }

  // Cut short under a live instance: it is absent to that instance, which neither faults nor
  // writes, until a copy that starts grows it back.
  TCommonMemory live(Name, 1024);
  live.SetText("shared");
  const auto cut = [&] {
    const int fd = ::shm_open(object.c_str(), O_RDWR, 0);
    ASSERT_EQ(::ftruncate(fd, 0), 0);
    ::close(fd);
  };
  cut();
  EXPECT_EQ(live.GetText(), "");
  live.SetText("lost");
  live.Clear();
  EXPECT_EQ(objectSize(), 0);
  EXPECT_EQ(InChild([&] {
              TCommonMemory c(Name, 1024);
              c.SetText("again");
              return c.Size() == 1024 ? 0 : 1;
            }),
            0);
  EXPECT_EQ(objectSize(), 1028);
  EXPECT_EQ(live.GetText(), "again");
  cut();  // and going while it is short
}

TEST_F(CommonMemoryTest, ObjectsOfTheWrongModeOrOwnerAreLeftAlone)
{
  const std::string object = SharedMemoryObjectName(Name);
  struct Case {
    off_t Size;
    mode_t Mode;
    uid_t Owner;
  };
  const uid_t me = ::geteuid();
  std::vector<Case> cases = {{1028, 0644, me}, {1028, 0666, me}};
  if (me == 0) cases.push_back({1028, 0600, 65534});
  for (const Case& c : cases) {
    const int fd = ::shm_open(object.c_str(), O_RDWR | O_CREAT | O_EXCL, 0600);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::ftruncate(fd, c.Size), 0);
    ::fchmod(fd, c.Mode);
    if (c.Owner != me) {
      ASSERT_EQ(::fchown(fd, c.Owner, static_cast<gid_t>(-1)), 0);
    }
    auto* view = static_cast<char*>(
        ::mmap(nullptr, static_cast<size_t>(c.Size), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0));
    std::strcpy(view, "theirs");
    {
      TCommonMemory m(Name, 1024);
      EXPECT_EQ(m.Size(), 0);
      EXPECT_EQ(m.GetText(), "");
      m.SetText("mine");
      m.Clear();
    }
    struct stat st;
    ASSERT_EQ(::fstat(fd, &st), 0);
    EXPECT_EQ(st.st_size, c.Size);
    EXPECT_STREQ(view, "theirs");
    EXPECT_EQ(std::memcmp(view + 1024, "\0\0\0\0", c.Size >= 1028 ? 4 : 0), 0);
    ::munmap(view, static_cast<size_t>(c.Size));
    ::close(fd);
    ::shm_unlink(object.c_str());
  }
}

TEST_F(CommonMemoryTest, ANewAreaIsPrivateToThisUser)
{
  const mode_t old = ::umask(0);
  {
    TCommonMemory m(Name, 16);
    struct stat st;
    const int fd = ::shm_open(SharedMemoryObjectName(Name).c_str(), O_RDONLY, 0);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::fstat(fd, &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0600u);
    EXPECT_EQ(st.st_uid, ::geteuid());
    EXPECT_EQ(st.st_size, 20);
    ::close(fd);
  }
  ::umask(old);
  EXPECT_NE(SharedMemoryObjectName(Name).find(std::to_string(::geteuid())), std::string::npos);
}

TEST_F(CommonMemoryTest, SmallAndFailedAreasStoreNothing)
{
  // Four bytes are held back from the text, so these areas have room for none, yet they open and
  // count. Each takes its own name because the size must match that of an existing object.
  for (int32_t size : {0, 3, 4}) {
    TCommonMemory small(UniqueName(), size);
    EXPECT_EQ(small.Size(), size);
    small.SetText("ab");
    EXPECT_EQ(small.GetText(), "");
    EXPECT_EQ(small.Count(), 1);
    ::shm_unlink(SharedMemoryObjectName(small.Name()).c_str());
  }

  TCommonMemory bad("no/slashes", 1024), negative(Name, -1);
  for (TCommonMemory* m : {&bad, &negative}) {
    EXPECT_EQ(m->Size(), 0);
    m->SetText("x");
    EXPECT_EQ(m->GetText(), "");
  }
  // A failed instance leaves the text and count of a live area alone when it goes.
  TCommonMemory live(Name, 1024);
  live.SetText("shared");
  {
    // 512 + 4 bytes does not match the 1028 of the live object, so this instance fails and must
    // not count itself out.
    TCommonMemory wrongSize(Name, 512);
  }
  EXPECT_EQ(live.GetText(), "shared");
  EXPECT_EQ(TCommonMemory(Name, 1024).Count(), 2);
}

TEST_F(CommonMemoryTest, TheTextIsReadNoFurtherThanTheArea)
{
  TCommonMemory m(Name, 8);
  const int fd = ::shm_open(SharedMemoryObjectName(Name).c_str(), O_RDWR, 0);
  ASSERT_GE(fd, 0);
  auto* view = static_cast<char*>(::mmap(nullptr, 12, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0));
  // Fills all 8 bytes, where SetText would stop at 4. Reading on would pick up the count's byte 1
  // as a ninth character.
  std::memcpy(view, "12345678", 8);  // another copy wrote no terminator
  EXPECT_EQ(m.GetText(), "12345678");
  EXPECT_EQ(view[8], 1);  // the count, behind the text
  ::munmap(view, 12);
  ::close(fd);
}

}  // namespace
