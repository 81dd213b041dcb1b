// An answerer for the prompts layer that gives set answers and records every text it was shown.
// It installs itself while it lives and puts back the answerer it replaced.
#pragma once

#include <deque>
#include <string>
#include <vector>

#include "platform/core/Prompts.h"

class TScriptedPrompts : public TPrompts {
 public:
  // One scripted answer, taken by the next prompt.
  struct TAnswer {
    int Result = mrCancel;  // the box's button; mrOk or mrCancel for the input box and the dialogs
    std::string Text{};     // the input box's value, or the file dialog's file name
    TFont Font{};           // the font dialog's font
    TPrintRange PrintRange = prAllPages;
    int FromPage = 1, ToPage = 1, Copies = 1;
    std::vector<TPageRange> PageRanges{};  // for prPageNums; empty means FromPage to ToPage
    TPageSet PageSet = psAllPages;
  };
  // One prompt: its kind ("warning", "message", "error", "input", "open", "save", "font", "print",
  // "printersetup"), the text it showed, its caption, and the value, file name or font name it
  // proposed.
  struct TRecord {
    std::string Kind;
    std::string Text;
    std::string Caption;
    std::string Value;
    TFileDialogData File;
  };

  TScriptedPrompts();
  ~TScriptedPrompts() override;
  TScriptedPrompts(const TScriptedPrompts&) = delete;
  TScriptedPrompts& operator=(const TScriptedPrompts&) = delete;

  void Script(int Result);
  void Script(const TAnswer& A) { FScript.push_back(A); }
  size_t PendingAnswers() const { return FScript.size(); }

  // The answer of a warning box when no answer is scripted. An input box or a dialog without a
  // scripted answer is cancelled.
  int Answer = mrYes;
  TMsgButtons LastButtons = mbYesNoCancel;
  // Every text shown, in order, and every prompt in full.
  std::vector<std::string> Shown;
  std::vector<TRecord> Records;

  int Warning(const std::string& Text, TMsgButtons Buttons) override;
  void ShowMessage(const std::string& Text) override;
  void ErrorBox(const std::string& Text) override;
  bool InputQuery(const std::string& Caption, const std::string& Prompt, std::string& Value) override;
  bool OpenDialog(TFileDialogData& Data) override;
  bool SaveDialog(TFileDialogData& Data) override;
  bool FontDialog(TFont& Font) override;
  bool PrintDialog(TPrintDialogData& Data) override;
  bool PrinterSetupDialog() override;

 private:
  bool Next(TAnswer& A);
  void Record(const char* Kind, const std::string& Text, const std::string& Caption);
  bool FileDialog(const char* Kind, TFileDialogData& Data);

  TPrompts* FPrevious;
  std::deque<TAnswer> FScript;
};
