#include "support/ToolBox.h"

#include <sys/stat.h>

#include <algorithm>
#include <climits>
#include <ctime>
#include <filesystem>
#include <functional>
#include <system_error>

#include "platform/core/CodePage.h"
#include "platform/core/Files.h"
#include "platform/core/Prompts.h"
#include "platform/core/SysUtils.h"
#include "store/ByteClass.h"

// ---- Byte-string search ----------------------------------------------------------------------

namespace {

uint8_t Upper(uint8_t B)
{
  return B >= 'a' && B <= 'z' ? static_cast<uint8_t>(B - 0x20) : B;
}

int64_t Length(const std::string& S)
{
  if (S.size() > static_cast<size_t>(INT32_MAX))
    throw ERangeError(Format("Illegal data size %zu", S.size()));
  return static_cast<int64_t>(S.size());
}

// The skip search over one pattern. The shifts come from where a byte last (forwards) or first
// (backwards) occurs in the pattern; they are looked up in tables built once per pattern instead of
// by scanning the pattern at every step, which gives the same probes.
class TSkipSearch {
 public:
  TSkipSearch(const std::string& Pattern, bool MatchCase) : FFold(!MatchCase), FM(Length(Pattern))
  {
    FP.resize(static_cast<size_t>(FM) + 1);
    for (int64_t j = 1; j <= FM; ++j) {
      const auto b = static_cast<uint8_t>(Pattern[static_cast<size_t>(j - 1)]);
      FP[static_cast<size_t>(j)] = FFold ? Upper(b) : b;
    }
    for (int c = 0; c < 256; ++c) {
      FLastAll[c] = FLastButEnd[c] = 0;
      FFirstAll[c] = FFirstButStart[c] = FM + 1;
    }
    for (int64_t j = 1; j <= FM; ++j) {
      const uint8_t c = FP[static_cast<size_t>(j)];
      FLastAll[c] = j;
      if (j < FM) FLastButEnd[c] = j;
      const int64_t back = FM + 1 - j;  // walking from the end gives the first occurrences
      const uint8_t cb = FP[static_cast<size_t>(back)];
      FFirstAll[cb] = back;
      if (back > 1) FFirstButStart[cb] = back;
    }
  }

  int64_t PatternLength() const { return FM; }

  // 1-based position of the first / last occurrence in the N bytes at T, or 0.
  int64_t Forward(const uint8_t* T, int64_t N) const
  {
    const int64_t m = FM;
    if (m == 0 || N == 0 || m > N) return 0;
    int64_t i = m;
    while (i <= N) {
      const uint8_t c = At(T, i);
      if (c == FP[static_cast<size_t>(m)]) {
        int64_t k = i - 1, j = m - 1;
        while (j >= 1 && At(T, k) == FP[static_cast<size_t>(j)]) --k, --j;
        if (j == 0) return i - m + 1;
        const int64_t next = k + (m - FLastAll[At(T, k)]);
        i = next > i ? next : i + 1;
      } else {
        i += m - FLastButEnd[c];
      }
    }
    return 0;
  }

  int64_t Backward(const uint8_t* T, int64_t N) const
  {
    const int64_t m = FM;
    if (m == 0 || N == 0 || m > N) return 0;
    int64_t s = N - m + 1;
    while (s >= 1) {
      const uint8_t c = At(T, s);
      if (c == FP[1]) {
        int64_t k = s + 1, j = 2;
        while (j <= m && At(T, k) == FP[static_cast<size_t>(j)]) ++k, ++j;
        if (j > m) return s;
        const int64_t next = k - (FFirstAll[At(T, k)] - 1);
        s = next < s ? next : s - 1;
      } else {
        s -= FFirstButStart[c] - 1;
      }
    }
    return 0;
  }

  // Position of the first occurrence at From or later / the last one at Pos or earlier in Text.
  int64_t From(const std::string& Text, int64_t From) const
  {
    const int64_t n = Length(Text);
    if (FM == 0 || n == 0 || From < 1 || From + FM - 1 > n) return 0;
    const int64_t r = Forward(Bytes(Text) + From - 1, n - From + 1);
    return r > 0 ? r + From - 1 : 0;
  }

  int64_t BackFrom(const std::string& Text, int64_t Pos) const
  {
    const int64_t n = Length(Text);
    if (FM == 0 || n == 0 || Pos < 1 || Pos > n + 1) return 0;
    return Backward(Bytes(Text), std::min(Pos + FM - 1, n));
  }

 private:
  uint8_t At(const uint8_t* T, int64_t I) const  // 1-based
  {
    const uint8_t b = T[I - 1];
    return FFold ? Upper(b) : b;
  }

  bool FFold;
  int64_t FM;
  std::vector<uint8_t> FP;  // 1-based, folded
  int64_t FLastAll[256], FLastButEnd[256], FFirstAll[256], FFirstButStart[256];
};

using TFindNext = std::function<int64_t(int64_t From)>;

// Replaces the matches that FindNext finds, left to right; S stays as it was given until all are
// found, so that a replacement is never searched again.
int32_t ReplaceMatches(std::string& S, int64_t M, const std::string& Replacement,
                       const TFindNext& FindNext)
{
  int64_t from = 1;
  int32_t count = 0;
  std::string result;
  for (int64_t b; (b = FindNext(from)) > 0; from = b + M, ++count)
    result.append(S, static_cast<size_t>(from - 1), static_cast<size_t>(b - from))
        .append(Replacement);
  if (count > 0) S = result.append(S, static_cast<size_t>(from - 1));
  return count;
}

// Shift-JIS text prepared for the character-aware search: its byte types, and its single-byte
// letters folded when the case is ignored.
struct TCharText {
  TCharText(const std::string& Text, bool MatchCase) : Folded(Text), Types(Text.size())
  {
    TByteScanner scan(Bytes(Text), static_cast<int32_t>(Length(Text)));
    while (!scan.AtEnd()) {
      const auto i = static_cast<size_t>(scan.Index());
      Types[i] = static_cast<uint8_t>(ByteType(scan.Next()));
      if (!MatchCase && Types[i] == btSingle)
        Folded[i] = static_cast<char>(Upper(static_cast<uint8_t>(Text[i])));
    }
  }
  // Whether the M bytes from B (1-based) are whole characters.
  bool WholeChars(int64_t B, int64_t M) const
  {
    return Types[static_cast<size_t>(B - 1)] != btTrail &&
           Types[static_cast<size_t>(B + M - 2)] != btLead;
  }

  std::string Folded;
  std::vector<uint8_t> Types;
};

// The character-aware search: the exact skip search over the folded texts, taking only matches of
// whole characters. As folding keeps every byte's type, such a match is one of the text's own
// characters compared with the pattern's.
class TCharSearch {
 public:
  TCharSearch(const std::string& Pattern, const std::string& Text, bool MatchCase)
      : FPattern(Pattern, MatchCase), FText(Text, MatchCase), FSearch(FPattern.Folded, true)
  {
  }
  int64_t PatternLength() const { return FSearch.PatternLength(); }
  int64_t From(int64_t From) const
  {
    int64_t b = FSearch.From(FText.Folded, From);
    while (b > 0 && !FText.WholeChars(b, PatternLength())) b = FSearch.From(FText.Folded, b + 1);
    return b;
  }
  int64_t BackFrom(int64_t Pos) const
  {
    int64_t b = FSearch.BackFrom(FText.Folded, Pos);
    while (b > 0 && !FText.WholeChars(b, PatternLength()))
      b = FSearch.BackFrom(FText.Folded, b - 1);
    return b;
  }

 private:
  TCharText FPattern, FText;
  TSkipSearch FSearch;
};

}  // namespace

int32_t FindForward(const std::string& Pattern, const std::string& Text, bool MatchCase)
{
  return static_cast<int32_t>(TSkipSearch(Pattern, MatchCase).Forward(Bytes(Text), Length(Text)));
}

int32_t FindBackward(const std::string& Pattern, const std::string& Text, bool MatchCase)
{
  return static_cast<int32_t>(TSkipSearch(Pattern, MatchCase).Backward(Bytes(Text), Length(Text)));
}

int32_t FindFrom(const std::string& Pattern, const std::string& Text, int32_t From, bool MatchCase)
{
  return static_cast<int32_t>(TSkipSearch(Pattern, MatchCase).From(Text, From));
}

int32_t FindBackFrom(const std::string& Pattern, const std::string& Text, int32_t Pos,
                     bool MatchCase)
{
  return static_cast<int32_t>(TSkipSearch(Pattern, MatchCase).BackFrom(Text, Pos));
}

int32_t ReplaceAll(std::string& S, const std::string& Pattern, const std::string& Replacement,
                   bool MatchCase)
{
  if (S.empty() || Pattern.empty()) return 0;
  const TSkipSearch search(Pattern, MatchCase);
  return ReplaceMatches(S, search.PatternLength(), Replacement,
                        [&](int64_t From) { return search.From(S, From); });
}

int32_t FindCharsFrom(const std::string& Pattern, const std::string& Text, int32_t From,
                      bool MatchCase)
{
  return static_cast<int32_t>(TCharSearch(Pattern, Text, MatchCase).From(From));
}

int32_t FindCharsBackFrom(const std::string& Pattern, const std::string& Text, int32_t Pos,
                          bool MatchCase)
{
  return static_cast<int32_t>(TCharSearch(Pattern, Text, MatchCase).BackFrom(Pos));
}

int32_t ReplaceAllChars(std::string& S, const std::string& Pattern, const std::string& Replacement,
                        bool MatchCase)
{
  if (S.empty() || Pattern.empty()) return 0;
  const TCharSearch search(Pattern, S, MatchCase);
  return ReplaceMatches(S, search.PatternLength(), Replacement,
                        [&](int64_t From) { return search.From(From); });
}

int32_t ReplaceAllChars(std::string& S, const std::string& Pattern, const std::string& Replacement,
                        bool MatchCase, const std::function<bool(int32_t Start)>& Accept)
{
  if (S.empty() || Pattern.empty()) return 0;
  const TCharSearch search(Pattern, S, MatchCase);
  return ReplaceMatches(S, search.PatternLength(), Replacement, [&](int64_t From) {
    int64_t b = search.From(From);
    while (b > 0 && !Accept(static_cast<int32_t>(b))) b = search.From(b + 1);
    return b;
  });
}

// ---- Folder listing --------------------------------------------------------------------------

namespace {

// The length of the UTF-8 character that starts at Name[I].
size_t CharLength(const std::string& Name, size_t I)
{
  size_t n = 1;
  while (I + n < Name.size() && (static_cast<uint8_t>(Name[I + n]) & 0xC0) == 0x80) ++n;
  return n;
}

bool MatchesFrom(const std::string& Name, size_t I, const std::string& Mask, size_t J)
{
  while (J < Mask.size()) {
    if (Mask[J] == '*') {
      for (size_t k = Name.size() + 1; k-- > I;)
        if (MatchesFrom(Name, k, Mask, J + 1)) return true;
      return false;
    }
    if (I >= Name.size()) return false;
    if (Mask[J] == '?') {
      I += CharLength(Name, I);
    } else {
      if (Mask[J] != Name[I]) return false;
      ++I;
    }
    ++J;
  }
  return I == Name.size();
}

// "*" matches any run of characters and "?" one character; a mask that ends in ".*" also matches
// the names without that extension, so that "*.*" matches every name.
bool MatchesMask(const std::string& Name, const std::string& Mask)
{
  if (MatchesFrom(Name, 0, Mask, 0)) return true;
  return Mask.size() >= 2 && Mask.compare(Mask.size() - 2, 2, ".*") == 0 &&
         MatchesFrom(Name, 0, Mask.substr(0, Mask.size() - 2), 0);
}

// The time as a DOS date and time in local time; 0 before 1980.
int32_t DosDateTime(time_t Time)
{
  struct tm t;
  if (!localtime_r(&Time, &t) || t.tm_year < 80) return 0;
  const uint32_t date =
      static_cast<uint32_t>(((t.tm_year - 80) << 9) | ((t.tm_mon + 1) << 5) | t.tm_mday);
  const uint32_t time = static_cast<uint32_t>((t.tm_hour << 11) | (t.tm_min << 5) | (t.tm_sec / 2));
  return static_cast<int32_t>((date << 16) | time);
}

// The record of the entry Name of Folder, read without following a link.
bool ReadRec(const std::string& Folder, const std::string& Name, TSearchRec& Rec)
{
  struct stat st;
  if (::lstat((Folder + Name).c_str(), &st) != 0) return false;
  const bool dir = S_ISDIR(st.st_mode);
  const bool dots = Name == "." || Name == "..";
  Rec = TSearchRec();
  Rec.Name = Name;
  Rec.Attr = (dir ? faDirectory : 0) | (Name[0] == '.' && !dots ? faHidden : 0) |
             ((st.st_mode & S_IWUSR) == 0 ? faReadOnly : 0);
  const auto size = static_cast<uint64_t>(dir ? 0 : st.st_size);
  Rec.FindData.FileSizeHigh = static_cast<uint32_t>(size >> 32);
  Rec.FindData.FileSizeLow = static_cast<uint32_t>(size);
  Rec.Size = static_cast<int32_t>(Rec.FindData.FileSizeLow);
  Rec.Time = DosDateTime(st.st_mtime);
  return true;
}

struct TDriveText {
  const char* Text;
  int32_t Icon;
};

}  // namespace

bool DriveRecord(char Letter, int32_t DriveType, int64_t TotalSize, TSearchRec& Rec)
{
  if (DriveType <= 1) return false;
  static const TDriveText floppy{" ﾌﾛｯﾋﾟｰﾃﾞｨｽｸ", 6}, removable{" ﾘﾑｰﾊﾞﾌﾞﾙﾃﾞｨｽｸ", 7},
      fixed{" 固定ﾃﾞｨｽｸ", 8}, remote{" ﾈｯﾄﾜｰｸﾄﾞﾗｲﾌﾞ", 9}, cdrom{" CD-ROM", 11},
      ramDisk{" RAM ﾃﾞｨｽｸ", 12}, unknown{" 不明なﾄﾞﾗｲﾌﾞ", 10};
  const TDriveText* text = &unknown;
  switch (DriveType) {
    case 2:
      text = Letter < 'C' ? &floppy : &removable;
      break;
    case 3:
      text = &fixed;
      break;
    case 4:
      text = &remote;
      break;
    case 5:
      text = &cdrom;
      break;
    case 6:
      text = &ramDisk;
      break;
  }
  Rec = TSearchRec();
  Rec.Name = std::string(1, Letter) + ":" + ToCodePage932(text->Text);
  Rec.Time = text->Icon;
  Rec.Attr = DriveType;
  const bool known = TotalSize >= 0;
  const auto bytes = static_cast<uint64_t>(known ? TotalSize : -1);
  Rec.Size = known ? static_cast<int32_t>((bytes + 1048575) / 1048576) : -1;
  Rec.FindData.FileSizeHigh = static_cast<uint32_t>(bytes >> 32);
  Rec.FindData.FileSizeLow = static_cast<uint32_t>(bytes);
  return true;
}

bool FolderOfPathReady(const std::string& Path)
{
  const std::string full = ExpandFileName(Path);
  if (full.empty()) return false;
  const size_t slash = full.rfind('/');
  if (slash == 0) return true;  // an entry of the root
  return slash != std::string::npos && DirectoryExists(full.substr(0, slash));
}

void TSearchRecs::SetPath(const std::string& Value)
{
  if (Value == FPath || (!Value.empty() && !FolderOfPathReady(Value))) return;
  FPath = Value;
  FFullPath = Value.empty() ? std::string() : ExpandFileName(Value);
  FIsRecycled = IsRecycleFolder();
  Refresh();
}

void TSearchRecs::ListEntries(const std::string& Folder, const std::string& Mask, bool Directories)
{
  std::vector<std::string> names;
  if (FShowDots) names = {".", ".."};
  std::error_code ec;
  for (std::filesystem::directory_iterator it(Folder, ec), end; !ec && it != end; it.increment(ec))
    names.push_back(it->path().filename().string());
  const int32_t skipped = (faHidden | faSysFile | faVolumeID | faDirectory) & ~FAttr;
  TSearchRec rec;
  for (const std::string& name : names)
    if (ReadRec(Folder, name, rec) && (rec.Attr & faDirectory) == (Directories ? faDirectory : 0) &&
        (rec.Attr & skipped) == 0 && MatchesMask(name, Mask))
      AddRec(rec);
}

void TSearchRecs::Refresh()
{
  Clear();
  if (!FFullPath.empty()) {
    const std::string folder = ExtractFilePath(FFullPath);
    ListEntries(folder, "*.*", true);
    ListEntries(folder, ExtractFileName(FFullPath), false);
    Sort();
    return;
  }
  TSearchRec rec;
  for (char letter = 'A'; letter <= 'Z'; ++letter) {
    const std::string root = std::string(1, letter) + ":/";
    if (DriveRecord(letter, DriveType(letter), VolumeTotalSize(root), rec)) AddRec(rec);
  }
}

void TSearchRecs::CheckIndex(int32_t Index) const
{
  if (Index < 0 || Index >= Count()) RaiseRangeError(Index, 0, Count() - 1);
}

void TSearchRecs::GetRec(int32_t Index, TSearchRec& Rec) const
{
  CheckIndex(Index);
  Rec = FRecs[static_cast<size_t>(Index)];
}

void TSearchRecs::DeleteRec(int32_t Index)
{
  CheckIndex(Index);
  FRecs.erase(FRecs.begin() + Index);
}

void TSearchRecs::Sort()
{
  if (Count() < 2) return;
  if (FSortFlags & sfByName)
    std::sort(FRecs.begin(), FRecs.end(), [](const TSearchRec& A, const TSearchRec& B) {
      return CompareFileNames(A.Name, B.Name) < 0;
    });
  else if (FSortFlags & sfBySize)
    std::sort(FRecs.begin(), FRecs.end(),
              [](const TSearchRec& A, const TSearchRec& B) { return A.Size < B.Size; });
  else if (FSortFlags & sfByTime)
    std::sort(FRecs.begin(), FRecs.end(),
              [](const TSearchRec& A, const TSearchRec& B) { return A.Time < B.Time; });
  else
    return;
  if (FSortFlags & sfReverse) Reverse();
  if (FSortFlags & sfDirsFirst) DirsFirst();
}

void TSearchRecs::Reverse()
{
  std::reverse(FRecs.begin(), FRecs.end());
}

void TSearchRecs::DirsFirst()
{
  std::stable_partition(FRecs.begin(), FRecs.end(),
                        [](const TSearchRec& R) { return (R.Attr & faDirectory) != 0; });
}

bool TSearchRecs::IsRecycleFolder() const
{
  return !FFullPath.empty() && IsInTrashFolder(FFullPath);
}

// ---- Deleting --------------------------------------------------------------------------------

namespace {

// A path that names no entry of its own ("/" itself, "dir/", "dir/.", "dir/.."): deleting it would
// take a whole folder that was not listed. A zero byte ends the path that the system is given, so
// a path holding one is refused too: what would go is not the path that was checked.
bool IsRefusedPath(const std::string& Path)
{
  const std::string name = ExtractFileName(Path);
  return name.empty() || name == "." || name == ".." || Path.find('\0') != std::string::npos;
}

}  // namespace

int32_t ShellDeleteFiles(const std::vector<std::string>& Paths, bool ToRecycleBin)
{
  if (Paths.empty()) return 0;
  if (std::any_of(Paths.begin(), Paths.end(), IsRefusedPath)) return 0;
  const auto count = static_cast<int32_t>(std::min(Paths.size(), static_cast<size_t>(INT32_MAX)));
  const std::string question =
      Format(ToCodePage932(ToRecycleBin ? "%d 個の項目をごみ箱に移動しますか ?"
                                        : "%d 個の項目を完全に削除しますか ?")
                 .c_str(),
             count);
  if (Prompts().Warning(question, mbYesNo) != mrYes) return 0;
  int32_t failed = 0;
  for (const std::string& path : Paths)
    if (!(ToRecycleBin ? MoveToTrash(path) : DeletePath(path))) ++failed;
  if (failed == 0) return count;
  Prompts().ShowMessage(
      Format(ToCodePage932(ToRecycleBin ? "%d 個の項目をごみ箱に移動できませんでした。"
                                        : "%d 個の項目を削除できませんでした。")
                 .c_str(),
             failed));
  return 0;
}
