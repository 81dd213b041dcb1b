#include "platform/gui/QtFonts.h"

#include <QGuiApplication>
#include <QPalette>
#include <cmath>

#include "platform/gui/Codec.h"

QColor ColorToQColor(TColor Color)
{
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
  Font.SetName(QStringToSjis(Q.family()));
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
  const auto b0 = static_cast<uint8_t>(Bytes[0]);
  if (Bytes.size() == 1 && (b0 < 0x20 || b0 == 0x7F)) return QString(QChar(static_cast<char16_t>(SjisPlaceholder)));
  return SjisToQString(Bytes.data(), Bytes.size());
}

namespace {

int BigEndian16(const QByteArray& Table, qsizetype At)
{
  return static_cast<uint8_t>(Table[At]) << 8 | static_cast<uint8_t>(Table[At + 1]);
}

}  // namespace

void TFontMeasurer::SetFont(const QFont& F)
{
  FMetrics = std::make_unique<QFontMetrics>(F);
  FRaw = QRawFont::fromFont(F);
  FHmtx.clear();
  FLongMetrics = 0;
  FDesignAdvance.clear();
  if (FRaw.isValid()) {
    // hhea holds the number of long metrics (advance and side bearing, 4 bytes each) at 34.
    const QByteArray hhea = FRaw.fontTable("hhea");
    QByteArray hmtx = FRaw.fontTable("hmtx");
    const int longMetrics = hhea.size() >= 36 ? BigEndian16(hhea, 34) : 0;
    if (longMetrics > 0 && hmtx.size() >= qsizetype{4} * longMetrics) {
      FHmtx = std::move(hmtx);
      FLongMetrics = longMetrics;
      FDesignAdvance.assign(65536, -1);
    }
  }
  std::vector<uint16_t> singles(256);
  for (int b = 0; b < 256; ++b) singles[static_cast<size_t>(b)] = static_cast<uint16_t>(b);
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
    uint64_t& word = FListed[code >> 6];
    const uint64_t bit = uint64_t{1} << (code & 63);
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
    all += glyphs.back().size() == 1 ? glyphs.back()[0] : QChar(u' ');
  }
  const QList<quint32> indexes = FRaw.isValid() ? FRaw.glyphIndexesForString(all) : QList<quint32>();
  const QList<QPointF> advances = FHmtx.isEmpty() ? FRaw.advancesForGlyphIndexes(indexes) : QList<QPointF>();
  const bool oneEach = indexes.size() == static_cast<qsizetype>(Codes.size()) &&
                       (!FHmtx.isEmpty() || advances.size() == indexes.size());
  for (size_t k = 0; k < Codes.size(); ++k) {
    const QString& g = glyphs[k];
    // A character of the font alone; spaces and marks, which shaping may treat otherwise, and
    // characters the font lacks go the way of the single string.
    const bool simple = oneEach && g.size() == 1 && indexes[static_cast<qsizetype>(k)] != 0 && g[0].isPrint() &&
                        !g[0].isSpace() && g[0].category() != QChar::Mark_NonSpacing;
    const auto i = static_cast<qsizetype>(k);
    Widths[k] = !simple              ? FMetrics->horizontalAdvance(g)
                : FHmtx.isEmpty()    ? static_cast<int>(std::lround(advances[i].x()))
                                     : GlyphAdvance(indexes[i]);
  }
}

int TFontMeasurer::GlyphAdvance(quint32 Glyph) const
{
  const qsizetype metric = std::min<qsizetype>(Glyph, FLongMetrics - 1);
  int& px = FDesignAdvance[static_cast<size_t>(BigEndian16(FHmtx, 4 * metric))];
  if (px < 0) {
    const QList<QPointF> advance = FRaw.advancesForGlyphIndexes({Glyph});
    px = advance.size() == 1 ? static_cast<int>(std::lround(advance[0].x())) : 0;
  }
  return px;
}
