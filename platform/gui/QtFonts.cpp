/*
 * Turns the program's colours, fonts and Shift-JIS characters into their Qt forms, and measures
 * and looks up glyphs for text that is laid out in cells. TFontMeasurer::SetFont must come first:
 * it builds the metrics and resets the caches that the const methods then fill on demand. Prepare
 * collects the uncached pairs of a text and hands them to Measure in one batch, while PairWidth
 * fills a single missing pair. Glyphs keeps a cache of its own, which falls back to a full text
 * layout where the font's own glyph will not do.
 */
#include "platform/gui/QtFonts.h"

#include <QGuiApplication>
#include <QGlyphRun>
#include <QPalette>
#include <QTextLayout>
#include <algorithm>
#include <cmath>

#include "platform/gui/Codec.h"

QColor ColorToQColor(TColor Color)
{
  // With the top bit clear the value holds red in its lowest byte, then green, then blue:
  // 0x00FF8000 gives red 0, green 128, blue 255.
  const uint32_t c = static_cast<uint32_t>(Color);
  if (c & 0x80000000u) {
    // The system colours by index; every other index falls back to the window text.
    const QPalette palette = QGuiApplication::palette();
    switch (c & 0xFF) {
      case 5: return palette.color(QPalette::Base);
      case 13: return palette.color(QPalette::Highlight);
      case 14: return palette.color(QPalette::HighlightedText);
      case 15: return palette.color(QPalette::Button);
      default: return palette.color(QPalette::Text);
    }
  }
  return QColor(static_cast<int>(c & 0xFF), static_cast<int>((c >> 8) & 0xFF), static_cast<int>((c >> 16) & 0xFF));
}

QFont ToQFont(const TFont& Font)
{
  InstallFontSubstitutes();
  QFont f(SjisToQString(Font.Name()));
  f.setPointSize(Font.Size() > 0 ? Font.Size() : 12);
  f.setBold(Font.Style().Contains(fsBold));
  f.setItalic(Font.Style().Contains(fsItalic));
  f.setUnderline(Font.Style().Contains(fsUnderline));
  f.setStrikeOut(Font.Style().Contains(fsStrikeOut));
  return f;
}

void AssignQFont(TFont& Font, const QFont& Q)
{
  // family() is the name that was asked for, not the substitute found for it, so the Japanese
  // names survive the round trip.
  Font.SetName(QStringToSjis(Q.family()));
  // A font sized in pixels reports a point size of -1; Font then keeps the size it had.
  if (Q.pointSize() > 0) Font.SetSize(Q.pointSize());
  TFontStyles s;
  if (Q.bold()) s.Include(fsBold);
  if (Q.italic()) s.Include(fsItalic);
  if (Q.underline()) s.Include(fsUnderline);
  if (Q.strikeOut()) s.Include(fsStrikeOut);
  Font.SetStyle(s);
}

void InstallFontSubstitutes()
{
  static const bool installed = [] {
    QFont::insertSubstitution(QString::fromUtf8("ＭＳ ゴシック"), QStringLiteral("IPAGothic"));
    QFont::insertSubstitution(QString::fromUtf8("ＭＳ Ｐゴシック"), QStringLiteral("IPAPGothic"));
    return true;
  }();
  (void)installed;
}

QString SjisGlyph(std::string_view Bytes)
{
  // Bytes must hold at least one byte. TAB, CR and LF count as control bytes here too, so callers
  // that treat them specially must do so beforehand.
  const auto b0 = static_cast<uint8_t>(Bytes[0]);
  if (Bytes.size() == 1 && (b0 < 0x20 || b0 == 0x7F)) return QString(QChar(static_cast<char16_t>(SjisPlaceholder)));
  return SjisToQString(Bytes.data(), Bytes.size());
}

namespace {

// A character that the font draws alone by its own glyph when it has one: spaces and marks, which
// shaping may treat otherwise, are not.
bool DrawnByItsGlyph(const QString& G)
{
  return G.size() == 1 && G[0].isPrint() && !G[0].isSpace() && G[0].category() != QChar::Mark_NonSpacing;
}

int BigEndian16(const QByteArray& Table, qsizetype At)
{
  // Without the casts a signed char of 0x80 or more would turn negative and spoil the sum. The
  // caller makes sure that At + 1 lies within the table.
  return static_cast<uint8_t>(Table[At]) << 8 | static_cast<uint8_t>(Table[At + 1]);
}

}  // namespace

void TFontMeasurer::SetFont(const QFont& F)
{
  FMetrics = std::make_unique<QFontMetrics>(F);
  FFont = F;
  FRaw = QRawFont::fromFont(F);
  // Slot 0 is the font itself; Glyphs relies on this when it stores font 0.
  FFonts = {FRaw};
  FGlyphs.clear();
  FGlyphsOf.assign(65536 + 256, NoGlyphs);
  FHmtx.clear();
  FLongMetrics = 0;
  FDesignAdvance.clear();
  if (FRaw.isValid()) {
    // hhea holds the number of long metrics (advance and side bearing, 4 bytes each) at 34.
    const QByteArray hhea = FRaw.fontTable("hhea");
    QByteArray hmtx = FRaw.fontTable("hmtx");
    const int longMetrics = hhea.size() >= 36 ? BigEndian16(hhea, 34) : 0;
    // A table shorter than its declared count is not used at all, so GlyphAdvance can read any
    // long metric without a check of its own.
    if (longMetrics > 0 && hmtx.size() >= qsizetype{4} * longMetrics) {
      FHmtx = std::move(hmtx);
      FLongMetrics = longMetrics;
      FDesignAdvance.assign(65536, -1);
    }
  }
  std::vector<uint16_t> singles(256);
  for (int b = 0; b < 256; ++b) singles[static_cast<size_t>(b)] = static_cast<uint16_t>(b);
  // Measure goes through FRaw, FHmtx and FDesignAdvance, so this has to follow their set-up.
  Measure(singles, false, FSingle.data());
  FSingle['\t'] = 0;  // a TAB runs to its stop
  FPairs.assign(65536, -1);
  FListed.assign(65536 / 64, 0);
  FCharWidth = std::max(1, FMetrics->horizontalAdvance(QLatin1Char('0')));
}

int TFontMeasurer::PairWidth(uint8_t Lead, uint8_t Trail) const
{
  int& w = FPairs[static_cast<size_t>(Lead) << 8 | Trail];
  if (w < 0) {
    const char pair[2] = {static_cast<char>(Lead), static_cast<char>(Trail)};
    w = FMetrics->horizontalAdvance(SjisGlyph(std::string_view(pair, 2)));
  }
  return w;
}

void TFontMeasurer::Prepare(std::string_view Bytes) const
{
  std::vector<uint16_t> codes;
  const auto* p = reinterpret_cast<const uint8_t*>(Bytes.data());
  const size_t n = Bytes.size();
  for (size_t i = 0; i < n;) {
    if (!IsSjisPair(p, i, n)) {
      ++i;
      continue;
    }
    const uint16_t code = static_cast<uint16_t>(p[i] << 8 | p[i + 1]);
    // One bit per pair: 0x82A0 (33440) is bit 32 of word 522.
    uint64_t& word = FListed[code >> 6];
    const uint64_t bit = uint64_t{1} << (code & 63);
    // The width stays -1 until the batch is measured below, so this bit is what keeps a pair that
    // occurs twice in the text from being queued twice.
    if (!(word & bit)) {
      word |= bit;
      if (FPairs[code] < 0) codes.push_back(code);
    }
    i += 2;
  }
  if (codes.empty()) return;
  std::vector<int> widths(codes.size());
  Measure(codes, true, widths.data());
  for (size_t k = 0; k < codes.size(); ++k) FPairs[codes[k]] = widths[k];
}

void TFontMeasurer::Measure(const std::vector<uint16_t>& Codes, bool Pairs, int* Widths) const
{
  std::vector<QString> glyphs;
  glyphs.reserve(Codes.size());
  QString all;
  all.reserve(static_cast<qsizetype>(Codes.size()));
  for (uint16_t code : Codes) {
    const char bytes[2] = {static_cast<char>(Pairs ? code >> 8 : code), static_cast<char>(code & 0xFF)};
    glyphs.push_back(SjisGlyph(std::string_view(Pairs ? bytes : bytes + 1, Pairs ? 2 : 1)));
    // Exactly one UTF-16 unit goes in for each code, a blank standing in for text of another
    // length, so that glyph k belongs to Codes[k].
    all += glyphs.back().size() == 1 ? glyphs.back()[0] : QChar(u' ');
  }
  const QList<quint32> indexes = FRaw.isValid() ? FRaw.glyphIndexesForString(all) : QList<quint32>();
  const QList<QPointF> advances = FHmtx.isEmpty() ? FRaw.advancesForGlyphIndexes(indexes) : QList<QPointF>();
  // If the counts differ, no index can be matched to its character, and the whole batch is
  // measured string by string.
  const bool oneEach = indexes.size() == static_cast<qsizetype>(Codes.size()) &&
                       (!FHmtx.isEmpty() || advances.size() == indexes.size());
  for (size_t k = 0; k < Codes.size(); ++k) {
    const QString& g = glyphs[k];
    // A character of the font alone; spaces and marks, which shaping may treat otherwise, and
    // characters the font lacks go the way of the single string.
    const bool simple = oneEach && indexes[static_cast<qsizetype>(k)] != 0 && DrawnByItsGlyph(g);
    const auto i = static_cast<qsizetype>(k);
    Widths[k] = !simple              ? FMetrics->horizontalAdvance(g)
                : FHmtx.isEmpty()    ? static_cast<int>(std::lround(advances[i].x()))
                                     : GlyphAdvance(indexes[i]);
  }
}

int TFontMeasurer::GlyphAdvance(quint32 Glyph) const
{
  // Glyphs past the long metrics share the last one: with 3 of them, glyph 7 reads metric 2, at
  // bytes 8 and 9. This needs a non-empty FHmtx, which Measure checks before calling.
  const qsizetype metric = std::min<qsizetype>(Glyph, FLongMetrics - 1);
  int& px = FDesignAdvance[static_cast<size_t>(BigEndian16(FHmtx, 4 * metric))];
  if (px < 0) {
    const QList<QPointF> advance = FRaw.advancesForGlyphIndexes({Glyph});
    px = advance.size() == 1 ? static_cast<int>(std::lround(advance[0].x())) : 0;
  }
  return px;
}

std::pair<const TFontMeasurer::TGlyph*, const TFontMeasurer::TGlyph*> TFontMeasurer::Glyphs(std::string_view Bytes) const
{
  const auto b0 = static_cast<uint8_t>(Bytes[0]);
  // Pairs take the first 65536 entries and single bytes the 256 after them, so byte 0x41 is at
  // 65601.
  uint32_t& at = FGlyphsOf[Bytes.size() == 2 ? size_t{b0} << 8 | static_cast<uint8_t>(Bytes[1]) : 65536 + size_t{b0}];
  if (at == NoGlyphs) {
    const size_t first = FGlyphs.size();
    const QString g = SjisGlyph(Bytes);
    const QList<quint32> own = FRaw.isValid() && DrawnByItsGlyph(g) ? FRaw.glyphIndexesForString(g) : QList<quint32>();
    if (own.size() == 1 && own[0] != 0) {
      FGlyphs.push_back({0, own[0], {}});
    } else {
      // Laid out as drawText lays it out, with the fallback fonts it takes.
      QTextLayout layout(g, FFont);
      layout.beginLayout();
      const QTextLine line = layout.createLine();
      layout.endLayout();
      for (const QGlyphRun& run : layout.glyphRuns()) {
        const QRawFont font = run.rawFont();
        auto slot = std::find(FFonts.begin(), FFonts.end(), font);
        // Fonts are only appended until the next SetFont, so the font numbers in glyphs already
        // cached stay right.
        if (slot == FFonts.end()) slot = FFonts.insert(FFonts.end(), font);
        const QList<quint32> indexes = run.glyphIndexes();
        const QList<QPointF> positions = run.positions();
        // Positions count from the top of the line; taking off the ascent makes them relative to
        // the baseline, so a glyph at y 14 under an ascent of 14 gets offset 0.
        for (qsizetype i = 0; i < indexes.size() && i < positions.size(); ++i)
          FGlyphs.push_back({static_cast<int>(slot - FFonts.begin()), indexes[i], positions[i] - QPointF(0, line.ascent())});
      }
    }
    // Glyphs from index 5 on, two of them, pack to 5 * 256 + 2 = 1282. A character without glyphs
    // is stored with count 0, so it is not laid out again.
    at = static_cast<uint32_t>(first << 8 | std::min<size_t>(FGlyphs.size() - first, 255));
  }
  // Taken only after the glyphs are added, because growing FGlyphs may move its storage.
  const TGlyph* first = FGlyphs.data() + (at >> 8);
  return {first, first + (at & 0xFF)};
}
