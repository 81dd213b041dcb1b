// The settings keys of the main window and the find history "Find.txt".
#include <QWidget>
#include <algorithm>

#include "app/Frame.h"
#include "platform/core/Files.h"
#include "platform/gui/Forms.h"
#include "platform/gui/RichEdit.h"

namespace {

// The block and tab settings outside the ranges the program itself writes fall back to the
// first-run values, before anything divides by them.
int BlockCountInRange(int Value) { return Value >= -1 && Value <= 1024 ? Value : 0; }
// The stored unit is 1024: a stored 0 or 300 gives 16, which ReadSettings turns into 16384. The
// lower limit of 1 keeps FBSize from becoming 0.
int BlockSizeInRange(int Value) { return Value >= 1 && Value <= 256 ? Value : 16; }
// Zero is accepted here, although the tab conversion commands act only for 1 to 32 and do nothing
// at 0. A stored 33 gives 4.
int TabSizeInRange(int Value) { return Value >= 0 && Value <= 32 ? Value : 4; }

}  // namespace

void TFrameForm::CreateSettings()
{
  Parameter1.Add(ParamHeaderLine());
  SetClientSize(693, 446);
  FontDialog1 = RichEdit1->Font();
  WriteFirstRunKeys(Parameter1);
}

void TFrameForm::WriteFirstRunKeys(TParameter& p)
{
  // Before the settings are read, the window and its parts hold their first-run values.
  p.WriteInteger("WindowState", WindowStateValue());
  p.WriteInteger("ClientWidth", ClientWidth());
  p.WriteInteger("ClientHeight", ClientHeight());
  WriteFontKeys(p);
  p.WriteBoolean("WordWrap", RichEdit1->WordWrap());
  p.WriteBoolean("BinaryOperation", InfoList1.BinaryOperation());
  p.WriteInteger("BCount", 0);
  p.WriteInteger("BSize", 16);
  p.WriteInteger("TabSize", 4);
  p.WriteBoolean("DefaultExt", true);
  p.WriteBoolean("MBackupFile", true);
  p.WriteBoolean("MatchCase", true);
  p.WriteBoolean("Indent", true);
  p.WriteBoolean("EOption", FindDialogBox1.EOption());
  p.WriteBoolean("FOption", FindDialogBox1.FOption());
  p.WriteString("FindStr", "");
  p.WriteBoolean("FindOption", true);
  p.WriteString("OpenFile", OpenDialog1.FileName);
  p.WriteString("SaveFile", SaveDialog1.FileName);
  p.WriteInteger("LastBIndex", 0);
  p.WriteInteger("LastViewTop", 1);
  p.WriteInteger("LastSel", 0);
  p.WriteInteger("LineNumber", 0);
  p.WriteInteger("Partition", 1);
  p.WriteInteger("PartitionGap", 32);
  p.WriteInteger("PILeftMargin", 76);
  p.WriteInteger("PIRightMargin", 76);
  p.WriteInteger("PIBottomMargin", 92);
  p.WriteInteger("PITopMargin", 76);
  p.WriteInteger("PrintOption", 7);
}

void TFrameForm::ReadSettings()
{
  // A file that lacks keys (cut short, or written by an older version) or holds values that do not
  // read is said once, and those keys take their first-run values: the start-up goes on, and the
  // next save writes a whole file.
  TParameter defaults;
  WriteFirstRunKeys(defaults);
  const std::string failed = Parameter1.TakeDefaults(defaults);
  if (!failed.empty()) Prompts().ErrorBox(failed);

  const TParameter& p = Parameter1;
  const int state = p.ReadInteger("WindowState");
  SetWindowStateValue(state);
  if (state != 2) {
    const int width = p.ReadInteger("ClientWidth");
    const int height = p.ReadInteger("ClientHeight");
    SetClientSize(width, height);
  }

  const bool modified = RichEdit1->Modified();
  const auto setFont = [this](auto Change) {
    TFont font = RichEdit1->Font();
    Change(font);
    RichEdit1->SetFont(font);
  };
  setFont([&](TFont& f) { f.SetName(p.ReadString("FontName")); });
  setFont([&](TFont& f) { f.SetSize(p.ReadInteger("FontSize")); });
  setFont([&](TFont& f) { f.SetStyle(p.ReadFontStyle("FontStyle")); });
  setFont([&](TFont& f) { f.SetColor(p.ReadInteger("FontColor")); });
  RichEdit1->SetModified(modified);
  FontDialog1 = RichEdit1->Font();

  RichEdit1->SetWordWrap(p.ReadBoolean("WordWrap"));
  InfoList1.SetBinaryOperation(p.ReadBoolean("BinaryOperation"));
  FBCount = BlockCountInRange(p.ReadInteger("BCount"));
  FBSize = BlockSizeInRange(p.ReadInteger("BSize")) * 1024;
  FTabSize = TabSizeInRange(p.ReadInteger("TabSize"));
  FDefaultExt = p.ReadBoolean("DefaultExt");
  FMatchCase = p.ReadBoolean("MatchCase");
  FIndent = p.ReadBoolean("Indent");
  FindDialogBox1.SetEOption(p.ReadBoolean("EOption"));
  FindDialogBox1.SetFOption(p.ReadBoolean("FOption"));
  FFindStr = p.ReadString("FindStr");
  FFindOption = p.ReadBoolean("FindOption");
  OpenDialog1.FileName = p.ReadString("OpenFile");
  OpenDialog1.InitialDir = ExtractFileDir(OpenDialog1.FileName);
  SaveDialog1.FileName = p.ReadString("SaveFile");
  SaveDialog1.InitialDir = ExtractFileDir(SaveDialog1.FileName);
}

void TFrameForm::WriteBackSettings()
{
  TParameter& p = Parameter1;
  const int state = WindowStateValue();
  p.WriteInteger("WindowState", state);
  if (state != 2) {
    p.WriteInteger("ClientWidth", ClientWidth());
    p.WriteInteger("ClientHeight", ClientHeight());
  }
  WriteFontKeys(p);
  p.WriteInteger("TabSize", FTabSize);
  p.WriteBoolean("DefaultExt", FDefaultExt);
  p.WriteBoolean("WordWrap", RichEdit1->WordWrap());
  p.WriteInteger("BCount", FBCount);
  p.WriteInteger("BSize", FBSize / 1024);
  p.WriteBoolean("MatchCase", FMatchCase);
  p.WriteBoolean("Indent", FIndent);
  p.WriteBoolean("EOption", FindDialogBox1.EOption());
  p.WriteBoolean("FOption", FindDialogBox1.FOption());
  p.WriteString("FindStr", FFindStr);
  p.WriteBoolean("FindOption", FFindOption);
  const std::string& path = InfoList1.TagStr();
  if (!path.empty()) {
    p.WriteString("OpenFile", path);
    p.WriteString("SaveFile", path);
    p.WriteInteger("LastBIndex", FBlockIndex);
    int top = TopLine();
    // In dump mode the line is stored scaled; opening in dump mode scales it back.
    if (FMode == dmDump) top = std::max(top * 100 / 491, 1);
    p.WriteInteger("LastViewTop", top);
    p.WriteInteger("LastSel", RichEdit1->SelStart());
  }
}

void TFrameForm::WriteFontKeys(TParameter& P)
{
  const TFont& font = RichEdit1->Font();
  P.WriteString("FontName", font.Name());
  P.WriteInteger("FontSize", font.Size());
  P.WriteFontStyle("FontStyle", font.Style());
  P.WriteInteger("FontColor", font.Color());
}

void TFrameForm::SaveSettings()
{
  // The two files fail apart, and neither refuses the close that writes them: what could not be
  // written is said in one message.
  std::string failed;
  const auto attempt = [&failed](const auto& Write) {
    try {
      Write();
    } catch (const std::exception& e) {
      failed += (failed.empty() ? "" : "\r\n") + std::string(e.what());
    }
  };
  attempt([this] { Parameter1.Save(); });
  attempt([this] { SaveFindHistory(); });
  if (!failed.empty()) Prompts().ErrorBox(failed);
}

// Reads the key at each call, so a change made in the settings window counts from the next call
// on. A key that fails to read means backups are on, as in CreateSettings.
bool TFrameForm::BackupEnabled() const
{
  try {
    return Parameter1.ReadBoolean("MBackupFile");
  } catch (const Exception&) {
    return true;
  }
}

std::string TFrameForm::FindHistoryName() const { return Application->ExeFolder() + "Find.txt"; }

// The trailing slash lets a file name be appended directly.
std::string TFrameForm::BackupFolder() const { return Application->ExeFolder() + "Backup/"; }

// One stored list fills both find lists and the replace list. With no file the lists stay as they
// are.
void TFrameForm::LoadFindHistory()
{
  const std::string name = FindHistoryName();
  if (!FileExists(name)) return;
  const std::vector<std::string> lines = SplitLines(ReadFileBytes(name));
  FindDialogBox1.FindItems().Assign(lines);
  ReplaceDialogBox1.FindItems().Assign(lines);
  ReplaceDialogBox1.ReplaceItems().Assign(lines);
}

// Only the find dialog's items are stored, so entries made in the replace dialog's own lists do
// not return through this file.
void TFrameForm::SaveFindHistory()
{
  THistoryItems& items = FindDialogBox1.FindItems();
  std::vector<std::string> lines;
  for (int i = 0; i < items.Count(); ++i) lines.push_back(items.Strings(i));
  WriteFileReplacing(FindHistoryName(), JoinLines(lines));
}
