// The prompts layer: every question to the user and every message goes through the installed
// answerer, so that units without a screen can ask and tests can answer. The Qt form, with real
// message boxes, is installed by the GUI layer. Texts are Shift-JIS byte strings.
#pragma once

#include <string>

// The button sets of the warning box.
enum TMsgButtons { mbYesNoCancel, mbYesNo, mbOKCancelAll };

// The answers: the button that was chosen.
enum : int { mrNone = 0, mrOk = 1, mrCancel = 2, mrYes = 6, mrNo = 7, mrAll = 8 };

class TPrompts {
 public:
  virtual ~TPrompts() = default;
  // A warning message box; returns the button chosen. A box closed without a button answers
  // Cancel (No for Yes/No, which has no Cancel).
  virtual int Warning(const std::string& Text, TMsgButtons Buttons) = 0;
  // A plain message box with an OK button.
  virtual void ShowMessage(const std::string& Text) = 0;
  // A one-line input box showing Value; returns False when cancelled, else True with Value set to
  // what the user entered.
  virtual bool InputQuery(const std::string& Caption, const std::string& Prompt,
                          std::string& Value) = 0;
};

// The installed answerer. Without one, every question is declined (Cancel, No, no input) and
// messages are shown nowhere, so that nothing is done that the user has not agreed to.
TPrompts& Prompts();
// Installs an answerer, which the caller keeps alive while it is installed; nullptr restores the
// declining default. Returns the one installed before.
TPrompts* SetPrompts(TPrompts* P);
