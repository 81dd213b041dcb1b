// The command line: switches with "-", names made absolute, further names handed to one copy.
#include <unistd.h>

#include <filesystem>

#include "tests/app/FrameTestKit.h"

namespace {

using CommandLineTest = FrameTest;

std::string Cwd()
{
  char buffer[4096];
  return getcwd(buffer, sizeof buffer) ? std::string(buffer) : std::string();
}

TEST_F(CommandLineTest, SwitchesSetModeAndBlockSettings)
{
  struct Case {
    std::vector<std::string> Params;
    int Mode, BCount, BSize;
  };
  const Case cases[] = {
      {{}, dmText, 0, 16384},
      {{"-S0"}, dmText, 0, 16384},
      {{"-Sx"}, dmText, 0, 16384},
      {{"-S"}, dmText, 0, 16384},
      {{"-S257"}, dmText, 0, 16384},
      {{"-s4"}, dmText, 0, 4096},
      {{"-S256"}, dmText, 0, 262144},
      {{"-N2000"}, dmText, 0, 16384},
      {{"-N"}, dmText, 0, 16384},
      {{"-N-2"}, dmText, 0, 16384},
      {{"-n-1"}, dmText, -1, 16384},
      {{"-N1024"}, dmText, 1024, 16384},
      {{"-X"}, dmText, 0, 16384},
      {{"-"}, dmText, 0, 16384},
      {{"-d"}, dmDump, 0, 16384},
      {{"-C"}, dmCrystal, 0, 16384},
      {{"-b"}, dmBinary, 0, 16384},
      {{"-D", "-T"}, dmText, 0, 16384},  // a later switch wins
      {{"-N4", "-N-1", "-S8", "-S2"}, dmText, -1, 2048},
      // Leading blanks and a sign, as numbers are typed.
      {{"-S 8"}, dmText, 0, 8192},
      {{"-S+4"}, dmText, 0, 4096},
      {{"-N+7"}, dmText, 7, 16384},
      {{"-N  -1"}, dmText, -1, 16384},
      {{"-N+"}, dmText, 0, 16384},
  };
  TFrameForm& form = Start();
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.Params));
    form.FMode = dmText;
    form.FBCount = 0;
    form.FBSize = 16384;
    form.InfoList1.SetTagStr("");
    EXPECT_TRUE(form.ParseCommandLine(c.Params).empty());
    EXPECT_EQ(form.FMode, c.Mode);
    EXPECT_EQ(form.FBCount, c.BCount);
    EXPECT_EQ(form.FBSize, c.BSize);
    EXPECT_EQ(form.InfoList1.TagStr(), "");  // a switch is never a file name
  }
}

TEST_F(CommandLineTest, NamesAreMadeAbsoluteAndTheFirstIsTheDocument)
{
  struct Case {
    std::vector<std::string> Params;
    std::string Document;
    std::vector<std::string> Further;
  };
  const std::string cwd = Cwd();
  const Case cases[] = {
      {{"/a/b.txt"}, "/a/b.txt", {}},
      {{"b.txt"}, cwd + "/b.txt", {}},
      {{"x/../c d.txt", "/e", "f"}, cwd + "/c d.txt", {"/e", cwd + "/f"}},
      {{"/a", "-D", "/b"}, "/a", {"/b"}},  // a switch among the names
      {{"--", "-T", "/x"}, cwd + "/-T", {"/x"}},  // after "--" every argument is a name
      {{"", "/y"}, "/y", {}},
  };
  TFrameForm& form = Start();
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.Params));
    form.InfoList1.SetTagStr("");
    EXPECT_EQ(form.ParseCommandLine(c.Params), c.Further);
    EXPECT_EQ(form.InfoList1.TagStr(), c.Document);
  }
}

TEST_F(CommandLineTest, FurtherNamesGoToOneCopyInTheSameMode)
{
  const std::string a = Path("a.txt"), b = Path("b.txt"), c = Path("c d.txt");
  for (const std::string& name : {a, b, c}) WriteFile(name, "x");
  TFrameForm& form = Start({"-n-1", a, b, "-d", c});
  EXPECT_EQ(form.FBCount, -1);
  EXPECT_EQ(form.FMode, dmDump);
  EXPECT_EQ(form.InfoList1.TagStr(), a);
  EXPECT_EQ(Panel(4), S("ﾀﾞﾝﾌﾟﾓｰﾄﾞ"));
  EXPECT_TRUE(form.isVisible());
  // The block settings of the command line are written back at close; the mode is no setting.
  ASSERT_EQ(Launches.Copies.size(), 1u);
  EXPECT_EQ(Launches.Copies[0], (std::vector<std::string>{"-D", b, c}));
}

TEST_F(CommandLineTest, MissingFirstFileIsReportedFurtherNamesStillStartAndTheWindowCloses)
{
  const std::string other = Path("other.txt"), folder = Path("folder");
  WriteFile(other, "x");
  std::filesystem::create_directory(folder);
  for (const std::string& first : {Path("missing.txt"), folder, Path("無い.txt")}) {
    SCOPED_TRACE(first);
    Prompts.Records.clear();
    Launches.Copies.clear();
    Start({first, other, "-S64", "-N3"});
    ASSERT_EQ(Prompts.Records.size(), 1u);
    EXPECT_EQ(Prompts.Records[0].Kind, "message");
    // The message names the file in Shift-JIS; the settings keep the path's own bytes.
    EXPECT_EQ(Prompts.Records[0].Text, S(first.c_str()) + S(" は開けません。!!"));
    ASSERT_EQ(Launches.Copies.size(), 1u);
    EXPECT_EQ(Launches.Copies[0], (std::vector<std::string>{"-T", other}));
    Settle();
    EXPECT_FALSE(Form->isVisible());
    // The name stays the document's path, and the switches' values are written back.
    EXPECT_EQ(IniValue("OpenFile"), first);
    EXPECT_EQ(IniValue("BSize"), "64");
    EXPECT_EQ(IniValue("BCount"), "3");
  }
}

}  // namespace
