// The prompts layer on Qt's message boxes and common dialogs, with Japanese button texts.
#pragma once

#include <QString>
#include <QStringList>

#include "platform/core/Prompts.h"

class QPrinter;

class TDialogPrompts : public TPrompts {
 public:
  TDialogPrompts();
  ~TDialogPrompts() override;

  // The printer that the print and printer-setup dialogs set up; without one they use their own.
  void SetPrinter(QPrinter* Printer) { FPrinter = Printer; }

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
  bool FileDialog(TFileDialogData& Data, bool Save);
  QPrinter& Printer();

  QPrinter* FPrinter = nullptr;
  QPrinter* FOwnPrinter = nullptr;
};

// The name filters of a dialog filter "label|pattern|...": one "label (patterns)" per pair, with
// "*.*" as "*" (every name, also one without a dot).
QStringList NameFilters(const std::string& Filter);
