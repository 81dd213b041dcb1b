// The prompts layer: every question to the user, every message and every common dialog goes through
// the installed answerer, so that units without a screen can ask and tests can answer. The Qt form,
// with real message boxes and dialogs, is installed by the GUI layer's application object.
//
// Texts (messages, captions, prompts, filters) are Shift-JIS byte strings; paths are the file
// system's bytes.
#pragma once

#include <string>
#include <vector>

#include "platform/core/Graphics.h"

// The button sets of the warning box.
enum TMsgButtons { mbYesNoCancel, mbYesNo, mbOKCancelAll };

// The answers: the button that was chosen.
enum : int { mrNone = 0, mrOk = 1, mrCancel = 2, mrYes = 6, mrNo = 7, mrAll = 8 };

// What an open or save dialog starts with and gives back. Filter is "label|pattern|label|pattern...",
// FilterIndex counts its pairs from 1.
struct TFileDialogData {
  std::string FileName;
  std::string InitialDir;
  std::string Filter;
  int FilterIndex = 1;
};

// The print dialog's options and page limits, and what the user chose.
enum TPrintRange { prAllPages, prSelection, prPageNums };
// Which papers of each copy are printed, by their number in the document.
enum TPageSet { psAllPages, psOddPages, psEvenPages };
struct TPageRange {
  int From = 1, To = 1;
  bool operator==(const TPageRange&) const = default;
};
struct TPrintDialogData {
  bool PageNumsOption = true;   // pages can be chosen
  bool SelectionOption = true;  // the selection can be chosen
  int FromPage = 1, ToPage = -1, MinPage = 1, MaxPage = -1;
  TPrintRange PrintRange = prAllPages;
  // The pages chosen, ascending, when PrintRange is prPageNums; FromPage and ToPage are the first
  // and the last of them.
  std::vector<TPageRange> PageRanges;
  TPageSet PageSet = psAllPages;
  int Copies = 1;
};

// Every prompt of the base class declines: Cancel (No for Yes/No, which has no Cancel), no input,
// no dialog confirmed, and messages shown nowhere.
class TPrompts {
 public:
  virtual ~TPrompts() = default;
  // A warning message box; returns the button chosen. A box closed without a button answers
  // Cancel (No for Yes/No, which has no Cancel).
  virtual int Warning(const std::string& Text, TMsgButtons Buttons);
  // A plain message box with an OK button.
  virtual void ShowMessage(const std::string& Text);
  // The application's error message box, which shows an error that no one caught.
  virtual void ErrorBox(const std::string& Text);
  // A one-line input box showing Value; returns False when cancelled, else True with Value set to
  // what the user entered.
  virtual bool InputQuery(const std::string& Caption, const std::string& Prompt, std::string& Value);
  // The common dialogs: True when confirmed, with the choice in the argument.
  virtual bool OpenDialog(TFileDialogData& Data);
  virtual bool SaveDialog(TFileDialogData& Data);
  virtual bool FontDialog(TFont& Font);
  virtual bool PrintDialog(TPrintDialogData& Data);
  virtual bool PrinterSetupDialog();
};

// The installed answerer. Without one, every question is declined and messages are shown nowhere,
// so that nothing is done that the user has not agreed to.
TPrompts& Prompts();
// Installs an answerer, which the caller keeps alive while it is installed; nullptr restores the
// declining default. Returns the one installed before.
TPrompts* SetPrompts(TPrompts* P);
