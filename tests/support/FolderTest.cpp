/*
 * Checks folder listings, the records of drives, and deletion for good or into the trash, against
 * real folders made anew for the tests. A listing takes its sort flags and attribute filter first
 * and is then filled by SetPath, whose last component is a mask; Names and Rec read it back by
 * index. The deletion tests hand such a listing's paths to ShellDeleteFiles, which asks through
 * the scripted Prompts before it touches anything. HOME and XDG_DATA_HOME point into a temporary
 * folder meanwhile, so the home trash is the test's own.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utime.h>

#include <ctime>
#include <filesystem>
#include <optional>

#include "tests/TempDir.h"
#include "platform/core/CodePage.h"
#include "platform/core/Files.h"
#include "platform/core/ScriptedPrompts.h"
#include "platform/core/SysUtils.h"
#include "support/ToolBox.h"
#include "tests/store/TestBytes.h"

namespace fs = std::filesystem;

namespace {

std::vector<std::string> Names(const TSearchRecs& L)
{
  std::vector<std::string> names;
  TSearchRec r;
  for (int32_t i = 0; i < L.Count(); ++i) {
    L.GetRec(i, r);
    names.push_back(r.Name);
  }
  return names;
}

// Finds a record by name. A missing one fails the test but still returns an empty record, so the
// checks that follow run on.
TSearchRec Rec(const TSearchRecs& L, const std::string& Name)
{
  TSearchRec r;
  for (int32_t i = 0; i < L.Count(); ++i) {
    L.GetRec(i, r);
    if (r.Name == Name) return r;
  }
  ADD_FAILURE() << Name << " is not listed";
  return TSearchRec();
}

using TNames = std::vector<std::string>;

class FolderTest : public ::testing::Test {
 protected:
  FolderTest()
  {
    // Five entries, three files of one byte and two folders; several tests count on that number.
    // The capital A shows whether an order ignores case.
    for (const char* f : {"b.txt", "A.txt", "z.txt"}) WriteFile(Dir / f, "x");
    fs::create_directory(Dir / "m");
    fs::create_directory(Dir / "c");
  }
  TTempDir Dir;
};

TEST_F(FolderTest, SortsByNameWithFoldersFirstAndTheOtherOrders)
{
  // The flags add up: 1 reverses, 2 sorts by name, 4 by size, 8 by time and 16 puts folders first.
  // So 18 is 16 + 2, and 19 adds the reversal within each group while the folders stay in front.
  const std::pair<int32_t, TNames> cases[] = {
      {18, {"c", "m", "A.txt", "b.txt", "z.txt"}},
      {2, {"A.txt", "b.txt", "c", "m", "z.txt"}},
      {3, {"z.txt", "m", "c", "b.txt", "A.txt"}},
      {19, {"m", "c", "z.txt", "b.txt", "A.txt"}},
  };
  for (const auto& [flags, names] : cases) {
    TSearchRecs list;
    list.SetSortFlags(flags);
    list.SetPath(Dir / "*.*");
    EXPECT_EQ(Names(list), names) << flags;
  }
  // Without a key bit the order is the listing's: the folders, then the other entries.
  TSearchRecs plain, reversed, dirs;
  // Neither 1 nor 16 has an effect without a key. The order the system lists a folder in is not
  // fixed, so the lists are compared with each other, and c and m may come either way round.
  plain.SetSortFlags(0);
  plain.SetPath(Dir / "*.*");
  reversed.SetSortFlags(1);
  reversed.SetPath(Dir / "*.*");
  dirs.SetSortFlags(16);
  dirs.SetPath(Dir / "*.*");
  EXPECT_EQ(Names(reversed), Names(plain));
  EXPECT_EQ(Names(dirs), Names(plain));
  const TNames listed = Names(plain);
  EXPECT_TRUE((TNames{listed[0], listed[1]} == TNames{"c", "m"}) ||
              (TNames{listed[0], listed[1]} == TNames{"m", "c"}));
}

TEST_F(FolderTest, SortsBySizeAndByTime)
{
  WriteFile(Dir / "A.txt", "xxx");
  WriteFile(Dir / "b.txt", "xx");
  const std::pair<const char*, time_t> times[] = {
      {"A.txt", 1000000000}, {"b.txt", 1200000000}, {"z.txt", 1100000000}};
  for (const auto& [name, t] : times) {
    struct utimbuf u {
      t, t
    };
    ::utime((Dir / name).c_str(), &u);
  }
  TSearchRecs bySize, byTime;
  bySize.SetSortFlags(4);
  bySize.SetPath(Dir / "*.txt");
  // Both folders tie at size 0, so their order is left open and the check starts at the third
  // name, with sizes 1, 2 and 3.
  const TNames sizes = Names(bySize);  // the folders have size 0
  ASSERT_EQ(sizes.size(), 5u);
  EXPECT_EQ(TNames(sizes.begin() + 2, sizes.end()), (TNames{"z.txt", "b.txt", "A.txt"}));
  byTime.SetSortFlags(8);
  byTime.SetPath(Dir / "*.txt");
  const TNames names = Names(byTime);  // the folders, made just now, come last
  ASSERT_EQ(names.size(), 5u);
  EXPECT_EQ(TNames(names.begin(), names.begin() + 3), (TNames{"A.txt", "z.txt", "b.txt"}));
}

TEST_F(FolderTest, AMaskSelectsTheOtherEntriesButEveryFolderIsListed)
{
  WriteFile(Dir / "README", "x");
  WriteFile(Dir / "abc", "x");
  WriteFile(Dir / "あ.txt", "x");
  WriteFile(Dir / "a.doc", "x");
  // Folders appear whatever the mask. A ? stands for one character, not one byte, so it matches あ;
  // a* leaves out A.txt because masks heed case, though the sort does not; abc.* also takes a name
  // without a dot, and *.* takes README.
  const std::pair<const char*, TNames> cases[] = {
      {"*.txt", {"c", "m", "A.txt", "b.txt", "z.txt", "あ.txt"}},
      {"?.txt", {"c", "m", "A.txt", "b.txt", "z.txt", "あ.txt"}},
      {"a*", {"c", "m", "a.doc", "abc"}},
      {"abc.*", {"c", "m", "abc"}},
      {"*.*", {"c", "m", "a.doc", "A.txt", "abc", "b.txt", "README", "z.txt", "あ.txt"}},
  };
  for (const auto& [mask, names] : cases) {
    TSearchRecs list;
    list.SetPath(Dir / mask);
    EXPECT_EQ(Names(list), names) << mask;
  }
}

TEST_F(FolderTest, RecordsCarryAttributesSizesAndDosTimes)
{
  fs::create_directory(Dir / ".cache");
  WriteFile(Dir / ".hidden", "x");
  WriteFile(Dir / "ro", "x");
  ::chmod((Dir / "ro").c_str(), 0444);
  fs::create_symlink(Dir / "m", Dir / "link");
  fs::create_symlink(Dir / "gone", Dir / "dangling");
  ASSERT_EQ(::truncate((Dir / "A.txt").c_str(), (int64_t{4} << 30) + 3), 0);  // sparse, 4 GiB + 3
  struct tm local {};
  local.tm_year = 124, local.tm_mon = 2, local.tm_mday = 5, local.tm_hour = 13, local.tm_min = 45,
  local.tm_sec = 37;
  local.tm_isdst = -1;
  const time_t when = mktime(&local);
  struct utimbuf u {
    when, when
  };
  ::utime((Dir / "b.txt").c_str(), &u);

  TSearchRecs list;
  list.SetPath(Dir / "*.*");
  EXPECT_EQ(Rec(list, "m").Attr, faDirectory);
  EXPECT_EQ(Rec(list, ".cache").Attr, faDirectory | faHidden);
  EXPECT_EQ(Rec(list, ".hidden").Attr, faHidden);
  EXPECT_EQ(Rec(list, "ro").Attr, faReadOnly);
  EXPECT_EQ(Rec(list, "link").Attr, 0);  // a link is not its folder
  EXPECT_EQ(Rec(list, "dangling").Attr, 0);
  // The size is split over two 32-bit halves, high 1 and low 3. The Size field holds the low half
  // alone, hence 3.
  const TSearchRec big = Rec(list, "A.txt");
  EXPECT_EQ(big.Size, 3);
  EXPECT_EQ(big.FindData.FileSizeHigh, 1u);
  EXPECT_EQ(big.FindData.FileSizeLow, 3u);
  // The year is 1900 + 124 - 1980 = 44 and the month index 2 becomes 3; with day 5 they fill the
  // high word. The low word holds 13 hours, 45 minutes and 37 / 2 = 18, as DOS counts seconds in
  // pairs.
  EXPECT_EQ(static_cast<uint32_t>(Rec(list, "b.txt").Time),
            ((44u << 9 | 3u << 5 | 5u) << 16) | (13u << 11 | 45u << 5 | 18u));

  TSearchRecs visible;
  visible.SetAttr(faAnyFile & ~faHidden & ~faDirectory);
  visible.SetPath(Dir / "*.*");
  EXPECT_EQ(Names(visible), (TNames{"A.txt", "b.txt", "dangling", "link", "ro", "z.txt"}));
  TSearchRecs dots;
  dots.SetShowDots(true);
  dots.SetPath(Dir / "*.*");
  const TNames withDots = Names(dots);
  ASSERT_GE(withDots.size(), 2u);
  EXPECT_EQ(TNames(withDots.begin(), withDots.begin() + 2), (TNames{".", ".."}));
}

TEST_F(FolderTest, SetPathIgnoresTheSamePathAndMissingFolders)
{
  TSearchRecs list;
  list.SetPath("");
  EXPECT_EQ(list.Count(), 0);
  EXPECT_EQ(list.FullPath(), "");
  list.SetPath(Dir / "*.*");
  EXPECT_EQ(list.Count(), 5);
  EXPECT_EQ(list.FullPath(), Dir / "*.*");
  WriteFile(Dir / "new", "x");
  list.SetPath(Dir / "*.*");  // the same path: no new listing
  EXPECT_EQ(list.Count(), 5);
  // A missing folder raises nothing and leaves path and records as they were.
  list.SetPath(Dir / "missing/*.*");
  EXPECT_EQ(list.Path(), Dir / "*.*");
  EXPECT_EQ(list.Count(), 5);
  list.Refresh();
  EXPECT_EQ(list.Count(), 6);
  // The empty path lists the drives; this system has no drive letters.
  list.SetPath("");
  EXPECT_EQ(list.Count(), 0);
  // A relative path is taken from the current folder.
  const fs::path here = fs::current_path();
  // The current folder belongs to the whole process, so it is put back before the checks. The full
  // path therefore has to be worked out inside SetPath, with m/.. resolved.
  fs::current_path(Dir.Path());
  list.SetPath("m/../*.txt");
  fs::current_path(here);
  EXPECT_EQ(list.FullPath(), Dir / "*.txt");
  EXPECT_EQ(list.Count(), 5);
}

TEST_F(FolderTest, BadIndexesRaiseTheRangeError)
{
  TSearchRecs list;
  list.SetPath(Dir / "*.txt");
  TSearchRec r;
  try {
    list.GetRec(5, r);
    FAIL();
  } catch (const ERangeError& e) {
    EXPECT_EQ(e.Message(), "5 is not within the valid range of 0..4");
  }
  EXPECT_THROW(list.DeleteRec(-1), ERangeError);
  list.DeleteRec(0);
  EXPECT_EQ(list.Count(), 4);
  list.AddRec(r);
  EXPECT_EQ(list.Count(), 5);
}

TEST_F(FolderTest, FolderOfPathReady)
{
  EXPECT_TRUE(FolderOfPathReady("/*.*"));
  EXPECT_TRUE(FolderOfPathReady(Dir / "*.*"));
  // The last component is not looked at: m/x does not exist, but its folder m does. In the next
  // two cases the folder part is missing or is a file.
  EXPECT_TRUE(FolderOfPathReady(Dir / "m/x"));
  EXPECT_FALSE(FolderOfPathReady(Dir / "missing/*.*"));
  EXPECT_FALSE(FolderOfPathReady(Dir / "A.txt/*.*"));
  EXPECT_FALSE(FolderOfPathReady(""));
  EXPECT_FALSE(FolderOfPathReady("//server/share/x"));
}

TEST(Drives, DriveRecordsNameTheirType)
{
  struct Case {
    char Letter;
    int32_t Type;
    const char* Text;
    int32_t Icon;
  };
  // Type 2 is told apart by the letter: A is a floppy disk with icon 6, D a removable disk with
  // icon 7. The record's fields are reused, Time for the icon and Attr for the type.
  const Case cases[] = {{'A', 2, " ﾌﾛｯﾋﾟｰﾃﾞｨｽｸ", 6},  {'D', 2, " ﾘﾑｰﾊﾞﾌﾞﾙﾃﾞｨｽｸ", 7},
                        {'C', 3, " 固定ﾃﾞｨｽｸ", 8},    {'N', 4, " ﾈｯﾄﾜｰｸﾄﾞﾗｲﾌﾞ", 9},
                        {'E', 5, " CD-ROM", 11},      {'R', 6, " RAM ﾃﾞｨｽｸ", 12},
                        {'X', 7, " 不明なﾄﾞﾗｲﾌﾞ", 10}};
  TSearchRec r;
  for (const Case& c : cases) {
    ASSERT_TRUE(DriveRecord(c.Letter, c.Type, 1048577, r));
    EXPECT_EQ(r.Name, std::string(1, c.Letter) + ":" + ToCodePage932(c.Text));
    EXPECT_EQ(r.Time, c.Icon);
    EXPECT_EQ(r.Attr, c.Type);
    // 1048577 bytes is one more than 1 MiB, so the size is rounded up to 2.
    EXPECT_EQ(r.Size, 2);
  }
  EXPECT_EQ(ToCodePage932(" 固定ﾃﾞｨｽｸ"), Hex("20 8c c5 92 e8 c3 de a8 bd b8"));
  // A size of -1 passes through unrounded and fills both halves with ones.
  ASSERT_TRUE(DriveRecord('C', 3, -1, r));
  EXPECT_EQ(r.Size, -1);
  EXPECT_EQ(r.FindData.FileSizeHigh, 0xFFFFFFFFu);
  EXPECT_EQ(r.FindData.FileSizeLow, 0xFFFFFFFFu);
  EXPECT_FALSE(DriveRecord('C', 0, 0, r));
  EXPECT_FALSE(DriveRecord('C', 1, 0, r));
}

// ---- Deleting and the trash, under a home of the test's own ----

class DeleteTest : public ::testing::Test {
 protected:
  DeleteTest()
  {
    fs::create_directories(Home / "data");
    ::setenv("HOME", Home.Path().c_str(), 1);
    ::setenv("XDG_DATA_HOME", (Home / "data").c_str(), 1);
    // Backup gets one of each kind: a file, a folder with content two levels down, and a link to a
    // folder outside whose file must survive.
    fs::create_directories(Dir / "Backup/sub/deeper");
    WriteFile(Dir / "Backup/$~a1.txt", "a");
    WriteFile(Dir / "Backup/sub/deeper/x", "x");
    fs::create_directory(Dir / "outside");
    WriteFile(Dir / "outside/keep", "keep");
    fs::create_directory_symlink(Dir / "outside", Dir / "Backup/link");
  }
  ~DeleteTest() override
  {
    ::unsetenv("XDG_DATA_HOME");
    if (OldHome) ::setenv("HOME", OldHome->c_str(), 1);
  }
  // The paths of the backup folder as the main window hands them over.
  std::vector<std::string> BackupPaths() const
  {
    TSearchRecs list;
    list.SetPath(Dir / "Backup/*.*");
    std::vector<std::string> paths;
    for (const std::string& name : Names(list)) paths.push_back(Dir / "Backup/" + name);
    return paths;
  }
  bool BackupEmpty() const { return fs::is_empty(Dir / "Backup"); }

  // Initialized before the constructor's body changes HOME, so the old value is still there to
  // keep; an unset HOME is kept as nothing.
  std::optional<std::string> OldHome =
      getenv("HOME") ? std::optional<std::string>(getenv("HOME")) : std::nullopt;
  TTempDir Home, Dir;
  // Records the questions shown and gives Answer back. It must live for the whole test, because
  // ShellDeleteFiles deletes nothing when no one answers.
  TScriptedPrompts Prompts;
};

TEST_F(DeleteTest, DeletesEverythingAfterTheUserAgreedWithoutFollowingLinks)
{
  const auto paths = BackupPaths();
  ASSERT_EQ(paths.size(), 3u);
  // One question covers the whole list, and the result is the number of paths handed over, not of
  // the files below them.
  EXPECT_EQ(ShellDeleteFiles(paths, false), 3);
  EXPECT_EQ(Prompts.Shown, (TNames{ToCodePage932("3 個の項目を完全に削除しますか ?")}));
  EXPECT_EQ(Prompts.LastButtons, mbYesNo);
  EXPECT_TRUE(BackupEmpty());
  EXPECT_EQ(ReadFile(Dir / "outside/keep"), "keep");
}

TEST_F(DeleteTest, NothingIsDeletedWhenTheUserDeclinesOrTheListIsEmpty)
{
  Prompts.Answer = mrNo;
  EXPECT_EQ(ShellDeleteFiles(BackupPaths(), false), 0);
  EXPECT_EQ(ShellDeleteFiles(BackupPaths(), true), 0);
  EXPECT_EQ(BackupPaths().size(), 3u);
  Prompts.Shown.clear();
  Prompts.Answer = mrYes;
  EXPECT_EQ(ShellDeleteFiles({}, false), 0);
  EXPECT_TRUE(Prompts.Shown.empty());
  // Emptying a backup folder that does not exist hands over no path.
  TSearchRecs list;
  list.SetPath(Dir / "NoBackup/*.*");
  EXPECT_EQ(list.Count(), 0);
}

TEST_F(DeleteTest, APartialFailureIsReportedAsFailure)
{
  auto paths = BackupPaths();
  paths.push_back(Dir / "Backup/not-there");
  // Three of the four paths were deleted, yet the result is 0: a positive result means that all of
  // them went. The message counts the failures.
  EXPECT_EQ(ShellDeleteFiles(paths, false), 0);
  EXPECT_TRUE(BackupEmpty());  // what could go went
  ASSERT_EQ(Prompts.Shown.size(), 2u);
  EXPECT_EQ(Prompts.Shown[1], ToCodePage932("1 個の項目を削除できませんでした。"));
}

TEST_F(DeleteTest, PathsWithoutAnEntryOfTheirOwnAreRefused)
{
  // A zero byte ends a path for the system: "Backup/\0x" would delete the folder Backup.
  const std::string cut = Dir / "Backup/" + std::string(1, '\0') + "x";
  for (const std::string& bad : {Dir / "Backup/", Dir / "Backup/.", Dir / "Backup/sub/..",
                                 std::string("/"), std::string(""), cut}) {
    // The good path beside the bad one stays too: the list is checked as a whole before a question
    // is shown.
    EXPECT_EQ(ShellDeleteFiles({Dir / "Backup/$~a1.txt", bad}, false), 0) << bad;
    EXPECT_EQ(ShellDeleteFiles({bad}, true), 0) << bad;
  }
  EXPECT_TRUE(Prompts.Shown.empty());
  EXPECT_EQ(BackupPaths().size(), 3u);
}

TEST_F(DeleteTest, MovesEverythingIntoTheTrash)
{
  const auto paths = BackupPaths();
  EXPECT_EQ(ShellDeleteFiles(paths, true), 3);
  EXPECT_EQ(Prompts.Shown, (TNames{ToCodePage932("3 個の項目をごみ箱に移動しますか ?")}));
  EXPECT_TRUE(BackupEmpty());
  const std::string trash = Home / "data/Trash";
  EXPECT_EQ(ReadFile(trash + "/files/$~a1.txt"), "a");
  EXPECT_EQ(ReadFile(trash + "/files/sub/deeper/x"), "x");
  EXPECT_TRUE(fs::is_symlink(trash + "/files/link"));
  EXPECT_TRUE(Exists(trash + "/info/$~a1.txt.trashinfo"));
  EXPECT_EQ(ReadFile(Dir / "outside/keep"), "keep");

  TSearchRecs inTrash;
  inTrash.SetPath(trash + "/files/*.*");
  EXPECT_TRUE(inTrash.IsRecycled());
  TSearchRecs elsewhere;
  elsewhere.SetPath(Dir / "*.*");
  EXPECT_FALSE(elsewhere.IsRecycled());
}

TEST_F(DeleteTest, NamesThatAreNotUtf8AreTrashedByTheirBytes)
{
  const std::string trash = Home / "data/Trash";
  // A Shift-JIS name whose second byte is a backslash, and bytes that no encoding gives a name.
  const std::string sjis = Hex("95 5c 8e a6") + ".txt", odd = Hex("ff fe");
  // The info file percent-encodes the raw bytes, the backslash included: 95 5C 8E A6 becomes
  // %95%5C%8E%A6, while .txt and the slashes stay. The file in the trash keeps its name byte for
  // byte.
  const std::pair<std::string, std::string> cases[] = {{sjis, "%95%5C%8E%A6.txt"}, {odd, "%FF%FE"}};
  for (const auto& [name, encoded] : cases) {
    WriteFile(Dir / "Backup/" + name, "1");
    EXPECT_EQ(ShellDeleteFiles({Dir / "Backup/" + name}, true), 1) << encoded;
    EXPECT_FALSE(Exists(Dir / "Backup/" + name)) << encoded;
    EXPECT_EQ(ReadFile(trash + "/files/" + name), "1") << encoded;
    const std::string info = ReadFile(trash + "/info/" + name + ".trashinfo");
    EXPECT_EQ(info.substr(0, info.find("DeletionDate=")),
              "[Trash Info]\nPath=" + Dir.Path() + "/Backup/" + encoded + "\n");
    // The date is the local time, to the second.
    std::tm when{};
    EXPECT_NE(strptime(info.c_str() + info.find("DeletionDate=") + 13, "%Y-%m-%dT%H:%M:%S\n", &when),
              nullptr)
        << info;
  }
  // A second entry of the same name takes a name of its own, in the trash and in its info.
  WriteFile(Dir / "Backup/" + sjis, "2");
  EXPECT_EQ(ShellDeleteFiles({Dir / "Backup/" + sjis}, true), 1);
  EXPECT_EQ(ReadFile(trash + "/files/" + sjis), "1");
  // The number goes before the extension, and the first entry keeps its name and content.
  EXPECT_EQ(ReadFile(trash + "/files/" + Hex("95 5c 8e a6") + "-2.txt"), "2");
  EXPECT_TRUE(Exists(trash + "/info/" + Hex("95 5c 8e a6") + "-2.txt.trashinfo"));
}

TEST_F(DeleteTest, OnAnotherVolumeTheTrashAtItsTopIsUsed)
{
  // The shared-memory folder is a volume of its own on most systems.
  std::string folder = "/dev/shm/tandrel-test-XXXXXX";
  struct stat volume, home;
  // mkdtemp comes last in the chain, so the folder is made only once the volumes are known to
  // differ.
  if (::stat("/dev/shm", &volume) != 0 || ::stat(Home.Path().c_str(), &home) != 0 ||
      volume.st_dev == home.st_dev || !::mkdtemp(folder.data()))
    GTEST_SKIP() << "no second volume to write on";
  const std::string name = Hex("95 5c 8e a6");
  WriteFile(folder + "/" + name, "v");
  const std::string trash = "/dev/shm/.Trash-" + std::to_string(::getuid());
  // Results are kept in variables and checked after the clean-up, because a failed ASSERT returns
  // at once and would leave entries on the shared volume.
  const bool moved = MoveToTrash(folder + "/" + name);
  const std::string info = ReadFile(trash + "/info/" + name + ".trashinfo");
  const std::string inTrash = ReadFile(trash + "/files/" + name);
  // Only this test's entries go; the trash folders stay unless they are empty.
  ::unlink((trash + "/files/" + name).c_str());
  ::unlink((trash + "/info/" + name + ".trashinfo").c_str());
  // rmdir removes a folder only if it is empty, and the two inner ones must go before the trash
  // folder itself, which the empty suffix names.
  for (const char* part : {"/files", "/info", ""}) ::rmdir((trash + part).c_str());
  fs::remove_all(folder);

  ASSERT_TRUE(moved);
  EXPECT_EQ(inTrash, "v");
  // The path is recorded from the top of the volume, so that it holds wherever it is mounted.
  EXPECT_EQ(info.substr(0, info.find("DeletionDate=")),
            "[Trash Info]\nPath=" + folder.substr(9) + "/%95%5C%8E%A6\n");
}

TEST_F(DeleteTest, AFailedMoveToTheTrashDeletesNothing)
{
  WriteFile(Home / "blocked", "");
  ::setenv("XDG_DATA_HOME", (Home / "blocked").c_str(), 1);  // no trash can be made there
  // blocked is a file, so no folder can be created below it. The move fails, and it does not fall
  // back on deleting for good.
  EXPECT_EQ(ShellDeleteFiles({Dir / "Backup/$~a1.txt"}, true), 0);
  EXPECT_EQ(ReadFile(Dir / "Backup/$~a1.txt"), "a");
  ASSERT_EQ(Prompts.Shown.size(), 2u);
  EXPECT_EQ(Prompts.Shown[1], ToCodePage932("1 個の項目をごみ箱に移動できませんでした。"));
}

}  // namespace

namespace {

TEST(Delete, WithoutAnAnswererNothingIsDeleted)
{
  TTempDir dir;
  WriteFile(dir / "a", "a");
  // No scripted answerer exists here, and both kinds of deletion take that as a refusal.
  EXPECT_EQ(ShellDeleteFiles({dir / "a"}, false), 0);
  EXPECT_EQ(ShellDeleteFiles({dir / "a"}, true), 0);
  EXPECT_EQ(ReadFile(dir / "a"), "a");
}

}  // namespace
