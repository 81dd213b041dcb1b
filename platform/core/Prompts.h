// The prompts layer: every message box, input box and common dialog of the program goes through the
// installed TPrompts. The program installs the one of its GUI; tests install a TScriptedPrompts that
// answers from a script and records every text shown.
//
// Texts (messages, captions, prompts, filters) are code page 932 bytes; paths are the file system's
// bytes.
#pragma once

#include <deque>
#include <string>
#include <vector>

#include "platform/core/Graphics.h"

// The answers of the boxes and dialogs.
enum TModalResult : int { mrNone = 0, mrOk = 1, mrCancel = 2, mrYes = 6, mrNo = 7, mrAll = 8 };

// The button sets of the warning message box.
enum TWarningButtons { wbYesNoCancel, wbYesNo, wbOkCancelAll };

// What an open or save dialog starts with and gives back. Filter is "label|pattern|label|pattern...",
// FilterIndex counts its pairs from 1.
struct TFileDialogData {
  std::string FileName;
  std::string InitialDir;
  std::string Filter;
  int FilterIndex = 1;
};

// The print dialog's options, page limits and what the user chose.
enum TPrintRange { prAllPages, prSelection, prPageNums };
struct TPrintDialogData {
  bool PageNumsOption = true;   // pages can be chosen
  bool SelectionOption = true;  // the selection can be chosen
  int FromPage = 1, ToPage = -1, MinPage = 1, MaxPage = -1;
  TPrintRange PrintRange = prAllPages;
  int Copies = 1;
};

class TPrompts {
 public:
  virtual ~TPrompts() = default;
  // A warning message box; the answer is mrYes, mrNo, mrOk, mrAll or mrCancel (also when the box is
  // closed without a button).
  virtual int WarningBox(const std::string& Msg, TWarningButtons Buttons) = 0;
  // A plain message box with an OK button.
  virtual void ShowMessage(const std::string& Msg) = 0;
  // The application's error message box.
  virtual void ErrorBox(const std::string& Msg) = 0;
  // A one-line input box that starts with Value; True and the edited Value on OK.
  virtual bool InputQuery(const std::string& Caption, const std::string& Prompt, std::string& Value) = 0;
  // The common dialogs: True when confirmed, with the choice in the argument.
  virtual bool OpenDialog(TFileDialogData& Data) = 0;
  virtual bool SaveDialog(TFileDialogData& Data) = 0;
  virtual bool FontDialog(TFont& Font) = 0;
  virtual bool PrintDialog(TPrintDialogData& Data) = 0;
  virtual bool PrinterSetupDialog() = 0;
};

// The installed prompts; raises Exception when none is installed.
TPrompts& Prompts();
// Installs P (not owned); nullptr removes it.
void SetPrompts(TPrompts* P);

// Answers from a script, in order, and records every prompt. A prompt without a scripted answer is
// answered as if cancelled.
class TScriptedPrompts : public TPrompts {
 public:
  struct TAnswer {
    int Result = mrCancel;  // for the boxes; mrOk / mrCancel for the input box and the dialogs
    std::string Text;       // the input box's value, or the file dialog's file name
    TFont Font;             // the font dialog's font
    TPrintRange PrintRange = prAllPages;
    int FromPage = 1, ToPage = 1, Copies = 1;
  };
  // One record per prompt: its kind ("warning", "message", "error", "input", "open", "save", "font",
  // "print", "printersetup") and the texts it showed.
  struct TRecord {
    std::string Kind;
    std::string Text;
    std::string Caption;
    int Buttons = -1;
    TFileDialogData File;
  };

  void Answer(int Result)
  {
    TAnswer a;
    a.Result = Result;
    FAnswers.push_back(a);
  }
  void Answer(const TAnswer& A) { FAnswers.push_back(A); }
  const std::vector<TRecord>& Records() const { return FRecords; }
  // Forgets the script and the records.
  void Reset()
  {
    FAnswers.clear();
    FRecords.clear();
  }
  size_t PendingAnswers() const { return FAnswers.size(); }

  int WarningBox(const std::string& Msg, TWarningButtons Buttons) override;
  void ShowMessage(const std::string& Msg) override;
  void ErrorBox(const std::string& Msg) override;
  bool InputQuery(const std::string& Caption, const std::string& Prompt, std::string& Value) override;
  bool OpenDialog(TFileDialogData& Data) override;
  bool SaveDialog(TFileDialogData& Data) override;
  bool FontDialog(TFont& Font) override;
  bool PrintDialog(TPrintDialogData& Data) override;
  bool PrinterSetupDialog() override;

 private:
  TAnswer Next();
  bool FileDialog(const char* Kind, TFileDialogData& Data);

  std::deque<TAnswer> FAnswers;
  std::vector<TRecord> FRecords;
};
