// Fonts and colours as the program keeps them: a font is a name (code page 932 bytes, as the settings
// file holds it), a size in points, a style and a colour value.
#pragma once

#include <QColor>
#include <QFont>
#include <cstdint>
#include <string>

enum TFontStyle { fsBold, fsItalic, fsUnderline, fsStrikeOut };

class TFontStyles {
 public:
  constexpr TFontStyles() = default;
  constexpr TFontStyles(std::initializer_list<TFontStyle> Styles)
  {
    for (TFontStyle s : Styles) Include(s);
  }
  constexpr bool Contains(TFontStyle S) const { return (FBits >> S) & 1u; }
  constexpr void Include(TFontStyle S) { FBits |= 1u << S; }
  constexpr void Exclude(TFontStyle S) { FBits &= ~(1u << S); }
  constexpr bool operator==(const TFontStyles&) const = default;

 private:
  unsigned FBits = 0;
};

// A colour: 0x00BBGGRR, or with the top bit set the index of a system colour in the low byte.
using TColor = int32_t;
inline constexpr TColor clWindowText = static_cast<TColor>(0x80000008u);
QColor ColorToQColor(TColor Color);

// Pixels per inch of the laid-out windows: font heights in pixels are counted at this resolution.
inline constexpr int PixelsPerInch = 96;

// "ＭＳ ゴシック" as code page 932 bytes: the editor font of a first run.
std::string DefaultFontName();

class TFont {
 public:
  const std::string& Name() const { return FName; }
  void SetName(const std::string& Value) { FName = Value; }
  int Size() const { return FSize; }
  void SetSize(int Points) { FSize = Points; }
  // The height in pixels at PixelsPerInch, negative as the platform gives it for a character height.
  int Height() const;
  void SetHeight(int Pixels);
  TFontStyles Style() const { return FStyle; }
  void SetStyle(TFontStyles Value) { FStyle = Value; }
  TColor Color() const { return FColor; }
  void SetColor(TColor Value) { FColor = Value; }
  bool operator==(const TFont&) const = default;

  // The Qt font; the names of the Windows Japanese fonts are substituted with the installed ones.
  QFont ToQFont() const;
  // Name, size and style of F; the colour stays.
  void AssignQFont(const QFont& F);

 private:
  std::string FName = DefaultFontName();
  int FSize = 12;
  TFontStyles FStyle;
  TColor FColor = clWindowText;
};

// Makes Qt take the installed IPA fonts for "ＭＳ ゴシック" and "ＭＳ Ｐゴシック".
// Runs once; TFont::ToQFont calls it.
void InstallFontSubstitutes();
