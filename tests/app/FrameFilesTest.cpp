// Opening, editing and saving on the real window: the saved bytes, partly loaded documents and
// their unread rest, Save As, failed writes, files changed on disk, backups, dropped files and the
// close question.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QMimeData>
#include <barrier>
#include <set>
#include <thread>
#include <QUrl>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/core/Files.h"
#include "support/Param.h"
#include "tests/Fifo.h"
#include "tests/FileSystems.h"
#include "tests/app/DocumentKit.h"

namespace {

class FileTest : public DocumentTest {
 protected:
  void SaveAsAnswer(const std::string& Name) { Prompts.Script(TScriptedPrompts::TAnswer{mrOk, Name}); }
  std::string Backup(const std::string& Name) const { return Path("Backup/" + Name); }
  // The close question and its answer.
  void Answer(int Result) { Prompts.Script(Result); }
  // Drags Data over the window and drops it there, as a file manager does.
  void Drop(QMimeData& Data)
  {
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &Data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(Form.get(), &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &Data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(Form.get(), &drop);
  }
  // The question before a save over a file that another program changed.
  static std::string ChangedQuestion(const std::string& Name, bool Partly = false)
  {
    return S("ﾌｧｲﾙ ") + Name + S(" は他のﾌﾟﾛｸﾞﾗﾑによって変更されています。") +
           (Partly ? "\r\n" + S("読み込んでいない部分は現在のﾌｧｲﾙから保存されます。") : std::string()) + "\r\n\r\n" +
           S("上書きしますか ?");
  }
  size_t ChangedQuestions() const { return ShownWith(S("は他のﾌﾟﾛｸﾞﾗﾑによって変更されています。")); }
  // Another program appends to the file, as the shell's >> does.
  static void Append(const std::string& Name, const std::string& Bytes)
  {
    std::ofstream(Name, std::ios::binary | std::ios::app) << Bytes;
  }
  // Another program sets the file's modification time, each time to a time of its own.
  void Touch(const std::string& Name)
  {
    const timespec times[2] = {{0, UTIME_OMIT}, {1000000000 + ++FTouches, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, Name.c_str(), times, 0), 0);
  }
  // The close questions shown.
  size_t Questions() const { return ShownWith(S("の内容が変更されています。")); }
  // How many shown texts hold Part.
  size_t ShownWith(const std::string& Part) const
  {
    size_t n = 0;
    for (const std::string& s : Prompts.Shown) n += s.find(Part) != std::string::npos;
    return n;
  }

 private:
  int FTouches = 0;
};

TEST_F(FileTest, EditsInTextAndDumpModeAreSavedAsExactlyTheirBytes)
{
  const std::string bytes = Lines16(100) + std::string("\x00\xFF", 2);
  Open(Path("doc.dat"), bytes, -1, 1);
  Form->NextBlock();
  Shortcut(Qt::Key_D, Qt::ControlModifier);
  Caret(10);  // the first pair of block 1's dump, at address 400
  Form->RichEdit1->SetSelLength(2);
  Type("5A");
  Shortcut(Qt::Key_T, Qt::ControlModifier);
  Form->T1Click();
  Type("A");
  EXPECT_TRUE(Form->Save1Click());
  std::string expected = "A" + bytes;
  expected[1 + 1024] = 'Z';
  EXPECT_EQ(ReadFile(Path("doc.dat")), expected);
  EXPECT_FALSE(Form->FDataChanged);
  EXPECT_EQ(Panel(2), "");
  // The saved file keeps the old file's permission bits.
  ::chmod(Path("doc.dat").c_str(), 0640);
  Type("B");
  ASSERT_TRUE(Form->RichEdit1->Modified());
  EXPECT_TRUE(Form->Save1Click());
  struct stat st;
  ASSERT_EQ(::stat(Path("doc.dat").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
}

TEST_F(FileTest, APartlyLoadedFileKeepsItsUnreadRestThroughSaves)
{
  const std::string bytes = SjisText(3 * 1048576);
  Open(Path("big.txt"), bytes);
  ASSERT_FALSE(Form->FWholeFile);
  ASSERT_EQ(Form->FBlockCount, 4);
  const size_t read = Document().size();
  Type("A");
  Form->D2Click();
  Type("Z");
  EXPECT_TRUE(Form->Save1Click());
  const std::string once = "A" + bytes.substr(0, read) + "Z" + bytes.substr(read);
  EXPECT_EQ(ReadFile(Path("big.txt")), once);
  // The saved file is the document's file now: a second save goes on from it.
  Form->T1Click();
  Key(Qt::Key_Delete);
  EXPECT_TRUE(Form->Save1Click());
  EXPECT_EQ(ReadFile(Path("big.txt")), bytes.substr(0, read) + "Z" + bytes.substr(read));
  // Save As onto another file writes the rest there too and leaves this one alone.
  Type("Q");
  SaveAsAnswer(Path("other.txt"));
  EXPECT_TRUE(Form->SaveAs1Click());
  EXPECT_EQ(ReadFile(Path("other.txt")), "Q" + bytes.substr(0, read) + "Z" + bytes.substr(read));
  EXPECT_EQ(ReadFile(Path("big.txt")), bytes.substr(0, read) + "Z" + bytes.substr(read));
  EXPECT_EQ(Form->InfoList1.TagStr(), Path("other.txt"));
}

TEST_F(FileTest, AWholeFileChangedByAnotherProgramIsOverwrittenOnlyWhenTheUserSaysSo)
{
  Open(Path("memo.txt"), "line\r\n");
  Type("A");
  Append(Path("memo.txt"), "EXTERNAL\r\n");
  Prompts.Script(mrNo);
  EXPECT_FALSE(Form->Save1Click());
  EXPECT_EQ(Prompts.Records.back().Text, ChangedQuestion(Path("memo.txt")));
  EXPECT_EQ(Prompts.LastButtons, mbYesNo);
  EXPECT_EQ(ReadFile(Path("memo.txt")), "line\r\nEXTERNAL\r\n");
  EXPECT_TRUE(Form->FDataChanged);
  EXPECT_EQ(Editor(), "Aline\r\n");
  Prompts.Script(mrYes);
  EXPECT_TRUE(Form->Save1Click());
  EXPECT_EQ(ReadFile(Path("memo.txt")), "Aline\r\n");
  // The saved file is the one this window knows now; a mere touch since counts as a change.
  Type("B");
  EXPECT_TRUE(Form->Save1Click());
  EXPECT_EQ(ChangedQuestions(), 2u);
  Type("C");
  Touch(Path("memo.txt"));
  Prompts.Script(mrNo);
  EXPECT_FALSE(Form->Save1Click());
  EXPECT_EQ(ChangedQuestions(), 3u);
  // Save As onto the same file asks too, after the question of the existing name.
  SaveAsAnswer(Path("memo.txt"));
  Prompts.Script(mrYes);
  Prompts.Script(mrNo);
  EXPECT_FALSE(Form->SaveAs1Click());
  EXPECT_EQ(ChangedQuestions(), 4u);
  EXPECT_EQ(ReadFile(Path("memo.txt")), "ABline\r\n");

  // The close question's Yes goes through the same question: No keeps the window and the typing.
  Answer(mrYes);
  Prompts.Script(mrNo);
  EXPECT_FALSE(Close());
  EXPECT_EQ(ChangedQuestions(), 5u);
  EXPECT_EQ(ReadFile(Path("memo.txt")), "ABline\r\n");
  EXPECT_EQ(Editor(), "ABCline\r\n");
  Answer(mrYes);
  Prompts.Script(mrYes);
  EXPECT_TRUE(Close());
  EXPECT_EQ(ReadFile(Path("memo.txt")), "ABCline\r\n");
}

TEST_F(FileTest, APartlyLoadedFileIsSavedWithItsRestAsItIsNow)
{
  const std::string bytes = SjisText(1048576 + 5000);
  // Another program's change to the file's bytes; the time is set apart in every case.
  const struct {
    const char* Name;
    std::string (*Change)(std::string);
    bool Asked;
  } cases[] = {
      {"touched", [](std::string B) { return B; }, false},
      {"appended to", [](std::string B) { return B + "appended line\r\n"; }, false},
      {"changed in its loaded part", [](std::string B) { return B.replace(100, 4, "THEM") + "appended\r\n"; }, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    Open(Path("big.txt"), bytes);
    ASSERT_FALSE(Form->FWholeFile);
    const size_t read = Document().size();
    Type("A");
    const std::string theirs = c.Change(bytes);
    WriteFile(Path("big.txt"), theirs);
    Touch(Path("big.txt"));
    const std::string expected = "A" + bytes.substr(0, read) + theirs.substr(read);
    if (c.Asked) {
      Prompts.Script(mrNo);
      EXPECT_FALSE(Form->Save1Click());
      EXPECT_EQ(Prompts.Records.back().Text, ChangedQuestion(Path("big.txt"), true));
      EXPECT_EQ(ReadFile(Path("big.txt")), theirs);
      EXPECT_TRUE(Form->FDataChanged);
      Prompts.Script(mrYes);
    }
    EXPECT_TRUE(Form->Save1Click());
    EXPECT_EQ(ChangedQuestions(), c.Asked ? 2u : 0u);
    EXPECT_TRUE(ReadFile(Path("big.txt")) == expected);
    EXPECT_EQ(Shown("error"), 0u);

    // The close question's No backs the document up the same way, without a question.
    Caret(0);
    Type("B");
    const std::string now = c.Change(expected);
    WriteFile(Path("big.txt"), now);
    Touch(Path("big.txt"));
    Answer(mrNo);
    ASSERT_TRUE(Close());
    EXPECT_TRUE(ReadFile(Form->FBackupName) ==
                "BA" + bytes.substr(0, read) + now.substr(read + 1));
    EXPECT_TRUE(ReadFile(Path("big.txt")) == now);
    EXPECT_EQ(ChangedQuestions(), c.Asked ? 2u : 0u);
    EXPECT_EQ(Shown("error"), 0u);
  }
}

TEST_F(FileTest, SaveAsToAnotherFileWritesTheRestAsItIsNow)
{
  const std::string bytes = SjisText(1048576 + 5000);
  Open(Path("big.txt"), bytes);
  const size_t read = Document().size();
  Type("A");
  std::string theirs = bytes;
  theirs.replace(10, 3, "XYZ");
  theirs += "tail";
  WriteFile(Path("big.txt"), theirs);
  Touch(Path("big.txt"));
  SaveAsAnswer(Path("copy.txt"));
  EXPECT_TRUE(Form->SaveAs1Click());
  EXPECT_EQ(ChangedQuestions(), 0u);
  EXPECT_TRUE(ReadFile(Path("copy.txt")) == "A" + bytes.substr(0, read) + theirs.substr(read));
  EXPECT_TRUE(ReadFile(Path("big.txt")) == theirs);
  EXPECT_EQ(Form->InfoList1.TagStr(), Path("copy.txt"));
  // The copy is the document's file now, and saving goes on from it without a question.
  Type("B");
  EXPECT_TRUE(Form->Save1Click());
  EXPECT_TRUE(ReadFile(Path("copy.txt")) == "AB" + bytes.substr(0, read) + theirs.substr(read));
  EXPECT_EQ(ChangedQuestions(), 0u);
}

TEST_F(FileTest, SaveAsDropsATrailingPeriodAndAsksBeforeOverwriting)
{
  Start();
  Type("new");
  SaveAsAnswer(Path("abc."));
  EXPECT_TRUE(Form->SaveAs1Click());
  EXPECT_EQ(ReadFile(Path("abc")), "new");
  EXPECT_EQ(Form->Parameter1.ReadString("SaveFile"), Path("abc."));
  EXPECT_EQ(Form->InfoList1.TagStr(), Path("abc"));
  EXPECT_EQ(Form->windowTitle().toStdString(), "Tandrel  Version 4.7 - " + Path("abc"));

  WriteFile(Path("taken.txt"), "theirs");
  Type("more ");
  SaveAsAnswer(Path("taken.txt"));
  Prompts.Script(mrNo);
  EXPECT_FALSE(Form->SaveAs1Click());
  EXPECT_EQ(Prompts.Records.back().Text,
            Path("taken.txt") + S(" は既に存在します。") + "\r\n\r\n" + S("上書きしますか ?"));
  EXPECT_EQ(ReadFile(Path("taken.txt")), "theirs");
  EXPECT_EQ(Form->InfoList1.TagStr(), Path("abc"));
  EXPECT_EQ(Editor(), "newmore ");

  SaveAsAnswer(Path("taken.txt"));
  Prompts.Script(mrYes);
  EXPECT_TRUE(Form->SaveAs1Click());
  EXPECT_EQ(ReadFile(Path("taken.txt")), "newmore ");
}

TEST_F(FileTest, AFailedWriteLeavesTheOldFileWholeAndTheChangesInTheDocument)
{
  const std::string bytes(8192, 'o');
  Open(Path("doc.txt"), bytes);
  Type("X");
  {
    const TFileSizeLimit limit(4096);
    EXPECT_FALSE(Form->Save1Click());
  }
  EXPECT_EQ(ReadFile(Path("doc.txt")), bytes);
  EXPECT_TRUE(Form->FDataChanged);
  EXPECT_EQ(Shown("error"), 1u);
  EXPECT_EQ(Prompts.Records.back().Text,
            "Cannot write file \"" + Path("doc.txt") + "\". " + SystemErrorText(EFBIG));
  // No new file is left beside the document.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(Dir), {}), 2);  // doc.txt and Backup
  // The close question's Yes with a failing save keeps the window.
  Answer(mrYes);
  bool closed;
  {
    const TFileSizeLimit limit(4096);
    closed = Close();
  }
  EXPECT_FALSE(closed);
  EXPECT_EQ(ReadFile(Path("doc.txt")), bytes);
  EXPECT_TRUE(Form->FDataChanged);
  Answer(mrYes);
  EXPECT_TRUE(Close());
  EXPECT_EQ(ReadFile(Path("doc.txt")), "X" + bytes);
}

// A file in a folder that the user may not write is saved into the file itself when the user may
// write the file, and refused when they may not; no safety copy is left in the backup folder.
TEST_F(FileTest, AFileInAReadOnlyFolderIsSavedInPlaceWhenTheUserMayWriteIt)
{
  std::filesystem::create_directory(Path("ro"));
  Open(Path("ro/doc.txt"), "old");
  const ino_t inode = Stat(Path("ro/doc.txt")).st_ino;
  ::chmod(Path("ro").c_str(), 0555);
  ::chmod(Path("Backup").c_str(), 0777);  // the user's own backup folder
  Type("X");
  // Permissions do not stop root: the saves are then made as another user, who may not write the
  // file at first.
  const bool root = ::geteuid() == 0;
  if (root) {
    bool saved;
    {
      const TOtherUser user(Dir);
      saved = Form->Save1Click();
    }
    EXPECT_FALSE(saved);
    EXPECT_EQ(ReadFile(Path("ro/doc.txt")), "old");
    EXPECT_TRUE(Form->FDataChanged);
    EXPECT_EQ(Shown("error"), 1u);
    EXPECT_NE(Prompts.Records.back().Text.find(Path("ro/doc.txt") + "\". " + SystemErrorText(EACCES)),
              std::string::npos);
    ASSERT_EQ(::chown(Path("ro/doc.txt").c_str(), NobodyId, NobodyId), 0);
  }
  bool saved;
  {
    const TOtherUser user(Dir);
    saved = Form->Save1Click();
  }
  ::chmod(Path("ro").c_str(), 0755);
  EXPECT_TRUE(saved);
  EXPECT_EQ(ReadFile(Path("ro/doc.txt")), "Xold");
  EXPECT_EQ(Stat(Path("ro/doc.txt")).st_ino, inode);
  EXPECT_FALSE(Form->FDataChanged);
  EXPECT_EQ(Names(Path("ro")), std::vector<std::string>{"doc.txt"});
  EXPECT_TRUE(Names(Path("Backup")).empty());
}

// The saved file is the file that was opened: its owner, group and bits stay, and another link to
// it sees what was saved, for a whole document and for one that holds only the first part of its
// file (whose unread rest is copied from the file that the save writes).
TEST_F(FileTest, ASaveKeepsTheFileItsOwnerGroupBitsAndOtherLinks)
{
  Open(Path("a.txt"), "old");
  ::chmod(Path("a.txt").c_str(), 0640);
  if (::geteuid() == 0) {
    ASSERT_EQ(::chown(Path("a.txt").c_str(), NobodyId, NobodyId), 0);
  }
  const struct stat before = Stat(Path("a.txt"));
  Type("X");
  ASSERT_TRUE(Form->Save1Click());
  const struct stat saved = Stat(Path("a.txt"));
  EXPECT_EQ(ReadFile(Path("a.txt")), "Xold");
  EXPECT_EQ(saved.st_mode & 07777, 0640u);
  EXPECT_EQ(saved.st_uid, before.st_uid);
  EXPECT_EQ(saved.st_gid, before.st_gid);

  ASSERT_EQ(::link(Path("a.txt").c_str(), Path("b.txt").c_str()), 0);
  Type("Y");
  ASSERT_TRUE(Form->Save1Click());
  EXPECT_EQ(ReadFile(Path("b.txt")), "XYold");
  EXPECT_EQ(Stat(Path("a.txt")).st_ino, saved.st_ino);
  EXPECT_EQ(Names(Dir), (std::vector<std::string>{"Backup", "a.txt", "b.txt"}));
  ASSERT_TRUE(Close());

  const std::string bytes = SjisText(1048576 + 5000);
  Open(Path("big.txt"), bytes);
  ASSERT_FALSE(Form->FWholeFile);
  ASSERT_EQ(::link(Path("big.txt").c_str(), Path("twin.txt").c_str()), 0);
  Type("A");
  ASSERT_TRUE(Form->Save1Click());
  // Compared without printing: a megabyte of difference is no message to read.
  EXPECT_TRUE(ReadFile(Path("twin.txt")) == "A" + bytes);
  Type("B");
  ASSERT_TRUE(Form->Save1Click());
  EXPECT_TRUE(ReadFile(Path("twin.txt")) == "AB" + bytes);
  EXPECT_EQ(Names(Path("Backup")), std::vector<std::string>{});
  // The file written in place is known as saved: lines another program appends through the other
  // link are kept without a question, a change to the saved part is asked for.
  Append(Path("twin.txt"), "appended\r\n");
  Type("C");
  ASSERT_TRUE(Form->Save1Click());
  EXPECT_EQ(ChangedQuestions(), 0u);
  EXPECT_TRUE(ReadFile(Path("big.txt")) == "ABC" + bytes + "appended\r\n");
  std::fstream(Path("twin.txt"), std::ios::binary | std::ios::in | std::ios::out).write("THEM", 4);
  Type("D");
  Prompts.Script(mrNo);
  EXPECT_FALSE(Form->Save1Click());
  EXPECT_EQ(ChangedQuestions(), 1u);
  EXPECT_EQ(Stat(Path("big.txt")).st_nlink, 2u);
}

// A full disk: the message names the file and the system's reason. Where the file is written in
// place and that fails, the message says where the old bytes are kept, and the document keeps its
// changes.
TEST_F(FileTest, AFullDiskIsNamedAndAFailedWriteInPlaceKeepsTheSafetyCopy)
{
  const TSmallDisk disk(Path("disk"), 64 * 1024);
  if (!disk.Mounted()) GTEST_SKIP() << "mounting a small disk needs root";
  const std::string big(80 * 1024, 'n');
  Open(Path("disk/doc.txt"), "old");
  Form->RichEdit1->SelectAll();
  Form->RichEdit1->SetSelText(big);
  EXPECT_FALSE(Form->Save1Click());
  EXPECT_EQ(Prompts.Records.back().Text,
            "Cannot write file \"" + Path("disk/doc.txt") + "\". " + SystemErrorText(ENOSPC));
  EXPECT_EQ(ReadFile(Path("disk/doc.txt")), "old");
  EXPECT_EQ(Names(Path("disk")), std::vector<std::string>{"doc.txt"});
  EXPECT_TRUE(Form->FDataChanged);
  Answer(mrNo);
  ASSERT_TRUE(Close());

  std::filesystem::create_directory(Path("disk/ro"));
  const std::string old(20000, 'o');
  Open(Path("disk/ro/doc.txt"), old);
  ::chmod(Path("disk/ro").c_str(), 0555);
  ::chmod(Path("Backup").c_str(), 0777);
  if (::geteuid() == 0) {
    ASSERT_EQ(::chown(Path("disk/ro/doc.txt").c_str(), NobodyId, NobodyId), 0);
  }
  Form->RichEdit1->SelectAll();
  Form->RichEdit1->SetSelText(big);
  bool saved;
  {
    const TOtherUser user(Dir);
    saved = Form->Save1Click();
  }
  EXPECT_FALSE(saved);
  // The backup folder holds the first document's backup and the safety copy.
  std::vector<std::string> names = Names(Path("Backup"));
  ASSERT_EQ(names.size(), 2u);
  ASSERT_EQ(names[0], S("$~doc1.txt"));
  const std::string copy = Path("Backup/" + names[1]);
  EXPECT_EQ(ReadFile(copy), old);
  EXPECT_EQ(Prompts.Records.back().Text, "Cannot write file \"" + Path("disk/ro/doc.txt") + "\". " +
                                             SystemErrorText(ENOSPC) + "\r\n" + "Its old contents are kept in \"" +
                                             copy + "\".");
  EXPECT_TRUE(Form->FDataChanged);
  EXPECT_TRUE(Editor() == big);
  EXPECT_EQ(Names(Path("disk/ro")), std::vector<std::string>{"doc.txt"});
  ::chmod(Path("disk/ro").c_str(), 0755);
}

TEST_F(FileTest, ASettingsFileWithoutReadPermissionIsNotWrittenOver)
{
  // The file may be written but not read; the folder is open to all, so that replacing the file
  // would succeed.
  WriteFile(IniName(), "the user's settings\r\n");
  ::chmod(IniName().c_str(), 0222);
  ::chmod(Dir.c_str(), 0777);
  bool closed;
  {
    const TOtherUser user(Path("no folder"));
    Start();
    closed = Close();
  }
  ::chmod(Dir.c_str(), 0700);
  ::chmod(IniName().c_str(), 0600);
  EXPECT_TRUE(closed);
  EXPECT_EQ(ReadFile(IniName()), "the user's settings\r\n");
  // Said once at start and once at the close.
  ASSERT_EQ(Shown("error"), 2u);
  EXPECT_EQ(Prompts.Records.back().Text, S("設定ﾌｧｲﾙ ") + IniName() + S(" は読み込めなかったため、上書きしません。"));
  EXPECT_TRUE(Exists(Path("Find.txt")));
}

TEST_F(FileTest, BackupNamesTakeTheFirstFreeNumber)
{
  std::filesystem::create_directory(Path("Backup"));
  WriteFile(Backup("$~memo1.txt"), "");
  for (int k = 1; k <= 100; ++k) WriteFile(Backup("$~full" + std::to_string(k) + ".txt"), "");
  struct Case {
    const char* File;
    std::string Expected;
  } cases[] = {
      {"memo.txt", Backup("$~memo2.txt")},
      {"readme", Backup("$~readme1")},
      {"$~memo1.txt", ""},
      {"full.txt", ""},
      {"a.b.c", Backup("$~a.b1.c")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.File);
    WriteFile(Path(c.File), "x");
    Start({Path(c.File)});
    EXPECT_EQ(Form->FBackupName, c.Expected);
  }
  Start();
  EXPECT_EQ(Form->FBackupName, Backup("$~無題1.txt"));
}

TEST_F(FileTest, TheCloseQuestionsYesBacksUpTheOldFileAndNoTheChangedDocument)
{
  WriteFile(Path("memo.txt"), "saved");
  Start({Path("memo.txt")});
  Type("1");
  Answer(mrYes);
  ASSERT_TRUE(Close());
  EXPECT_EQ(Questions(), 1u);
  EXPECT_EQ(ReadFile(Backup("$~memo1.txt")), "saved");
  EXPECT_EQ(ReadFile(Path("memo.txt")), "1saved");

  Start({Path("memo.txt")});
  EXPECT_EQ(Form->FBackupName, Backup("$~memo2.txt"));
  Type("2");
  Answer(mrNo);
  ASSERT_TRUE(Close());
  EXPECT_EQ(ReadFile(Backup("$~memo2.txt")), "21saved");
  EXPECT_EQ(ReadFile(Path("memo.txt")), "1saved");

  // Cancel keeps the window and writes nothing but the settings.
  Start({Path("memo.txt")});
  Type("3");
  Answer(mrCancel);
  EXPECT_FALSE(Close());
  EXPECT_FALSE(Exists(Backup("$~memo3.txt")));
  EXPECT_TRUE(Exists(IniName()));
  Answer(mrNo);
  EXPECT_TRUE(Close());
}

TEST_F(FileTest, ABackupNameThatAnotherCopyTookMovesOnToTheNextNumber)
{
  // No backs up the changed document, Yes the file as it was saved.
  for (const auto& [answer, backup] : {std::pair{mrNo, "xmine"}, std::pair{mrYes, "mine"}}) {
    SCOPED_TRACE(backup);
    std::filesystem::remove_all(Path("Backup"));
    WriteFile(Path("memo.txt"), "mine");
    Start({Path("memo.txt")});
    ASSERT_EQ(Form->FBackupName, Backup("$~memo1.txt"));
    // Another copy of the program wrote its backup under the same name in the meantime.
    WriteFile(Backup("$~memo1.txt"), "the other copy's");
    Type("x");
    Answer(answer);
    ASSERT_TRUE(Close());
    EXPECT_EQ(ReadFile(Backup("$~memo1.txt")), "the other copy's");
    EXPECT_EQ(ReadFile(Backup("$~memo2.txt")), backup);
    EXPECT_EQ(Names(Path("Backup")).size(), 2u);
  }
}

TEST_F(FileTest, TwoCopiesWritingTheSameBackupNameAtOnceKeepBothBackups)
{
  WriteFile(Path("memo.txt"), "file");
  for (int round = 0; round < 10; ++round) {
    SCOPED_TRACE(round);
    std::filesystem::remove_all(Path("Backup"));
    Start({Path("memo.txt")});
    ASSERT_EQ(Form->FBackupName, Backup("$~memo1.txt"));
    Type("mine ");
    Form->StoreBlock();
    // Another copy made the same name at its start; both write their backups at the same moment,
    // the other one claiming names the way this window does.
    std::barrier start(2);
    std::thread other([&] {
      start.arrive_and_wait();
      for (int k = 1; k <= 100; ++k) {
        const std::string name = Backup("$~memo" + std::to_string(k) + ".txt");
        try {
          TReplacingFileStream backup(name, TReplacingFileStream::rpKeepExisting);
          backup.WriteBuffer("theirs", 6);
          backup.Commit();
          break;
        } catch (const EFNameTaken&) {
        }
      }
    });
    start.arrive_and_wait();
    const bool written = Form->WriteBackup();
    other.join();
    EXPECT_TRUE(written);
    std::multiset<std::string> backups;
    for (const auto& entry : std::filesystem::directory_iterator(Path("Backup")))
      backups.insert(ReadFile(entry.path().string()));
    EXPECT_EQ(backups, (std::multiset<std::string>{"mine file", "theirs"}));
  }
}

TEST_F(FileTest, ACopyKilledWhileWritingItsBackupLeavesNoBackupBehind)
{
  WriteFile(Path("memo.txt"), "file");
  Start({Path("memo.txt")});
  Type("mine ");
  Form->StoreBlock();
  // The child is killed by the system on its first write past the limit, in the middle of the
  // backup, as a copy of the program that is killed there.
  const pid_t child = fork();
  if (child == 0) {
    std::signal(SIGXFSZ, SIG_DFL);
    const rlimit limit{4, 4};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    Form->WriteBackup();
    _exit(0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status));
  EXPECT_EQ(WTERMSIG(status), SIGXFSZ);
  // No backup name is taken (a file system without unnamed files keeps the temporary file).
  EXPECT_FALSE(Exists(Backup("$~memo1.txt")));
  // The next backup takes the first number.
  Answer(mrNo);
  ASSERT_TRUE(Close());
  EXPECT_EQ(ReadFile(Backup("$~memo1.txt")), "mine file");
}

// At the close question's No a partly loaded document is backed up with its file's rest; when
// another program removed the file, the rest is gone, the edited blocks are backed up all the same
// and the message says so.
TEST_F(FileTest, APartlyLoadedDocumentIsAskedForAndBackedUpWhole)
{
  const std::string bytes = SjisText(1048576 + 3000);
  for (const bool removed : {false, true}) {
    SCOPED_TRACE(removed ? "file removed" : "file there");
    std::filesystem::remove_all(Path("Backup"));
    Open(Path("big.txt"), bytes);
    ASSERT_FALSE(Form->FWholeFile);
    const size_t read = Document().size();
    Form->D2Click();
    Type("E");
    if (removed) std::filesystem::remove(Path("big.txt"));
    Prompts.Records.clear();
    Prompts.Shown.clear();
    Answer(mrNo);
    ASSERT_TRUE(Close());
    EXPECT_EQ(Questions(), 1u);
    EXPECT_TRUE(ReadFile(Backup("$~big1.txt")) == bytes.substr(0, read) + "E" + (removed ? "" : bytes.substr(read)));
    EXPECT_EQ(Shown("error"), removed ? 1u : 0u);
    if (!removed) {
      EXPECT_TRUE(ReadFile(Path("big.txt")) == bytes);
      continue;
    }
    const std::string& said = Prompts.Records.back().Text;
    EXPECT_TRUE(said.starts_with(S("ﾌｧｲﾙ ") + Path("big.txt") + S(" の読み込んでいない部分を読めません。")));
    EXPECT_NE(said.find(SystemErrorText(ENOENT)), std::string::npos);
    EXPECT_NE(said.find(S("ﾊﾞｯｸｱｯﾌﾟ ") + Backup("$~big1.txt") + S(" には読み込んだ部分だけを保存しました。")),
              std::string::npos);
    EXPECT_FALSE(Exists(Path("big.txt")));
  }
}

TEST_F(FileTest, AnUntitledDocumentStaysOpenWhenItsSaveAsIsCancelled)
{
  Start();
  Type("draft");
  Answer(mrYes);  // the close question; the save dialog that follows is cancelled
  EXPECT_FALSE(Close());
  EXPECT_EQ(Prompts.Records.back().Kind, "save");
  Answer(mrYes);
  SaveAsAnswer(Path("draft.txt"));
  EXPECT_TRUE(Close());
  EXPECT_EQ(ReadFile(Path("draft.txt")), "draft");
}

TEST_F(FileTest, TheExitCommandMarksTheWindowOnlyWhenItMayClose)
{
  WriteFile(Path("memo.txt"), "m");
  Start({Path("memo.txt")});
  Type("1");
  Answer(mrCancel);
  Form->X1Click();
  Settle();
  EXPECT_TRUE(Form->isVisible());
  EXPECT_EQ(Form->Tag(), 0);
  // A failing save keeps the window and the question for the next close.
  Answer(mrYes);
  {
    const TFileSizeLimit limit(1);
    Form->X1Click();
  }
  Settle();
  EXPECT_TRUE(Form->isVisible());
  EXPECT_EQ(Form->Tag(), 0);
  Answer(mrNo);
  Form->X1Click();
  Settle();
  EXPECT_FALSE(Form->isVisible());
  EXPECT_EQ(Questions(), 3u);
  EXPECT_EQ(ReadFile(Path("memo.txt")), "m");
}

TEST_F(FileTest, ABlockThatCannotBeStoredLetsTheCloseEndByNo)
{
  const std::string alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
  for (const bool exitCommand : {false, true}) {
    SCOPED_TRACE(exitCommand ? "exit command" : "close box");
    const auto close = [&] {
      if (!exitCommand) return Close();
      Form->X1Click();
      Settle();
      return !Form->isVisible();
    };
    Open(Path("abc.txt"), alphabet);
    const std::string backup = Form->FBackupName;
    // A stored change, then a dump whose second line holds the pair "5G".
    Type("1");
    Shortcut(Qt::Key_D, Qt::ControlModifier);
    ASSERT_EQ(Form->FMode, dmDump);
    Form->RichEdit1->SetSelStart(78 + 13);
    Form->RichEdit1->SetSelLength(2);
    Type("5G");
    const std::string typed = Editor();
    Prompts.Records.clear();
    Prompts.Shown.clear();

    // Yes cannot save it: it says why and keeps the window; Cancel keeps it too.
    Answer(mrYes);
    EXPECT_FALSE(close());
    ASSERT_EQ(Prompts.Records.size(), 2u);
    EXPECT_EQ(Prompts.Records[1].Kind, "error");
    EXPECT_NE(Prompts.Records[1].Text.find(S("ダンプに読み取れない箇所")), std::string::npos);
    Answer(mrCancel);
    EXPECT_FALSE(close());
    EXPECT_EQ(Editor(), typed);
    EXPECT_EQ(Form->Tag(), 0);

    // No drops the edit that cannot be stored: the backup holds the document as last stored.
    Answer(mrNo);
    EXPECT_TRUE(close());
    EXPECT_EQ(Questions(), 3u);
    EXPECT_EQ(Shown("error"), 1u);
    EXPECT_EQ(ReadFile(backup), "1" + alphabet);
    EXPECT_EQ(ReadFile(Path("abc.txt")), alphabet);
  }
}

TEST_F(FileTest, DroppedFilesOpenWithTheirWholePathsAndTheRestGoToACopy)
{
  // A path far longer than 254 characters.
  std::string folder = Dir;
  for (int i = 0; i < 6; ++i) {
    folder += "/" + std::string(60, static_cast<char>('a' + i)) + "日本語";
    std::filesystem::create_directory(folder);
  }
  const std::string first = folder + "/first.txt";
  WriteFile(first, "dropped");
  WriteFile(Path("second.txt"), "2");
  Start();
  QMimeData data;
  data.setUrls({QUrl::fromLocalFile(QString::fromStdString(first)),
                QUrl::fromLocalFile(QString::fromStdString(Path("second.txt"))),
                QUrl::fromLocalFile(QString::fromStdString(Path("third.txt")))});
  Drop(data);
  EXPECT_EQ(Form->InfoList1.TagStr(), first);
  EXPECT_EQ(Editor(), "dropped");
  ASSERT_EQ(Launches.Copies.size(), 1u);
  EXPECT_EQ(Launches.Copies[0], (std::vector<std::string>{"-T", Path("second.txt"), Path("third.txt")}));
  // On a window with a document every dropped file goes to a new copy.
  Drop(data);
  ASSERT_EQ(Launches.Copies.size(), 2u);
  EXPECT_EQ(Launches.Copies[1].size(), 4u);
  EXPECT_EQ(Launches.Copies[1][1], first);
}

TEST_F(FileTest, AFileDroppedOnAnUntitledDocumentWithDataGoesToACopy)
{
  WriteFile(Path("d.txt"), "dropped");
  QMimeData data;
  data.setUrls({QUrl::fromLocalFile(QString::fromStdString(Path("d.txt")))});
  // Typed text in two blocks; the shown second block is emptied, the first still holds its text.
  Start({"-N-1", "-S1"});
  const std::string typed(1100, 'x');
  Type(QString::fromStdString(typed));
  Shortcut(Qt::Key_R, Qt::ControlModifier);
  ASSERT_EQ(Form->FBlockCount, 2);
  ASSERT_TRUE(Form->NextBlock());
  Shortcut(Qt::Key_A, Qt::ControlModifier);
  Key(Qt::Key_Delete);
  ASSERT_EQ(Editor(), "");
  Drop(data);
  EXPECT_EQ(Form->InfoList1.TagStr(), "");
  ASSERT_EQ(Launches.Copies.size(), 1u);
  EXPECT_EQ(Launches.Copies[0], (std::vector<std::string>{"-T", Path("d.txt")}));
  Form->StoreBlock();
  EXPECT_EQ(Document(), typed.substr(0, 1024));
  // Once nothing would be lost the file opens here: an emptied single block, the typing not stored.
  Start();
  Type("abc");
  Shortcut(Qt::Key_A, Qt::ControlModifier);
  Key(Qt::Key_Delete);
  Drop(data);
  EXPECT_EQ(Form->InfoList1.TagStr(), Path("d.txt"));
  EXPECT_EQ(Editor(), "dropped");
}

TEST_F(FileTest, TheFileOpenedLastComesBackAtItsBlockTopLineAndCaret)
{
  WriteFile(Path("lines.txt"), Lines16(256));
  Start({"-N-1", "-S1", Path("lines.txt")});
  Form->NextBlock();
  Form->NextBlock();
  Form->ScrollToLine(11);
  Caret(Form->RichEdit1->LineIndex(14) + 2);
  const int caret = CaretPos();
  ASSERT_TRUE(Close());
  Start({"-N-1", "-S1", Path("lines.txt")});
  EXPECT_EQ(Form->FBlockIndex, 2);
  EXPECT_EQ(Form->TopLine(), 11);
  EXPECT_EQ(CaretPos(), caret);
  // The same file under another name starts at its beginning.
  ASSERT_TRUE(Close());
  std::filesystem::create_symlink(Path("lines.txt"), Path("link.txt"));
  Start({"-N-1", "-S1", Path("link.txt")});
  EXPECT_EQ(Form->FBlockIndex, 0);
}

TEST_F(FileTest, TheTabWidthComesFromTheExtension)
{
  const struct {
    const char* Name;
    int Width;
  } cases[] = {{"unit.pas", 2}, {"main.CPP", 4}, {"x.h", 4}, {"readme", 8}, {"page.html", 8}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    WriteFile(Path(c.Name), "	x");
    Start({Path(c.Name)});
    EXPECT_EQ(Form->FTabSize, c.Width);
  }
}

TEST_F(FileTest, FileOpenLoadsIntoAnEmptyWindowAndStartsACopyOtherwise)
{
  WriteFile(Path("one.txt"), "one");
  WriteFile(Path("two.dat"), std::string("t\0wo", 5));
  Start();
  Prompts.Script(TScriptedPrompts::TAnswer{mrOk, Path("one.txt")});
  Form->Open1Click();
  EXPECT_EQ(Form->InfoList1.TagStr(), Path("one.txt"));
  EXPECT_EQ(Editor(), "one");
  EXPECT_EQ(Form->FBackupName, Backup("$~one1.txt"));
  EXPECT_TRUE(Launches.Copies.empty());
  Shortcut(Qt::Key_D, Qt::ControlModifier);
  Prompts.Script(TScriptedPrompts::TAnswer{mrOk, Path("two.dat")});
  Form->Open1Click();
  EXPECT_EQ(Form->InfoList1.TagStr(), Path("one.txt"));
  ASSERT_EQ(Launches.Copies.size(), 1u);
  EXPECT_EQ(Launches.Copies[0], (std::vector<std::string>{"-D", Path("two.dat")}));
}

TEST_F(FileTest, AFileThatIsNotARegularFileIsRefusedWithoutWaiting)
{
  TFifo fifo(Path("pipe"));
  ASSERT_TRUE(fifo.Made());
  Start();
  Prompts.Script(TScriptedPrompts::TAnswer{mrOk, Path("pipe")});
  EXPECT_THROW(Form->Open1Click(), EFOpenError);
  Type("ok");
  EXPECT_EQ(Editor(), "ok");
}

TEST_F(FileTest, AFirstFileThatCannotBeReadIsNotWrittenOverBySaving)
{
  TFifo fifo(Path("pipe"));
  ASSERT_TRUE(fifo.Made());
  Start({Path("pipe")});
  ASSERT_FALSE(Prompts.Records.empty());
  EXPECT_EQ(Prompts.Records.back().Kind, "error");
  // The window holds an untitled document: saving what is typed asks for a name (cancelled here).
  EXPECT_EQ(Form->InfoList1.TagStr(), "");
  Type("typed");
  EXPECT_FALSE(Form->Save1Click());
  EXPECT_EQ(Prompts.Records.back().Kind, "save");
  struct stat st;
  ASSERT_EQ(::lstat(Path("pipe").c_str(), &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode));
}

TEST_F(FileTest, BinaryBytesTurnTheBinaryOperationOn)
{
  WriteFile(Path("bin.dat"), std::string("a\0b", 3));
  Start({Path("bin.dat")});
  EXPECT_EQ(Panel(5), S("ﾊﾞｲﾅﾘﾃﾞｰﾀ"));
  EXPECT_TRUE(Form->InfoList1.BinaryOperation());
  EXPECT_TRUE(Form->Parameter1.ReadBoolean("BinaryOperation"));
}

TEST_F(FileTest, TheBackupFolderOpensAndEmpties)
{
  Start();
  Form->N20Click();
  ASSERT_EQ(Launches.Opened.size(), 1u);
  EXPECT_EQ(Launches.Opened[0], Path("Backup"));
  WriteFile(Backup("$~a1.txt"), "a");
  std::filesystem::create_directory(Backup("sub"));
  Prompts.Script(mrYes);
  Form->ClearBackupFolder(false);
  EXPECT_TRUE(std::filesystem::is_empty(Path("Backup")));
}

TEST_F(FileTest, AFileDroppedOnAWindowWithoutSettingsIsShown)
{
  WriteFile(IniName(), ParamHeaderLine() + "\r\n");
  WriteFile(Path("d.txt"), "dropped");
  Start();
  ASSERT_EQ(Shown("error"), 1u);  // the missing keys, said once
  QMimeData data;
  data.setUrls({QUrl::fromLocalFile(QString::fromStdString(Path("d.txt")))});
  Drop(data);
  EXPECT_EQ(Form->InfoList1.TagStr(), Path("d.txt"));
  EXPECT_EQ(Editor(), "dropped");
  Type("x");
  EXPECT_TRUE(Form->Save1Click());
  EXPECT_EQ(ReadFile(Path("d.txt")), "xdropped");
}

}  // namespace
