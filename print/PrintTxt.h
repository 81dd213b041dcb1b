// Printing text: the printer metrics, laying Shift-JIS text out into the rows of a page, paginating
// a text into pages and papers, and rendering one paper as a recorded sheet.
//
// Everything works in printer dots, margins in 1/100 inch and scale factors in percent; every
// integer division truncates toward zero.
#pragma once

#include <QFont>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Graphics.h"
#include "platform/gui/Printer.h"


// The current printer's sheet.
struct TPrinterMetrics {
  int32_t PrintableWidth = 0;
  int32_t PrintableHeight = 0;
  double PrintableWidthMM = 0;
  double PrintableHeightMM = 0;
  int32_t PaperWidth = 0;
  int32_t PaperHeight = 0;
  double PaperWidthMM = 0;
  double PaperHeightMM = 0;
  int32_t PrinterDpiX = 0;
  int32_t PrinterDpiY = 0;
  int32_t ScreenDpiX = 0;
  int32_t ScreenDpiY = 0;
  int32_t UnprintableLeft = 0;
  int32_t UnprintableTop = 0;
  int32_t UnprintableRight = 0;
  int32_t UnprintableBottom = 0;
  int32_t MinLeftMargin = 0;  // 1/100 inch, never inside the unprintable edge
  int32_t MinTopMargin = 0;
  int32_t MinRightMargin = 0;
  int32_t MinBottomMargin = 0;
  double UnprintableLeftMM = 0;
  double UnprintableTopMM = 0;
  double UnprintableRightMM = 0;
  double UnprintableBottomMM = 0;
  int32_t ScalePercent = 100;
  int32_t MetafileFactorX = 100;  // an empty recorded sheet's size in percent of the printable size
  int32_t MetafileFactorY = 100;
  double ScaledPrintableWidthMM = 0;
  double ScaledPrintableHeightMM = 0;
  double ScaledPaperWidthMM = 0;
  double ScaledPaperHeightMM = 0;
  double ScaledUnprintableLeftMM = 0;
  double ScaledUnprintableTopMM = 0;
  double ScaledUnprintableRightMM = 0;
  double ScaledUnprintableBottomMM = 0;

  bool operator==(const TPrinterMetrics&) const = default;
};

// Fills every field of M but ScreenDpiX and ScreenDpiY from the device values D. Raises EPrinter,
// leaving M as it was, when D reports a resolution of 0, no printable area or an empty sheet smaller
// than 1 % of it: the conversions and the sheet sizes divide by these.
void ComputePrinterMetrics(const TPrinterDevice& D, TPrinterMetrics& M);
// Reads Printer and fills M as ComputePrinterMetrics does.
void GetPrinterMetrics(const QPrinter& Printer, TPrinterMetrics& M);

// The size every paper sheet and measuring canvas is given, so that a finished sheet covers the
// printable area dot for dot.
int32_t SheetWidth(const TPrinterMetrics& M);
int32_t SheetHeight(const TPrinterMetrics& M);
// A canvas of that size recording against the printer, with Font at the printer's resolution.
TSheetCanvas PaperCanvas(const TPrinterMetrics& M, const QFont& Font);

// Errors of the layout: a font without height, or a page in which no row can ever fit.
class ELayoutError : public Exception {
 public:
  using Exception::Exception;
};

// A rectangle whose width counts one dot more than Right - Left and whose height one more than
// Bottom - Top.
struct TLayoutRect {
  int32_t Left = 0, Top = 0, Right = 0, Bottom = 0;
};

// What laying out one page used: bytes (line breaks included) and rows.
struct TLayoutResult {
  int32_t Bytes = 0;
  int32_t Rows = 0;
};

// The text of Data ends at its first zero byte or at its end. A line ends at CR, LF, CR LF or the
// end of the text. TabSize is 0..32 (0 drops tabs); LineNumber -8..8 is the width of the row-number
// prefix (0 none, negative fills with zeros). Rows are numbered from FirstLine on, every row taking
// the next number. With MeasureOnly false every row is also drawn. Out-of-range TabSize or
// LineNumber lays out nothing. Raises ELayoutError when the canvas font has no height.
TLayoutResult LayoutPage(TPrintCanvas& Canvas, std::string_view Data, const TLayoutRect& Rect,
                         int32_t TabSize, int32_t LineNumber, int32_t FirstLine, bool MeasureOnly);
// Lays out row RowIndex (from 1) of Rect, numbered Line, from Data; gives the bytes it consumes, 0
// when there is nothing left or the row does not fit in the rectangle. A row with bytes to lay out
// takes at least one whole character, however narrow the rectangle.
int32_t LayoutRow(TPrintCanvas& Canvas, std::string_view Data, const TLayoutRect& Rect, int32_t RowIndex,
                  int32_t TabSize, int32_t LineNumber, int32_t Line, bool MeasureOnly);
// The row-number prefix: the number right-aligned in |LineNumber| columns (cut from the left when
// longer), ":" and a blank; zero-filled when LineNumber is negative; empty for 0 or beyond 8.
std::string LineNumberText(int32_t Line, int32_t LineNumber);
// The bytes before the first CR, LF or zero byte.
int32_t LineLength(std::string_view Data);
// S with each tab replaced by the blanks up to the next stop every TabSize bytes (at most 32), a
// final tab by one blank, and tabs dropped when TabSize is 0.
std::string ExpandTabs(std::string_view S, int32_t TabSize);

// The inputs of one pagination or rendering run.
struct TPrintRun {
  std::string Text;      // Shift-JIS; layout stops at the first zero byte
  std::string FileName;  // the document's path; only its file-name part is printed
  QFont Font;            // the text
  QFont OptionFont;      // header and footer
  int32_t TabSize = 8;
  int32_t LineNumber = 0;
  int32_t LeftMargin = 76, RightMargin = 76, TopMargin = 76, BottomMargin = 92;  // 1/100 inch
  int32_t Partition = 1;      // pages side by side on a paper, 1..256
  int32_t PartitionGap = 32;  // dots between them
  int32_t PrintOption = 4;    // 1 file name, 2 time stamp, 4 page numbers
  std::string TimeStamp;      // taken once per run and printed on every paper of it
  TPrinterMetrics Metrics;
};

// Where the pages stand on a paper, in dots. Ld, Rd, Td, Bd are the margins.
struct TPaperGeometry {
  int32_t Ld = 0, Rd = 0, Td = 0, Bd = 0;
  int32_t PartitionWidth = 0, PartitionHeight = 0;

  // The rectangle in which pages are measured.
  TLayoutRect MeasureRect() const { return {0, 0, PartitionWidth, PartitionHeight}; }
  // Page K (from 0) of a paper, in paper coordinates: the origin is the printable area's top-left
  // corner.
  TLayoutRect PageRect(const TPrinterMetrics& M, int32_t PartitionGap, int32_t K) const;
};
// Raises ELayoutError for a Partition below 1.
TPaperGeometry PaperGeometry(const TPrintRun& Run);

// The pages of a run: PageStarts and PageFirstLines hold PageCount + 1 entries, the last being
// where layout stopped and the number after the last row.
struct TPageList {
  int32_t PageCount = 0;
  std::vector<int32_t> PageStarts;
  std::vector<int32_t> PageFirstLines;

  int32_t LineCount() const { return PageFirstLines.empty() ? 0 : PageFirstLines.back() - 1; }
  int32_t PaperCount(int32_t Partition) const;
  std::string_view PageText(const std::string& Text, int32_t Page) const;
};

// Lays Run.Text out into pages on Canvas (measuring only), after refusing with ELayoutError a
// geometry in which no row can ever fit. Layout stops at a zero byte: the page that begins there
// is counted and empty. No further page is opened once MaxPages pages are laid out (so 0 lays out
// none); a negative MaxPages sets no limit. OnPageOpened, when given, is called with the list as each
// page is opened, before it is laid out.
TPageList PaginateText(TPrintCanvas& Canvas, const TPrintRun& Run, int32_t MaxPages = -1,
                       const std::function<void(const TPageList&)>& OnPageOpened = {});

// Draws, onto a canvas of the paper's size, the paper that holds page P, from page P to the paper's
// last page, with the header and footer that Run.PrintOption asks for. Gives false and draws nothing
// when P lies outside 1..PageCount.
bool DrawPaper(TPrintCanvas& Canvas, const TPrintRun& Run, const TPageList& Pages, int32_t P);
// The same paper recorded with the real fonts; none when P lies outside 1..PageCount.
std::optional<TSheet> RenderPaper(const TPrintRun& Run, const TPageList& Pages, int32_t P);

// One paper of a print job: the page that it starts at and the last page that it shows.
struct TJobPaper {
  int32_t First = 1, Last = 1;
  bool operator==(const TJobPaper&) const = default;
};
// The papers that hold pages From to To in pages of Partition columns, in order: the first starts at
// From (the columns before it stay empty), each other one at its first page; none when To < From.
// Of these, the ones that Set keeps by their number in the document (page P is on paper
// (P - 1) div Partition + 1).
std::vector<TJobPaper> RangePapers(int32_t From, int32_t To, int32_t Partition, TPageSet Set = psAllPages);

// One print job on Printer, titled with the file-name part of FileName, of Papers in Copies collated
// copies: Render gives a paper's sheet, none leaving its page blank. Every paper of every copy is
// rendered afresh. Starts no job when there is no paper. An error while papers are rendered or
// printed aborts the job and is passed on.
void PrintPapers(TPrintSink& Printer, const std::string& FileName, const std::vector<TJobPaper>& Papers,
                 int32_t Copies, const std::function<std::optional<TSheet>(const TJobPaper&)>& Render);

// Direct printing of Text on Printer in pages of Partition columns, with the header and footer items
// of PrintOption; the margins (1/100 inch) are moved out of the unprintable edges and kept within 3
// inches. Gives the number of pages laid out, or 0 without printing when a parameter is out of range
// (Copies 1..1000, TabSize 0..32, LineNumber -8..8, Partition 1..256, PartitionGap 0..1024). The
// time stamp is taken once for the job. A text with no page starts no job. Raises ELayoutError,
// before any job, for a geometry in which no row fits.
int32_t PrintText(TPrintSink& Printer, const std::string& Text, const std::string& FileName, const TFont& Font,
                  int32_t TabSize, int32_t LineNumber, int32_t LeftMargin, int32_t RightMargin,
                  int32_t TopMargin, int32_t BottomMargin, int32_t Partition, int32_t PartitionGap,
                  int32_t PrintOption, const TFont& OptionFont, int32_t Copies);
// The same for pages FromPage (at least 1) to ToPage: the text after page ToPage is not laid out. Gives
// the pages laid out less FromPage - 1 (0 or less when FromPage lies beyond the last page, when no job
// is started), or 0 when no page was laid out or a parameter is out of range.
int32_t PrintTextRange(TPrintSink& Printer, const std::string& Text, const std::string& FileName,
                       const TFont& Font, int32_t TabSize, int32_t LineNumber, int32_t LeftMargin,
                       int32_t RightMargin, int32_t TopMargin, int32_t BottomMargin, int32_t Partition,
                       int32_t PartitionGap, int32_t PrintOption, const TFont& OptionFont, int32_t FromPage,
                       int32_t ToPage, int32_t Copies);

// Direct printing of the pages in Ranges (ascending, each From at least 1; none for every page) in one
// job, each copy holding the papers of every range in turn, of which Set keeps the odd or even ones.
// Gives what PrintText gives without ranges, and otherwise what PrintTextRange gives for pages from
// the first range's From to the last range's To; 0 without printing for the parameters that they
// refuse.
int32_t PrintTextPages(TPrintSink& Printer, const std::string& Text, const std::string& FileName,
                       const TFont& Font, int32_t TabSize, int32_t LineNumber, int32_t LeftMargin,
                       int32_t RightMargin, int32_t TopMargin, int32_t BottomMargin, int32_t Partition,
                       int32_t PartitionGap, int32_t PrintOption, const TFont& OptionFont,
                       const std::vector<TPageRange>& Ranges, TPageSet Set, int32_t Copies);

// The part of Path after its last "/": the name printed in the header.
std::string FileNamePart(const std::string& Path);
// The time stamp of a run: the current date and time as DateTimeText gives it.
std::string CurrentTimeStamp();
