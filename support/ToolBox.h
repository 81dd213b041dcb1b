// Byte-string search and replace, the folder listing and the deletion of a list of paths.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// ---- Byte-string search ----------------------------------------------------------------------
// Positions are 1-based byte positions, 0 means not found. With MatchCase False the bytes a-z of
// pattern and text compare as A-Z. These routines know nothing of double-byte characters: a match
// may start on a second byte or end on a first byte, and second bytes are folded too.

// The first / last occurrence of Pattern in Text.
int32_t FindForward(const std::string& Pattern, const std::string& Text, bool MatchCase);
int32_t FindBackward(const std::string& Pattern, const std::string& Text, bool MatchCase);
// The first occurrence that starts at From or later / the last one that starts at Pos or earlier.
int32_t FindFrom(const std::string& Pattern, const std::string& Text, int32_t From, bool MatchCase);
int32_t FindBackFrom(const std::string& Pattern, const std::string& Text, int32_t Pos,
                     bool MatchCase);
// Replaces every occurrence, left to right and without overlaps, and returns their count.
int32_t ReplaceAll(std::string& S, const std::string& Pattern, const std::string& Replacement,
                   bool MatchCase);

// The same searches on Shift-JIS text, character by character: a match starts and ends on
// character boundaries (the byte types counted from the start of the text), and only single-byte
// letters are folded, never the bytes of a double-byte character.
int32_t FindCharsFrom(const std::string& Pattern, const std::string& Text, int32_t From,
                      bool MatchCase);
int32_t FindCharsBackFrom(const std::string& Pattern, const std::string& Text, int32_t Pos,
                          bool MatchCase);
int32_t ReplaceAllChars(std::string& S, const std::string& Pattern, const std::string& Replacement,
                        bool MatchCase);
// ReplaceAllChars over the matches that Accept takes, given each one's 1-based start; after a
// match it refuses, the search goes on from the byte after that start.
int32_t ReplaceAllChars(std::string& S, const std::string& Pattern, const std::string& Replacement,
                        bool MatchCase, const std::function<bool(int32_t Start)>& Accept);

// ---- Folder listing --------------------------------------------------------------------------

// File attributes.
enum : int32_t {
  faReadOnly = 0x01,
  faHidden = 0x02,
  faSysFile = 0x04,
  faVolumeID = 0x08,
  faDirectory = 0x10,
  faArchive = 0x20,
  faAnyFile = 0x3F
};

// The system's data of an entry behind the record: the whole size as two 32-bit halves.
struct TFindData {
  uint32_t FileSizeHigh = 0;
  uint32_t FileSizeLow = 0;
};

// One entry of a folder. Time is the last change in local time as a DOS date and time (0 before
// 1980), Size the low 32 bits of the size.
struct TSearchRec {
  int32_t Time = 0;
  int32_t Size = 0;
  int32_t Attr = 0;
  std::string Name;
  TFindData FindData;
};

// Sort flags.
enum : int32_t { sfReverse = 1, sfByName = 2, sfBySize = 4, sfByTime = 8, sfDirsFirst = 16 };

// The entries of one folder: its sub-folders, whatever their names, and the other entries that
// match the mask of Path ("*" any run, "?" one character; "*.*" matches every name).
class TSearchRecs {
 public:
  TSearchRecs() = default;
  virtual ~TSearchRecs() = default;

  const std::string& Path() const { return FPath; }
  // Sets the path or mask and lists it; ignored when the path's folder does not exist.
  void SetPath(const std::string& Value);
  const std::string& FullPath() const { return FFullPath; }
  int32_t Attr() const { return FAttr; }
  void SetAttr(int32_t Value) { FAttr = Value; }
  bool ShowDots() const { return FShowDots; }
  void SetShowDots(bool Value) { FShowDots = Value; }
  int32_t SortFlags() const { return FSortFlags; }
  void SetSortFlags(int32_t Value) { FSortFlags = Value; }
  bool IsRecycled() const { return FIsRecycled; }

  int32_t Count() const { return static_cast<int32_t>(FRecs.size()); }
  virtual void Refresh();
  void AddRec(const TSearchRec& Rec) { FRecs.push_back(Rec); }
  // A bad index raises the range error.
  void GetRec(int32_t Index, TSearchRec& Rec) const;
  void DeleteRec(int32_t Index);
  void Clear() { FRecs.clear(); }
  void Sort();
  void Reverse();
  void DirsFirst();
  // Whether FullPath lies in the desktop's trash.
  bool IsRecycleFolder() const;

 private:
  void CheckIndex(int32_t Index) const;
  // Appends the entries of Folder that match Mask: the folders (Directories) or the rest.
  void ListEntries(const std::string& Folder, const std::string& Mask, bool Directories);

  std::vector<TSearchRec> FRecs;
  std::string FPath, FFullPath;
  int32_t FAttr = faAnyFile;
  bool FShowDots = false;
  int32_t FSortFlags = sfByName | sfDirsFirst;
  bool FIsRecycled = false;
};

// The record of a drive of the drive list: the letter, ":" and the name of its type in Name, an
// icon number in Time, the type in Attr and the size in MiB, rounded up, in Size (-1 when
// TotalSize is -1, unknown). False for the types 0 and 1, which have no record.
bool DriveRecord(char Letter, int32_t DriveType, int64_t TotalSize, TSearchRec& Rec);

// Whether the folder of Path exists (the root for an entry in the root).
bool FolderOfPathReady(const std::string& Path);

// Deletes every path of the list, or moves it into the trash, after the user has agreed through
// the prompts layer. Returns the list's count when every path went, else 0. A path that ends in
// "/", ".", ".." or is the root itself, or that holds a zero byte, is refused, and then nothing is
// done.
int32_t ShellDeleteFiles(const std::vector<std::string>& Paths, bool ToRecycleBin);
