// Byte classes of Shift-JIS buffers: single byte, lead byte, trail byte or binary.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "platform/core/CodePage.h"

// Every control byte except TAB, LF and CR, and the three top byte values.
inline constexpr TByteSet BinaryChars{{0x00, 0x08}, {0x0B, 0x0C}, {0x0E, 0x1F}, {0xFD, 0xFF}};
inline constexpr TByteSet UndefinedChars{{0x7F, 0x7F}, {0x80, 0x80}, {0xA0, 0xA0}};
// TrailChars and the pair rule (IsCharPair) come with the lead bytes from the code page.

// Byte types.
enum : int { btSingle = 0, btLead = 1, btTrail = 2 };

// Per-position queries. Data may be null; positions outside the buffer give type 0 / not binary.
int DataByteType(const uint8_t* Data, int32_t Size, int32_t Index);
int TextByteType(const std::string& S, int32_t Pos);  // Pos is 1-based
int32_t FindChar(uint8_t C, const std::string& S, int32_t From);  // 1-based; 0 when not found
int CodePageByteType(const uint8_t* Data, int32_t Index);
int CodePageByteType(const std::string& S, int32_t Pos);  // Pos is 1-based
bool IsBinaryByte(const uint8_t* Data, int32_t Size, int32_t Index);
bool HasBinaryByte(const uint8_t* Data, int32_t Size);
bool HasSpecialByte(const uint8_t* Data, int32_t Size, bool Controls);

inline const uint8_t* Bytes(const std::string& S)
{
  return reinterpret_cast<const uint8_t*>(S.data());
}

// The class of one position as the scanner hands it out: the byte type in the low two bits, the
// code-page type in the next two and the binary flag above them.
using TByteClass = uint8_t;
inline constexpr TByteClass bcTypeMask = 0x03;
inline constexpr int bcCodePageShift = 2;
inline constexpr TByteClass bcBinary = 0x10;

inline int ByteType(TByteClass C) { return C & bcTypeMask; }
inline int CodePageType(TByteClass C) { return (C >> bcCodePageShift) & bcTypeMask; }
inline bool IsBinary(TByteClass C) { return (C & bcBinary) != 0; }

namespace detail {
// One step of the scanner: the class of a position and the scanner's next state. The state holds
// two flags: bit 0, the previous position is the lead byte of a pair; bit 1, an odd run of lead
// bytes ends at the previous position.
struct TScanStep {
  TByteClass Class;
  uint8_t State;
};
// The steps for the current lead bytes, indexed by state * 512 + byte * 2 + (next byte is a
// trail byte). A step's next state is that of state 0 with the flags of its own state cleared.
const TScanStep* ScanSteps();
}  // namespace detail

// Plain text: bytes that are single bytes and never binary wherever they stand outside a pair,
// because they are neither lead bytes nor in BinaryChars or UndefinedChars. They are printable
// ASCII (20-7E) and half-width katakana (A1-DF); with Breaks also TAB, LF and CR; with NoTilde
// without the tilde, which the text rendering doubles.
template <bool Breaks, bool NoTilde>
constexpr bool IsPlainByte(uint8_t B)
{
  if (NoTilde && B == '~') return false;
  return (B >= 0x20 && B <= 0x7E) || (B >= 0xA1 && B <= 0xDF) || (Breaks && (B == '\t' || B == '\n' || B == '\r'));
}
static_assert([] {
  for (int b = 0; b < 256; ++b) {
    const auto u = static_cast<uint8_t>(b);
    if (IsPlainByte<true, false>(u) &&
        (CodePage932LeadBytes.Contains(u) || BinaryChars.Contains(u) || UndefinedChars.Contains(u)))
      return false;
  }
  return true;
}());

namespace detail {
#if defined(__SSE2__)
// A bit for each of the 16 bytes at P that is plain, the first byte's lowest.
template <bool Breaks, bool NoTilde>
inline unsigned PlainMask16(const uint8_t* P)
{
  const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(P));
  // Compared as signed bytes: 20-7E are 32..126, A1-DF are -95..-33.
  __m128i plain = _mm_and_si128(_mm_cmpgt_epi8(v, _mm_set1_epi8(0x1F)), _mm_cmplt_epi8(v, _mm_set1_epi8(0x7F)));
  plain = _mm_or_si128(plain, _mm_and_si128(_mm_cmpgt_epi8(v, _mm_set1_epi8(static_cast<char>(0xA0))),
                                            _mm_cmplt_epi8(v, _mm_set1_epi8(static_cast<char>(0xE0)))));
  if (Breaks)
    plain = _mm_or_si128(plain, _mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8('\t')),
                                             _mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8('\n')),
                                                          _mm_cmpeq_epi8(v, _mm_set1_epi8('\r')))));
  if (NoTilde) plain = _mm_andnot_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8('~')), plain);
  return static_cast<unsigned>(_mm_movemask_epi8(plain));
}
#else
template <bool Breaks, bool NoTilde>
inline unsigned PlainMask16(const uint8_t* P)
{
  unsigned mask = 0;
  for (int k = 0; k < 16; ++k) mask |= static_cast<unsigned>(IsPlainByte<Breaks, NoTilde>(P[k])) << k;
  return mask;
}
#endif

// The number of plain bytes at the start of From..End, looked at 16 at a time.
template <bool Breaks, bool NoTilde>
inline size_t PlainRun(const uint8_t* From, const uint8_t* End)
{
  const uint8_t* x = From;
  for (; End - x >= 16; x += 16) {
    const unsigned mask = PlainMask16<Breaks, NoTilde>(x);
    if (mask != 0xFFFF) return static_cast<size_t>(x - From) + static_cast<size_t>(__builtin_ctz(~mask));
  }
  while (x < End && IsPlainByte<Breaks, NoTilde>(*x)) ++x;
  return static_cast<size_t>(x - From);
}

#if defined(__SSE2__)
// A bit for each of the 16 bytes at P that lies in Low..High.
inline unsigned RangeMask16(__m128i V, uint8_t Low, uint8_t High)
{
  const __m128i d = _mm_sub_epi8(V, _mm_set1_epi8(static_cast<char>(Low)));
  const __m128i in = _mm_cmpeq_epi8(_mm_min_epu8(d, _mm_set1_epi8(static_cast<char>(High - Low))), d);
  return static_cast<unsigned>(_mm_movemask_epi8(in));
}
// Bits for the lead bytes of code page 932 and for the bytes that may follow a lead byte in a pair.
inline void PairMasks16(const uint8_t* P, unsigned& Lead, unsigned& Trail)
{
  const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(P));
  Lead = RangeMask16(v, 0x81, 0x9F) | RangeMask16(v, 0xE0, 0xFC);
  Trail = RangeMask16(v, 0x20, 0xFC);
}
#else
inline void PairMasks16(const uint8_t* P, unsigned& Lead, unsigned& Trail)
{
  Lead = Trail = 0;
  for (int k = 0; k < 16; ++k) {
    Lead |= static_cast<unsigned>(CodePage932LeadBytes.Contains(P[k])) << k;
    Trail |= static_cast<unsigned>(IsTrailChar(P[k])) << k;
  }
}
#endif

// Whether the 16 bytes at P are eight pairs, read from a place where no pair is open.
inline bool EightPairs(const uint8_t* P)
{
  if (!DoubleByteSupport()) return false;
  unsigned lead = 0, trail = 0;
  PairMasks16(P, lead, trail);
  return ((lead & 0x5555u) & (trail >> 1)) == 0x5555u;
}

// The text at the start of the 16 bytes at P, of which P[16] must be readable: Length bytes that are
// plain bytes or bytes of whole pairs, read from a place where no pair is open. Length is 16 also
// when P[15] opens a pair with P[16]; Open then tells so.
struct TTextSpan {
  unsigned Length;
  bool Open;
  bool Plain;  // the sixteen bytes hold no lead byte
};
// The bytes after runs of lead bytes of odd length, bits 0 to 16 of a 16-byte stretch, for runs read
// from a place where no pair is open: the bytes of a run pair up from its start, and the last one
// of a run of odd length pairs with the byte after the run, when that is a trail byte.
inline unsigned PairSeconds(unsigned Lead)
{
  const unsigned starts = Lead & ~(Lead << 1);
  constexpr unsigned even = 0x55555555u, odd = ~even;
  const unsigned evenEnds = (Lead + (starts & even)) & ~Lead;
  const unsigned oddEnds = (Lead + (starts & odd)) & ~Lead;
  return (evenEnds & odd) | (oddEnds & even);
}

template <bool Breaks, bool NoTilde>
inline TTextSpan TextSpan16(const uint8_t* P)
{
  unsigned lead = 0, trail = 0;
  PairMasks16(P, lead, trail);
  if (!DoubleByteSupport()) lead = 0;
  trail |= static_cast<unsigned>(IsTrailChar(P[16])) << 16;
  const unsigned plain = PlainMask16<Breaks, NoTilde>(P);
  const unsigned seconds = PairSeconds(lead);
  const unsigned text = lead | (seconds & trail) | (~seconds & plain & 0xFFFFu) | (~seconds & 0x10000u);
  const unsigned bad = ~text & 0x1FFFFu;
  if (bad == 0) return {16, (seconds >> 16) != 0, lead == 0};
  const unsigned at = static_cast<unsigned>(__builtin_ctz(bad));
  // A second byte that is none leaves its lead byte out of the text.
  return {at - ((seconds >> at) & 1u), false, false};
}

// The number of bytes at the start of From..End that are plain bytes or whole pairs (a lead byte
// followed by a trail byte), read from a position where no pair is open. A pair that End would cut
// is left out.
template <bool Breaks, bool NoTilde>
inline size_t TextRun(const uint8_t* From, const uint8_t* End)
{
  const uint8_t* x = From;
  for (;;) {
    // Plain stretches and pairs one after the other. A run that goes on past sixteen bytes in short
    // stretches, as Japanese text does, is then read sixteen bytes at a time until it reaches plain
    // text; long stretches and short runs, the rule in binary data, are not worth that.
    const uint8_t* const start = x;
    for (int32_t stretches = 1;; ++stretches) {
      x += PlainRun<Breaks, NoTilde>(x, End);
      const uint8_t* const pairs = x;
      // A long run of pairs goes on eight pairs at a time after its first four.
      for (int n = 1; End - x >= 2 && IsCharPair(x[0], x[1]); ++n) {
        x += 2;
        if (n == 4)
          while (End - x >= 16 && EightPairs(x)) x += 16;
      }
      if (x == pairs) return static_cast<size_t>(x - From);
      if (End - x > 16 && x - start >= 16 && x - start < 32 * stretches) break;
    }
    while (End - x > 16) {
      const TTextSpan span = TextSpan16<Breaks, NoTilde>(x);
      if (span.Length < 16) return static_cast<size_t>(x - From) + span.Length;
      x += span.Open ? 15 : 16;  // an open pair is read with the bytes after it
      if (span.Plain) break;
    }
  }
}
}  // namespace detail

// One left-to-right pass over a buffer that gives, for each position in turn, the same byte type,
// code-page type and binary decision as the per-position queries, in constant time per byte.
class TByteScanner {
 public:
  TByteScanner(const uint8_t* Data, int32_t Size)
      : FData(Data), FSize(Data && Size > 0 ? Size : 0), FSteps(detail::ScanSteps())
  {
  }

  bool AtEnd() const { return FIndex >= FSize; }
  int32_t Index() const { return FIndex; }

  // Classifies the current position and moves to the next one. Must not be called at the end.
  TByteClass Next() { return ClassOf(NextStep()); }
  // Next for a position before the last one.
  TByteClass NextBeforeLast() { return ClassOf(NextStepBeforeLast()); }

  // The same as Next, giving the index of the position's entry in the scanner's table
  // (detail::ScanSteps), for tables of their own that are indexed the same way.
  unsigned NextStep() { return FIndex + 1 < FSize ? NextStepBeforeLast() : Step(false); }
  unsigned NextStepBeforeLast() { return Step(IsTrailChar(FData[FIndex + 1])); }
  TByteClass ClassOf(unsigned StepIndex) const { return FSteps[StepIndex].Class; }

  // Passes over the next 16 bytes when all of them are plain, and tells whether it did: the same
  // as SkipText for a stretch that holds no pair, without branches that depend on the bytes.
  template <bool Breaks>
  bool SkipPlain16()
  {
    if (FSize - FIndex < 16) return false;
    const bool plain = (FState == 0) & (detail::PlainMask16<Breaks, false>(FData + FIndex) == 0xFFFF);
    FIndex += plain ? 16 : 0;
    return plain;
  }

  // Whether the position before the current one opens a pair.
  bool PairOpen() const { return (FState & 1) != 0; }

  // Classifies the next 16 bytes, of which at least 17 must be left, in one step and passes over
  // them: a bit in Binary for each of them that is binary, the first byte's lowest. False, passing
  // nothing, right after the first byte of a pair that the code page takes for a second byte.
  bool SkipClassified16(unsigned& Binary)
  {
    if (FSize - FIndex < 17 || FState == 1) return false;
    const uint8_t* const p = FData + FIndex;
    unsigned codePageLead = 0, trail = 0;
    detail::PairMasks16(p, codePageLead, trail);
    trail |= static_cast<unsigned>(IsTrailChar(p[16])) << 16;
    const unsigned plain = detail::PlainMask16<true, false>(p);
    // After a lead byte the first byte is the second byte of its pair or, after a lead byte without
    // a pair, a byte that is not a trail byte and so binary. Any other byte that is not a lead byte
    // starts the rules afresh for what follows it.
    const unsigned taken = FState != 0 ? 1u : 0u;
    const unsigned lead = DoubleByteSupport() ? codePageLead & ~taken : 0;
    const unsigned seconds = detail::PairSeconds(lead);
    // Binary: a single byte that is neither plain nor a lead byte of the code page, a byte after an
    // odd run of lead bytes that is no trail byte, and the lead byte before it.
    unsigned binary = (~plain & ~codePageLead & ~lead & ~seconds) | (seconds & ~trail) |
                      (lead & (seconds >> 1) & ~(trail >> 1));
    binary &= 0xFFFFu & ~taken;
    if (FState == 2) binary |= 1;
    Binary = binary;
    FIndex += 16;
    // The states of a pair's first byte and of a lead byte without a pair.
    FState = (seconds >> 16) == 0 ? 0 : (trail >> 16) != 0 ? 3 : 2;
    return true;
  }

  // Passes over the text from the current position on, at most Max bytes of it, and returns how
  // many bytes it passed: plain bytes (IsPlainByte), each of class 0 (a single byte in both rules
  // and not binary), and whole pairs, whose lead and trail bytes are of those types in both rules and
  // not binary. The scan is left as it was, so this is Next for many positions at a time, for
  // callers that handle such text alike. Passes nothing after a lead byte, where the next position
  // is classified by what came before it.
  template <bool Breaks, bool NoTilde = false>
  int32_t SkipText(int32_t Max = INT32_MAX)
  {
    // One byte is looked at first, as passing over nothing is common in binary data.
    if (FState != 0 || FIndex >= FSize || !(IsPlainByte<Breaks, NoTilde>(FData[FIndex]) || IsLeadByte(FData[FIndex])))
      return 0;
    const int32_t room = FSize - FIndex < Max ? FSize - FIndex : Max;
    const auto n = static_cast<int32_t>(detail::TextRun<Breaks, NoTilde>(FData + FIndex, FData + FIndex + room));
    FIndex += n;
    return n;
  }

 private:
  unsigned Step(bool NextTrail)
  {
    const unsigned low = (static_cast<unsigned>(FData[FIndex++]) << 1) | NextTrail;
    const unsigned step = (static_cast<unsigned>(FState) << 9) | low;
    // The next state is the state-0 step's state with the flags of the current state cleared, so
    // the pass does not wait for each lookup before the next one.
    FState = static_cast<uint8_t>(FSteps[low].State & ~FState);
    return step;
  }

  const uint8_t* FData;
  int32_t FSize;
  const detail::TScanStep* FSteps;
  int32_t FIndex = 0;
  uint8_t FState = 0;
};

// One pass over a buffer that hands text over in stretches: Text(From, Count) for each stretch that
// TByteScanner::SkipText passes, Other(Index, Class) for every other position, in order. Other
// returns false to end the pass; the result is false when it was ended so.
template <bool Breaks, bool NoTilde, class TextF, class OtherF>
bool ScanText(const uint8_t* Data, int32_t Size, TextF Text, OtherF Other)
{
  TByteScanner scan(Data, Size);
  int32_t stretch = 1;
  while (!scan.AtEnd()) {
    const int32_t from = scan.Index();
    const int32_t n = scan.SkipText<Breaks, NoTilde>();
    if (n > 0) Text(from, n);
    // Binary data holds text in short runs, which are not worth looking for at every position
    // (the branches would go wrong as often as right): after a long run one position is
    // classified on its own, after each short one twice as many as before, up to 256.
    stretch = n >= 16 ? 1 : (stretch < 256 ? stretch * 2 : 256);
    const int32_t at = scan.Index();
    if (Size - at > stretch) {
      for (int32_t i = at; i < at + stretch; ++i)
        if (!Other(i, scan.NextBeforeLast())) return false;
    } else {
      for (int32_t i = at; i < Size; ++i)
        if (!Other(i, scan.Next())) return false;
    }
  }
  return true;
}

