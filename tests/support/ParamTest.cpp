/*
 * Checks the settings store: a list of text lines in memory, in which "Name=value" lines are
 * looked up and rewritten by key, and which Load fills from an .ini file and Save writes back.
 * Many tests set values through the typed writers, then read them back or save and compare the
 * file byte for byte. The full name comes from a folder and a file name that must both be set, by
 * the caller or by Initialize. Forked children serve where a test must lower a limit or give up
 * root's rights.
 */
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QCoreApplication>
#include <csignal>
#include <filesystem>
#include <functional>
#include <tuple>

#include "tests/Fifo.h"
#include "tests/TempDir.h"
#include "platform/core/Files.h"
#include "support/Param.h"
#include "tests/store/TestBytes.h"

namespace {

class ParamTest : public ::testing::Test {
 protected:
  ParamTest()
  {
    P.SetDir(Dir.Path());
    P.SetFileName("tandrel.ini");
  }
  std::string File() const { return Dir / "tandrel.ini"; }
  // Loads the settings from a file holding Bytes.
  void LoadFile(const std::string& Bytes)
  {
    WriteFile(File(), Bytes);
    P.Load();
  }
  // Runs F and returns the message of the E it raises. An exception of another type passes through
  // and fails the test.
  template <class E>
  std::string MessageOf(const std::function<void()>& F)
  {
    try {
      F();
    } catch (const E& e) {
      return e.Message();
    }
    return "(nothing raised)";
  }

  TTempDir Dir;
  TParameter P;
};

const std::string NotAnInteger =
    Hex("20 82 cd 90 ae 90 94 82 c5 82 cd 82 a0 82 e8 82 dc 82 b9 82 f1");

TEST_F(ParamTest, KeysIgnoreCaseTheFirstLineCountsAndWritesKeepTheCallersSpelling)
{
  LoadFile("header\r\nfindstr=abc\r\nFINDSTR=second\r\nKey=a=b\r\n");
  // The header counts as a line. Lookup takes the first line whose key matches without regard to
  // case, and the value is all that follows the first =, so Key gives a=b. Writing replaces that
  // line where it stands; a new key goes to the end.
  EXPECT_EQ(P.Count(), 4);
  EXPECT_EQ(P.ReadString("FindStr"), "abc");
  EXPECT_EQ(P.ReadString("key"), "a=b");
  P.WriteString("FindStr", "new");
  P.WriteInteger("Added", -12);
  P.WriteBoolean("Later", true);
  P.Save();
  EXPECT_EQ(ReadFile(File()),
            "header\r\nFindStr=new\r\nFINDSTR=second\r\nKey=a=b\r\nAdded=-12\r\nLater=True\r\n");
  EXPECT_EQ(P.ReadInteger("ADDED"), -12);
  EXPECT_TRUE(P.ReadBoolean("later"));
}

TEST_F(ParamTest, TheEmptyStringIsTheByte1A)
{
  P.WriteString("Empty", "");
  P.Save();
  // The byte 1A sets a value that was written empty apart from a bare "Empty=", which counts as
  // not found. Reading turns it back into an empty string, so the messages quote ''.
  EXPECT_EQ(ReadFile(File()), "Empty=\x1A\r\n");
  EXPECT_EQ(P.ReadString("Empty"), "");
  EXPECT_EQ(MessageOf<EValueName>([&] { P.ReadBoolean("Empty"); }),
            "Value of Empty '' is not Boolean Type.");
  EXPECT_EQ(MessageOf<EConvertError>([&] { P.ReadInteger("Empty"); }), "''" + NotAnInteger);
}

TEST_F(ParamTest, AMissingKeyOrAnEmptyValueRaisesOnEveryRead)
{
  LoadFile("TabSize\r\nBlank=\r\n");
  // A line without = and a line with nothing after it both count as not found.
  for (const char* key : {"TabSize", "Blank"}) {
    const std::string message = Format("Name '%s' is not found in parameters.", std::string(key));
    EXPECT_EQ(MessageOf<EValueName>([&] { P.ReadString(key); }), message);
    EXPECT_EQ(MessageOf<EValueName>([&] { P.ReadBoolean(key); }), message);
    EXPECT_EQ(MessageOf<EValueName>([&] { P.ReadInteger(key); }), message);
    EXPECT_EQ(MessageOf<EValueName>([&] { P.ReadFontStyle(key); }), message);
  }
}

TEST_F(ParamTest, BooleansAreExactlyTrueOrFalse)
{
  P.WriteBoolean("On", true);
  P.WriteBoolean("Off", false);
  EXPECT_TRUE(P.ReadBoolean("On"));
  EXPECT_FALSE(P.ReadBoolean("Off"));
  // Near misses, down to a trailing blank, raise an error instead of counting as False.
  for (const char* value : {"yes", "true", "TRUE", "True ", "1"}) {
    P.WriteString("WordWrap", value);
    EXPECT_EQ(MessageOf<EValueName>([&] { P.ReadBoolean("WordWrap"); }),
              Format("Value of WordWrap '%s' is not Boolean Type.", std::string(value)));
  }
}

TEST_F(ParamTest, IntegersAreAnOptionalMinusAndDigitsWithin32Bits)
{
  const std::pair<const char*, int32_t> good[] = {{"0", 0},
                                                  {"-7", -7},
                                                  {"007", 7},
                                                  {"-0", 0},
                                                  {"2147483647", INT32_MAX},
                                                  {"-2147483648", INT32_MIN}};
  for (const auto& [text, value] : good) {
    P.WriteString("N", text);
    EXPECT_EQ(P.ReadInteger("N"), value) << text;
  }
  // The limits are exact: 2147483647 is read, one more is refused rather than wrapped. A plus
  // sign, blanks, prefixes and exponents are refused too.
  for (const char* text : {"+1", " 1", "1 ", "-", "--1", "0x10", "$10", "1e3", "12a", "2147483648",
                           "-2147483649", "99999999999999999999"}) {
    P.WriteString("N", text);
    EXPECT_EQ(MessageOf<EConvertError>([&] { P.ReadInteger("N"); }),
              "'" + std::string(text) + "'" + NotAnInteger);
  }
}

TEST_F(ParamTest, FontStylesAreWrittenInOrderAndReadAsSubstrings)
{
  const std::pair<TFontStyles, const char*> written[] = {
      {{}, "[]"},
      {{fsItalic}, "[fsItalic]"},
      {{fsStrikeOut, fsBold, fsUnderline}, "[fsBold,fsUnderline,fsStrikeOut]"},
      {{fsBold, fsItalic, fsUnderline, fsStrikeOut}, "[fsBold,fsItalic,fsUnderline,fsStrikeOut]"}};
  for (const auto& [styles, text] : written) {
    P.WriteFontStyle("FontStyle", styles);
    EXPECT_EQ(P.ReadString("FontStyle"), text);
    EXPECT_EQ(P.ReadFontStyle("FontStyle"), styles) << text;
  }
  // Reading looks for each name anywhere in the text, so brackets and commas play no part and
  // xfsItalicx gives italic. Case matters, and a text without a known name gives the empty set,
  // not an error.
  const std::pair<const char*, TFontStyles> read[] = {
      {"[fsBold,fsStrikeOut]", {fsBold, fsStrikeOut}},
      {"fsNone", {}},
      {"xfsItalicx", {fsItalic}},
      {"[FSBOLD]", {}},
      {"fsUnderline fsBold", {fsBold, fsUnderline}}};
  for (const auto& [text, styles] : read) {
    P.WriteString("FontStyle", text);
    EXPECT_EQ(P.ReadFontStyle("FontStyle"), styles) << text;
  }
}

TEST_F(ParamTest, ReadingSplitsAtEveryLineEndAndStopsAtNul)
{
  using namespace std::string_literals;
  // CR LF, CR and LF each end a line, which makes H, A, B, C, an empty line and D: 6. The s suffix
  // keeps the NUL in the string; the text behind it is dropped. Saving ends each line with CR LF.
  LoadFile("H\r\nA=1\rB=2\nC=3\r\n\r\nD=4\0E=5\r\n"s);
  EXPECT_EQ(P.Count(), 6);
  EXPECT_EQ(P.ReadInteger("B"), 2);
  EXPECT_EQ(P.ReadInteger("C"), 3);
  EXPECT_EQ(P.ReadInteger("D"), 4);
  EXPECT_THROW(P.ReadString("E"), EValueName);
  P.Save();
  EXPECT_EQ(ReadFile(File()), "H\r\nA=1\r\nB=2\r\nC=3\r\n\r\nD=4\r\n");
}

TEST_F(ParamTest, AWrittenValueEndsAtItsFirstLineBreakOrNul)
{
  P.WriteBoolean("MBackupFile", true);
  // Kept whole, this value would add a line of its own that sets MBackupFile. Cutting at the break
  // keeps one key to one line, as the count of 5 after loading shows; a value cut to nothing is
  // stored as 1A.
  P.WriteString("FindStr", "abc\r\nMBackupFile=False");
  P.WriteString("Lf", "x\ny");
  P.WriteString("Nul", std::string("p\0q", 3));
  P.WriteString("Break", "\rlater");
  P.Save();
  EXPECT_EQ(ReadFile(File()), "MBackupFile=True\r\nFindStr=abc\r\nLf=x\r\nNul=p\r\nBreak=\x1A\r\n");
  P.Load();
  EXPECT_EQ(P.Count(), 5);
  EXPECT_TRUE(P.ReadBoolean("MBackupFile"));
}

TEST_F(ParamTest, SavingReplacesTheFileWholeAndKeepsItsPermissions)
{
  WriteFile(File(), "old\r\n");
  ::chmod(File().c_str(), 0640);
  P.Add(ParamHeaderLine());
  P.WriteString("A", "1");
  P.Save();
  EXPECT_EQ(ReadFile(File()), ParamHeaderLine() + "\r\nA=1\r\n");
  struct stat st;
  ASSERT_EQ(::stat(File().c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  // Nothing else is left in the folder.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(Dir.Path()), {}), 1);
}

TEST_F(ParamTest, SavingThroughALinkReplacesTheFileItNames)
{
  WriteFile(Dir / "real.ini", "old\r\n");
  std::filesystem::create_symlink("real.ini", File());
  P.WriteString("A", "1");
  P.Save();
  // Replacing the link itself would leave real.ini with its old text.
  EXPECT_TRUE(std::filesystem::is_symlink(File()));
  EXPECT_EQ(ReadFile(Dir / "real.ini"), "A=1\r\n");
}

TEST_F(ParamTest, AFailedSaveRaisesAndLeavesTheOldFileWhole)
{
  const std::string old = "header\r\nA=1\r\n";
  WriteFile(File(), old);
  P.WriteString("Long", std::string(100000, 'x'));
  // A child whose files may not grow beyond 1000 bytes stands for a full disk.
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // By default the signal for an oversized file ends the process. Ignored, it lets the write
    // fail with an error, which Save can turn into EWriteError. The limit holds for the child
    // alone.
    std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit limit {
      1000, 1000
    };
    ::setrlimit(RLIMIT_FSIZE, &limit);
    try {
      P.Save();
    } catch (const EWriteError&) {
      _exit(0);
    }
    _exit(1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
      << "the save did not raise EWriteError";
  // The old file must stay until the new one is complete, and an unfinished one must not be left
  // beside it.
  EXPECT_EQ(ReadFile(File()), old);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(Dir.Path()), {}), 1);
  // A folder that is gone cannot take the new file either.
  P.SetDir(Dir / "missing");
  EXPECT_THROW(P.Save(), EStreamError);
}

TEST_F(ParamTest, AFileThatMayNotBeWrittenIsNotReplaced)
{
  WriteFile(File(), "old\r\n");
  ::chmod(File().c_str(), 0444);
  P.WriteString("A", "1");
  // Root may write any file: the save then runs as an ordinary user who owns file and folder.
  const bool root = ::geteuid() == 0;
  // Folder and file go to the user the child becomes. That user could create and rename files
  // here, so the file's mode 0444 is what has to stop the save.
  if (root) {
    ASSERT_EQ(::chown(Dir.Path().c_str(), 65534, 65534), 0);
    ASSERT_EQ(::chown(File().c_str(), 65534, 65534), 0);
  }
  // Without root no fork happens: child is 0 and the save runs in the test process itself. Root's
  // change of user cannot be undone, hence the fork.
  const pid_t child = root ? fork() : 0;
  ASSERT_GE(child, 0);
  if (child == 0) {
    bool refused = false;
    if (!root || ::setuid(65534) == 0) {
      try {
        P.Save();
      } catch (const EFCreateError&) {
        refused = true;
      }
    }
    if (root) _exit(refused ? 0 : 1);
    EXPECT_TRUE(refused);
  } else {
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the save did not raise";
  }
  EXPECT_EQ(ReadFile(File()), "old\r\n");
}

TEST_F(ParamTest, TheHeaderLineIsWrittenAsCodePage932)
{
  EXPECT_EQ(ParamHeaderLine(), Hex("54 61 6e 64 72 65 6c 8a c2 8b ab 90 dd 92 e8 83 74 83 40 83 43 "
                                   "83 8b 20 2d 2d 2d 20 82 b1 82 cc 83 "
                                   "74 83 40 83 43 83 8b 82 cd 81 41 95 d2 8f 57 82 b5 82 c8 82 a2 "
                                   "82 c5 89 ba 82 b3 82 a2 81 42"));
  // With an = in it, the header could be taken for a key and its value.
  EXPECT_EQ(ParamHeaderLine().find('='), std::string::npos);
}

TEST(Param, FullNameJoinsFolderAndFileWithOneSlash)
{
  TParameter p;
  // Both parts are needed: with either one empty, the full name is empty.
  p.SetFileName("prog.ini");
  EXPECT_EQ(p.FullName(), "");
  const std::pair<const char*, const char*> cases[] = {
      {"/", "/prog.ini"},
      {"/tools", "/tools/prog.ini"},
      {"/tools/", "/tools/prog.ini"},
      {"/データ", "/データ/prog.ini"},
      {"/x\\", "/x\\/prog.ini"},  // a backslash is a byte of the name
  };
  for (const auto& [dir, full] : cases) {
    p.SetDir(dir);
    EXPECT_EQ(p.FullName(), full);
  }
  p.SetFileName("");
  EXPECT_EQ(p.FullName(), "");
}

TEST(Param, InitializeFillsTheEmptyNamesFromTheProgramsPath)
{
  {
    TParameter p;  // no application object
    p.Initialize();
    EXPECT_EQ(p.ExeName(), "");
    EXPECT_EQ(p.Dir(), "");
    EXPECT_EQ(p.FileName(), ".ini");
    // The file name became .ini, but without a folder the full name is still empty, which leaves
    // Save nothing to write to.
    EXPECT_EQ(p.FullName(), "");
    EXPECT_EQ(p.Count(), 0);
    p.Save();  // does nothing
  }
  // The last extension gives way to .ini, so a.b.exe becomes a.b.ini; a name without one gets it
  // added. The root folder keeps its slash.
  const std::tuple<const char*, const char*, const char*> cases[] = {
      {"/opt/t/a.b.exe", "/opt/t", "a.b.ini"},
      {"/prog", "/", "prog.ini"},
      {"/opt/tandrel", "/opt", "tandrel.ini"}};
  for (const auto& [exe, dir, file] : cases) {
    TParameter p;
    p.SetExeName(exe);
    p.Initialize();
    EXPECT_EQ(p.Dir(), dir);
    EXPECT_EQ(p.FileName(), file);
  }
  // The application object is made here, after the cases that need none. It refers to argc and
  // argv, so both must outlive it.
  int argc = 1;
  char arg0[] = "support_tests";
  char* argv[] = {arg0, nullptr};
  QCoreApplication app(argc, argv);
  TParameter p;
  p.SetDir("/nonexistent-folder");  // kept
  p.Initialize();
  EXPECT_EQ(p.ExeName(), QCoreApplication::applicationFilePath().toStdString());
  EXPECT_EQ(p.Dir(), "/nonexistent-folder");
  EXPECT_EQ(p.FileName(), ExtractFileName(p.ExeName()) + ".ini");
}

TEST_F(ParamTest, InitializeLoadsAnExistingFileAndKeepsTheLinesWithoutOne)
{
  P.Initialize();
  EXPECT_EQ(P.Count(), 0);
  P.Add(ParamHeaderLine());
  P.WriteInteger("BSize", 16);
  P.Save();
  P.WriteInteger("BSize", 32);  // not saved: the next Initialize reads the file again
  P.Initialize();
  EXPECT_EQ(P.Dir(), Dir.Path());
  EXPECT_EQ(P.ReadInteger("BSize"), 16);
  // Loading replaces the lines in memory: header and BSize make 2, and the unsaved 32 is gone.
  EXPECT_EQ(P.Count(), 2);
}

TEST_F(ParamTest, OnlyARegularSettingsFileIsRead)
{
  P.Add("kept");
  {
    // Opening a FIFO for reading can wait for a writer, and /dev/zero has no end, so both must be
    // turned away before their content is read.
    TFifo fifo(File());
    ASSERT_TRUE(fifo.Made());
    EXPECT_EQ(MessageOf<EFOpenError>([&] { P.Load(); }),
              "Cannot open file \"" + File() + "\". Not a regular file");
  }
  ::unlink(File().c_str());
  ASSERT_EQ(::symlink("/dev/zero", File().c_str()), 0);
  EXPECT_THROW(P.Load(), EFOpenError);
  // The failed loads left the line in memory alone.
  EXPECT_EQ(P.Count(), 1);
  // A link to a regular file is read.
  WriteFile(Dir / "real.ini", "H\r\nA=1\r\n");
  ::unlink(File().c_str());
  ASSERT_EQ(::symlink((Dir / "real.ini").c_str(), File().c_str()), 0);
  P.Load();
  EXPECT_EQ(P.ReadInteger("A"), 1);
}

TEST(Param, RawLinesAndTheirIndexErrors)
{
  TParameter p;
  EXPECT_EQ(p.Add("b"), 0);
  p.Insert(0, "a");
  // Insert accepts the index just past the end, here 2 with two lines; Delete does not, so 3 fails
  // with three lines.
  p.Insert(2, "c");
  EXPECT_EQ(p.Count(), 3);
  EXPECT_THROW(p.Insert(4, "x"), EStringListError);
  EXPECT_THROW(p.Insert(-1, "x"), EStringListError);
  EXPECT_THROW(p.Delete(3), EStringListError);
  p.Delete(1);
  p.Clear();
  EXPECT_EQ(p.Count(), 0);
}

TEST(Param, DigitTakesOnly3To18)
{
  TParameter p;
  EXPECT_EQ(p.Digit(), 15);
  // Values out of range are ignored without an error, and the 15 stays.
  for (int32_t v : {2, 19, -1}) p.SetDigit(v);
  EXPECT_EQ(p.Digit(), 15);
  p.SetDigit(3);
  EXPECT_EQ(p.Digit(), 3);
  p.SetDigit(18);
  EXPECT_EQ(p.Digit(), 18);
}

TEST(Param, ShortcutsAreDesktopEntriesWithAQuotedExec)
{
  TTempDir home;
  std::filesystem::create_directories(home / "data/applications");
  ::setenv("XDG_DATA_HOME", (home / "data").c_str(), 1);
  TParameter p;
  EXPECT_FALSE(p.CreateShortcut(spPrograms, "Tandrel"));  // no program path
  p.SetExeName("/opt/my $tools/tan\"drel%\\x");
  ASSERT_TRUE(p.CreateShortcut(spPrograms, "Tandrel"));
  const std::string entry = home / "data/applications/Tandrel.desktop";
  // Exec is escaped in two layers: inside the quotes $, " and the backslash get a backslash and %
  // is doubled, then each backslash is doubled for the entry's string rules. So $ ends up behind
  // two backslashes and a lone backslash becomes four. Path keeps the plain text of the folder,
  // with its final slash.
  EXPECT_EQ(ReadFile(entry),
            "[Desktop Entry]\nType=Application\nName=Tandrel\n"
            "Exec=\"/opt/my \\\\$tools/tan\\\\\"drel%%\\\\\\\\x\"\nPath=/opt/my $tools/\n");
  EXPECT_TRUE(p.DeleteShortcut(spPrograms, "Tandrel"));
  EXPECT_FALSE(Exists(entry));
  EXPECT_FALSE(p.DeleteShortcut(spPrograms, "Tandrel"));
  EXPECT_FALSE(p.CreateShortcut(12345, "Tandrel"));  // no such folder
  ::unsetenv("XDG_DATA_HOME");
}

}  // namespace
