// Byte classes of Shift-JIS buffers: single byte, lead byte, trail byte or binary.
#pragma once

#include <cstdint>
#include <string>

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
