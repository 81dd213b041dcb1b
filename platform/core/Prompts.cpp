/*
 * Sends every prompt to one process-wide answerer, either the base class that declines or a
 * scripted one that installs itself for its lifetime. Each scripted prompt first records what it
 * was shown, and those that return a result then take the oldest scripted answer, whatever kind of
 * prompt it was meant for. Nested scripted answerers must be destroyed in reverse order of
 * construction, since each one puts back the pointer it found.
 */
#include "platform/core/Prompts.h"

#include "platform/core/ScriptedPrompts.h"

int TPrompts::Warning(const std::string&, TMsgButtons Buttons) { return Buttons == mbYesNo ? mrNo : mrCancel; }
void TPrompts::ShowMessage(const std::string&) {}
void TPrompts::ErrorBox(const std::string&) {}
bool TPrompts::InputQuery(const std::string&, const std::string&, std::string&) { return false; }
bool TPrompts::OpenDialog(TFileDialogData&) { return false; }
bool TPrompts::SaveDialog(TFileDialogData&) { return false; }
bool TPrompts::FontDialog(TFont&) { return false; }
bool TPrompts::PrintDialog(TPrintDialogData&) { return false; }
bool TPrompts::PrinterSetupDialog() { return false; }

namespace {

TPrompts GDeclining;
// Null means that nothing is installed; SetPrompts then returns null, and passing that back later
// restores the declining default.
TPrompts* GPrompts = nullptr;

}  // namespace

TPrompts& Prompts()
{
  return GPrompts ? *GPrompts : GDeclining;
}

TPrompts* SetPrompts(TPrompts* P)
{
  TPrompts* old = GPrompts;
  GPrompts = P;
  return old;
}

// ---- the scripted answerer

TScriptedPrompts::TScriptedPrompts() : FPrevious(SetPrompts(this)) {}

TScriptedPrompts::~TScriptedPrompts() { SetPrompts(FPrevious); }

void TScriptedPrompts::Script(int Result)
{
  TAnswer a;
  a.Result = Result;
  FScript.push_back(a);
}

bool TScriptedPrompts::Next(TAnswer& A)
{
  // An empty script leaves A as it was, so each caller decides what a missing answer means.
  if (FScript.empty()) return false;
  A = FScript.front();
  FScript.pop_front();
  return true;
}

void TScriptedPrompts::Record(const char* Kind, const std::string& Text, const std::string& Caption)
{
  TRecord r;
  r.Kind = Kind;
  r.Text = Text;
  r.Caption = Caption;
  Records.push_back(r);
  Shown.push_back(Text);
}

int TScriptedPrompts::Warning(const std::string& Text, TMsgButtons Buttons)
{
  Record("warning", Text, "");
  LastButtons = Buttons;
  TAnswer a;
  // The scripted result is not checked against Buttons, so a script can return a button the box
  // does not offer.
  return Next(a) ? a.Result : Answer;
}

void TScriptedPrompts::ShowMessage(const std::string& Text) { Record("message", Text, ""); }

void TScriptedPrompts::ErrorBox(const std::string& Text) { Record("error", Text, ""); }

bool TScriptedPrompts::InputQuery(const std::string& Caption, const std::string& Prompt, std::string& Value)
{
  Record("input", Prompt, Caption);
  // The proposed value is saved before the answer can overwrite it.
  Records.back().Value = Value;
  TAnswer a;
  // A scripted answer is used up even when it cancels; Value then keeps what the caller passed in.
  if (!Next(a) || a.Result != mrOk) return false;
  Value = a.Text;
  return true;
}

bool TScriptedPrompts::FileDialog(const char* Kind, TFileDialogData& Data)
{
  Record(Kind, "", "");
  Records.back().Value = Data.FileName;
  Records.back().File = Data;
  TAnswer a;
  if (!Next(a) || a.Result != mrOk) return false;
  // Only the name changes; Data's folder, filter and filter index stay as the caller set them.
  Data.FileName = a.Text;
  return true;
}

bool TScriptedPrompts::OpenDialog(TFileDialogData& Data) { return FileDialog("open", Data); }
bool TScriptedPrompts::SaveDialog(TFileDialogData& Data) { return FileDialog("save", Data); }

bool TScriptedPrompts::FontDialog(TFont& Font)
{
  Record("font", "", "");
  Records.back().Value = Font.Name();
  TAnswer a;
  if (!Next(a) || a.Result != mrOk) return false;
  Font = a.Font;
  return true;
}

bool TScriptedPrompts::PrintDialog(TPrintDialogData& Data)
{
  Record("print", "", "");
  TAnswer a;
  if (!Next(a) || a.Result != mrOk) return false;
  Data.PrintRange = a.PrintRange;
  Data.FromPage = a.FromPage;
  Data.ToPage = a.ToPage;
  // Ranges left from an earlier use are dropped, so any choice but prPageNums leaves the list
  // empty. With prPageNums, FromPage 2, ToPage 5 and no scripted ranges, the list becomes the
  // single range 2 to 5.
  Data.PageRanges.clear();
  if (a.PrintRange == prPageNums)
    Data.PageRanges = a.PageRanges.empty() ? std::vector<TPageRange>{{a.FromPage, a.ToPage}} : a.PageRanges;
  Data.PageSet = a.PageSet;
  Data.Copies = a.Copies;
  return true;
}

bool TScriptedPrompts::PrinterSetupDialog()
{
  Record("printersetup", "", "");
  TAnswer a;
  return Next(a) && a.Result == mrOk;
}
