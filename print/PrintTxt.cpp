/*
 * Lays Shift-JIS text out in rows and pages and prints the papers. The printer's metrics and the
 * margins give a paper geometry; PaginateText measures the text against it and records where each
 * page starts, and DrawPaper lays out the same bytes again, this time drawing them. Both go
 * through LayoutPage and LayoutRow, so the breaks agree as long as font, metrics and settings of
 * the run stay the same in between. PrintPapers sends the rendered sheets to the printer as one
 * job, and the PrintText functions all pass through PrintPages, which checks the arguments and
 * joins these steps.
 */
#include "print/PrintTxt.h"

#include <QDateTime>
#include <QFile>
#include <algorithm>
#include <cstdlib>
#include <limits>

#include "platform/gui/Codec.h"
#include "platform/gui/DateTimeText.h"
#include "platform/gui/QtFonts.h"
#include "store/ByteClass.h"

namespace {

// The reference texts: a row is as high as "漢字", and a column must hold "漢".
const std::string Kan = "\x8A\xBF";
const std::string KanJi = "\x8A\xBF\x8E\x9A";

// 600 dots at 300 dpi are 2 inches, 50.8 mm. Dpi must not be 0, which ComputePrinterMetrics checks
// before it calls this.
double Millimetres(int32_t Dots, int32_t Dpi) { return static_cast<double>(Dots) / Dpi * 25.4; }

// Dots in hundredths of an inch, rounded up, so that the margin is never inside the edge.
int32_t MinimumMargin(int32_t Dots, int32_t Dpi)
{
  // 75 dots at 600 dpi are 12.5 hundredths and give 13. MarginDots turns 13 into 78 dots, clear of
  // the edge, where 12 would give only 72.
  const int64_t scaled = static_cast<int64_t>(Dots) * 100;
  return static_cast<int32_t>(scaled / Dpi + (scaled % Dpi != 0 ? 1 : 0));
}

int32_t MarginDots(int32_t Dpi, int32_t Margin)
{
  // Margins are hundredths of an inch: 13 at 600 dpi is 78 dots. Fractions of a dot are cut off;
  // the product is made in 64 bits so that it cannot overflow.
  return static_cast<int32_t>(static_cast<int64_t>(Dpi) * Margin / 100);
}

bool LayoutArgumentsValid(int32_t TabSize, int32_t LineNumber)
{
  // Outside these ranges the layout functions consume nothing and PrintPages prints nothing. A tab
  // size of 0 is allowed and drops the tabs; a negative line number width asks for leading zeros.
  return TabSize >= 0 && TabSize <= 32 && LineNumber >= -8 && LineNumber <= 8;
}

// A zero byte ends the text even when more bytes follow it.
bool AtTextEnd(std::string_view Data) { return Data.empty() || Data[0] == '\0'; }

bool EndsLine(char C) { return C == '\r' || C == '\n' || C == '\0'; }

// LineLength, counting no further than Limit bytes.
int32_t LineLengthUpTo(std::string_view Data, int64_t Limit)
{
  // The limit is cut to the data first, so callers may pass any large value without a read past
  // the end.
  const size_t end = static_cast<size_t>(std::min<int64_t>(Limit, static_cast<int64_t>(Data.size())));
  size_t n = 0;
  while (n < end && !EndsLine(Data[n])) ++n;
  return static_cast<int32_t>(n);
}

const uint8_t* BytesOf(std::string_view S) { return reinterpret_cast<const uint8_t*>(S.data()); }

// The index of the last byte of the row's line that fits in Avail dots after tab expansion (the first
// byte is taken to fit), -1 for an empty line. The widths of ever longer prefixes never shrink, so the
// boundary is found by doubling a candidate from an estimate, then by bisection between the last
// candidate that fitted and the first that did not. A short line is measured once, whole; a long one
// only around the row's end.
int32_t LastFittingByte(TPrintCanvas& Canvas, std::string_view Data, int64_t Avail, int32_t KanWidth,
                        int32_t TabSize)
{
  // The whole prefix is expanded and measured anew for each candidate, because the width of a tab
  // depends on what stands before it.
  const auto fits = [&](int32_t Index) {
    return Canvas.TextWidth(ExpandTabs(Data.substr(0, static_cast<size_t>(Index) + 1), TabSize)) <= Avail;
  };
  // The bytes that fit when each is as wide as half of "漢".
  int64_t k = KanWidth > 0 ? std::max<int64_t>(1, Avail * 2 / KanWidth) : 1;
  // From here on lo is an index that fits and hi, once set, one that does not. Index 0 counts as
  // fitting without being measured, so a single byte that is too wide still gives 0; LayoutRow
  // relies on that to make progress.
  int32_t lo = 0, hi = 0;
  for (;;) {
    const int32_t n = LineLengthUpTo(Data, k + 2);
    if (n <= k + 1) {  // the line ends at or before index k: measure it whole
      if (n == 0) return -1;
      if (fits(n - 1)) return n - 1;
      hi = n - 1;
      break;
    }
    if (!fits(static_cast<int32_t>(k))) {
      hi = static_cast<int32_t>(k);
      break;
    }
    lo = static_cast<int32_t>(k);
    // With 1000 dots and a "漢" of 40 the candidates are 50, 101, 203 and so on, so a very long
    // line is not scanned to its end for each row.
    k = 2 * k + 1;
  }
  // Halves the gap until lo and hi are neighbours: 50 and 101 try 75 next. lo is then the last
  // byte that fits.
  while (hi - lo > 1) {
    const int32_t mid = lo + (hi - lo) / 2;
    if (fits(mid))
      lo = mid;
    else
      hi = mid;
  }
  return lo;
}

int32_t RowHeight(TPrintCanvas& Canvas)
{
  const int32_t h = Canvas.TextHeight(KanJi);
  // Raising here also protects the division by the row height in LayoutPage.
  if (h <= 0) throw ELayoutError(Format("The font is %d dots high: no row can be laid out", h));
  return h;
}

// Refuses a page in which no row could ever be laid out: lower than one row, or too narrow for "漢"
// after the widest row-number prefix.
void CheckPageHoldsRows(TPrintCanvas& Canvas, const TPaperGeometry& G, int32_t LineNumber)
{
  const int32_t h = RowHeight(Canvas);
  // The rectangles include their right and bottom dots, so a page holds one dot more than the
  // stored height, and likewise for the width below.
  const int64_t height = static_cast<int64_t>(G.PartitionHeight) + 1;
  if (h > height)
    throw ELayoutError(Format("The page is %lld dots high, lower than one row of %d dots",
                              static_cast<long long>(height), h));
  // In a proportional font the digits may differ in width, so the widest of them, repeated, stands
  // for the worst number. Otherwise a page could pass this check and LayoutRow could still refuse
  // a row at some later line number.
  int32_t prefix = 0;
  const int32_t digits = std::abs(LineNumber);
  if (digits >= 1 && digits <= 8)
    for (char c : std::string_view("0123456789 "))
      prefix = std::max(prefix, Canvas.TextWidth(std::string(static_cast<size_t>(digits), c) + ": "));
  const int64_t width = static_cast<int64_t>(G.PartitionWidth) + 1;
  const int32_t kan = Canvas.TextWidth(Kan);
  if (kan > width - prefix)
    throw ELayoutError(Format("The page is %lld dots wide, too narrow for a character of %d dots after "
                              "a line number of %d dots",
                              static_cast<long long>(width), kan, prefix));
}

void CheckPartition(int32_t Partition)
{
  // The callers divide by Partition right after this check.
  if (Partition < 1) throw ELayoutError(Format("%d pages side by side on a paper", Partition));
}

void MoveRight(TLayoutRect& R, int32_t By)
{
  R.Left += By;
  R.Right += By;
}

}  // namespace

void ComputePrinterMetrics(const TPrinterDevice& D, TPrinterMetrics& Out)
{
  // Resolution and printable area are divisors further down, so they are refused first.
  if (D.DpiX <= 0 || D.DpiY <= 0)
    throw EPrinter(Format("The printer reports a resolution of %d x %d dpi", D.DpiX, D.DpiY));
  if (D.PrintableWidth <= 0 || D.PrintableHeight <= 0)
    throw EPrinter(Format("The printer reports a printable area of %d x %d dots", D.PrintableWidth,
                          D.PrintableHeight));
  const auto factor = [](int32_t Sheet, int32_t Printable) {
    return static_cast<int32_t>(static_cast<int64_t>(Sheet) * 100 / Printable);
  };
  // The work is done on a copy that is stored at the very end: an exception leaves Out untouched,
  // and fields not set here keep their former values.
  TPrinterMetrics m = Out;
  m.PrinterDpiX = D.DpiX;
  m.PrinterDpiY = D.DpiY;
  m.PrintableWidth = D.PrintableWidth;
  m.PrintableHeight = D.PrintableHeight;
  m.PrintableWidthMM = Millimetres(m.PrintableWidth, m.PrinterDpiX);
  m.PrintableHeightMM = Millimetres(m.PrintableHeight, m.PrinterDpiY);
  m.PaperWidth = D.PaperWidth;
  m.PaperHeight = D.PaperHeight;
  m.PaperWidthMM = Millimetres(m.PaperWidth, m.PrinterDpiX);
  m.PaperHeightMM = Millimetres(m.PaperHeight, m.PrinterDpiY);
  m.UnprintableLeft = D.OffsetX;
  m.UnprintableTop = D.OffsetY;
  // What remains of the paper on the far side: 4960 dots of paper with 4800 printable and 60 on
  // the left leave 100 on the right.
  m.UnprintableRight = m.PaperWidth - m.PrintableWidth - m.UnprintableLeft;
  m.UnprintableBottom = m.PaperHeight - m.PrintableHeight - m.UnprintableTop;
  m.MinLeftMargin = MinimumMargin(m.UnprintableLeft, m.PrinterDpiX);
  m.MinTopMargin = MinimumMargin(m.UnprintableTop, m.PrinterDpiY);
  m.MinRightMargin = MinimumMargin(m.UnprintableRight, m.PrinterDpiX);
  m.MinBottomMargin = MinimumMargin(m.UnprintableBottom, m.PrinterDpiY);
  m.UnprintableLeftMM = Millimetres(m.UnprintableLeft, m.PrinterDpiX);
  m.UnprintableTopMM = Millimetres(m.UnprintableTop, m.PrinterDpiY);
  m.UnprintableRightMM = Millimetres(m.UnprintableRight, m.PrinterDpiX);
  m.UnprintableBottomMM = Millimetres(m.UnprintableBottom, m.PrinterDpiY);
  m.ScalePercent = D.Scale;
  // The size of an empty sheet in whole per cent of the printable area: 4960 against 4800 gives
  // 103. SheetWidth and SheetHeight divide by these factors, hence the check that follows.
  m.MetafileFactorX = factor(D.EmptySheetWidth, m.PrintableWidth);
  m.MetafileFactorY = factor(D.EmptySheetHeight, m.PrintableHeight);
  if (m.MetafileFactorX <= 0 || m.MetafileFactorY <= 0)
    throw EPrinter(Format("An empty sheet of %d x %d dots is less than 1 %% of the printable area",
                          D.EmptySheetWidth, D.EmptySheetHeight));
  // Only millimetre figures are scaled; the dots that the layout works with stay unscaled.
  const double scale = m.ScalePercent;
  m.ScaledPrintableWidthMM = scale * m.PrintableWidthMM / 100;
  m.ScaledPrintableHeightMM = scale * m.PrintableHeightMM / 100;
  m.ScaledPaperWidthMM = scale * m.PaperWidthMM / 100;
  m.ScaledPaperHeightMM = scale * m.PaperHeightMM / 100;
  m.ScaledUnprintableLeftMM = scale * m.UnprintableLeftMM / 100;
  m.ScaledUnprintableTopMM = scale * m.UnprintableTopMM / 100;
  m.ScaledUnprintableRightMM = scale * m.UnprintableRightMM / 100;
  m.ScaledUnprintableBottomMM = scale * m.UnprintableBottomMM / 100;
  Out = m;
}

void GetPrinterMetrics(const QPrinter& Printer, TPrinterMetrics& M)
{
  ComputePrinterMetrics(ReadPrinterDevice(Printer), M);
}

int32_t SheetWidth(const TPrinterMetrics& M)
{
  if (M.MetafileFactorX <= 0) throw EPrinter("The printer metrics have not been read");
  // 4800 printable dots and a factor of 103 give a sheet 4660 dots wide; a factor of 100 leaves
  // the size as it is.
  return static_cast<int32_t>(static_cast<int64_t>(M.PrintableWidth) * 100 / M.MetafileFactorX);
}

int32_t SheetHeight(const TPrinterMetrics& M)
{
  if (M.MetafileFactorY <= 0) throw EPrinter("The printer metrics have not been read");
  return static_cast<int32_t>(static_cast<int64_t>(M.PrintableHeight) * 100 / M.MetafileFactorY);
}

TSheetCanvas PaperCanvas(const TPrinterMetrics& M, const QFont& Font)
{
  // PrintPages measures on such a canvas and RenderPaper draws on one, so text widths agree
  // between pagination and drawing.
  TSheetCanvas canvas(M.PrinterDpiY, SheetWidth(M), SheetHeight(M));
  canvas.SetFont(Font);
  return canvas;
}

std::string LineNumberText(int32_t Line, int32_t LineNumber)
{
  const int32_t n = std::abs(LineNumber);
  if (n == 0 || n > 8) return std::string();
  std::string s = Format("%*d: ", n, Line);
  const size_t keep = static_cast<size_t>(n) + 2;
  if (s.size() > keep) s.erase(0, s.size() - keep);
  if (LineNumber < 0)
    for (size_t i = 0; i < s.size() && s[i] == ' '; ++i) s[i] = '0';
  return s;
}

int32_t LineLength(std::string_view Data)
{
  return LineLengthUpTo(Data, std::numeric_limits<int64_t>::max());
}

std::string ExpandTabs(std::string_view S, int32_t TabSize)
{
  std::string out;
  out.reserve(S.size());
  for (size_t i = 0; i < S.size(); ++i) {
    // Columns are counted in bytes from the start of S, so a double-byte character takes two. With
    // a tab size of 4, "a", a tab and "b" become "a", three blanks and "b". The line number is not
    // part of S and does not shift the stops.
    if (S[i] != '\t') {
      out += S[i];
    } else if (TabSize == 0) {
    } else if (i + 1 == S.size()) {
      // A tab that ends S becomes one blank whatever the tab size, so at the end of a row it needs
      // room for only one.
      out += ' ';
    } else if (TabSize > 0) {
      const size_t blanks = static_cast<size_t>(TabSize) - out.size() % static_cast<size_t>(TabSize);
      out.append(std::min<size_t>(blanks, 32), ' ');
    }
  }
  return out;
}

int32_t LayoutRow(TPrintCanvas& Canvas, std::string_view Data, const TLayoutRect& Rect, int32_t RowIndex,
                  int32_t TabSize, int32_t LineNumber, int32_t Line, bool MeasureOnly)
{
  // A result of 0 means that no row was laid out: the text has ended, an argument is out of range,
  // or the column or page has no room left. Otherwise the result is the number of bytes used up,
  // line end included.
  if (AtTextEnd(Data) || !LayoutArgumentsValid(TabSize, LineNumber)) return 0;
  const std::string prefix = LineNumberText(Line, LineNumber);
  const int64_t avail = static_cast<int64_t>(Rect.Right) - Rect.Left + 1 - Canvas.TextWidth(prefix);
  const int32_t kan = Canvas.TextWidth(Kan);
  if (kan > avail) return 0;
  const int32_t h = Canvas.TextHeight(KanJi);
  // Rows count from 1. With 20 dots a row and a rectangle from 0 to 99, row 5 starts at 80 and
  // ends on 99, which still fits; row 6 does not.
  const int64_t y = static_cast<int64_t>(RowIndex - 1) * h;
  if (y < 0 || Rect.Top + y + h - 1 > Rect.Bottom) return 0;

  int32_t f = LastFittingByte(Canvas, Data, avail, kan, TabSize);
  // A double-byte character whose first byte would end the row moves whole to the next row.
  if (f >= 0 && CodePageByteType(BytesOf(Data), f) == btLead) --f;
  // A row never ends empty while its line has bytes: it takes one whole character, a lone lead byte
  // as one byte, even where that is wider than the column.
  if (f < 0 && !EndsLine(Data[0]))
    f = CodePageByteType(BytesOf(Data), 0) == btLead && Data.size() > 1 && !EndsLine(Data[1]) ? 1 : 0;

  const size_t end = static_cast<size_t>(f + 1);
  // The line end is used up with the row that reaches it, though it is not drawn: "abc" with CR
  // and LF draws 3 bytes and uses 5. A line that exactly fills its row therefore leaves no empty
  // row behind, and an empty line still advances by its line end.
  size_t consumed = end;
  if (end < Data.size() && Data[end] == '\r') {
    ++consumed;
    if (end + 1 < Data.size() && Data[end + 1] == '\n') ++consumed;
  } else if (end < Data.size() && Data[end] == '\n') {
    ++consumed;
  }
  if (!MeasureOnly)
    Canvas.TextOut(Rect.Left, static_cast<int32_t>(Rect.Top + y), prefix + ExpandTabs(Data.substr(0, end), TabSize));
  // The result does not depend on MeasureOnly, which is what keeps drawn pages in step with
  // measured ones.
  return static_cast<int32_t>(consumed);
}

TLayoutResult LayoutPage(TPrintCanvas& Canvas, std::string_view Data, const TLayoutRect& Rect,
                         int32_t TabSize, int32_t LineNumber, int32_t FirstLine, bool MeasureOnly)
{
  TLayoutResult r;
  if (AtTextEnd(Data) || !LayoutArgumentsValid(TabSize, LineNumber)) return r;
  const int64_t rows = (static_cast<int64_t>(Rect.Bottom) - Rect.Top + 1) / RowHeight(Canvas);
  for (int64_t i = 1; i <= rows; ++i) {
    // The number goes up with every row, so a long line that is broken into three rows takes three
    // numbers.
    const int32_t n = LayoutRow(Canvas, Data, Rect, static_cast<int32_t>(i), TabSize, LineNumber,
                                FirstLine + static_cast<int32_t>(i) - 1, MeasureOnly);
    // The page has no more room, or nothing more can be laid out; the caller goes on from r.Bytes.
    if (n == 0) break;
    r.Bytes += n;
    r.Rows += 1;
    Data.remove_prefix(static_cast<size_t>(n));
    if (AtTextEnd(Data)) break;
  }
  return r;
}

TLayoutRect TPaperGeometry::PageRect(const TPrinterMetrics& M, int32_t PartitionGap, int32_t K) const
{
  TLayoutRect r;
  // Margins count from the paper's edge, but drawing starts at the printable area, so the
  // unprintable edge is taken off: 150 less 60 gives 90. K counts pages on the paper from 0; with
  // pages 2000 dots wide and a gap of 100, K = 1 starts at 2190.
  r.Left = Ld - M.UnprintableLeft;
  r.Top = Td - M.UnprintableTop;
  r.Right = r.Left + PartitionWidth;
  r.Bottom = r.Top + PartitionHeight;
  MoveRight(r, K * (PartitionWidth + PartitionGap));
  return r;
}

TPaperGeometry PaperGeometry(const TPrintRun& Run)
{
  CheckPartition(Run.Partition);
  const TPrinterMetrics& m = Run.Metrics;
  TPaperGeometry g;
  g.Ld = MarginDots(m.PrinterDpiX, Run.LeftMargin);
  g.Rd = MarginDots(m.PrinterDpiX, Run.RightMargin);
  g.Td = MarginDots(m.PrinterDpiY, Run.TopMargin);
  g.Bd = MarginDots(m.PrinterDpiY, Run.BottomMargin);
  // Margins and gaps are taken off before dividing: 4960 dots less 600 of margins and one gap of
  // 100 give two pages of 2130. Large margins can make the result negative; PaginateText then
  // refuses the page through CheckPageHoldsRows.
  g.PartitionWidth = static_cast<int32_t>(
      (static_cast<int64_t>(m.PaperWidth) - g.Ld - g.Rd - static_cast<int64_t>(Run.Partition - 1) * Run.PartitionGap) /
      Run.Partition);
  g.PartitionHeight = m.PaperHeight - g.Td - g.Bd;
  return g;
}

int32_t TPageList::PaperCount(int32_t Partition) const
{
  CheckPartition(Partition);
  // Rounds up: 5 pages at 2 to a paper need 3 papers.
  return PageCount / Partition + (PageCount % Partition != 0 ? 1 : 0);
}

std::string_view TPageList::PageText(const std::string& Text, int32_t Page) const
{
  if (Page < 1 || Page > PageCount) RaiseRangeError(Page, 1, PageCount);
  const auto start = static_cast<size_t>(PageStarts[static_cast<size_t>(Page - 1)]);
  // PageStarts has one entry more than there are pages, so the last page has an end too. The
  // result is a view into Text, which must be the text that was paginated and must outlive the
  // view.
  const auto end = static_cast<size_t>(PageStarts[static_cast<size_t>(Page)]);
  return std::string_view(Text).substr(start, end - start);
}

TPageList PaginateText(TPrintCanvas& Canvas, const TPrintRun& Run, int32_t MaxPages,
                       const std::function<void(const TPageList&)>& OnPageOpened)
{
  const TPaperGeometry g = PaperGeometry(Run);
  Canvas.SetFont(Run.Font);
  CheckPageHoldsRows(Canvas, g, Run.LineNumber);
  TPageList pages;
  const std::string_view text(Run.Text);
  const auto length = static_cast<int64_t>(text.size());
  int32_t offset = 0, line = 1;
  // A MaxPages of -1 is never reached and means no limit; 0 opens no page. An empty text has no
  // pages.
  while (offset < length && pages.PageCount != MaxPages) {
    ++pages.PageCount;
    pages.PageStarts.push_back(offset);
    pages.PageFirstLines.push_back(line);
    // The callback sees the new page's start and first line, but not yet its end, which is known
    // only after the layout below.
    if (OnPageOpened) OnPageOpened(pages);
    const TLayoutResult r = LayoutPage(Canvas, text.substr(static_cast<size_t>(offset)), g.MeasureRect(),
                                       Run.TabSize, Run.LineNumber, line, true);
    line += r.Rows;
    // No byte was used although some remain, as when a zero byte ends the text early. Stopping
    // here prevents an endless loop; the page already opened stays as an empty one.
    if (r.Bytes == 0) break;
    offset += r.Bytes;
  }
  // The closing entry: the end of the last page, and the number the next row would have.
  pages.PageStarts.push_back(offset);
  pages.PageFirstLines.push_back(line);
  return pages;
}

bool DrawPaper(TPrintCanvas& Canvas, const TPrintRun& Run, const TPageList& Pages, int32_t P)
{
  if (P < 1 || P > Pages.PageCount) return false;
  const TPrinterMetrics& m = Run.Metrics;
  const TPaperGeometry g = PaperGeometry(Run);
  const int32_t step = g.PartitionWidth + Run.PartitionGap;
  // With 4 pages to a paper, page 6 lies on the paper of pages 5 to 8. Drawing starts at page 6,
  // in its own second place, and leaves the place of page 5 empty.
  const int32_t first = P - (P - 1) % Run.Partition;
  const int32_t last = std::min(first + Run.Partition - 1, Pages.PageCount);
  TLayoutRect rect = g.PageRect(m, Run.PartitionGap, P - first);
  const int32_t x0 = rect.Left;

  Canvas.SetFont(Run.Font);
  for (int32_t q = P; q <= last; ++q) {
    LayoutPage(Canvas, Pages.PageText(Run.Text, q), rect, Run.TabSize, Run.LineNumber,
               Pages.PageFirstLines[static_cast<size_t>(q - 1)], false);
    MoveRight(rect, step);
  }

  if ((Run.PrintOption & 7) == 0) return true;
  // Header and footer are measured and placed in the option font, so it must be set before the
  // height is taken.
  Canvas.SetFont(Run.OptionFont);
  const int32_t h = Canvas.TextHeight(KanJi);
  // The header is centred in the band between the printable area's top and the top margin, the
  // footer in the band between the bottom margin and the printable area's bottom; a band lower than
  // the font leaves its items out.
  const int32_t top = (g.Td - m.UnprintableTop - h) / 2;
  // A top margin of 300 dots, 60 of them unprintable, and a font 80 high put the header at (300 -
  // 60 - 80) / 2 = 80.
  if ((Run.PrintOption & 1) && top >= 0) {
    // The name arrives as file system bytes and is converted to the Shift-JIS in which the canvas
    // takes its text.
    const QString name = QFile::decodeName(QByteArray::fromStdString(FileNamePart(Run.FileName)));
    Canvas.TextOut(g.Ld - m.UnprintableLeft, top, QStringToSjis(name));
  }
  // Right-aligned: the text ends at the right margin, counted from the printable area's left edge.
  if ((Run.PrintOption & 2) && top >= 0)
    Canvas.TextOut(m.PaperWidth - m.UnprintableLeft - g.Rd - Canvas.TextWidth(Run.TimeStamp), top, Run.TimeStamp);
  int32_t bottom = (g.Bd - m.UnprintableBottom - h) / 2;
  if ((Run.PrintOption & 4) && bottom >= 0) {
    // Until here bottom is the offset within the footer's band, which is what the test needs; now
    // the start of the band is added.
    bottom += m.PaperHeight - m.UnprintableTop - g.Bd;
    int32_t x = x0;
    for (int32_t q = P; q <= last; ++q) {
      const std::string number = Format("-%d-", q);
      // Each number is centred under its own page, not under the paper.
      Canvas.TextOut(x + (g.PartitionWidth - Canvas.TextWidth(number)) / 2, bottom, number);
      x += step;
    }
  }
  return true;
}

std::optional<TSheet> RenderPaper(const TPrintRun& Run, const TPageList& Pages, int32_t P)
{
  // A page that does not exist gives no sheet, as opposed to a blank one.
  if (P < 1 || P > Pages.PageCount) return std::nullopt;
  TSheetCanvas canvas = PaperCanvas(Run.Metrics, Run.Font);
  DrawPaper(canvas, Run, Pages, P);
  return canvas.TakeSheet();
}

std::vector<TJobPaper> RangePapers(int32_t From, int32_t To, int32_t Partition, TPageSet Set)
{
  std::vector<TJobPaper> papers;
  if (From < 1 || To < From || Partition < 1) return papers;
  // The first step goes only to the next paper's first page. From 2 to 7 with 2 pages to a paper
  // gives 2-2, 3-4, 5-6 and 7-7.
  for (int32_t first = From; first <= To; first = first - (first - 1) % Partition + Partition) {
    // Papers are numbered from the start of the document, not of the range: in that example the
    // odd papers, 1 and 3, are 2-2 and 5-6.
    const int32_t number = (first - 1) / Partition + 1;
    if (Set == psAllPages || (number % 2 == 1) == (Set == psOddPages))
      papers.push_back({first, std::min(To, first - (first - 1) % Partition + Partition - 1)});
  }
  return papers;
}

void PrintPapers(TPrintSink& Printer, const std::string& FileName, const std::vector<TJobPaper>& Papers,
                 int32_t Copies, const std::function<std::optional<TSheet>(const TJobPaper&)>& Render)
{
  // With nothing to print no job is opened at all.
  if (Papers.empty() || Copies < 1) return;
  Printer.BeginDoc(FileNamePart(FileName));
  try {
    for (int32_t copy = 1; copy <= Copies; ++copy) {
      // Copies are collated: two copies of two papers come out as 1, 2, 1, 2. A new page is
      // started only between papers, so the job does not end with a blank one. A paper without a
      // sheet still takes its page.
      for (size_t k = 0; k < Papers.size(); ++k) {
        if (const std::optional<TSheet> sheet = Render(Papers[k])) Printer.Draw(*sheet);
        if (k + 1 < Papers.size()) Printer.NewPage();
      }
      if (copy < Copies) Printer.NewPage();
    }
  } catch (...) {
    // A failure of Abort itself is dropped, so that the caller gets the error that stopped the
    // job.
    try {
      Printer.Abort();
    } catch (...) {
    }
    throw;
  }
  Printer.EndDoc();
}

namespace {

// A margin inside its unprintable edge of Edge dots moves out to the edge (rounded down); one beyond
// 3 inches becomes 3 inches.
int32_t AdjustedMargin(int32_t Margin, int32_t Edge, int32_t Dpi)
{
  // An edge of 75 dots at 600 dpi turns a margin of 10 into 12.
  if (MarginDots(Dpi, Margin) < Edge) return static_cast<int32_t>(static_cast<int64_t>(Edge) * 100 / Dpi);
  return std::min(Margin, 300);
}

int32_t PrintPages(TPrintSink& Printer, const std::string& Text, const std::string& FileName, const TFont& Font,
                   int32_t TabSize, int32_t LineNumber, int32_t LeftMargin, int32_t RightMargin,
                   int32_t TopMargin, int32_t BottomMargin, int32_t Partition, int32_t PartitionGap,
                   int32_t PrintOption, const TFont& OptionFont, const std::vector<TPageRange>& Ranges,
                   TPageSet Set, int32_t Copies)
{
  const bool fromBelowOne = std::any_of(Ranges.begin(), Ranges.end(), [](const TPageRange& R) { return R.From < 1; });
  // Refused before the printer is asked for anything; the result 0 then means that nothing was
  // printed.
  if (Copies < 1 || Copies > 1000 || !LayoutArgumentsValid(TabSize, LineNumber) || Partition < 1 ||
      Partition > 256 || PartitionGap < 0 || PartitionGap > 1024 || fromBelowOne)
    return 0;
  TPrintRun run;
  // Taken once, so every paper of the job carries the same time.
  run.TimeStamp = CurrentTimeStamp();
  ComputePrinterMetrics(Printer.Device(), run.Metrics);
  const TPrinterMetrics& m = run.Metrics;
  run.Text = Text;
  run.FileName = FileName;
  run.Font = ToQFont(Font);
  run.OptionFont = ToQFont(OptionFont);
  run.TabSize = TabSize;
  run.LineNumber = LineNumber;
  // The unprintable edges come from the metrics, so the margins can be adjusted only after those
  // are computed.
  run.LeftMargin = AdjustedMargin(LeftMargin, m.UnprintableLeft, m.PrinterDpiX);
  run.RightMargin = AdjustedMargin(RightMargin, m.UnprintableRight, m.PrinterDpiX);
  run.TopMargin = AdjustedMargin(TopMargin, m.UnprintableTop, m.PrinterDpiY);
  run.BottomMargin = AdjustedMargin(BottomMargin, m.UnprintableBottom, m.PrinterDpiY);
  run.Partition = Partition;
  run.PartitionGap = PartitionGap;
  run.PrintOption = PrintOption;

  // The text after the last page asked for is not laid out; a range that ends before page 1 lays
  // out no page.
  int32_t maxPages = Ranges.empty() ? -1 : 0;
  // Ranges 3 to 5 and 8 to 9 lay the text out up to page 9. Without ranges the value stays -1,
  // which is no limit.
  for (const TPageRange& r : Ranges) maxPages = std::max(maxPages, r.To);
  TSheetCanvas canvas = PaperCanvas(m, run.Font);
  TPageList pages = PaginateText(canvas, run, maxPages);
  const int32_t count = pages.PageCount;
  std::vector<TJobPaper> papers;
  // No ranges means the whole text, pages 1 to count. Several ranges are joined into one job in
  // the order given, and a page named in two of them is printed twice.
  for (const TPageRange& r : Ranges.empty() ? std::vector<TPageRange>{{1, count}} : Ranges) {
    const std::vector<TJobPaper> more = RangePapers(r.From, std::min(r.To, count), Partition, Set);
    papers.insert(papers.end(), more.begin(), more.end());
  }
  PrintPapers(Printer, FileName, papers, Copies, [&](const TJobPaper& J) {
    // The pages after the paper's last one stay empty.
    struct TRestore {
      TPageList& Pages;
      int32_t Count;
      ~TRestore() { Pages.PageCount = Count; }
    } restore{pages, count};
    // DrawPaper fills a paper up to the page count, so lowering the count cuts it at J.Last. With
    // 2 pages to a paper and the ranges 1 to 3 and 5 to 6, page 4 is known but must not appear
    // beside page 3. The destructor puts the count back, also after an error, because the next
    // paper needs the later pages.
    pages.PageCount = J.Last;
    return RenderPaper(run, pages, J.First);
  });
  if (Ranges.empty()) return count;
  // For the single range 3 to 5 of a longer text the layout stops at page 5, and the result is 5 -
  // 3 + 1 = 3.
  return count > 0 ? count - Ranges.front().From + 1 : 0;
}

}  // namespace

int32_t PrintText(TPrintSink& Printer, const std::string& Text, const std::string& FileName, const TFont& Font,
                  int32_t TabSize, int32_t LineNumber, int32_t LeftMargin, int32_t RightMargin,
                  int32_t TopMargin, int32_t BottomMargin, int32_t Partition, int32_t PartitionGap,
                  int32_t PrintOption, const TFont& OptionFont, int32_t Copies)
{
  // The empty list of ranges selects the whole text, and the result is its page count.
  return PrintPages(Printer, Text, FileName, Font, TabSize, LineNumber, LeftMargin, RightMargin, TopMargin,
                    BottomMargin, Partition, PartitionGap, PrintOption, OptionFont, {}, psAllPages, Copies);
}

int32_t PrintTextRange(TPrintSink& Printer, const std::string& Text, const std::string& FileName,
                       const TFont& Font, int32_t TabSize, int32_t LineNumber, int32_t LeftMargin,
                       int32_t RightMargin, int32_t TopMargin, int32_t BottomMargin, int32_t Partition,
                       int32_t PartitionGap, int32_t PrintOption, const TFont& OptionFont, int32_t FromPage,
                       int32_t ToPage, int32_t Copies)
{
  // A FromPage below 1 prints nothing and gives 0; a ToPage beyond the end stops at the last page.
  return PrintPages(Printer, Text, FileName, Font, TabSize, LineNumber, LeftMargin, RightMargin, TopMargin,
                    BottomMargin, Partition, PartitionGap, PrintOption, OptionFont, {{FromPage, ToPage}},
                    psAllPages, Copies);
}

int32_t PrintTextPages(TPrintSink& Printer, const std::string& Text, const std::string& FileName,
                       const TFont& Font, int32_t TabSize, int32_t LineNumber, int32_t LeftMargin,
                       int32_t RightMargin, int32_t TopMargin, int32_t BottomMargin, int32_t Partition,
                       int32_t PartitionGap, int32_t PrintOption, const TFont& OptionFont,
                       const std::vector<TPageRange>& Ranges, TPageSet Set, int32_t Copies)
{
  // Set picks odd or even papers, not pages, within each range.
  return PrintPages(Printer, Text, FileName, Font, TabSize, LineNumber, LeftMargin, RightMargin, TopMargin,
                    BottomMargin, Partition, PartitionGap, PrintOption, OptionFont, Ranges, Set, Copies);
}

std::string FileNamePart(const std::string& Path)
{
  const size_t slash = Path.rfind('/');
  // "a/b.txt" gives "b.txt", a path without a slash comes back whole, and one that ends in a slash
  // gives an empty name.
  return slash == std::string::npos ? Path : Path.substr(slash + 1);
}

std::string CurrentTimeStamp() { return DateTimeText(QDateTime::currentDateTime()); }
