// Start-up and closing as the settings file and "Find.txt" see them.
#include <sys/stat.h>

#include <filesystem>

#include "support/Param.h"
#include "tests/app/FrameTestKit.h"

namespace {

using StartupTest = FrameTest;

// The keys of a new settings file, in order, with their first-run values.
std::vector<std::pair<std::string, std::string>> FirstRunKeys()
{
  // The order counts: IniText writes the keys as listed here and the tests compare the whole file,
  // so a key added or moved must have the same place in what the close writes. BSize is in
  // kilobytes, while the form keeps bytes: "16" is read back as FBSize 16384.
  return {{"WindowState", "0"},
          {"ClientWidth", "693"},
          {"ClientHeight", "446"},
          {"FontName", Sjis("ＭＳ ゴシック")},
          {"FontSize", "12"},
          {"FontStyle", "[]"},
          {"FontColor", "-2147483640"},
          {"WordWrap", "True"},
          {"BinaryOperation", "False"},
          {"BCount", "0"},
          {"BSize", "16"},
          {"TabSize", "4"},
          {"DefaultExt", "True"},
          {"MBackupFile", "True"},
          {"MatchCase", "True"},
          {"Indent", "True"},
          {"EOption", "False"},
          {"FOption", "False"},
          {"FindStr", "\x1A"},
          {"FindOption", "True"},
          {"OpenFile", "\x1A"},
          {"SaveFile", "\x1A"},
          {"LastBIndex", "0"},
          {"LastViewTop", "1"},
          {"LastSel", "0"},
          {"LineNumber", "0"},
          {"Partition", "1"},
          {"PartitionGap", "32"},
          {"PILeftMargin", "76"},
          {"PIRightMargin", "76"},
          {"PIBottomMargin", "92"},
          {"PITopMargin", "76"},
          {"PrintOption", "7"}};
}

// Every line, the last one too, ends in CR LF, and nothing is sorted or escaped. The result serves
// both as input for a start and as the exact text expected after a close.
std::string IniText(const std::vector<std::pair<std::string, std::string>>& Keys)
{
  std::string text = ParamHeaderLine() + "\r\n";
  for (const auto& [key, value] : Keys) text += key + "=" + value + "\r\n";
  return text;
}

TEST_F(StartupTest, FirstCloseWritesTheHeaderAndEveryKeyWithItsFirstRunValue)
{
  // The start itself creates the "Backup" folder, but leaves the settings file to the close.
  Start();
  // Nothing is on disk before the first close.
  EXPECT_FALSE(Exists(IniName()));
  EXPECT_TRUE(Exists(Path("Backup")));
  ASSERT_TRUE(Close());
  EXPECT_EQ(ReadFile(IniName()), IniText(FirstRunKeys()));
  EXPECT_TRUE(Exists(Path("Find.txt")));
  // An empty history still leaves a file behind, of zero bytes.
  EXPECT_EQ(ReadFile(Path("Find.txt")), "");
  EXPECT_TRUE(Prompts.Shown.empty());

  // A second start reads them back and the next close writes the same file.
  TFrameForm& again = Start();
  EXPECT_TRUE(Prompts.Shown.empty());
  EXPECT_EQ(again.ClientWidth(), 693);
  // 16 KB from the file, times 1024.
  EXPECT_EQ(again.FBSize, 16384);
  ASSERT_TRUE(Close());
  EXPECT_EQ(ReadFile(IniName()), IniText(FirstRunKeys()));
}

TEST_F(StartupTest, SecondStartTakesTheStoredValues)
{
  auto keys = FirstRunKeys();
  // Each value differs from its first-run value, so a key that the start ignored would show up as
  // the old default.
  const std::map<std::string, std::string> changed = {
      {"ClientWidth", "800"}, {"ClientHeight", "520"}, {"FontSize", "14"},  {"FontStyle", "[fsBold]"},
      {"WordWrap", "False"},  {"BinaryOperation", "True"}, {"BCount", "-1"}, {"BSize", "4"},
      {"TabSize", "8"},       {"DefaultExt", "False"},  {"MatchCase", "False"}, {"Indent", "False"},
      {"EOption", "True"},    {"FOption", "True"},      {"FindStr", "abc"},  {"FindOption", "False"},
      {"OpenFile", "/data/memo.txt"}, {"SaveFile", "/save/out.txt"}, {"PrintOption", "3"}};
  // Values are replaced in place, which keeps the file order whatever order the map has. A name in
  // the map that FirstRunKeys lacks would be passed over silently, so check the spelling when
  // adding one.
  for (auto& [key, value] : keys)
    if (changed.count(key)) value = changed.at(key);
  WriteFile(IniName(), IniText(keys));
  // The last line ends in a bare LF on purpose: the start has to accept it, and the close below
  // turns it into CR LF.
  WriteFile(Path("Find.txt"), "one\r\n\r\ntwo\n");

  TFrameForm& form = Start();
  EXPECT_TRUE(Prompts.Shown.empty());
  EXPECT_EQ(form.ClientWidth(), 800);
  EXPECT_EQ(form.ClientHeight(), 520);
  EXPECT_EQ(form.RichEdit1->Font().Size(), 14);
  EXPECT_TRUE(form.RichEdit1->Font().Style().Contains(fsBold));
  EXPECT_EQ(form.FontDialog1, form.RichEdit1->Font());
  EXPECT_FALSE(form.RichEdit1->WordWrap());
  EXPECT_TRUE(form.InfoList1.BinaryOperation());
  // The count is taken as stored, -1 included, whereas the block size below is multiplied: 4
  // becomes 4096.
  EXPECT_EQ(form.FBCount, -1);
  EXPECT_EQ(form.FBSize, 4096);
  EXPECT_EQ(form.FTabSize, 8);
  EXPECT_FALSE(form.FDefaultExt);
  EXPECT_FALSE(form.FMatchCase);
  EXPECT_FALSE(form.FIndent);
  EXPECT_TRUE(form.FindDialogBox1.EOption());
  EXPECT_TRUE(form.FindDialogBox1.FOption());
  EXPECT_EQ(form.FFindStr, "abc");
  EXPECT_FALSE(form.FFindOption);
  EXPECT_EQ(form.OpenDialog1.FileName, "/data/memo.txt");
  // The initial folder has no key of its own; it is the folder part of the stored file name.
  EXPECT_EQ(form.OpenDialog1.InitialDir, "/data");
  EXPECT_EQ(form.SaveDialog1.FileName, "/save/out.txt");
  EXPECT_EQ(form.SaveDialog1.InitialDir, "/save");
  // "Find.txt" fills the three histories, an empty line being an entry too.
  for (THistoryItems* items : {&form.FindDialogBox1.FindItems(), &form.ReplaceDialogBox1.FindItems(),
                               &form.ReplaceDialogBox1.ReplaceItems()}) {
    // The count is asserted first, because the entries are then read by index.
    ASSERT_EQ(items->Count(), 3);
    EXPECT_EQ(items->Strings(0), "one");
    EXPECT_EQ(items->Strings(1), "");
    EXPECT_EQ(items->Strings(2), "two");
  }

  // The close writes back what the window holds; the keys it does not own stay.
  ASSERT_TRUE(Close());
  // Comparing with the same text that was read in proves that a start and a close without edits
  // lose and reorder nothing.
  EXPECT_EQ(ReadFile(IniName()), IniText(keys));
  EXPECT_EQ(ReadFile(Path("Find.txt")), "one\r\n\r\ntwo\r\n");
}

TEST_F(StartupTest, CloseWritesWhereTheDocumentWasLeft)
{
  // 2000 lines of text, 32000 bytes in 2000 dump lines.
  std::string text;
  // Each line has 16 bytes: "line " is 5, the number 9 and CR LF 2. At 16 bytes to a dump line,
  // text and dump therefore both have 2000 lines, and the same top line can be used in either
  // mode.
  for (int i = 0; i < 2000; ++i) text += Format("line %09d\r\n", i);
  ASSERT_EQ(text.size(), 32000u);
  const std::string name = Path("lines.txt");
  WriteFile(name, text);
  struct Case {
    std::vector<std::string> Switches;
    int Top;
    const char* Stored;
  };
  // In dump mode the top line is stored scaled, and never below 1.
  const Case cases[] = {{{}, 1000, "1000"}, {{"-D"}, 1000, "203"}, {{"-D"}, 3, "1"}, {{"-D"}, 5, "1"},
                        {{"-D"}, 6, "1"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(Format("%d %s", c.Top, c.Stored));
    std::vector<std::string> params = c.Switches;
    params.push_back(name);
    TFrameForm& form = Start(params);
    form.ScrollToLine(c.Top);
    // If the view could not scroll that far, the stored value would be checked against the wrong
    // line, so the case stops here.
    ASSERT_EQ(form.TopLine(), c.Top);
    // The caret goes two characters into the top line, so LastSel cannot pass by holding merely
    // the start of that line. The position is read back before the close, as the form may not be
    // used after it.
    form.RichEdit1->SetSelStart(form.RichEdit1->LineIndex(c.Top) + 2);
    const int caret = form.RichEdit1->SelStart();
    ASSERT_TRUE(Close());
    EXPECT_EQ(IniValue("OpenFile"), name);
    EXPECT_EQ(IniValue("SaveFile"), name);
    EXPECT_EQ(IniValue("LastBIndex"), "0");
    EXPECT_EQ(IniValue("LastViewTop"), c.Stored);
    EXPECT_EQ(IniValue("LastSel"), std::to_string(caret));
  }
}

TEST_F(StartupTest, OpeningChangesTheBlockAndTabSettingsThatTheCloseWritesBack)
{
  // A file over 1 MiB is read in four blocks of 256 KB; a ".pas" file takes the tab width 2.
  const std::string big = Path("big.txt"), pas = Path("unit.pas");
  // 2097152 bytes are 2 MiB, clearly past the 1 MiB limit.
  WriteFile(big, std::string(2097152, 'a'));
  WriteFile(pas, "begin end.");
  Start({big});
  ASSERT_TRUE(Close());
  EXPECT_EQ(IniValue("BSize"), "256");
  EXPECT_EQ(IniValue("BCount"), "4");
  // Opening a ".txt" file also sets the tab width: the first-run value is 4.
  EXPECT_EQ(IniValue("TabSize"), "8");
  Start({pas});
  ASSERT_TRUE(Close());
  EXPECT_EQ(IniValue("TabSize"), "2");
  // The block size of the first run came back through the settings file, and opening a small file
  // does not reset it.
  EXPECT_EQ(IniValue("BSize"), "256");
}

TEST_F(StartupTest, MaximizedWindowNeitherReadsNorWritesTheClientSize)
{
  auto keys = FirstRunKeys();
  // 640 by 300 differs from the first-run 693 by 446, so writing back either the default or the
  // real maximized size would be noticed.
  for (auto& [key, value] : keys) {
    if (key == "WindowState") value = "2";
    if (key == "ClientWidth") value = "640";
    if (key == "ClientHeight") value = "300";
  }
  WriteFile(IniName(), IniText(keys));
  TFrameForm& form = Start();
  EXPECT_TRUE(form.isMaximized());
  EXPECT_EQ(form.WindowStateValue(), 2);
  ASSERT_TRUE(Close());
  EXPECT_EQ(IniValue("WindowState"), "2");
  EXPECT_EQ(IniValue("ClientWidth"), "640");
  EXPECT_EQ(IniValue("ClientHeight"), "300");
}

TEST_F(StartupTest, HeaderOnlySettingsStopAtWindowStateAndTheWindowWorks)
{
  WriteFile(IniName(), ParamHeaderLine() + "\r\n");
  TFrameForm& form = Start();
  // Exactly one error: the start gives up at the first missing key instead of reporting each of
  // them.
  ASSERT_EQ(Prompts.Records.size(), 1u);
  EXPECT_EQ(Prompts.Records[0].Kind, "error");
  EXPECT_EQ(Prompts.Records[0].Text, "Name 'WindowState' is not found in parameters.");
  EXPECT_FALSE(Exists(Path("Backup")));  // the start-up ended before it

  // The window works: typing reaches the editor and the status follows the caret.
  form.activateWindow();
  Type("abc");
  EXPECT_EQ(form.RichEdit1->Text(), "abc");
  EXPECT_EQ(Panel(0), "1,4");

  // The close appends only the keys it writes: 18 for a document without a path.
  form.RichEdit1->SetModified(false);
  ASSERT_TRUE(Close());
  const std::vector<std::string> lines = IniLines();
  // The header and 18 keys, so the last key has index 18.
  ASSERT_EQ(lines.size(), 19u);
  EXPECT_EQ(lines[0], ParamHeaderLine());
  EXPECT_EQ(lines[1], "WindowState=0");
  EXPECT_EQ(lines[18], "FindOption=True");
  // IniValue gives "<missing>" for a key that is not in the file, which keeps it apart from a key
  // with an empty value.
  EXPECT_EQ(IniValue("BinaryOperation"), "<missing>");

  // The next start stops at the first key that no close writes.
  Prompts.Records.clear();
  Start();
  // The records were cleared above, so this counts the new start alone. WindowState is present
  // now, and the reading gets past it.
  ASSERT_EQ(Prompts.Records.size(), 1u);
  EXPECT_EQ(Prompts.Records[0].Text, "Name 'BinaryOperation' is not found in parameters.");
}

TEST_F(StartupTest, BlockAndTabSettingsOutsideTheirRangesTakeTheFirstRunValues)
{
  struct Case {
    const char *BCount, *BSize, *TabSize;
    int WantBCount, WantBSize, WantTabSize;
  };
  // The first two rows are the limits themselves: BCount from -1 to 1024, BSize from 1 to 256 KB,
  // TabSize from 0 to 32. The other rows lie one step outside them or at the ends of int, and fall
  // back to 0, 16 KB and 4.
  const Case cases[] = {
      {"-1", "1", "0", -1, 1024, 0},          {"1024", "256", "32", 1024, 262144, 32},
      {"-2", "0", "-1", 0, 16384, 4},         {"1025", "257", "33", 0, 16384, 4},
      {"-2147483648", "-5", "2147483647", 0, 16384, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.BCount) + " " + c.BSize + " " + c.TabSize);
    // A fresh list for each case, so no value of an earlier row is carried over.
    auto keys = FirstRunKeys();
    for (auto& [key, value] : keys) {
      if (key == "BCount") value = c.BCount;
      if (key == "BSize") value = c.BSize;
      if (key == "TabSize") value = c.TabSize;
    }
    WriteFile(IniName(), IniText(keys));
    TFrameForm& form = Start();
    // The fallback is silent; a value out of range is no error, unlike a missing key such as
    // WindowState.
    EXPECT_TRUE(Prompts.Shown.empty());
    EXPECT_EQ(form.FBCount, c.WantBCount);
    EXPECT_EQ(form.FBSize, c.WantBSize);
    EXPECT_EQ(form.FTabSize, c.WantTabSize);
  }
}

TEST_F(StartupTest, MissingOrMalformedBackupSettingCountsAsOn)
{
  // An empty string writes the key without a value, while nullptr leaves the key out altogether.
  // Among these cases only "False" turns the backup off.
  const std::pair<const char*, bool> cases[] = {{"True", true}, {"False", false}, {"", true}, {"yes", true},
                                                {nullptr, true}};
  for (const auto& [value, want] : cases) {
    SCOPED_TRACE(value ? value : "(no key)");
    auto keys = FirstRunKeys();
    // The old entry must go before the new one is added, or the file would hold the key twice. The
    // new one lands at the end of the file, so its place does not matter to the reading.
    std::erase_if(keys, [](const auto& k) { return k.first == "MBackupFile"; });
    if (value) keys.emplace_back("MBackupFile", value);
    WriteFile(IniName(), IniText(keys));
    TFrameForm& form = Start();
    EXPECT_EQ(form.BackupEnabled(), want);
  }
}

TEST_F(StartupTest, FailingCloseKeepsTheWindowAndShowsTheError)
{
  Start();
  // A folder in the settings file's place: the settings cannot be saved.
  std::filesystem::create_directory(IniName());
  // A failed save has to stop the close, otherwise the settings would be lost with the window.
  EXPECT_FALSE(Close());
  EXPECT_TRUE(Form->isVisible());
  // back() on an empty vector is undefined, hence the assertion first.
  ASSERT_FALSE(Prompts.Records.empty());
  EXPECT_EQ(Prompts.Records.back().Kind, "error");

  // With the folder gone, the same window must be able to close: the failed attempt may not leave
  // it stuck.
  std::filesystem::remove(IniName());
  EXPECT_TRUE(Close());
  EXPECT_EQ(IniValue("WindowState"), "0");
}

TEST_F(StartupTest, IdleForgetsTheChangeCountOnceTheEditorIsUnchanged)
{
  TFrameForm& form = Start();
  Type("ab");
  EXPECT_EQ(form.FChangeCount, 2);
  Idle();
  // The editor is still modified, so idling keeps the count; it drops to 0 only after the modified
  // flag is cleared.
  EXPECT_EQ(form.FChangeCount, 2);
  form.RichEdit1->SetModified(false);
  Idle();
  EXPECT_EQ(form.FChangeCount, 0);
}

TEST_F(StartupTest, ActivationTakesTheSharedSearchStringWhenThereIsOne)
{
  TFrameForm& form = Start();
  form.FFindStr = "mine";
  // A second handle on the shared block, opened by name, plays the part of another running
  // instance.
  TCommonMemory other("_wexlo8086_", 1024);
  other.SetText("");
  form.AppActivate(&form);
  // An empty shared string counts as none and may not wipe the form's own.
  EXPECT_EQ(form.FFindStr, "mine");
  other.SetText("theirs");
  form.AppActivate(&form);
  EXPECT_EQ(form.FFindStr, "theirs");
  // Emptied again so that "theirs" is not left for a later activation to pick up.
  other.SetText("");
}

}  // namespace
