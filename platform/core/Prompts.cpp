#include "platform/core/Prompts.h"

namespace {

class TDecliningPrompts : public TPrompts {
 public:
  int Warning(const std::string&, TMsgButtons Buttons) override
  {
    return Buttons == mbYesNo ? mrNo : mrCancel;
  }
  void ShowMessage(const std::string&) override {}
  bool InputQuery(const std::string&, const std::string&, std::string&) override { return false; }
};

TDecliningPrompts GDeclining;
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
