// An answerer for the prompts layer that gives set answers and records every text it was shown.
#pragma once

#include <string>
#include <vector>

#include "platform/core/Prompts.h"

class TScriptedPrompts : public TPrompts {
 public:
  TScriptedPrompts() : FPrevious(SetPrompts(this)) {}
  ~TScriptedPrompts() override { SetPrompts(FPrevious); }

  int Warning(const std::string& Text, TMsgButtons Buttons) override
  {
    Shown.push_back(Text);
    LastButtons = Buttons;
    return Answer;
  }
  void ShowMessage(const std::string& Text) override { Shown.push_back(Text); }
  bool InputQuery(const std::string&, const std::string& Prompt, std::string&) override
  {
    Shown.push_back(Prompt);
    return false;
  }

  int Answer = mrYes;
  TMsgButtons LastButtons = mbYesNoCancel;
  std::vector<std::string> Shown;

 private:
  TPrompts* FPrevious;
};
