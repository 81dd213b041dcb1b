// Opening and saving documents, dropped files, backup copies and the close query.
//
// A saved file is written through TReplacingFileStream: a new file that replaces the old one in one
// step, or, where that would not keep the file itself (hard links, an owner that cannot be given
// back, a folder that may not be written), the old file written in place behind a safety copy. A
// failed write leaves the old file whole or its safety copy named in the message. The window
// remembers its file as it last read or saved it, and a save over a file that another program
// changed since asks first. A document that holds only the first part of its file remembers how
// much of it it read: saving writes the blocks and then the rest of that file as it is now, so a
// file that still begins with the bytes read (touched, or appended to) is saved without a question.
// A backup is linked under its name only once it is whole, and never over a name that another copy
// of the program took.
#include <sys/stat.h>
#include <unistd.h>

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QMimeData>
#include <QUrl>
#include <algorithm>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/Frame.h"
#include "app/SourceStream.h"
#include "platform/core/Classes.h"
#include "platform/core/Files.h"
#include "platform/core/Launcher.h"
#include "platform/core/Prompts.h"
#include "platform/core/SysUtils.h"
#include "platform/gui/Codec.h"
#include "platform/gui/Forms.h"
#include "platform/gui/RichEdit.h"
#include "print/PrevBox.h"
#include "support/ToolBox.h"

namespace {

constexpr int MaxBackupNumber = 100;
constexpr int32_t CopyChunk = 1 << 20;

// Copies the rest of From, from its position on, to To.
void CopyRest(TStream& From, TStream& To)
{
  std::vector<uint8_t> buffer(static_cast<size_t>(CopyChunk));
  for (int32_t n; (n = From.Read(buffer.data(), CopyChunk)) > 0;) To.WriteBuffer(buffer.data(), n);
}

// Whether anything (a file, a folder, a link) stands at Path.
bool PathTaken(const std::string& Path)
{
  struct stat st;
  return ::lstat(Path.c_str(), &st) == 0;
}

// A file name split into its base and its extension (with its period; '' when there is none).
void SplitName(const std::string& Name, std::string& Base, std::string& Ext)
{
  const size_t dot = Name.rfind('.');
  Base = dot == std::string::npos ? Name : Name.substr(0, dot);
  Ext = dot == std::string::npos ? std::string() : Name.substr(dot);
}

void ShowError(const std::exception& E)
{
  if (Application)
    Application->HandleException(E);
  else
    Prompts().ErrorBox(E.what());
}

// The name the document's backups are made from.
std::string BackupBase(const TFrameForm& F)
{
  return F.InfoList1.TagStr().empty() ? std::string("無題.txt") : ExtractFileName(F.InfoList1.TagStr());
}

// The first free backup name of the document from number From on; '' when none is free.
std::string FreeBackupName(const TFrameForm& F, int From)
{
  std::string base, ext;
  SplitName(BackupBase(F), base, ext);
  for (int k = From; k <= MaxBackupNumber; ++k) {
    const std::string candidate = F.BackupFolder() + "$~" + base + std::to_string(k) + ext;
    if (!PathTaken(candidate)) return candidate;
  }
  return std::string();
}

// Writes a backup through Write, which puts the bytes under the name it is given, replacing what
// stands there only when told so. The backup that this window wrote before is written over; any
// other name is taken only while it is free: a name that another copy took first, even at this
// very moment, moves on to the next free number, so that no copy's backup is lost. A backup has
// its name only once it is whole. False when no number is free.
bool WriteToBackupName(TFrameForm& F, const std::function<void(const std::string&, TReplacingFileStream::TReplace)>& Write)
{
  if (F.FBackupName.empty()) return false;
  if (F.FBackupName == F.FBackupWritten) {
    Write(F.FBackupName, TReplacingFileStream::rpReplace);
    return true;
  }
  for (std::string name = F.FBackupName; !name.empty(); name = FreeBackupName(F, 1)) {
    try {
      Write(name, TReplacingFileStream::rpKeepExisting);
    } catch (const EFNameTaken&) {
      // Only a name that something now stands at moves on; the next free number is another.
      if (!PathTaken(name)) throw;
      continue;
    }
    F.FBackupName = F.FBackupWritten = name;
    return true;
  }
  F.FBackupName.clear();
  return false;
}

// The file on disk as it was last saved, copied to the backup name; a copy that fails is let go.
void CopyFileToBackup(TFrameForm& F)
{
  try {
    TRegularFileStream source(F.InfoList1.TagStr());
    WriteToBackupName(F, [&](const std::string& Name, TReplacingFileStream::TReplace Replace) {
      source.SetPosition(0);
      TReplacingFileStream copy(Name, Replace);
      CopyRest(source, copy);
      copy.Commit();
    });
  } catch (const std::exception&) {
  }
}

// After a save to Name the document continues from the saved file; for a partly loaded document
// its blocks are the file's first bytes and the rest follows them there. A file that cannot be
// looked at now is taken as changed at the next save.
void NoteSaved(TFrameForm& F, const std::string& Name)
{
  TFrameForm::TSourceFile saved = FileIdentity(Name);
  if (!F.FWholeFile) {
    saved.ReadBytes = F.InfoList1.Size();
    saved.Digest = BytesDigest(F.InfoList1.Data(), F.InfoList1.Size());
  }
  F.FSource = saved;
}

// Whether Name is the document's own file, under its name or another (a link).
bool IsOwnFile(const TFrameForm& F, const std::string& Name)
{
  if (F.InfoList1.TagStr().empty()) return false;
  if (Name == F.InfoList1.TagStr()) return true;
  const TFrameForm::TSourceFile own = FileIdentity(F.InfoList1.TagStr()), other = FileIdentity(Name);
  return own.Valid && other.Valid && own.Device == other.Device && own.Inode == other.Inode;
}

// Whether the document's file is as this window last read or saved it. For a partly loaded
// document it is enough that the file still begins with the bytes that were read.
bool OwnFileKept(const TFrameForm& F)
{
  const TFrameForm::TSourceFile now = FileIdentity(F.InfoList1.TagStr());
  // Nothing stands there to write over.
  if (!now.Valid) return true;
  if (SameFile(now, F.FSource)) return true;
  if (F.FWholeFile || !F.FSource.Valid) return false;
  try {
    TSourceStream file(F.InfoList1.TagStr());
    return file.BeginsWithReadBytes(F.FSource);
  } catch (const std::exception&) {
    return false;
  }
}

// Whether the document may be written to Name now: always, but over its own file that another
// program changed only when the user says so.
bool OverwriteAgreed(const TFrameForm& F, const std::string& Name)
{
  if (!IsOwnFile(F, Name) || OwnFileKept(F)) return true;
  std::string text = Sjis("ﾌｧｲﾙ ") + PathToText(Name) + Sjis(" は他のﾌﾟﾛｸﾞﾗﾑによって変更されています。");
  if (!F.FWholeFile) text += "\r\n" + Sjis("読み込んでいない部分は現在のﾌｧｲﾙから保存されます。");
  return Prompts().Warning(text + "\r\n\r\n" + Sjis("上書きしますか ?"), mbYesNo) == mrYes;
}

// The question of every close with changes; the answer decides whether the close may go ahead.
// Refusal, when given, is why the shown block could not be stored: Yes then says so and keeps the
// window, and No drops the edit, so that the backup holds the document as it was last stored.
bool AnswerSaveQuestion(TFrameForm& F, const EStoreRefused* Refusal)
{
  const std::string name = F.InfoList1.TagStr().empty() ? Sjis("無題") : PathToText(F.InfoList1.TagStr());
  switch (Prompts().Warning(Sjis("ﾌｧｲﾙ ") + name + Sjis(" の内容が変更されています。") + "\r\n\r\n" +
                                Sjis("変更を保存しますか ?"),
                            mbYesNoCancel)) {
    case mrYes:
      if (Refusal) {
        ShowError(*Refusal);
        return false;
      }
      // The backup keeps the file as it was last saved.
      if (F.BackupEnabled() && !F.InfoList1.TagStr().empty()) CopyFileToBackup(F);
      return F.Save1Click();
    case mrNo:
      if (Refusal) F.RichEdit1->SetModified(false);
      F.WriteBackup();
      return true;
    default:
      F.CheckBinary();
      return false;
  }
}

// Stores the shown block and asks the close question when the document holds changes; True when
// the close may go ahead. A block that cannot be stored counts as a change, so that every answer
// can still end the close.
bool SettleChanges(TFrameForm& F)
{
  bool changed;
  try {
    changed = F.StoreBlock();
  } catch (const EStoreRefused& e) {
    return AnswerSaveQuestion(F, &e);
  }
  return !changed || AnswerSaveQuestion(F, nullptr);
}

}  // namespace

// ---- Opening --------------------------------------------------------------------------------

void TFrameForm::LoadDocument(const std::string& Name)
{
  LoadFileData(Name);
  InfoList1.SetTagStr(Name);
  CheckBinary();
  // The blocks are in; whatever the settings hold, a block of them must be what the editor shows.
  // Without a readable last position the document starts at its beginning.
  bool lastFile = false;
  int lastBlock = 0, lastSel = 0, lastTop = 1;
  try {
    lastFile = Name == Parameter1.ReadString("OpenFile");
    if (lastFile) {
      lastBlock = Parameter1.ReadInteger("LastBIndex");
      lastSel = Parameter1.ReadInteger("LastSel");
      lastTop = Parameter1.ReadInteger("LastViewTop");
    }
  } catch (const Exception&) {
    lastFile = false;
  }
  FBlockIndex = lastFile ? std::clamp(lastBlock, 0, FBlockCount - 1) : 0;
  ShowBlock(FBlockIndex);
  const int width = FDefaultExt ? TabSizeForExtension(Name) : FTabSize;
  SetTabSize(width);
  FTabSize = width;
  SetPanelText(2, std::string());
  RichEdit1->SetModified(false);
  FDataChanged = false;
  if (lastFile) {
    const int line = RichEdit1->LineFromChar(lastSel);
    const int top = FMode == dmDump ? static_cast<int>(static_cast<int64_t>(lastTop) * 491 / 100) : lastTop;
    ScrollToLine(top);
    if (top <= line && line < top + VisibleLines() - 1) RichEdit1->SetSelStart(lastSel);
  }
}

namespace {

// Makes the file Name this window's document.
void OpenHere(TFrameForm& F, const std::string& Name)
{
  F.LoadDocument(Name);
  F.MakeBackupName();
  F.UpdateCaption();
  F.FFoundPos = 0;
  F.FStatusCaret = 0;
  F.UpdateStatus();
}

}  // namespace

void TFrameForm::Open1Click()
{
  TFileDialogData data = OpenDialog1;
  data.FileName = InfoList1.TagStr().empty() ? Parameter1.ReadString("OpenFile") : InfoList1.TagStr();
  data.InitialDir = ExtractFileDir(data.FileName);
  if (!Prompts().OpenDialog(data)) return;
  OpenDialog1 = data;
  if (InfoList1.TagStr().empty() && !StoreBlock())
    OpenHere(*this, data.FileName);
  else
    StartCopy({data.FileName});
}

namespace {

// Whether the untitled document would be empty once the shown block is stored. An empty editor
// alone does not say so: other blocks, or a view that stores nothing back, may hide the bytes.
bool HoldsNothing(const TFrameForm& F)
{
  if (!F.RichEdit1->Text().empty()) return false;
  const bool stored = (F.FMode == dmText || F.FMode == dmDump) && F.RichEdit1->Modified();
  const int64_t shown = stored ? F.InfoList1.GetItem(F.FBlockIndex).Size : 0;
  return F.InfoList1.Size() - shown == 0;
}

}  // namespace

void TFrameForm::DropFiles(const std::vector<std::string>& Names)
{
  std::string taken;
  std::vector<std::string> further;
  // A dropped file replaces only a document with nothing in it; otherwise it opens in a new copy.
  const bool empty = InfoList1.TagStr().empty() && HoldsNothing(*this);
  for (const std::string& name : Names) {
    if (taken.empty() && empty)
      taken = name;
    else
      further.push_back(name);
  }
  if (!taken.empty()) {
    if (FileExists(taken))
      OpenHere(*this, taken);
    else
      Prompts().ShowMessage(PathToText(taken) + Sjis(" は開けません。!!"));
  }
  if (!further.empty()) StartCopy(further);
}

void TFrameForm::dragEnterEvent(QDragEnterEvent* E)
{
  if (E->mimeData()->hasUrls()) E->acceptProposedAction();
}

void TFrameForm::dropEvent(QDropEvent* E)
{
  std::vector<std::string> names;
  for (const QUrl& url : E->mimeData()->urls())
    if (url.isLocalFile()) names.push_back(QFile::encodeName(url.toLocalFile()).toStdString());
  E->acceptProposedAction();
  CallGuarded([&] { DropFiles(names); });
}

// ---- Saving ---------------------------------------------------------------------------------

void TFrameForm::WriteDataToStream(TStream& Stream)
{
  if (auto* memory = dynamic_cast<TMemoryStream*>(&Stream)) memory->Clear();
  Stream.SetPosition(0);
  InfoList1.SaveDataToStream(Stream);
}

namespace {

// Writes the document's blocks to Name, followed, when Rest is given, by the rest of that file
// from where the document's reading stopped.
void WriteBlocksAndRest(const TFrameForm& F, const std::string& Name, TReplacingFileStream::TReplace Replace,
                        TStream* Rest)
{
  TReplacingFileStream file(Name, Replace);
  F.InfoList1.SaveDataToStream(file);
  if (Rest) {
    Rest->SetPosition(F.FSource.ReadBytes);
    CopyRest(*Rest, file);
  }
  file.Commit();
}

}  // namespace

void TFrameForm::WriteDataToFile(const std::string& Name)
{
  // The unread rest of a partly loaded document comes from its file as it is now.
  std::optional<TSourceStream> source;
  if (!FWholeFile) source.emplace(InfoList1.TagStr());
  WriteBlocksAndRest(*this, Name, TReplacingFileStream::rpReplace, source ? &*source : nullptr);
}

bool TFrameForm::SaveDocument(const std::string& Name)
{
  try {
    StoreBlock();
    CheckBinary();
    if (!OverwriteAgreed(*this, Name)) return false;
    WriteDataToFile(Name);
  } catch (const std::exception& e) {
    ShowError(e);
    return false;
  }
  return true;
}

bool TFrameForm::Save1Click()
{
  if (InfoList1.TagStr().empty()) return SaveAs1Click();
  if (!SaveDocument(InfoList1.TagStr())) return false;
  NoteSaved(*this, InfoList1.TagStr());
  SetPanelText(2, std::string());
  FDataChanged = false;
  RichEdit1->SetModified(false);
  return true;
}

bool TFrameForm::SaveAs1Click()
{
  std::string name = InfoList1.TagStr();
  if (name.empty()) name = ExtractFilePath(Parameter1.ReadString("SaveFile")) + "無題.txt";
  TFileDialogData data = SaveDialog1;
  data.InitialDir = ExtractFileDir(name);
  data.FileName = name;
  if (!Prompts().SaveDialog(data)) return false;
  SaveDialog1 = data;
  Parameter1.WriteString("SaveFile", data.FileName);
  name = data.FileName;
  if (!name.empty() && name.back() == '.') name.pop_back();
  if (FileExists(name) &&
      Prompts().Warning(PathToText(name) + Sjis(" は既に存在します。") + "\r\n\r\n" + Sjis("上書きしますか ?"),
                        mbYesNo) != mrYes)
    return false;
  if (!SaveDocument(name)) return false;
  NoteSaved(*this, name);
  FDataChanged = false;
  SetPanelText(2, std::string());
  InfoList1.SetTagStr(name);
  UpdateCaption();
  return true;
}

// ---- Backups --------------------------------------------------------------------------------

void TFrameForm::MakeBackupName()
{
  const std::string name = BackupBase(*this);
  FBackupName = name.rfind("$~", 0) == 0 ? std::string() : FreeBackupName(*this, 1);
}

bool TFrameForm::WriteBackup()
{
  // A partly loaded document is never empty: its file's rest follows the blocks.
  if (!BackupEnabled() || FBackupName.empty() || !FDataChanged || (InfoList1.Size() == 0 && FWholeFile))
    return false;
  try {
    StoreBlock();
    CheckBinary();
    // A partly loaded document whose file cannot be read any more is backed up from its blocks
    // alone, so that its edits are kept although the unread rest is lost; the user is told so.
    std::optional<TSourceStream> source;
    std::string unreadable;
    if (!FWholeFile) {
      try {
        source.emplace(InfoList1.TagStr());
      } catch (const EFOpenError& e) {
        unreadable = e.what();
      }
    }
    const bool written =
        WriteToBackupName(*this, [&](const std::string& Name, TReplacingFileStream::TReplace Replace) {
          WriteBlocksAndRest(*this, Name, Replace, source ? &*source : nullptr);
        });
    if (written && !unreadable.empty())
      Prompts().ErrorBox(Sjis("ﾌｧｲﾙ ") + PathToText(InfoList1.TagStr()) + Sjis(" の読み込んでいない部分を読めません。") +
                         "\r\n" + unreadable + "\r\n" + Sjis("ﾊﾞｯｸｱｯﾌﾟ ") + PathToText(FBackupName) +
                         Sjis(" には読み込んだ部分だけを保存しました。"));
    return written;
  } catch (const std::exception& e) {
    ShowError(e);
    return false;
  }
}

void TFrameForm::ClearBackupFolder(bool ToRecycleBin)
{
  TSearchRecs recs;
  recs.SetPath(BackupFolder() + "*.*");
  std::vector<std::string> paths;
  for (int32_t i = 0; i < recs.Count(); ++i) {
    TSearchRec rec;
    recs.GetRec(i, rec);
    paths.push_back(BackupFolder() + rec.Name);
  }
  if (!paths.empty()) ShellDeleteFiles(paths, ToRecycleBin);
}

void TFrameForm::N20Click()
{
  const std::string folder = ExtractFileDir(BackupFolder());
  CheckLaunched(Launcher().OpenPath(folder), folder);
}

// ---- Closing --------------------------------------------------------------------------------

void TFrameForm::FormCloseQuery(bool& CanClose)
{
  // A partly loaded document is asked for like a whole one: its rest is saved with it.
  CanClose = true;
  if (Tag() == -1)
    StoreBlock();
  else
    CanClose = SettleChanges(*this);
  WriteBackSettings();
  SaveSettings();
}

void TFrameForm::FormDestroy() {}

void TFrameForm::X1Click()
{
  if (!SettleChanges(*this)) return;
  SetTag(-1);
  close();
  // A close that did not take place leaves the question to the next close.
  if (isVisible()) SetTag(0);
}
