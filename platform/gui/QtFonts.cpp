#include "platform/gui/QtFonts.h"

#include <QGuiApplication>
#include <QPalette>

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
