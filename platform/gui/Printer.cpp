#include "platform/gui/Printer.h"

#include <QImage>
#include <QPainter>
#include <QPrinter>
#include <QtMath>
#include <algorithm>

#include "platform/gui/Codec.h"

TPrinterDevice ReadPrinterDevice(const QPrinter& Printer)
{
  if (!Printer.isValid()) throw EPrinter("The printer is not valid");
  const QRectF paper = Printer.paperRect(QPrinter::DevicePixel);
  const QRectF page = Printer.pageRect(QPrinter::DevicePixel);
  TPrinterDevice d;
  d.DpiX = Printer.logicalDpiX();
  d.DpiY = Printer.logicalDpiY();
  d.PrintableWidth = Printer.width();
  d.PrintableHeight = Printer.height();
  d.PaperWidth = qRound(paper.width());
  d.PaperHeight = qRound(paper.height());
  d.OffsetX = qRound(page.left() - paper.left());
  d.OffsetY = qRound(page.top() - paper.top());
  d.Scale = 100;
  d.EmptySheetWidth = d.PrintableWidth;
  d.EmptySheetHeight = d.PrintableHeight;
  return d;
}

QFont PrinterFont(const QFont& Font, int32_t DpiY)
{
  // A font given in pixels is taken as pixels of a 96-dpi screen.
  const double points = Font.pointSizeF() > 0 ? Font.pointSizeF() : Font.pixelSize() * 72.0 / 96.0;
  QFont f(Font);
  f.setPixelSize(std::max(1, qRound(points * DpiY / 72.0)));
  // Unhinted glyphs measure alike on every device, so that rows measured here are drawn just as
  // wide on the printer, in a PDF and in an image.
  f.setHintingPreference(QFont::PreferNoHinting);
  return f;
}

void TSheet::SetFont(const QFont& Font)
{
  if (FFonts.empty() || FFonts.back() != Font) FFonts.push_back(Font);
}

void TSheet::TextOut(int32_t X, int32_t Y, const std::string& S)
{
  if (FFonts.empty()) FFonts.emplace_back();
  FTexts.push_back({X, Y, static_cast<int32_t>(FFonts.size() - 1), S});
}

void TSheet::Play(QPainter& Painter) const
{
  Painter.save();
  Painter.setPen(Qt::black);
  int32_t current = -1;
  qreal ascent = 0;
  for (const TSheetText& t : FTexts) {
    if (t.Font != current) {
      current = t.Font;
      Painter.setFont(FFonts[static_cast<size_t>(current)]);
      ascent = QFontMetricsF(FFonts[static_cast<size_t>(current)]).ascent();
    }
    Painter.drawText(QPointF(t.X, t.Y + ascent), SjisToQString(t.Text));
  }
  Painter.restore();
}

QImage TSheet::ToImage(const QSize& Size) const
{
  QImage image(Size, QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setRenderHint(QPainter::TextAntialiasing);
  if (FWidth > 0 && FHeight > 0)
    painter.scale(static_cast<qreal>(Size.width()) / FWidth, static_cast<qreal>(Size.height()) / FHeight);
  Play(painter);
  return image;
}

TSheetCanvas::TSheetCanvas(int32_t DpiY, int32_t Width, int32_t Height)
    : FDpiY(DpiY), FFont(PrinterFont(QFont(), DpiY)), FMetrics(FFont), FSheet(Width, Height)
{
}

void TSheetCanvas::SetFont(const QFont& Font)
{
  FFont = PrinterFont(Font, FDpiY);
  FMetrics = QFontMetricsF(FFont);
}

int32_t TSheetCanvas::TextWidth(const std::string& S)
{
  // Rounded up, so that a text measured to fit is never drawn wider; the slack absorbs the
  // fixed-point rounding of the advances.
  return qCeil(FMetrics.horizontalAdvance(SjisToQString(S)) - 1.0 / 128);
}

int32_t TSheetCanvas::TextHeight(const std::string&)
{
  return qCeil(FMetrics.height() - 1.0 / 128);
}

void TSheetCanvas::TextOut(int32_t X, int32_t Y, const std::string& S)
{
  FSheet.SetFont(FFont);
  FSheet.TextOut(X, Y, S);
}
