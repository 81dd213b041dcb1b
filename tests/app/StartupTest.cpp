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
  // The order counts as well as the values, because IniText writes the pairs as they stand here
  // and the tests compare whole files. PIBottomMargin, for one, comes before PITopMargin. A key
  // added to the settings file needs its place in this list, and the line count of 34 further down
  // grows with it.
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

// Builds the exact bytes of a settings file: the header line, then one key=value line for each
// pair, each ended by CR LF. It serves both as input, written before a start, and as the expected
// result after a close.
std::string IniText(const std::vector<std::pair<std::string, std::string>>& Keys)
{
  std::string text = ParamHeaderLine() + "\r\n";
  for (const auto& [key, value] : Keys) text += key + "=" + value + "\r\n";
  return text;
}

TEST_F(StartupTest, FirstCloseWritesTheHeaderAndEveryKeyWithItsFirstRunValue)
{
  Start();
  // Nothing is on disk before the first close.
  EXPECT_FALSE(Exists(IniName()));
  // The backup folder is made by the start itself, while the settings file waits for the close.
  EXPECT_TRUE(Exists(Path("Backup")));
  ASSERT_TRUE(Close());
  EXPECT_EQ(ReadFile(IniName()), IniText(FirstRunKeys()));
  EXPECT_TRUE(Exists(Path("Find.txt")));
  EXPECT_EQ(ReadFile(Path("Find.txt")), "");
  EXPECT_TRUE(Prompts.Shown.empty());

  // A second start reads them back and the next close writes the same file.
  TFrameForm& again = Start();
  EXPECT_TRUE(Prompts.Shown.empty());
  EXPECT_EQ(again.ClientWidth(), 693);
  // BSize is stored in KB and held in bytes: the file's 16 becomes 16 * 1024 = 16384.
  EXPECT_EQ(again.FBSize, 16384);
  ASSERT_TRUE(Close());
  EXPECT_EQ(ReadFile(IniName()), IniText(FirstRunKeys()));
}

// Nearly every changed value differs from its first-run value, so a key that the start failed to
// read would show up as the default. No document is opened, so nothing but the file decides what
// the window holds.
TEST_F(StartupTest, SecondStartTakesTheStoredValues)
{
  auto keys = FirstRunKeys();
  const std::map<std::string, std::string> changed = {
      {"ClientWidth", "800"}, {"ClientHeight", "520"}, {"FontSize", "14"},  {"FontStyle", "[fsBold]"},
      {"WordWrap", "False"},  {"BinaryOperation", "True"}, {"BCount", "-1"}, {"BSize", "4"},
      {"TabSize", "8"},       {"DefaultExt", "False"},  {"MatchCase", "False"}, {"Indent", "False"},
      {"EOption", "True"},    {"FOption", "True"},      {"FindStr", "abc"},  {"FindOption", "False"},
      {"OpenFile", "/data/memo.txt"}, {"SaveFile", "/save/out.txt"}, {"PrintOption", "3"}};
  // Values are replaced in place, which keeps the keys in file order. The same list can then be
  // compared with what the close writes.
  for (auto& [key, value] : keys)
    if (changed.count(key)) value = changed.at(key);
  WriteFile(IniName(), IniText(keys));
  // The line ends are mixed on purpose: the last line has a bare LF. It is still read as an entry
  // of its own, and the close writes it back with CR LF.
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
  // The file stores only the full name; the dialog's starting folder is the folder part of it.
  EXPECT_EQ(form.OpenDialog1.InitialDir, "/data");
  EXPECT_EQ(form.SaveDialog1.FileName, "/save/out.txt");
  EXPECT_EQ(form.SaveDialog1.InitialDir, "/save");
  // "Find.txt" fills the three histories, an empty line being an entry too.
  for (THistoryItems* items : {&form.FindDialogBox1.FindItems(), &form.ReplaceDialogBox1.FindItems(),
                               &form.ReplaceDialogBox1.ReplaceItems()}) {
    ASSERT_EQ(items->Count(), 3);
    EXPECT_EQ(items->Strings(0), "one");
    EXPECT_EQ(items->Strings(1), "");
    EXPECT_EQ(items->Strings(2), "two");
  }

  // The close writes back what the window holds; the keys it does not own stay.
  ASSERT_TRUE(Close());
  // A byte-for-byte comparison, so it also covers keys that have no check of their own above, such
  // as PrintOption, and shows that OpenFile and SaveFile survive a session in which no document
  // was opened.
  EXPECT_EQ(ReadFile(IniName()), IniText(keys));
  EXPECT_EQ(ReadFile(Path("Find.txt")), "one\r\n\r\ntwo\r\n");
}

TEST_F(StartupTest, CloseWritesWhereTheDocumentWasLeft)
{
  // 2000 lines of text, 32000 bytes in 2000 dump lines.
  std::string text;
  // Each line is 5 characters of "line ", 9 digits and CR LF, 16 bytes in all. That gives 2000 *
  // 16 = 32000 bytes, and at 16 bytes to a dump line the dump has as many lines as the text, so
  // the same top lines can be used in both modes.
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
    ASSERT_EQ(form.TopLine(), c.Top);
    // TopLine counts from 1 and LineIndex from 0, so this is the line just below the top one,
    // third character. The caret is therefore in view and away from offset 0, where a LastSel that
    // was never written could pass unnoticed.
    form.RichEdit1->SetSelStart(form.RichEdit1->LineIndex(c.Top) + 2);
    // Read before the close, while the editor still holds the document. Taking the editor's own
    // position avoids working out offsets separately for text and dump mode.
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
  // 2097152 bytes are 2 MiB, well over the limit at which the block settings change.
  WriteFile(big, std::string(2097152, 'a'));
  WriteFile(pas, "begin end.");
  Start({big});
  ASSERT_TRUE(Close());
  EXPECT_EQ(IniValue("BSize"), "256");
  EXPECT_EQ(IniValue("BCount"), "4");
  // The tab width follows the extension because DefaultExt is True at first run: 8 for ".txt"
  // here, in place of the first-run 4.
  EXPECT_EQ(IniValue("TabSize"), "8");
  Start({pas});
  ASSERT_TRUE(Close());
  EXPECT_EQ(IniValue("TabSize"), "2");
  // The second start took 256 from the file that the first close wrote, and opening a small
  // document did not put it back to 16. The two starts must stay in this order.
  EXPECT_EQ(IniValue("BSize"), "256");
}

// The stored size of 640 by 300 differs both from the first-run size and from a maximized
// window's, so a close that wrote the client size would change these keys.
TEST_F(StartupTest, MaximizedWindowNeitherReadsNorWritesTheClientSize)
{
  auto keys = FirstRunKeys();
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

TEST_F(StartupTest, SettingsThatLackKeysOrDoNotReadAreMendedAndTheStartGoesOn)
{
  // What an older version's close left: every key but those that no close writes.
  auto older = FirstRunKeys();
  std::erase_if(older, [](const auto& k) { return k.first == "BinaryOperation" || k.first == "MBackupFile"; });
  // The first 16 keys that remain run from WindowState to FOption, so everything from FindStr on
  // is missing too. The message still names only BinaryOperation, the first gap in the order of
  // the keys.
  older.resize(16);
  // Two values do not read, WordWrap and BCount, but only the first is reported. ClientWidth is
  // valid and must come through although its neighbours are mended.
  auto malformed = FirstRunKeys();
  for (auto& [key, value] : malformed) {
    if (key == "WordWrap") value = "yes";
    if (key == "BCount") value = "four";
    if (key == "ClientWidth") value = "800";
  }
  struct Case {
    const char* Name;
    std::string Text;
    const char* Message;
    int Width;  // the client width: 800 where the file's value read
  };
  // The length 11 given with the NUL text counts the NUL and the ten characters after it; without
  // it the string would end at the NUL and nothing would be appended.
  const Case cases[] = {
      {"header only", ParamHeaderLine() + "\r\n", "Name 'WindowState' is not found in parameters.", 693},
      {"cut short by a NUL", IniText({{"WindowState", "0"}, {"ClientWidth", "800"}}) + std::string("\0FontSize=9", 11),
       "Name 'ClientHeight' is not found in parameters.", 800},
      {"older", IniText(older), "Name 'BinaryOperation' is not found in parameters.", 693},
      {"malformed", IniText(malformed), "Value of WordWrap 'yes' is not Boolean Type.", 800},
  };
  const std::string doc = Path("doc.txt");
  WriteFile(doc, "the document");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    WriteFile(IniName(), c.Text);
    Prompts.Records.clear();
    TFrameForm& form = Start({doc});
    // Said once; the command line's file opens, and every key has a value.
    ASSERT_EQ(Prompts.Records.size(), 1u);
    EXPECT_EQ(Prompts.Records[0].Kind, "error");
    EXPECT_EQ(Prompts.Records[0].Text, c.Message);
    EXPECT_EQ(form.RichEdit1->Text(), "the document");
    EXPECT_TRUE(Exists(Path("Backup")));
    // 0 is the first-run value, which here also replaces the unreadable "four".
    EXPECT_EQ(form.FBCount, 0);
    EXPECT_TRUE(form.RichEdit1->WordWrap());
    // A value that did read stays.
    EXPECT_EQ(form.ClientWidth(), c.Width);

    // The close writes a whole file, and the next start reads it without a word.
    ASSERT_TRUE(Close());
    const std::vector<std::string> lines = IniLines();
    // The header line and the 33 keys of FirstRunKeys.
    ASSERT_EQ(lines.size(), 34u);
    EXPECT_EQ(lines[0], ParamHeaderLine());
    for (const auto& [key, value] : FirstRunKeys()) EXPECT_NE(IniValue(key), "<missing>") << key;
    EXPECT_EQ(IniValue("WordWrap"), "True");
    EXPECT_EQ(IniValue("OpenFile"), doc);
    Prompts.Records.clear();
    Start();
    EXPECT_TRUE(Prompts.Records.empty());
  }
}

// The accepted ranges are -1 to 1024 for BCount, 1 to 256 KB for BSize and 0 to 32 for TabSize.
// The rows take both ends, one step beyond each, and extreme numbers. A value out of range is not
// clamped: 1025 becomes 0, not 1024.
TEST_F(StartupTest, BlockAndTabSettingsOutsideTheirRangesTakeTheFirstRunValues)
{
  struct Case {
    const char *BCount, *BSize, *TabSize;
    int WantBCount, WantBSize, WantTabSize;
  };
  const Case cases[] = {
      {"-1", "1", "0", -1, 1024, 0},          {"1024", "256", "32", 1024, 262144, 32},
      {"-2", "0", "-1", 0, 16384, 4},         {"1025", "257", "33", 0, 16384, 4},
      {"-2147483648", "-5", "2147483647", 0, 16384, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.BCount) + " " + c.BSize + " " + c.TabSize);
    auto keys = FirstRunKeys();
    for (auto& [key, value] : keys) {
      if (key == "BCount") value = c.BCount;
      if (key == "BSize") value = c.BSize;
      if (key == "TabSize") value = c.TabSize;
    }
    WriteFile(IniName(), IniText(keys));
    TFrameForm& form = Start();
    // A number outside its range is replaced silently, unlike a value that is no number at all,
    // which brings up an error message.
    EXPECT_TRUE(Prompts.Shown.empty());
    EXPECT_EQ(form.FBCount, c.WantBCount);
    EXPECT_EQ(form.FBSize, c.WantBSize);
    EXPECT_EQ(form.FTabSize, c.WantTabSize);
  }
}

TEST_F(StartupTest, MissingOrMalformedBackupSettingCountsAsOn)
{
  const std::pair<const char*, bool> cases[] = {{"True", true}, {"False", false}, {"", true}, {"yes", true},
                                                {nullptr, true}};
  for (const auto& [value, want] : cases) {
    SCOPED_TRACE(value ? value : "(no key)");
    auto keys = FirstRunKeys();
    // The key is taken out first and then added at the end only when there is a value, so the
    // nullptr row leaves a file without it. The last position also shows that reading does not
    // depend on the order of keys.
    std::erase_if(keys, [](const auto& k) { return k.first == "MBackupFile"; });
    if (value) keys.emplace_back("MBackupFile", value);
    WriteFile(IniName(), IniText(keys));
    TFrameForm& form = Start();
    EXPECT_EQ(form.BackupEnabled(), want);
  }
}

TEST_F(StartupTest, SettingsOrFindHistoryThatCannotBeWrittenEndTheCloseAfterOneMessage)
{
  // A folder in the place of the settings file, of "Find.txt", or of both: each stays as it was.
  const std::pair<bool, bool> cases[] = {{true, false}, {false, true}, {true, true}};
  const std::string doc = Path("doc.txt");
  for (const auto& [iniFolder, findFolder] : cases) {
    SCOPED_TRACE(Format("%d %d", iniFolder, findFolder));
    // The previous round may have left a folder under either name, so both are removed with their
    // contents before the start.
    std::filesystem::remove_all(IniName());
    std::filesystem::remove_all(Path("Find.txt"));
    WriteFile(doc, "saved");
    Start({doc});
    // The folders are made after the start, so that it is the close that meets them. The file
    // inside makes each folder non-empty and shows afterwards whether its contents were touched.
    for (const auto& [folder, name] : {std::pair{iniFolder, IniName()}, std::pair{findFolder, Path("Find.txt")}}) {
      if (!folder) continue;
      std::filesystem::create_directory(name);
      WriteFile(name + "/inside", "kept");
    }
    Prompts.Records.clear();
    Type("x");
    // Answers the question about saving the changed document, so that the close goes on without
    // writing it.
    Prompts.Script(mrNo);
    ASSERT_TRUE(Close());
    ASSERT_EQ(Prompts.Records.size(), 2u);  // the question, then one message
    EXPECT_EQ(Prompts.Records[1].Kind, "error");
    // With both files blocked, the single message has to name both; otherwise it names just the
    // one that failed.
    EXPECT_EQ(Prompts.Records[1].Text.find("tandrel.ini") != std::string::npos, iniFolder);
    EXPECT_EQ(Prompts.Records[1].Text.find("Find.txt") != std::string::npos, findFolder);
    // The edited text reaches the backup folder even though saving was declined and the other
    // writes failed. The "x" stands in front because it was typed at the start of the document.
    EXPECT_EQ(ReadFile(Path("Backup/$~doc1.txt")), "xsaved");
    // Removed so that the next round checks its own backup and not this one.
    std::filesystem::remove(Path("Backup/$~doc1.txt"));
    for (const auto& [folder, name] : {std::pair{iniFolder, IniName()}, std::pair{findFolder, Path("Find.txt")}}) {
      if (folder)
        EXPECT_EQ(ReadFile(name + "/inside"), "kept");
      else
        EXPECT_TRUE(std::filesystem::is_regular_file(name));
    }
  }
}

TEST_F(StartupTest, IdleForgetsTheChangeCountOnceTheEditorIsUnchanged)
{
  TFrameForm& form = Start();
  Type("ab");
  EXPECT_EQ(form.FChangeCount, 2);
  Idle();
  // Idle time alone does not clear the count; the editor is still modified here.
  EXPECT_EQ(form.FChangeCount, 2);
  form.RichEdit1->SetModified(false);
  Idle();
  EXPECT_EQ(form.FChangeCount, 0);
}

TEST_F(StartupTest, ActivationTakesTheSharedSearchStringWhenThereIsOne)
{
  TFrameForm& form = Start();
  form.FFindStr = "mine";
  // Opens the shared memory under the name the window uses, playing the part of another running
  // program. A different name here would leave the window unaware of the text.
  TCommonMemory other("_wexlo8086_", 1024);
  other.SetText("");
  form.AppActivate(&form);
  EXPECT_EQ(form.FFindStr, "mine");
  other.SetText("theirs");
  form.AppActivate(&form);
  EXPECT_EQ(form.FFindStr, "theirs");
  // Clears the shared text so that "theirs" is not left behind for a later activation to pick up.
  other.SetText("");
}

}  // namespace
