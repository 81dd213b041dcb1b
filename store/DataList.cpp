#include "store/DataList.h"

#include <array>
#include <bit>
#include <memory>

namespace {

constexpr char HexDigits[] = "0123456789ABCDEF";

// The two upper-case hexadecimal digits of every byte value.
constexpr std::array<std::array<char, 2>, 256> HexPairs = [] {
  std::array<std::array<char, 2>, 256> pairs{};
  for (size_t b = 0; b < 256; ++b) pairs[b] = {HexDigits[b >> 4], HexDigits[b & 0x0F]};
  return pairs;
}();

// The value of a hexadecimal digit of either case, or -1.
constexpr std::array<int8_t, 256> HexValues = [] {
  std::array<int8_t, 256> values{};
  for (auto& v : values) v = -1;
  for (int d = 0; d < 10; ++d) values[static_cast<size_t>('0' + d)] = static_cast<int8_t>(d);
  for (int d = 0; d < 6; ++d) {
    values[static_cast<size_t>('A' + d)] = static_cast<int8_t>(10 + d);
    values[static_cast<size_t>('a' + d)] = static_cast<int8_t>(10 + d);
  }
  return values;
}();

// The dump's character column for every step of the byte scanner (see TByteScanner::NextStep):
// the byte itself, or a full stop for a control or binary byte.
const uint8_t* DumpShownChars()
{
  static std::array<uint8_t, 4 * 256 * 2> shown;
  static uint32_t builtFor = LeadBytesGeneration() + 1;
  if (builtFor != LeadBytesGeneration()) {
    const detail::TScanStep* steps = detail::ScanSteps();
    for (size_t step = 0; step < shown.size(); ++step) {
      const auto b = static_cast<uint8_t>(step >> 1);
      shown[step] = IsBinary(steps[step].Class) || b < 0x20 ? '.' : b;
    }
    builtFor = LeadBytesGeneration();
  }
  return shown.data();
}

inline int HexValue(char C) { return HexValues[static_cast<uint8_t>(C)]; }

// A parse result being written: a GetMem buffer that grows geometrically and is handed out trimmed
// to its bytes.
class TParseBuffer {
 public:
  explicit TParseBuffer(size_t Capacity)
      : FData(static_cast<uint8_t*>(GetMem(Capacity))), FCapacity(Capacity)
  {
  }
  TParseBuffer(const TParseBuffer&) = delete;
  TParseBuffer& operator=(const TParseBuffer&) = delete;
  ~TParseBuffer() { FreeMem(FData); }

  // Makes room for N more bytes.
  void Reserve(size_t N)
  {
    if (FSize + N <= FCapacity) return;
    const size_t capacity = std::max(FSize + N, FCapacity * 2);
    FData = static_cast<uint8_t*>(ReallocMem(FData, capacity));
    FCapacity = capacity;
  }
  uint8_t* End() { return FData + FSize; }
  size_t Size() const { return FSize; }
  void Written(size_t N) { FSize += N; }
  void Truncate(size_t N) { FSize = N; }
  void Append(uint8_t B)
  {
    if (FSize == FCapacity) Reserve(1);
    FData[FSize++] = B;
  }

  // Hands the bytes out in a buffer of exactly their size, or nil when there are none.
  TDataBlock Release()
  {
    if (FSize == 0) return {};
    if (FSize > static_cast<size_t>(std::numeric_limits<int32_t>::max())) OutOfMemoryError();
    if (FSize < FCapacity) FData = static_cast<uint8_t*>(ReallocMem(FData, FSize));
    const TDataBlock block{FData, static_cast<int32_t>(FSize)};
    FData = nullptr;
    return block;
  }

 private:
  uint8_t* FData;
  size_t FCapacity;
  size_t FSize = 0;
};

// What the text rendering does with each position of a block.
enum : uint8_t { tkPlain, tkTrail, tkSpecial };

bool IsBlank(char C) { return C == ' ' || C == '\r' || C == '\n'; }
bool IsLineBreak(char C) { return C == '\r' || C == '\n'; }

bool Blank(const char* From, const char* To)
{
  return std::all_of(From, To, IsBlank);
}

// Eight bytes are looked at together where the parse searches: EqualBytes gives 80 (hex) in each
// byte of Word that equals the byte of Pattern, and 0 elsewhere, with no carry between bytes.
static_assert(std::endian::native == std::endian::little, "words are read with their first byte lowest");
constexpr uint64_t Low7 = 0x7F7F7F7F7F7F7F7Full;
constexpr uint64_t EachByte(uint8_t B) { return 0x0101010101010101ull * B; }

inline uint64_t EqualBytes(uint64_t Word, uint64_t Pattern)
{
  const uint64_t y = Word ^ Pattern;
  return ~(((y & Low7) + Low7) | y | Low7);
}

inline uint64_t Load(const char* P)
{
  uint64_t word;
  std::memcpy(&word, P, 8);
  return word;
}

// The first position in From..End - 2 that starts two spaces, or nullptr.
inline const char* TwoSpaces(const char* From, const char* End)
{
  const char* x = From;
  for (; End - x >= 8; x += 7) {
    const uint64_t space = EqualBytes(Load(x), EachByte(' '));
    const uint64_t pair = space & (space >> 8) & 0x0080808080808080ull;  // pairs starting in bytes 0..6
    if (pair) return x + __builtin_ctzll(pair) / 8;
  }
  for (; x + 1 < End; ++x)
    if (x[0] == ' ' && x[1] == ' ') return x;
  return nullptr;
}

// The first CR or LF in From..End - 1, or End.
inline const char* LineBreak(const char* From, const char* End)
{
  const char* x = From;
  for (; End - x >= 8; x += 8) {
    const uint64_t word = Load(x);
    const uint64_t found = EqualBytes(word, EachByte('\r')) | EqualBytes(word, EachByte('\n'));
    if (found) return x + __builtin_ctzll(found) / 8;
  }
  while (x < End && !IsLineBreak(*x)) ++x;
  return x;
}

// The first CR LF at or after From, or nullptr; Break receives the first CR or LF at or after
// From (End when there is none).
inline const char* FindCrLf(const char* From, const char* End, const char*& Break)
{
  Break = LineBreak(From, End);
  for (const char* x = Break; x < End; x = LineBreak(x + 1, End))
    if (x[0] == '\r' && x + 1 < End && x[1] == '\n') return x;
  return nullptr;
}

}  // namespace

std::string EscapeText(const uint8_t* Data, int32_t Size, bool Controls)
{
  if (!Data || Size <= 0) return std::string();
  // One classification pass marks what each position becomes and measures the escaped text, so
  // that it is written into a string of its exact length.
  std::unique_ptr<uint8_t[]> kind(new uint8_t[static_cast<size_t>(Size)]);
  size_t length = 0;
  bool special = false, open = false;
  TByteScanner scan(Data, Size);
  for (int32_t i = 0; i < Size; ++i) {
    const TByteClass c = scan.Next();
    const uint8_t b = Data[i];
    if (IsBinary(c) || (Controls && b < 0x20)) {
      kind[static_cast<size_t>(i)] = tkSpecial;
      length += open ? 2 : 4;  // an escape that opens here also takes its two tildes
      open = special = true;
    } else {
      const bool trail = ByteType(c) == btTrail;
      kind[static_cast<size_t>(i)] = trail ? tkTrail : tkPlain;
      length += !trail && b == '~' ? 2 : 1;
      open = false;
    }
  }
  if (!special) return std::string(reinterpret_cast<const char*>(Data), static_cast<size_t>(Size));

  std::string text(length, '\0');
  char* out = text.data();
  open = false;
  for (int32_t i = 0; i < Size; ++i) {
    const uint8_t b = Data[i];
    const uint8_t k = kind[static_cast<size_t>(i)];
    if (k == tkSpecial) {
      if (!open) *out++ = '~';
      open = true;
      *out++ = HexPairs[b][0];
      *out++ = HexPairs[b][1];
      continue;
    }
    if (open) *out++ = '~';
    open = false;
    *out++ = static_cast<char>(b);
    if (k == tkPlain && b == '~') *out++ = '~';
  }
  if (open) *out++ = '~';
  return text;
}

TDataBlock CopyText(const std::string& S)
{
  if (S.empty()) return {};
  TParseBuffer buffer(S.size());
  std::memcpy(buffer.End(), S.data(), S.size());
  buffer.Written(S.size());
  return buffer.Release();
}

bool UnescapeText(const std::string& S, TDataBlock& Block)
{
  Block = {};
  if (S.empty()) return true;
  const auto* s = Bytes(S);
  const size_t n = S.size();
  // The decoded bytes are never more than the text's.
  TParseBuffer buffer(n);
  uint8_t* out = buffer.End();
  size_t i = 0;
  // One left-to-right reading: a lead byte followed by a trail byte is a double-byte character,
  // whose second byte is never taken for a tilde.
  while (i < n) {
    const uint8_t b = s[i];
    if (b == '~') {
      size_t j = i + 1;
      while (j < n && HexValue(static_cast<char>(s[j])) >= 0) ++j;
      if (j == n || s[j] != '~' || (j - i - 1) % 2 != 0) {
        // Malformed: the whole text stands as it is.
        Block = CopyText(S);
        return false;
      }
      if (j == i + 1) *out++ = '~';
      for (size_t k = i + 1; k < j; k += 2)
        *out++ = static_cast<uint8_t>(HexValue(static_cast<char>(s[k])) << 4 |
                                      HexValue(static_cast<char>(s[k + 1])));
      i = j + 1;
    } else if (IsLeadByte(b) && i + 1 < n && TrailChars.Contains(s[i + 1])) {
      *out++ = b;
      *out++ = s[i + 1];
      i += 2;
    } else {
      *out++ = b;
      ++i;
    }
  }
  buffer.Written(static_cast<size_t>(out - buffer.End()));
  Block = buffer.Release();
  return true;
}

std::string DumpText(const uint8_t* Data, int32_t Size, uint32_t Address)
{
  if (!Data || Size <= 0) return std::string();
  const uint32_t start = Address % 16;
  const size_t lines = (start + static_cast<size_t>(Size) + 15) / 16;
  std::string dump(lines * DumpLineLength, ' ');
  char* line = dump.data();
  uint32_t address = Address - start;  // wraps as the printed 32-bit address does
  int column = static_cast<int>(start) + 1;
  const uint8_t* const shown = DumpShownChars();
  TByteScanner scan(Data, Size);
  while (!scan.AtEnd()) {
    for (int shift = 24, at = 0; shift >= 0; shift -= 8, at += 2)
      std::memcpy(line + at, HexPairs[(address >> shift) & 0xFF].data(), 2);
    line[76] = '\r';
    line[77] = '\n';
    const int firstColumn = column;
    unsigned step = 0, first = 0;
    // Writes byte column k of this line.
    auto put = [&](int k, unsigned Step) {
      const uint8_t b = Data[scan.Index() - 1];
      step = Step;
      std::memcpy(line + 3 * k + 7, HexPairs[b].data(), 2);
      line[58 + k] = static_cast<char>(shown[Step]);
    };
    if (column == 1 && Size - scan.Index() > 16) {
      // A whole line with bytes after it: the common case, without end tests.
      put(1, scan.NextStepBeforeLast());
      first = step;
#pragma GCC unroll 15
      for (column = 2; column <= 16; ++column) put(column, scan.NextStepBeforeLast());
    } else {
      for (; column <= 16 && !scan.AtEnd(); ++column) {
        put(column, scan.NextStep());
        if (column == firstColumn) first = step;
      }
    }
    if (firstColumn <= 9 && column > 9) line[33] = '-';
    // A character that starts in the last column stands whole on this line, and the next line
    // shows a space for its second byte.
    if (column == 17 && ByteType(scan.ClassOf(step)) == btLead)
      line[75] = static_cast<char>(Data[scan.Index()]);
    if (firstColumn == 1 && ByteType(scan.ClassOf(first)) == btTrail) line[59] = ' ';
    column = 1;
    line += DumpLineLength;
    address += 16;
  }
  return dump;
}

bool ParseDump(const std::string& S, TDataBlock& Block)
{
  Block = {};
  if (S.empty()) return true;
  const char* s = S.data();
  const char* const end = s + S.size();
  TParseBuffer buffer(S.size() / 4 + 1024);
  bool complete = true;
  constexpr ptrdiff_t columnStart = 59;  // where a dump line's character column starts
  const char* p = s;
  while (p < end) {
    // The address: everything before the first two spaces. A line without two spaces is skipped
    // with it, which loses that line unless it is blank.
    const char* a = TwoSpaces(p, end);
    if (!a) {
      complete = complete && Blank(p, end);
      break;
    }
    const char* lineBegin = p;
    if (LineBreak(p, a) != a) {
      const char* lastBreak = a - 1;
      while (!IsLineBreak(*lastBreak)) --lastBreak;
      if (!Blank(p, lastBreak)) complete = false;
      lineBegin = lastBreak + 1;
    }
    // A dump's address is one word. A space inside it means that the two spaces behind the address
    // are gone and the address has taken in the pairs that followed them.
    const char* word = lineBegin;
    while (word < a && *word == ' ') ++word;
    if (std::find(word, a, ' ') != a) complete = false;

    // The hexadecimal area: from the first character that is neither a space nor "-" to the next
    // two spaces. Only spaces and "-" after the address: a line without bytes.
    const char* h = a + 2;
    while (h < end && (*h == ' ' || *h == '-')) ++h;
    if (h == end) break;
    // The area ends at the first two spaces at or after h, and its pairs stand at h, h + 3, ...
    // up to two places before that end. The pairs are read while the end is looked for: after a
    // pair, only its separator can start the two spaces.
    const size_t lineStart = buffer.Size();
    const char* x = h;
    const char* e = nullptr;
    constexpr size_t room = 64;  // pairs read this way at a time; a line holds 16
    buffer.Reserve(room);
    uint8_t* const first = buffer.End();
    uint8_t* out = first;
    for (; end - x >= 4 && out < first + room; x += 3) {
      const int high = HexValue(x[0]), low = HexValue(x[1]);
      if ((high | low) < 0) break;
      *out++ = static_cast<uint8_t>(high << 4 | low);
      if (x[2] == ' ' && x[3] == ' ') {
        e = x + 2;
        x += 3;
        break;
      }
    }
    buffer.Written(static_cast<size_t>(out - first));
    if (!e) {
      // Stopped at a piece that is not a pair, or near the end of the text: no two spaces start
      // before x.
      e = TwoSpaces(x, end);
      if (!e) {
        buffer.Truncate(lineStart);  // an area that is not closed is not read
        complete = complete && Blank(h, end);
        break;
      }
      for (; x + 2 <= e; x += 3) {
        const int high = HexValue(x[0]), low = HexValue(x[1]);
        if ((high | low) < 0) {
          Block = buffer.Release();
          return false;
        }
        buffer.Append(static_cast<uint8_t>(high << 4 | low));
      }
    }
    if (x != e + 1) complete = false;  // a digit left before the two spaces

    // The character column, up to CR LF. A line break inside it would hide the lines after it.
    const char* brk;
    const char* c = FindCrLf(e + 2, end, brk);
    // A character column holds at most 17 bytes after its leading blanks (16 columns and the second
    // byte of a pair in the last one). More means pairs or whole lines that the parse passes over:
    // two spaces typed inside the pairs, or a line break deleted between two lines.
    const char* column = e + 2;
    while (column < brk && *column == ' ') ++column;
    if (brk - column > 17) complete = false;
    // A line as wide as the place where a dump line's character column starts keeps its last 17
    // places for that column, also when pairs were added to the line or taken from it. Pairs that
    // reach into them were read from the column: one of the two spaces before it was typed over or
    // deleted.
    if (brk - lineBegin >= columnStart && brk - (e + 2) < 17) complete = false;
    if (!c) {
      complete = complete && Blank(brk, end);
      break;
    }
    if (brk != c && !Blank(brk, c)) complete = false;
    p = c + 2;
  }
  Block = buffer.Release();
  return complete;
}

std::string CrystalText(const uint8_t* Data, int32_t Size)
{
  if (!Data || Size <= 0) return std::string();
  std::string view(static_cast<size_t>(Size), '\0');  // never longer than the block
  char* const begin = view.data();
  char* out = begin;
  bool afterRun = false;
  TByteScanner scan(Data, Size);
  for (int32_t i = 0; i < Size; ++i) {
    if (IsBinary(scan.Next())) {
      afterRun = true;
      continue;
    }
    if (afterRun && out != begin) *out++ = ' ';
    afterRun = false;
    *out++ = static_cast<char>(Data[i]);
  }
  view.resize(static_cast<size_t>(out - begin));
  return view;
}

std::string BinaryText(const uint8_t* Data, int32_t Size)
{
  if (!Data || Size <= 0) return std::string();
  std::string view(static_cast<size_t>(Size), '\0');
  TByteScanner scan(Data, Size);
  for (int32_t i = 0; i < Size; ++i)
    view[static_cast<size_t>(i)] = IsBinary(scan.Next()) ? '.' : static_cast<char>(Data[i]);
  return view;
}
