/*
 * Holds settings as raw text lines and finds a key by scanning for the first line whose part
 * before "=" matches. The typed reads and writes convert values on top of ReadString and
 * WriteString, so the rules for empty values live in those two. Load and Save move the whole line
 * list between memory and disk, and FUnreadable carries a failed read from one to the other. The
 * free functions at the end write and remove desktop entries; the shortcut methods call them with
 * a special folder.
 */
#include "support/Param.h"

#include <unistd.h>

#include "platform/core/CodePage.h"
#include "platform/core/Files.h"

namespace {

// ReadString takes nothing after "=" for a missing key, so WriteString stores this marker for an
// empty text and ReadString turns it back.
constexpr char EmptyValue[] = "\x1A";  // the value of a key written empty

struct TStyleName {
  TFontStyle Style;
  const char* Name;
};
constexpr TStyleName StyleNames[] = {{fsBold, "fsBold"},
                                     {fsItalic, "fsItalic"},
                                     {fsUnderline, "fsUnderline"},
                                     {fsStrikeOut, "fsStrikeOut"}};

char UpperAscii(char C)
{
  return C >= 'a' && C <= 'z' ? static_cast<char>(C - 0x20) : C;
}

bool SameKey(const std::string& Line, size_t KeyLength, const std::string& Name)
{
  if (KeyLength != Name.size()) return false;
  for (size_t i = 0; i < KeyLength; ++i)
    if (UpperAscii(Line[i]) != UpperAscii(Name[i])) return false;
  return true;
}

// A value goes into one line: it ends at its first CR, LF or NUL, which would otherwise start
// lines of their own when the file is read again.
std::string OneLine(const std::string& Value)
{
  // The explicit length 3 keeps the NUL in the search set; a plain literal would end before it.
  // Without a match, find_first_of gives npos and the whole value is kept.
  return Value.substr(0, Value.find_first_of(std::string("\r\n\0", 3)));
}

bool IsInteger(const std::string& Value)
{
  try {
    StrToInt(Value);
    return true;
  } catch (const EConvertError&) {
    return false;
  }
}

// The path of the desktop entry Name in Folder.
std::string LinkPath(const std::string& Folder, const std::string& Name)
{
  return IncludeTrailingPathDelimiter(Folder) + Name + ".desktop";
}

// A string value of a desktop entry, with its escapes.
std::string DesktopString(const std::string& S)
{
  std::string out;
  for (char c : S) {
    switch (c) {
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      default:
        out += c;
    }
  }
  return out;
}

// The Exec value that starts Target: the path quoted as one argument, "%" doubled.
std::string DesktopExec(const std::string& Target)
{
  std::string quoted = "\"";
  for (char c : Target) {
    // Two layers of escaping apply: the quoting of the Exec argument here, then the string escapes
    // of DesktopString. So "$" becomes "\$" here and "\\$" in the file, and one backslash ends up
    // as four. A single "%" would start a field code.
    if (c == '"' || c == '`' || c == '$' || c == '\\') quoted += '\\';
    if (c == '%') quoted += '%';
    quoted += c;
  }
  return DesktopString(quoted + "\"");
}

}  // namespace

const std::string& ParamHeaderLine()
{
  static const std::string header =
      ToCodePage932("Tandrel環境設定ファイル --- このファイルは、編集しないで下さい。");
  return header;
}

TParameter::TParameter(TComponent* AOwner) : TComponent(AOwner) {}

std::string TParameter::FullName() const
{
  if (FDir.empty() || FFileName.empty()) return std::string();
  return IncludeTrailingPathDelimiter(FDir) + FFileName;
}

void TParameter::SetDigit(int32_t Value)
{
  // A value outside the range is ignored and the previous one stays.
  if (Value >= 3 && Value <= 18) FDigit = Value;
}

int32_t TParameter::GetCount() const
{
  return static_cast<int32_t>(FLines.size());
}

int32_t TParameter::Add(const std::string& S)
{
  FLines.push_back(S);
  return GetCount() - 1;
}

bool TParameter::CreateShortcut(int32_t Folder, const std::string& Name)
{
  return CreateLink(FExeName, GetSpecialFolder(Folder), Name);
}

bool TParameter::DeleteShortcut(int32_t Folder, const std::string& Name)
{
  return DeleteLink(GetSpecialFolder(Folder), Name);
}

void TParameter::Initialize()
{
  // The program path comes first because the other two names derive from it: "/opt/app/run.bin"
  // gives "/opt/app" and "run.ini". Names already set are kept.
  if (FExeName.empty()) FExeName = ApplicationExeName();
  if (FDir.empty()) FDir = ExtractFileDir(FExeName);
  if (FFileName.empty()) {
    const std::string name = ExtractFileName(FExeName);
    // Only the last extension is replaced: "my.tool.bin" gives "my.tool.ini".
    const size_t dot = name.rfind('.');
    FFileName = (dot == std::string::npos ? name : name.substr(0, dot)) + ".ini";
  }
  Load();
}

void TParameter::Clear()
{
  FLines.clear();
}

// High is inclusive. Insert passes the count, so inserting at the end is allowed; Delete passes
// the count less one, so an empty list refuses every index.
void TParameter::CheckIndex(int32_t Index, int32_t High) const
{
  if (Index < 0 || Index > High)
    throw EStringListError(Format("List index out of bounds (%d)", Index));
}

void TParameter::Insert(int32_t Index, const std::string& S)
{
  CheckIndex(Index, GetCount());
  FLines.insert(FLines.begin() + Index, S);
}

void TParameter::Delete(int32_t Index)
{
  CheckIndex(Index, GetCount() - 1);
  FLines.erase(FLines.begin() + Index);
}

void TParameter::Load()
{
  const std::string name = FullName();
  // Reset before the early return, so that a file which no longer exists can be created by Save.
  // In that case the lines already held stay as they are.
  FUnreadable = false;
  if (name.empty() || !FileExists(name)) return;
  try {
    // FLines is assigned only once the read has succeeded; a failed read leaves the old lines in
    // place.
    FLines = SplitLines(ReadFileBytes(name));
  } catch (const EStreamError&) {
    FUnreadable = true;
    throw;
  }
}

void TParameter::Save()
{
  const std::string name = FullName();
  if (name.empty()) return;
  // The lines held are not that file's: writing them would lose the settings it holds.
  if (FUnreadable)
    throw EFCreateError(ToCodePage932("設定ﾌｧｲﾙ ") + ToCodePage932(name) +
                        ToCodePage932(" は読み込めなかったため、上書きしません。"));
  WriteFileReplacing(name, JoinLines(FLines));
}

std::string TParameter::TakeDefaults(const TParameter& Defaults)
{
  std::string first;
  for (const std::string& line : Defaults.FLines) {
    const size_t eq = line.find('=');
    if (eq == std::string::npos) continue;
    const std::string name = line.substr(0, eq);
    // This read stands outside the try block: a line in Defaults with nothing after "=" raises
    // EValueName out of the whole call.
    const std::string value = Defaults.ReadString(name);
    try {
      // A key is read the way its default reads.
      if (value == "True" || value == "False")
        ReadBoolean(name);
      else if (IsInteger(value))
        ReadInteger(name);
      else
        ReadString(name);
    } catch (const Exception& e) {
      // With "Width=80" in Defaults and "Width=abc" here, ReadInteger throws, its message is kept
      // if it is the first, and 80 is written over "abc".
      if (first.empty()) first = e.Message();
      WriteString(name, value);
    }
  }
  return first;
}

// Lines without "=", such as the header, are passed over. The key ends at the first "=", so a Name
// that contains one never matches.
int32_t TParameter::IndexOfName(const std::string& Name) const
{
  for (size_t i = 0; i < FLines.size(); ++i) {
    const size_t eq = FLines[i].find('=');
    if (eq != std::string::npos && SameKey(FLines[i], eq, Name)) return static_cast<int32_t>(i);
  }
  return -1;
}

std::string TParameter::ReadString(const std::string& Name) const
{
  const int32_t i = IndexOfName(Name);
  std::string value;
  if (i >= 0)
    value = FLines[static_cast<size_t>(i)].substr(FLines[static_cast<size_t>(i)].find('=') + 1);
  // The marker is tested before the empty check, as both results look alike to a caller. A missing
  // key and a bare "Key=" both leave value empty and raise the same error.
  if (value == EmptyValue) return std::string();
  if (value.empty()) throw EValueName(Format("Name '%s' is not found in parameters.", Name));
  return value;
}

bool TParameter::ReadBoolean(const std::string& Name) const
{
  const std::string value = ReadString(Name);
  // Unlike keys, values are compared with their letter case: "true" raises.
  if (value == "True") return true;
  if (value == "False") return false;
  throw EValueName(Format("Value of %s '%s' is not Boolean Type.", Name, value));
}

int32_t TParameter::ReadInteger(const std::string& Name) const
{
  return StrToInt(ReadString(Name));
}

TFontStyles TParameter::ReadFontStyle(const std::string& Name) const
{
  const std::string value = ReadString(Name);
  TFontStyles styles;
  // Each name is searched for anywhere in the text, so order and separators do not matter; "[]" or
  // unknown words give an empty set.
  for (const TStyleName& s : StyleNames)
    if (value.find(s.Name) != std::string::npos) styles.Include(s.Style);
  return styles;
}

void TParameter::WriteString(const std::string& Name, const std::string& Value)
{
  // The cut comes before the empty test: "ab\ncd" is stored as "ab", while "\ncd" is cut to
  // nothing and becomes the marker.
  std::string value = OneLine(Value);
  if (value.empty()) value = EmptyValue;
  const int32_t i = IndexOfName(Name);
  if (i >= 0)
    FLines[static_cast<size_t>(i)] = Name + "=" + value;
  else
    FLines.push_back(Name + "=" + value);
}

void TParameter::WriteBoolean(const std::string& Name, bool Value)
{
  WriteString(Name, Value ? "True" : "False");
}

void TParameter::WriteInteger(const std::string& Name, int32_t Value)
{
  WriteString(Name, std::to_string(Value));
}

void TParameter::WriteFontStyle(const std::string& Name, TFontStyles Value)
{
  // The brackets keep an empty set from being empty text: it is stored as "[]". A length above 1
  // means that a name is already there and a comma is due.
  std::string text = "[";
  for (const TStyleName& s : StyleNames) {
    if (!Value.Contains(s.Style)) continue;
    if (text.size() > 1) text += ',';
    text += s.Name;
  }
  WriteString(Name, text + "]");
}

std::string GetSpecialFolder(int32_t Folder)
{
  return SpecialFolder(Folder);
}

bool CreateLink(const std::string& Target, const std::string& Folder, const std::string& Name)
{
  if (Target.empty() || Folder.empty() || Name.empty()) return false;
  const std::string entry = "[Desktop Entry]\nType=Application\nName=" + DesktopString(Name) +
                            "\nExec=" + DesktopExec(Target) +
                            "\nPath=" + DesktopString(ExtractFilePath(Target)) + "\n";
  // Only stream errors turn into false; any other exception passes to the caller.
  try {
    WriteFileReplacing(LinkPath(Folder, Name), entry);
    return true;
  } catch (const EStreamError&) {
    return false;
  }
}

bool DeleteLink(const std::string& Folder, const std::string& Name)
{
  if (Folder.empty() || Name.empty()) return false;
  // An entry that does not exist makes unlink fail, so the result is false then too.
  return ::unlink(LinkPath(Folder, Name).c_str()) == 0;
}
