// Fonts and colours as the program keeps them: a font is a name (code page 932 bytes, as the settings
// file holds it), a size in points, a style and a colour value.
#pragma once

#include <cstdint>
#include <string>

#include "platform/core/FontStyle.h"

// A colour: 0x00BBGGRR, or with the top bit set the index of a system colour in the low byte.
using TColor = int32_t;
inline constexpr TColor clWindowText = static_cast<TColor>(0x80000008u);

// Pixels per inch of the laid-out windows: font heights in pixels are counted at this resolution.
inline constexpr int PixelsPerInch = 96;

// "ＭＳ ゴシック" as code page 932 bytes: the editor font of a first run.
inline constexpr const char* DefaultFontName = "\x82\x6C\x82\x72 \x83\x53\x83\x56\x83\x62\x83\x4E";

class TFont {
 public:
  const std::string& Name() const { return FName; }
  void SetName(const std::string& Value) { FName = Value; }
  int Size() const { return FSize; }
  void SetSize(int Points) { FSize = Points; }
  // The height in pixels at PixelsPerInch, negative as the platform gives a character height.
  int Height() const { return -((FSize * PixelsPerInch + 36) / 72); }
  void SetHeight(int Pixels)
  {
    const int h = Pixels < 0 ? -Pixels : Pixels;
    FSize = (h * 72 + PixelsPerInch / 2) / PixelsPerInch;
  }
  TFontStyles Style() const { return FStyle; }
  void SetStyle(TFontStyles Value) { FStyle = Value; }
  TColor Color() const { return FColor; }
  void SetColor(TColor Value) { FColor = Value; }
  bool operator==(const TFont&) const = default;

 private:
  std::string FName = DefaultFontName;
  int FSize = 12;
  TFontStyles FStyle;
  TColor FColor = clWindowText;
};
