// The system code page's lead bytes and its pair rule. The program runs with code page 932 (lead bytes 81-9F and
// E0-FC) and double-byte support on; both are fixed before any document is read.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>

// A set of byte values.
class TByteSet {
 public:
  struct Range {
    uint8_t Low, High;
  };
  constexpr TByteSet() : FBits{} {}
  constexpr TByteSet(std::initializer_list<Range> Ranges) : FBits{}
  {
    for (Range r : Ranges)
      for (int b = r.Low; b <= r.High; ++b) FBits[static_cast<size_t>(b)] = true;
  }
  constexpr bool Contains(uint8_t B) const { return FBits[B]; }
  constexpr bool Empty() const
  {
    for (bool b : FBits)
      if (b) return false;
    return true;
  }

 private:
  std::array<bool, 256> FBits;
};

// The lead-byte ranges of code page 932.
inline constexpr TByteSet CodePage932LeadBytes{{0x81, 0x9F}, {0xE0, 0xFC}};

namespace detail {
extern TByteSet GSystemLeadBytes;
extern bool GDoubleByteSupport;
extern uint32_t GLeadBytesGeneration;
}  // namespace detail

// The lead bytes of the system code page; empty without double-byte support.
inline const TByteSet& SystemLeadBytes() { return detail::GSystemLeadBytes; }
inline bool IsLeadByte(uint8_t B) { return detail::GSystemLeadBytes.Contains(B); }
// Whether the system supports double-byte characters.
inline bool DoubleByteSupport() { return detail::GDoubleByteSupport; }

// The bytes accepted as the second byte of a double-byte character: wider than the code page's own
// trail ranges (40-7E and 80-FC), so that 20-3F and 7F pair with a lead byte too.
inline constexpr TByteSet TrailChars{{0x20, 0xFC}};
// TrailChars as a range test, for inner loops.
constexpr bool IsTrailChar(uint8_t B) { return static_cast<uint8_t>(B - 0x20) <= 0xFC - 0x20; }
static_assert([] {
  for (int b = 0; b < 256; ++b)
    if (IsTrailChar(static_cast<uint8_t>(b)) != TrailChars.Contains(static_cast<uint8_t>(b))) return false;
  return true;
}());
// The pair rule: a lead byte followed by a trail byte is one double-byte character.
inline bool IsCharPair(uint8_t Lead, uint8_t Trail) { return IsLeadByte(Lead) && IsTrailChar(Trail); }
// Changes whenever the lead bytes change, for tables built from them.
inline uint32_t LeadBytesGeneration() { return detail::GLeadBytesGeneration; }

// Sets the system's double-byte support: with it on, the lead bytes are those of code page 932,
// without it there are none. The program never calls this; tests use it to run without double-byte
// support.
void SetDoubleByteSupport(bool On);

// A text written in the source as UTF-8 (a Japanese literal) as its code page 932 bytes; a character
// that code page 932 cannot hold becomes "?".
std::string ToCodePage932(const std::string& Utf8);
