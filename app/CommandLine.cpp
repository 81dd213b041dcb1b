// The command line of this copy of the program and the copies it starts.
#include <cctype>

#include "app/Frame.h"
#include "platform/core/Files.h"
#include "platform/core/Launcher.h"
#include "platform/core/SysUtils.h"

namespace {

// The number after a switch letter, or Fallback when there is none, it is not a number or it lies
// outside Low..High.
int SwitchValue(const std::string& Text, int Fallback, int Low, int High)
{
  int32_t value = 0;
  return TryTypedInt(Text, value) && value >= Low && value <= High ? value : Fallback;
}

}  // namespace

std::vector<std::string> TFrameForm::ParseCommandLine(const std::vector<std::string>& Params)
{
  std::vector<std::string> further;
  bool switches = true;
  for (const std::string& s : Params) {
    if (switches && s == "--") {
      switches = false;
      continue;
    }
    if (switches && !s.empty() && s[0] == '-') {
      const char letter = s.size() > 1 ? static_cast<char>(std::toupper(static_cast<unsigned char>(s[1]))) : '\0';
      const std::string value = s.size() > 2 ? s.substr(2) : std::string();
      switch (letter) {
        case 'T': FMode = dmText; break;
        case 'C': FMode = dmCrystal; break;
        case 'D': FMode = dmDump; break;
        case 'B': FMode = dmBinary; break;
        case 'N': FBCount = SwitchValue(value, 0, -1, 1024); break;
        case 'S': FBSize = SwitchValue(value, 16, 1, 256) * 1024; break;
        default: break;
      }
      continue;
    }
    if (s.empty()) continue;
    // Copies start in other folders: every name they receive is absolute.
    const std::string name = ExpandFileName(s);
    if (InfoList1.TagStr().empty())
      InfoList1.SetTagStr(name);
    else
      further.push_back(name);
  }
  return further;
}

std::string TFrameForm::ModeSwitch() const
{
  switch (FMode) {
    case dmText: return "-T";
    case dmCrystal: return "-C";
    case dmDump: return "-D";
    case dmBinary: return "-B";
    default: return std::string();
  }
}

void TFrameForm::StartCopy(const std::vector<std::string>& Names)
{
  std::vector<std::string> arguments;
  if (const std::string mode = ModeSwitch(); !mode.empty()) arguments.push_back(mode);
  arguments.insert(arguments.end(), Names.begin(), Names.end());
  Launcher().StartCopy(arguments);
}

void TFrameForm::N1Click() { Launcher().StartCopy({}); }
