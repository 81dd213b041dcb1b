// Font styles and sets of them.
#pragma once

#include <cstdint>
#include <initializer_list>

// The value of each style is its bit number in TFontStyles, so a ninth style would not fit that
// set's one byte.
enum TFontStyle : uint8_t { fsBold, fsItalic, fsUnderline, fsStrikeOut };

class TFontStyles {
 public:
  constexpr TFontStyles() = default;
  constexpr TFontStyles(std::initializer_list<TFontStyle> Styles)
  {
    for (TFontStyle s : Styles) Include(s);
  }
  constexpr bool Contains(TFontStyle S) const { return (FBits >> S) & 1u; }
  // fsUnderline is 2, so including it sets the bit worth 4; including it again changes nothing.
  constexpr void Include(TFontStyle S) { FBits = static_cast<uint8_t>(FBits | (1u << S)); }
  constexpr void Exclude(TFontStyle S) { FBits = static_cast<uint8_t>(FBits & ~(1u << S)); }
  constexpr bool Empty() const { return FBits == 0; }
  constexpr bool operator==(const TFontStyles&) const = default;

 private:
  uint8_t FBits = 0;
};
