// Byte classes of Shift-JIS buffers: single byte, lead byte, trail byte or binary.
#pragma once

#include <cstdint>
#include <string>

#include "platform/core/CodePage.h"

// Every control byte except TAB, LF and CR, and the three top byte values.
inline constexpr TByteSet BinaryChars{{0x00, 0x08}, {0x0B, 0x0C}, {0x0E, 0x1F}, {0xFD, 0xFF}};
inline constexpr TByteSet UndefinedChars{{0x7F, 0x7F}, {0x80, 0x80}, {0xA0, 0xA0}};
// The bytes accepted as the second byte of a double-byte character.
inline constexpr TByteSet TrailChars{{0x20, 0xFC}};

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

// One left-to-right pass over a buffer that gives, for each position in turn, the same byte type,
// code-page type and binary decision as the per-position queries, in constant time per byte.
class TByteScanner {
 public:
  TByteScanner(const uint8_t* Data, int32_t Size)
      : FData(Data), FSize(Data && Size > 0 ? Size : 0)
  {
  }

  bool AtEnd() const { return FIndex >= FSize; }
  int32_t Index() const { return FIndex; }

  // Classifies the current position and moves to the next one. Must not be called at the end.
  TByteClass Next()
  {
    const int32_t i = FIndex++;
    const uint8_t b = FData[i];
    const bool lead = IsLeadByte(b);
    const bool nextTrail = i + 1 < FSize && TrailChars.Contains(FData[i + 1]);
    TByteClass type = FPrevLead ? btTrail : (lead && nextTrail ? btLead : btSingle);
    TByteClass codePage = b == 0 ? btSingle : (FLeadRunOdd ? btTrail : (lead ? btLead : btSingle));
    bool binary = false;
    if (type == btSingle) {
      if (BinaryChars.Contains(b) || UndefinedChars.Contains(b))
        binary = true;
      else if (codePage == btLead)
        binary = !nextTrail;
      else if (codePage == btTrail)
        binary = !TrailChars.Contains(b);
    }
    FPrevLead = type == btLead;
    FLeadRunOdd = lead && !FLeadRunOdd;
    return static_cast<TByteClass>(type | (codePage << bcCodePageShift) | (binary ? bcBinary : 0));
  }

 private:
  const uint8_t* FData;
  int32_t FSize;
  int32_t FIndex = 0;
  bool FPrevLead = false;    // the previous position is the lead byte of a pair
  bool FLeadRunOdd = false;  // an odd run of lead bytes ends at the previous position
};
