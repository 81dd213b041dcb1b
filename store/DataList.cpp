#include "store/DataList.h"

#include <array>
#include <bit>

namespace {

constexpr char HexDigits[] = "0123456789ABCDEF";

// The two upper-case hexadecimal digits of every byte value.
constexpr std::array<std::array<char, 2>, 256> HexPairs = [] {
  std::array<std::array<char, 2>, 256> pairs{};
  for (size_t b = 0; b < 256; ++b) pairs[b] = {HexDigits[b >> 4], HexDigits[b & 0x0F]};
  return pairs;
}();

// The two digits of every byte value followed by two spaces, stored four bytes at a time where the
// pairs of a dump line stand three apart.
constexpr std::array<std::array<char, 4>, 256> HexPairsSpaced = [] {
  std::array<std::array<char, 4>, 256> pairs{};
  for (size_t b = 0; b < 256; ++b) pairs[b] = {HexDigits[b >> 4], HexDigits[b & 0x0F], ' ', ' '};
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

// Writes 16 bytes as the dump's character column shows them: a full stop for each byte below 20
// (hex) and each byte with its bit in Binary set (the first byte's lowest), every other byte as it
// is.
inline void ShowColumn16(char* Out, const uint8_t* Bytes, unsigned Binary)
{
#if defined(__SSE2__)
  const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(Bytes));
  const __m128i control = _mm_cmpeq_epi8(_mm_min_epu8(v, _mm_set1_epi8(0x1F)), v);  // below 20 (hex)
  const __m128i bits = _mm_setr_epi8(1, 2, 4, 8, 16, 32, 64, -128, 1, 2, 4, 8, 16, 32, 64, -128);
  const __m128i spread = _mm_unpacklo_epi64(_mm_set1_epi8(static_cast<char>(Binary & 0xFF)),
                                            _mm_set1_epi8(static_cast<char>(Binary >> 8 & 0xFF)));
  const __m128i dot = _mm_or_si128(control, _mm_cmpeq_epi8(_mm_and_si128(spread, bits), bits));
  const __m128i shown = _mm_or_si128(_mm_and_si128(dot, _mm_set1_epi8('.')), _mm_andnot_si128(dot, v));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(Out), shown);
#else
  for (int k = 0; k < 16; ++k)
    Out[k] = Bytes[k] < 0x20 || (Binary >> k & 1) ? '.' : static_cast<char>(Bytes[k]);
#endif
}

// A rendering being written into a string that grows as it needs, for renderings whose length is
// known only once they are written.
class TTextWriter {
 public:
  explicit TTextWriter(size_t Capacity) : FText(Capacity, '\0'), FOut(FText.data()), FEnd(FOut + FText.size()) {}

  // Makes room for N more characters.
  void Reserve(size_t N)
  {
    if (static_cast<size_t>(FEnd - FOut) < N) Grow(N);
  }
  // These write into the room made before.
  void Put(char C) { *FOut++ = C; }
  void Put(const uint8_t* From, size_t N)
  {
    std::memcpy(FOut, From, N);
    FOut += N;
  }

  std::string Take()
  {
    FText.resize(static_cast<size_t>(FOut - FText.data()));
    if (FText.capacity() - FText.size() > FText.size() / 4 + 64) FText.shrink_to_fit();
    return std::move(FText);
  }

 private:
  void Grow(size_t N)
  {
    const auto used = static_cast<size_t>(FOut - FText.data());
    FText.resize(std::max(FText.size() * 2, used + N));
    FOut = FText.data() + used;
    FEnd = FText.data() + FText.size();
  }

  std::string FText;
  char* FOut;
  char* FEnd;
};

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

template <bool Controls>
std::string Escape(const uint8_t* Data, int32_t Size)
{
  const auto size = static_cast<size_t>(Size);
  if (!HasSpecialByte(Data, Size, Controls)) return std::string(reinterpret_cast<const char*>(Data), size);
  // One pass: text is copied a stretch at a time, tildes that are single bytes stand outside the
  // stretches and are doubled, and every run of special bytes becomes one escape.
  TTextWriter text(size + size / 8 + 64);
  bool open = false;
  ScanText<!Controls, true>(
      Data, Size,
      [&](int32_t From, int32_t Count) {
        text.Reserve(static_cast<size_t>(Count) + 1);
        if (open) text.Put('~');
        open = false;
        text.Put(Data + From, static_cast<size_t>(Count));
      },
      [&](int32_t I, TByteClass C) {
        const uint8_t b = Data[I];
        text.Reserve(4);
        if (IsBinary(C) || (Controls && b < 0x20)) {
          if (!open) text.Put('~');  // an escape opens here
          open = true;
          text.Put(HexPairs[b][0]);
          text.Put(HexPairs[b][1]);
          return true;
        }
        if (open) text.Put('~');
        open = false;
        text.Put(static_cast<char>(b));
        if (b == '~' && ByteType(C) == btSingle) text.Put('~');
        return true;
      });
  text.Reserve(1);
  if (open) text.Put('~');
  return text.Take();
}

}  // namespace

std::string EscapeText(const uint8_t* Data, int32_t Size, bool Controls)
{
  if (!Data || Size <= 0) return std::string();
  return Controls ? Escape<true>(Data, Size) : Escape<false>(Data, Size);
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

TDumpWriter::TDumpWriter(const uint8_t* Data, int32_t Size, uint32_t Address)
    : FData(Data),
      FSize(Data && Size > 0 ? Size : 0),
      FScan(Data, Size),
      FAddress(Address - Address % 16),  // wraps as the printed 32-bit address does
      FColumn(static_cast<int>(Address % 16) + 1),
      FLineCount(FSize > 0 ? (Address % 16 + static_cast<size_t>(FSize) + 15) / 16 : 0)
{
}

size_t TDumpWriter::Write(char* Out, size_t MaxLines)
{
  // The scan and the place are kept in locals while the lines are written: a store of a character
  // could otherwise stand for a change of any member.
  const uint8_t* const data = FData;
  const int32_t size = FSize;
  TByteScanner scan = FScan;
  uint32_t address = FAddress;
  int column = FColumn;
  const uint8_t* const shown = DumpShownChars();
  size_t written = 0;
  for (char* line = Out; written < MaxLines && !scan.AtEnd(); ++written, line += DumpLineLength) {
    for (int shift = 24, at = 0; shift >= 0; shift -= 8, at += 2)
      std::memcpy(line + at, HexPairs[(address >> shift) & 0xFF].data(), 2);
    address += 16;
    line[76] = '\r';
    line[77] = '\n';
    if (column == 1 && size - scan.Index() > 16) {
      // A whole line with bytes after it: the common case, without end tests. Each pair is
      // stored with the two spaces after it, the next one over them.
      const uint8_t* const bytes = data + scan.Index();
      line[8] = line[9] = ' ';
#pragma GCC unroll 16
      for (int k = 0; k < 16; ++k) std::memcpy(line + 10 + 3 * k, HexPairsSpaced[bytes[k]].data(), 4);
      line[33] = '-';
      if (scan.SkipPlain16<true>()) {
        // Plain text, the most common line of a text file, stands in the character column as it
        // is, but for its control bytes.
        ShowColumn16(line + 59, bytes, 0);
        line[75] = ' ';
        continue;
      }
      // Any other line: its bytes are classified together, and the column shows a full stop for
      // each binary byte as well.
      const bool secondFirst = scan.PairOpen();
      unsigned binary = 0;
      if (scan.SkipClassified16(binary)) {
        ShowColumn16(line + 59, bytes, binary);
        // The second byte of a character from the line before shows as a space; a character that
        // starts in the last column stands whole on this line, and the next line shows a space for
        // its second byte.
        if (secondFirst) line[59] = ' ';
        line[75] = scan.PairOpen() ? static_cast<char>(data[scan.Index()]) : ' ';
        continue;
      }
      const unsigned first = scan.NextStepBeforeLast();
      line[59] = static_cast<char>(shown[first]);
      unsigned step = first;
#pragma GCC unroll 15
      for (int k = 2; k <= 16; ++k) {
        step = scan.NextStepBeforeLast();
        line[58 + k] = static_cast<char>(shown[step]);
      }
      line[75] = ByteType(scan.ClassOf(step)) == btLead ? static_cast<char>(data[scan.Index()]) : ' ';
      if (ByteType(scan.ClassOf(first)) == btTrail) line[59] = ' ';
      continue;
    }
    // The first or the last line, which may hold fewer bytes.
    std::memset(line + 8, ' ', 68);
    const int firstColumn = column;
    unsigned step = 0, first = 0;
    for (; column <= 16 && !scan.AtEnd(); ++column) {
      const uint8_t b = data[scan.Index()];
      step = scan.NextStep();
      if (column == firstColumn) first = step;
      std::memcpy(line + 3 * column + 7, HexPairs[b].data(), 2);
      line[58 + column] = static_cast<char>(shown[step]);
    }
    if (firstColumn <= 9 && column > 9) line[33] = '-';
    if (column == 17 && ByteType(scan.ClassOf(step)) == btLead)
      line[75] = static_cast<char>(data[scan.Index()]);
    if (firstColumn == 1 && ByteType(scan.ClassOf(first)) == btTrail) line[59] = ' ';
    column = 1;
  }
  FScan = scan;
  FAddress = address;
  FColumn = column;
  return written;
}

std::string DumpText(const uint8_t* Data, int32_t Size, uint32_t Address)
{
  TDumpWriter writer(Data, Size, Address);
  std::string dump(writer.LineCount() * DumpLineLength, ' ');
  writer.Write(dump.data(), writer.LineCount());
  return dump;
}

TDumpParser::TDumpParser(size_t Capacity) : FBytes(Capacity) {}

size_t TDumpParser::Parse(const char* Text, size_t Size, bool Last)
{
  if (FStopped) return 0;
  const char* const s = Text;
  const char* const end = s + Size;
  TParseBuffer& buffer = FBytes;
  constexpr ptrdiff_t columnStart = 59;  // where a dump line's character column starts
  const char* p = s;
  // Each pass reads one dump line, with the lines before it that it skips. Unless the text is the
  // last, a line that its end cuts is left for the next piece, with what the pass found of it.
  while (p < end) {
    bool complete = true;
    const size_t lineStart = buffer.Size();
    auto more = [&] {
      buffer.Truncate(lineStart);
      return static_cast<size_t>(p - s);
    };
    // The address: everything before the first two spaces. A line without two spaces is skipped
    // with it, which loses that line unless it is blank.
    const char* a = TwoSpaces(p, end);
    if (!a) {
      if (!Last) return more();
      FComplete = FComplete && Blank(p, end);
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
    if (h == end) {
      if (!Last) return more();
      FComplete = FComplete && complete;
      break;
    }
    // The area ends at the first two spaces at or after h, and its pairs stand at h, h + 3, ...
    // up to two places before that end. The pairs are read while the end is looked for: after a
    // pair, only its separator can start the two spaces.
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
        if (!Last) return more();
        buffer.Truncate(lineStart);  // an area that is not closed is not read
        FComplete = FComplete && complete && Blank(h, end);
        break;
      }
      for (; x + 2 <= e; x += 3) {
        const int high = HexValue(x[0]), low = HexValue(x[1]);
        if ((high | low) < 0) {
          FComplete = false;
          FStopped = true;
          return Size;
        }
        buffer.Append(static_cast<uint8_t>(high << 4 | low));
      }
    }
    if (x != e + 1) complete = false;  // a digit left before the two spaces

    // The character column, up to CR LF. A line break inside it would hide the lines after it.
    const char* brk;
    const char* c = FindCrLf(e + 2, end, brk);
    if (!c && !Last) return more();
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
      FComplete = FComplete && complete && Blank(brk, end);
      break;
    }
    if (brk != c && !Blank(brk, c)) complete = false;
    FComplete = FComplete && complete;
    p = c + 2;
  }
  if (Last) FStopped = true;
  return Size;
}

bool ParseDump(const std::string& S, TDataBlock& Block)
{
  Block = {};
  if (S.empty()) return true;
  TDumpParser parser(S.size() / 4 + 1024);
  parser.Parse(S.data(), S.size(), true);
  Block = parser.Release();
  return parser.Complete();
}

std::string CrystalText(const uint8_t* Data, int32_t Size)
{
  if (!Data || Size <= 0) return std::string();
  std::string view(static_cast<size_t>(Size), '\0');  // never longer than the block
  char* const begin = view.data();
  char* out = begin;
  bool afterRun = false;
  auto put = [&](int32_t From, int32_t Count) {
    if (afterRun && out != begin) *out++ = ' ';
    afterRun = false;
    std::memcpy(out, Data + From, static_cast<size_t>(Count));
    out += Count;
  };
  ScanText<true, false>(Data, Size, put, [&](int32_t I, TByteClass C) {
    if (IsBinary(C))
      afterRun = true;
    else
      put(I, 1);
    return true;
  });
  view.resize(static_cast<size_t>(out - begin));
  return view;
}

std::string BinaryText(const uint8_t* Data, int32_t Size)
{
  if (!Data || Size <= 0) return std::string();
  std::string view(reinterpret_cast<const char*>(Data), static_cast<size_t>(Size));
  char* const out = view.data();
  ScanText<true, false>(Data, Size, [](int32_t, int32_t) {}, [Data, out](int32_t I, TByteClass C) {
    out[I] = IsBinary(C) ? '.' : static_cast<char>(Data[I]);
    return true;
  });
  return view;
}
