/*
 * Turns the program's own colour and font values into Qt's and back. Font names cross between code
 * page 932 bytes and QString on the way, and sizes are kept in points, with pixel heights derived
 * at PixelsPerInch. ToQFont registers the substitutes for the Japanese font names before it builds
 * a font.
 */
#include "platform/gui/Graphics.h"

#include <QGuiApplication>
#include <QPalette>

#include "platform/gui/Codec.h"

QColor ColorToQColor(TColor Color)
{
  const uint32_t c = static_cast<uint32_t>(Color);
  if (c & 0x80000000u) {
    // The system colours the program uses; every other index falls back to the window text.
    const QPalette palette = QGuiApplication::palette();
    switch (c & 0xFF) {
      case 5: return palette.color(QPalette::Base);         // window background
      case 13: return palette.color(QPalette::Highlight);   // highlight
      case 14: return palette.color(QPalette::HighlightedText);
      case 15: return palette.color(QPalette::Button);      // button face
      default: return palette.color(QPalette::Text);        // window text
    }
  }
  return QColor(static_cast<int>(c & 0xFF), static_cast<int>((c >> 8) & 0xFF), static_cast<int>((c >> 16) & 0xFF));
}

// Adding 36, half of 72, rounds to the nearest pixel: 12 points give 1188 / 72 = 16, returned as
// -16. SetHeight(-16) gives 1200 / 96 = 12 points again.
int TFont::Height() const { return -((FSize * PixelsPerInch + 36) / 72); }

void TFont::SetHeight(int Pixels)
{
  const int h = Pixels < 0 ? -Pixels : Pixels;
  FSize = (h * 72 + PixelsPerInch / 2) / PixelsPerInch;
}

QFont TFont::ToQFont() const
{
  InstallFontSubstitutes();
  QFont f(SjisToQString(FName));
  f.setPointSize(FSize > 0 ? FSize : 12);
  f.setBold(FStyle.Contains(fsBold));
  f.setItalic(FStyle.Contains(fsItalic));
  f.setUnderline(FStyle.Contains(fsUnderline));
  f.setStrikeOut(FStyle.Contains(fsStrikeOut));
  return f;
}

void TFont::AssignQFont(const QFont& F)
{
  FName = QStringToSjis(F.family());
  // Qt reports -1 for a font sized in pixels; the old size is then kept.
  if (F.pointSize() > 0) FSize = F.pointSize();
  TFontStyles s;
  if (F.bold()) s.Include(fsBold);
  if (F.italic()) s.Include(fsItalic);
  if (F.underline()) s.Include(fsUnderline);
  if (F.strikeOut()) s.Include(fsStrikeOut);
  FStyle = s;
}

void InstallFontSubstitutes()
{
  // The initialiser of a local static runs once, so repeated calls add no second substitution.
  static const bool installed = [] {
    QFont::insertSubstitution(QString::fromUtf8("ＭＳ ゴシック"), QStringLiteral("IPAGothic"));
    QFont::insertSubstitution(QString::fromUtf8("ＭＳ Ｐゴシック"), QStringLiteral("IPAPGothic"));
    return true;
  }();
  (void)installed;
}

std::string DefaultFontName() { return Sjis("ＭＳ ゴシック"); }
