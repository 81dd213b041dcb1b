#include "platform/core/Prompts.h"

#include "platform/core/SysUtils.h"

namespace {
TPrompts* GPrompts = nullptr;
}

TPrompts& Prompts()
{
  if (!GPrompts) throw Exception("No prompts are installed");
  return *GPrompts;
}

void SetPrompts(TPrompts* P) { GPrompts = P; }

TScriptedPrompts::TAnswer TScriptedPrompts::Next()
{
  if (FAnswers.empty()) return TAnswer{};
  TAnswer a = FAnswers.front();
  FAnswers.pop_front();
  return a;
}

int TScriptedPrompts::WarningBox(const std::string& Msg, TWarningButtons Buttons)
{
  FRecords.push_back({"warning", Msg, "", Buttons, {}});
  return Next().Result;
}

void TScriptedPrompts::ShowMessage(const std::string& Msg) { FRecords.push_back({"message", Msg, "", -1, {}}); }

void TScriptedPrompts::ErrorBox(const std::string& Msg) { FRecords.push_back({"error", Msg, "", -1, {}}); }

bool TScriptedPrompts::InputQuery(const std::string& Caption, const std::string& Prompt, std::string& Value)
{
  FRecords.push_back({"input", Prompt, Caption, -1, {}});
  FRecords.back().File.FileName = Value;  // the value it proposed
  const TAnswer a = Next();
  if (a.Result != mrOk) return false;
  Value = a.Text;
  return true;
}

bool TScriptedPrompts::FileDialog(const char* Kind, TFileDialogData& Data)
{
  FRecords.push_back({Kind, "", "", -1, Data});
  const TAnswer a = Next();
  if (a.Result != mrOk) return false;
  Data.FileName = a.Text;
  return true;
}

bool TScriptedPrompts::OpenDialog(TFileDialogData& Data) { return FileDialog("open", Data); }
bool TScriptedPrompts::SaveDialog(TFileDialogData& Data) { return FileDialog("save", Data); }

bool TScriptedPrompts::FontDialog(TFont& Font)
{
  FRecords.push_back({"font", Font.Name(), "", -1, {}});
  const TAnswer a = Next();
  if (a.Result != mrOk) return false;
  Font = a.Font;
  return true;
}

bool TScriptedPrompts::PrintDialog(TPrintDialogData& Data)
{
  FRecords.push_back({"print", "", "", -1, {}});
  const TAnswer a = Next();
  if (a.Result != mrOk) return false;
  Data.PrintRange = a.PrintRange;
  Data.FromPage = a.FromPage;
  Data.ToPage = a.ToPage;
  Data.Copies = a.Copies;
  return true;
}

bool TScriptedPrompts::PrinterSetupDialog()
{
  FRecords.push_back({"printersetup", "", "", -1, {}});
  return Next().Result == mrOk;
}
