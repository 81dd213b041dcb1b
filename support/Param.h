// The settings store: the settings file held as an ordered list of lines, with typed reads and
// writes by key. The file is Shift-JIS text: a header line, then key=value lines, no sections.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/Classes.h"
#include "platform/core/FontStyle.h"
#include "platform/core/SysUtils.h"

// A missing or empty key, or a value that is not a Boolean.
class EValueName : public Exception {
 public:
  using Exception::Exception;
};

// The first line of a settings file that the program creates (code page 932 bytes).
const std::string& ParamHeaderLine();

class TParameter : public TComponent {
 public:
  explicit TParameter(TComponent* AOwner = nullptr);

  const std::string& Dir() const { return FDir; }
  void SetDir(const std::string& Value) { FDir = Value; }
  const std::string& FileName() const { return FFileName; }
  void SetFileName(const std::string& Value) { FFileName = Value; }
  // Dir and FileName joined by a "/"; empty when either is empty.
  std::string FullName() const;
  // The program's path: the target of shortcuts.
  const std::string& ExeName() const { return FExeName; }
  void SetExeName(const std::string& Value) { FExeName = Value; }
  // The number of lines, the header line included.
  int32_t Count() const { return GetCount(); }
  // Takes 3..18; nothing uses it.
  int32_t Digit() const { return FDigit; }
  void SetDigit(int32_t Value);

  virtual int32_t GetCount() const;
  // Appends a raw line and returns its index.
  virtual int32_t Add(const std::string& S);
  // A desktop entry starting ExeName, named Name, in a special folder (platform/core/Files.h).
  virtual bool CreateShortcut(int32_t Folder, const std::string& Name);
  virtual bool DeleteShortcut(int32_t Folder, const std::string& Name);
  // Fills each empty name property from the program's path, then loads the file.
  virtual void Initialize();
  virtual void Clear();
  // Raw lines; a bad index raises EStringListError.
  virtual void Insert(int32_t Index, const std::string& S);
  virtual void Delete(int32_t Index);
  // Replaces the lines by those of the file FullName when it exists. A file that exists but cannot
  // be read raises the read error, and Save then refuses to write over it.
  virtual void Load();
  // Writes the lines to FullName, each ending in CR LF; nothing when FullName is empty. Raises
  // EFCreateError, leaving the file alone, when the last Load could not read it.
  virtual void Save();
  // Gives every key of Defaults that is missing here, or whose value does not read as the value
  // in Defaults does (a Boolean, an integer, or any text that is not empty), the value it has in
  // Defaults. Returns the read error of the first such key, empty when every key read.
  std::string TakeDefaults(const TParameter& Defaults);

  // Typed reads raise EValueName for a missing key or an empty value, and the conversion error for
  // a malformed integer. Keys are found ignoring letter case; the first matching line counts.
  std::string ReadString(const std::string& Name) const;
  bool ReadBoolean(const std::string& Name) const;
  int32_t ReadInteger(const std::string& Name) const;
  TFontStyles ReadFontStyle(const std::string& Name) const;
  // Writes replace the first matching line, or append one, spelled as Name is.
  void WriteString(const std::string& Name, const std::string& Value);
  void WriteBoolean(const std::string& Name, bool Value);
  void WriteInteger(const std::string& Name, int32_t Value);
  void WriteFontStyle(const std::string& Name, TFontStyles Value);

 private:
  // Index of the first line whose key matches Name, or -1.
  int32_t IndexOfName(const std::string& Name) const;
  void CheckIndex(int32_t Index, int32_t High) const;

  std::vector<std::string> FLines;
  std::string FDir, FFileName, FExeName;
  int32_t FDigit = 15;
  bool FUnreadable = false;  // the last Load found a file that it could not read
};

// The folder of a special folder number, a desktop entry in a folder, and its removal.
std::string GetSpecialFolder(int32_t Folder);
bool CreateLink(const std::string& Target, const std::string& Folder, const std::string& Name);
bool DeleteLink(const std::string& Folder, const std::string& Name);
