// Fonts and colours of the program shown through Qt. The names of the Windows Japanese fonts that
// the settings hold ("ＭＳ ゴシック", "ＭＳ Ｐゴシック") are kept as they are and substituted with the
// installed IPA fonts.
#pragma once

#include <QColor>
#include <QFont>
#include <QFontMetrics>
#include <QRawFont>
#include <array>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/core/Graphics.h"
#include "platform/gui/EditLayout.h"

QColor ColorToQColor(TColor Color);
QFont ToQFont(const TFont& Font);
// Name, size and style of Q into Font; its colour stays.
void AssignQFont(TFont& Font, const QFont& Q);
// Makes Qt take IPAGothic for "ＭＳ ゴシック" and IPAPGothic for "ＭＳ Ｐゴシック". Runs once; ToQFont
// calls it.
void InstallFontSubstitutes();

// The text shown for one character of Shift-JIS bytes (a single byte or a pair): a control byte shows
// as the placeholder, like a byte without a character.
QString SjisGlyph(std::string_view Bytes);

// Widths of a font's characters as QFontMetrics gives them for the character alone, cached per byte
// and per pair. Prepare measures the characters of a text that are not cached yet together: those
// that the font itself holds by the advances of their glyphs, the others (drawn from a fallback
// font) one by one. A glyph's advance comes from the font's table of horizontal metrics: the font
// engine is asked only once for each advance in design units that the text uses, so that glyphs are
// not loaded one by one (the engine scales, rounds and emboldens an advance alike for every glyph).
class TFontMeasurer : public TTextMeasurer {
 public:
  void SetFont(const QFont& F);
  int SingleWidth(uint8_t B) const override { return FSingle[B]; }
  int PairWidth(uint8_t Lead, uint8_t Trail) const override;
  int CharWidth() const override { return FCharWidth; }
  void Prepare(std::string_view Bytes) const override;
  const QFontMetrics& Metrics() const { return *FMetrics; }

  // One glyph that draws a character: Fonts()[Font] holds it, and it stands at Offset from the
  // character's origin on the baseline.
  struct TGlyph {
    int Font;
    quint32 Index;
    QPointF Offset;
  };
  // The glyphs of the character of Bytes (a byte or a pair) as drawText draws it alone, cached per
  // character: one glyph of the font's own for most, those of a fallback font or of shaping for the
  // rest. Blank characters may have none. The glyphs stay valid until the next call.
  std::pair<const TGlyph*, const TGlyph*> Glyphs(std::string_view Bytes) const;
  // The fonts of the glyphs; the first is the font itself.
  const std::vector<QRawFont>& Fonts() const { return FFonts; }

 private:
  // Measures the characters of Codes (a byte, or a pair as Lead << 8 | Trail) into Widths.
  void Measure(const std::vector<uint16_t>& Codes, bool Pairs, int* Widths) const;

  // The advance in pixels of Glyph, by its advance in design units where the font has the table.
  int GlyphAdvance(quint32 Glyph) const;

  std::unique_ptr<QFontMetrics> FMetrics;
  QFont FFont;
  QRawFont FRaw;
  mutable std::vector<QRawFont> FFonts;
  mutable std::vector<TGlyph> FGlyphs;
  // Per pair (Lead << 8 | Trail) and then per byte: the first of its glyphs in FGlyphs << 8 | their
  // count, NoGlyphs where not looked up yet.
  static constexpr uint32_t NoGlyphs = 0xFFFFFFFF;
  mutable std::vector<uint32_t> FGlyphsOf;
  QByteArray FHmtx;             // the font's horizontal metrics, empty without them
  int FLongMetrics = 0;         // glyphs with an advance of their own; the rest take the last
  mutable std::vector<int> FDesignAdvance;  // pixels by advance in design units, -1 where not asked yet
  std::array<int, 256> FSingle{};
  mutable std::vector<int> FPairs;  // -1 where not measured yet
  mutable std::vector<uint64_t> FListed;  // a bit per pair measured or about to be
  int FCharWidth = 1;
};
