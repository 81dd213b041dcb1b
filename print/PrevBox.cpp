/*
 * Turns a text into pages, shows them as scaled paper images inside a scroll area and prints them
 * from the same recordings. The setters store their values in FRun or in the box's own fields;
 * those that move page breaks then run Paginate, which fills FPages, and the others run
 * UpdatePreview. Both reach ShowPaper, which has RenderPaper record a paper and hands the
 * recording to a TPaperImage for paintEvent to replay. Printing also goes through RenderPaper, so
 * screen and printer share FRun and the page list. Metrics and fonts must be in FRun before a
 * layout starts. Mouse events travel the other way, from the images to the box's events.
 */
#include "print/PrevBox.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPrinter>
#include <QScreen>
#include <QScrollBar>
#include <algorithm>

#include "platform/gui/Codec.h"
#include "platform/gui/Forms.h"
#include "platform/gui/QtFonts.h"

namespace {

// Shows that work is going on while it lives, on every way out.
class TWaitCursor {
 public:
  explicit TWaitCursor(QWidget& Widget) : FWidget(Widget) { FWidget.setCursor(Qt::WaitCursor); }
  ~TWaitCursor() { FWidget.unsetCursor(); }
  // A copy would unset the cursor a second time, so copying is ruled out.
  TWaitCursor(const TWaitCursor&) = delete;
  TWaitCursor& operator=(const TWaitCursor&) = delete;

 private:
  QWidget& FWidget;
};

// Stores Value in Field when it lies in Low..High and differs; tells whether it did.
bool Change(int32_t& Field, int32_t Value, int32_t Low, int32_t High)
{
  // Both bounds are allowed values. An equal value counts as no change, which spares the callers a
  // new layout or drawing.
  if (Value < Low || Value > High || Value == Field) return false;
  Field = Value;
  return true;
}

// Rounds up for A of 0 or more and B above 0: 7 by 2 gives 3 + 1 = 4, 6 by 2 gives 3, and 0 gives
// 0.
int32_t CeilDiv(int32_t A, int32_t B) { return A / B + (A % B != 0 ? 1 : 0); }

// Turns a margin in 1/100 inch into dots, dropping the fraction: 50 at 600 dpi gives 300. The
// product is formed in 64 bits so that it cannot overflow before the division.
int32_t Dots(int32_t Dpi, int32_t Margin) { return static_cast<int32_t>(static_cast<int64_t>(Dpi) * Margin / 100); }

// A screen size: Dots printer dots at Ratio percent.
int32_t OnScreen(int32_t Dots, int32_t ScreenDpi, int32_t PrinterDpi, int32_t Ratio)
{
  // Guards the division below when no printer resolution is known. Otherwise the fraction is
  // dropped twice: 5110 dots at 96 screen dpi, 600 printer dpi and 20 percent give 817, then 163.
  if (PrinterDpi <= 0) return 0;
  return static_cast<int32_t>(static_cast<int64_t>(Dots) * ScreenDpi / PrinterDpi * Ratio / 100);
}

// Millimetres of a length in dots at Dpi, scaled by the driver's factor, in the two orders that the
// report uses.
double MarginMM(int32_t D, int32_t Dpi, int32_t Scale) { return static_cast<double>(D) / Dpi * 25.4 * Scale / 100; }
// Multiplies before it divides, so the last bits may differ from MarginMM; 300 dots at 600 dpi and
// 100 percent come to 12.7 in both.
double LengthMM(int32_t D, int32_t Dpi, int32_t Scale) { return D * 25.4 / Dpi * Scale / 100; }

}  // namespace

int32_t TabSizeForExtension(const std::string& FileName)
{
  const std::string name = FileNamePart(FileName);
  // The last dot counts, and it is looked for in the name part so that a dot in a directory name
  // does not pass for an extension. "Unit1.PAS" gives ".PAS", which the loop lowers to ".pas" for
  // a width of 2.
  const size_t dot = name.rfind('.');
  std::string ext = dot == std::string::npos ? std::string() : name.substr(dot);
  for (char& c : ext)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  if (ext == ".pas") return 2;
  if (ext == ".c" || ext == ".h" || ext == ".cpp" || ext == ".hpp") return 4;
  return 8;
}

// The paper images.

TPaperImage::TPaperImage(TPreviewBox& Box, QWidget* Parent) : QWidget(Parent), FBox(Box)
{
  // Without tracking, Qt sends move events only while a button is held down.
  setMouseTracking(true);
  // A child widget made after its parent is on the screen stays hidden until it is shown.
  show();
}

void TPaperImage::Clear()
{
  // Page 0 marks the image as empty, and paintEvent then draws nothing.
  FPage = 0;
  FContent.reset();
  resize(0, 0);
}

void TPaperImage::SetPicture(const TPrinterMetrics& M, int32_t Page, std::optional<TSheet> Content, const QSize& Size)
{
  FMetrics = M;
  FPage = Page;
  FContent = std::move(Content);
  resize(Size);
  // Setting an unchanged size causes no repaint, so the new content asks for one itself.
  update();
}

void TPaperImage::paintEvent(QPaintEvent*)
{
  if (FPage == 0 || width() <= 0 || height() <= 0) return;
  const TPrinterMetrics& m = FMetrics;
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::TextAntialiasing);
  // The recording is (PaperWidth + 150) x (PaperHeight + 150) printer dots.
  p.scale(static_cast<qreal>(width()) / (m.PaperWidth + 150), static_cast<qreal>(height()) / (m.PaperHeight + 150));
  // Lines stay one screen pixel wide at any scale.
  const QPen solid(Qt::black, 0, Qt::SolidLine);
  const QPen dotted(Qt::black, 0, Qt::DotLine);
  // The grey shadow lies 50 dots right of and below the sheet, which is drawn over it and leaves a
  // strip showing at two edges. QRect takes both corners as inside, hence + 99 for a rectangle
  // that starts at 100 and is PaperWidth wide.
  p.fillRect(QRect(QPoint(100, 100), QPoint(m.PaperWidth + 99, m.PaperHeight + 99)), QColor(128, 128, 128));
  p.setPen(solid);
  p.setBrush(Qt::white);
  p.drawRect(QRect(QPoint(50, 50), QPoint(m.PaperWidth + 49, m.PaperHeight + 49)));
  p.setPen(dotted);
  // The sheet starts at 50, so the printable area starts at its unprintable edge plus 50. The
  // recording has its origin at that corner, which is why the painter is moved there before Play.
  const int32_t left = m.UnprintableLeft + 50, top = m.UnprintableTop + 50;
  p.drawRect(QRect(QPoint(left, top), QPoint(left + m.PrintableWidth - 1, top + m.PrintableHeight - 1)));
  p.setPen(solid);
  if (FContent) {
    p.translate(left, top);
    FContent->Play(p);
  }
}

// The mouse events run the box's handlers guarded: an error goes to the application's default
// handler, never up through Qt's own code, and ends the event there.
void TPaperImage::mousePressEvent(QMouseEvent* E)
{
  // An event left unaccepted would go on to the parent widgets and could reach the box's own
  // handler, raising OnMouseDown twice.
  E->accept();
  const QPoint at = E->position().toPoint();
  CallGuarded([&] {
    FBox.ImageMouseDown(this, MouseButtonOf(E->button()), ShiftStateOf(E->modifiers(), E->buttons()), at.x(), at.y());
  });
}

void TPaperImage::mouseReleaseEvent(QMouseEvent* E)
{
  E->accept();
  const QPoint at = E->position().toPoint();
  CallGuarded([&] {
    // A click is a left button released inside the image, and it is raised before the mouse-up
    // event. Dragging out of the image and letting go gives the mouse-up alone.
    if (E->button() == Qt::LeftButton && rect().contains(at)) FBox.ImageClick(this);
    FBox.ImageMouseUp(this, MouseButtonOf(E->button()), ShiftStateOf(E->modifiers(), E->buttons()), at.x(), at.y());
  });
}

// Qt sends this event in place of the second press, so a mouse-down is raised here as well to pair
// with the release that follows. A double click thus gives down, click, up, double click, down,
// click, up.
void TPaperImage::mouseDoubleClickEvent(QMouseEvent* E)
{
  E->accept();
  const QPoint at = E->position().toPoint();
  CallGuarded([&] {
    FBox.ImageDblClick(this);
    FBox.ImageMouseDown(this, MouseButtonOf(E->button()), ShiftStateOf(E->modifiers(), E->buttons()), at.x(), at.y());
  });
}

void TPaperImage::mouseMoveEvent(QMouseEvent* E)
{
  E->accept();
  const QPoint at = E->position().toPoint();
  CallGuarded([&] { FBox.ImageMouseMove(this, ShiftStateOf(E->modifiers(), E->buttons()), at.x(), at.y()); });
}

// The box.

TPreviewBox::TPreviewBox(QWidget* Owner, TPrintSink* Printer) : QScrollArea(Owner), FPrinter(Printer)
{
  // The sink refers to the box's own printer. FOwnPrinter is declared before FOwnSink, so the sink
  // is destroyed first.
  if (!FPrinter) {
    FOwnPrinter = NewSystemPrinter();
    FOwnSink = std::make_unique<TQPrinterSink>(*FOwnPrinter);
    FPrinter = FOwnSink.get();
  }
  FContent = new QWidget;
  FContent->resize(0, 0);
  setWidget(FContent);
  // FitContent sets the content's size from the images; a resizable widget would be stretched to
  // the viewport instead.
  setWidgetResizable(false);
  viewport()->setMouseTracking(true);
  // The margin setters take their minimums from the metrics, so these are read before any setter
  // can be called.
  ReadPrinterMetrics();
}

// The images go here, while FContent still exists, because FreeImagesFrom ends by resizing it.
TPreviewBox::~TPreviewBox() { FreeImagesFrom(0); }

void TPreviewBox::SetText(const std::string& Value)
{
  FRun.Text = Value;
  Paginate();
}

void TPreviewBox::SetColumn(int32_t Value)
{
  if (Change(FColumn, Value, 1, 16)) UpdatePreview();
}

void TPreviewBox::SetRow(int32_t Value)
{
  if (Change(FRow, Value, 1, 16)) UpdatePreview();
}

void TPreviewBox::SetStartPage(int32_t Value)
{
  // Without pages the range is 1..0, so every value is turned down.
  if (Change(FStartPage, Value, 1, PageCount())) UpdatePreview();
}

void TPreviewBox::SetRatio(int32_t Value)
{
  if (Change(FRatio, Value, 10, 100)) UpdatePreview();
}

void TPreviewBox::SetFont(const TFont& Value)
{
  // Compares addresses, not contents: passing the object that Font() returns does nothing, while
  // an equal font in another object still causes a new layout.
  if (&Value == &FFont) return;
  FFont = Value;
  Paginate();
}

void TPreviewBox::SetPrintOption(int32_t Value)
{
  // The options do not move page breaks, so drawing the papers again is enough.
  if (Change(FRun.PrintOption, Value, 0, 7)) UpdatePreview();
}

void TPreviewBox::SetOptionFont(const TFont& Value)
{
  if (&Value == &FOptionFont) return;
  FOptionFont = Value;
  UpdatePreview();
}

void TPreviewBox::SetFileName(const std::string& Value)
{
  FRun.FileName = Value;
  ChooseTabSize();
}

// Paginate already shows the papers, so the return keeps them from being drawn twice. Going from
// "a.pas" to "b.cpp" changes the width from 2 to 4 and lays the text out; going on to "c.h" keeps
// 4 and only redraws, since the file name has changed.
void TPreviewBox::ChooseTabSize()
{
  if (FDefaultExt) {
    const int32_t size = TabSizeForExtension(FRun.FileName);
    if (size != FRun.TabSize) {
      FRun.TabSize = size;
      Paginate();
      return;
    }
  }
  UpdatePreview();
}

void TPreviewBox::SetTabSize(int32_t Value)
{
  // There is no test for an equal value, so setting the same width again still lays the text out.
  if (FDefaultExt || Value < 0 || Value > 32) return;
  FRun.TabSize = Value;
  Paginate();
}

void TPreviewBox::SetDefaultExt(bool Value)
{
  if (Value == FDefaultExt) return;
  FDefaultExt = Value;
  // Turning the option on derives the tab width from the current file name at once. Turning it off
  // keeps the width in use.
  if (FDefaultExt) SetFileName(FRun.FileName);
}

void TPreviewBox::SetLineNumber(int32_t Value)
{
  if (Change(FRun.LineNumber, Value, -8, 8)) Paginate();
}

// Out-of-range values are clamped here, not refused as in Change: with a minimum of 17, 5 becomes
// 17 and 400 becomes 300. Equality is tested before clamping, so 400 on a margin of 300 still
// causes a layout.
void TPreviewBox::SetMargin(int32_t& Margin, int32_t Minimum, int32_t Value)
{
  if (Value == Margin) return;
  Margin = Value < Minimum ? Minimum : Value > 300 ? 300 : Value;
  Paginate();
}

void TPreviewBox::SetPILeftMargin(int32_t Value) { SetMargin(FRun.LeftMargin, Metrics().MinLeftMargin, Value); }
void TPreviewBox::SetPITopMargin(int32_t Value) { SetMargin(FRun.TopMargin, Metrics().MinTopMargin, Value); }
void TPreviewBox::SetPIRightMargin(int32_t Value) { SetMargin(FRun.RightMargin, Metrics().MinRightMargin, Value); }
void TPreviewBox::SetPIBottomMargin(int32_t Value)
{
  SetMargin(FRun.BottomMargin, Metrics().MinBottomMargin, Value);
}

void TPreviewBox::SetPartition(int32_t Value)
{
  if (Change(FRun.Partition, Value, 1, 256)) Paginate();
}

void TPreviewBox::SetPartitionGap(int32_t Value)
{
  if (Change(FRun.PartitionGap, Value, 0, 1024)) Paginate();
}

// The gap is in printer dots, unlike the margins, and lies between partitions, so there is one
// fewer than there are partitions. A 4960-dot paper at 600 dpi with margins of 50, two partitions
// and a gap of 100 leaves 4960 - 300 - 300 - 100 = 4260, or 2130 each. Many partitions with wide
// gaps can make the result negative.
int32_t TPreviewBox::PartitionWidth() const
{
  const TPrinterMetrics& m = Metrics();
  const int64_t rest = static_cast<int64_t>(m.PaperWidth) - Dots(m.PrinterDpiX, FRun.LeftMargin) -
                       Dots(m.PrinterDpiX, FRun.RightMargin) -
                       static_cast<int64_t>(FRun.Partition - 1) * FRun.PartitionGap;
  return static_cast<int32_t>(rest / FRun.Partition);
}

int32_t TPreviewBox::PartitionHeight() const
{
  const TPrinterMetrics& m = Metrics();
  return m.PaperHeight - Dots(m.PrinterDpiY, FRun.TopMargin) - Dots(m.PrinterDpiY, FRun.BottomMargin);
}

int32_t TPreviewBox::ImageWidth() const
{
  // The 150 dots are the frame and shadow that paintEvent draws around the sheet; both places must
  // use the same number or the picture is distorted.
  return OnScreen(Metrics().PaperWidth + 150, Metrics().ScreenDpiX, Metrics().PrinterDpiX, FRatio);
}

int32_t TPreviewBox::ImageHeight() const
{
  return OnScreen(Metrics().PaperHeight + 150, Metrics().ScreenDpiY, Metrics().PrinterDpiY, FRatio);
}

// Fewer images than columns make the preview narrower. Three images in two columns are two images
// wide and, by CeilDiv, two high.
int32_t TPreviewBox::PreviewWidth() const { return std::min(FColumn, FImageCount) * ImageWidth(); }

int32_t TPreviewBox::PreviewHeight() const { return CeilDiv(FImageCount, FColumn) * ImageHeight(); }

void TPreviewBox::DoPreview()
{
  if (OnPreview) OnPreview(this);
}

void TPreviewBox::DoPreviewed()
{
  if (OnPreviewed) OnPreviewed(this);
}

// FFont and FOptionFont can be changed through Font() and OptionFont() without the box noticing,
// so they are converted afresh before layouts and renderings.
void TPreviewBox::TakeFonts()
{
  FRun.Font = ToQFont(FFont);
  FRun.OptionFont = ToQFont(FOptionFont);
}

void TPreviewBox::ReadPrinterMetrics()
{
  const QScreen* screen = QGuiApplication::primaryScreen();
  FRun.Metrics.ScreenDpiX = screen ? qRound(screen->logicalDotsPerInchX()) : PixelsPerInch;
  FRun.Metrics.ScreenDpiY = screen ? qRound(screen->logicalDotsPerInchY()) : PixelsPerInch;
  ComputePrinterMetrics(FPrinter->Device(), FRun.Metrics);
}

// The inner block ends before DoPreviewed, so the handler runs with the cursor back to normal, the
// surplus images freed and the final page list in place.
void TPreviewBox::Paginate()
{
  DoPreview();
  {
    TWaitCursor wait(*this);
    FRun.TimeStamp = CurrentTimeStamp();
    ReadPrinterMetrics();
    TakeFonts();
    TSheetCanvas canvas = PaperCanvas(FRun.Metrics, FRun.Font);
    // The old list is dropped before the layout starts, so an exception leaves no pages that
    // belong to an earlier text.
    FPages = TPageList();
    FPageSize = 0;
    FStartPage = 1;
    FImageCount = 0;
    ScrollHome();
    // The papers beyond those in use go; on an error the page list stays empty, and so do the papers.
    struct TTidy {
      TPreviewBox& Box;
      bool Done = false;
      ~TTidy()
      {
        // The list being built belongs to PaginateText, so the pointer to it must not outlive the
        // call, even when an exception ends it.
        Box.FLayingOut = nullptr;
        if (!Done) Box.FImageCount = 0;
        Box.FreeImagesFrom(Box.FImageCount);
      }
    } tidy{*this};
    TPageList pages = PaginateText(canvas, FRun, -1, [this](const TPageList& Opened) {
      // From here Pages() answers with the unfinished list, which lets ShowPaper and RenderPaper
      // work on pages already laid out.
      FLayingOut = &Opened;
      ShowOpenedPaper(Opened.PageCount);
    });
    // Pages() must turn back to FPages before the finished list is used below.
    FLayingOut = nullptr;
    FPages = std::move(pages);
    const std::vector<int32_t>& starts = FPages.PageStarts;
    // FPageSize becomes the greatest distance in bytes between neighbouring page starts: 0, 1200
    // and 2100 give 1200. Fewer than two starts leave it at 0.
    for (size_t n = 1; n < starts.size(); ++n) FPageSize = std::max(FPageSize, starts[n] - starts[n - 1]);
    // The text ended on a shown paper: the last one is complete now.
    if (static_cast<int64_t>(FImageCount) * FRun.Partition >= FPages.PageCount) {
      // The first page of the last shown paper: 2 papers of 4 partitions give 8 - 4 + 1 = 5.
      // Without pages FImageCount is 0, the number falls below 1 and ShowPaper ignores it.
      ShowPaper(FImageCount * FRun.Partition - FRun.Partition + 1, FImageCount);
      RepaintNow();
    }
    // Tells tidy to keep the papers in use; it then frees just those left over from before.
    tidy.Done = true;
  }
  DoPreviewed();
}

// Page Count has just been opened and not laid out yet: when it opens a paper, the paper before it is
// complete and is shown at once, as long as it has a place.
void TPreviewBox::ShowOpenedPaper(int32_t Count)
{
  const int32_t partition = FRun.Partition;
  // Goes on only when page Count is the first on its paper. One partition needs its own test
  // because Count % 1 is 0 and never 1.
  if (partition != 1 && Count % partition != 1) return;
  if (FImageCount < FRow * FColumn) {
    ++FImageCount;
    if (FImageCount > 1) {
      // With 2 partitions and 2 places, page 1 takes the first place and shows nothing, and page 3
      // takes the second and shows paper 1 from page 3 - 2 = 1.
      ShowPaper(Count - partition, FImageCount - 1);
      RepaintNow();
    }
  } else if (static_cast<int64_t>(partition) * FImageCount + 1 == Count) {
    // The paper in the last place has no later place to announce that it is complete, so the page
    // after it does: with 2 partitions and 2 places, page 5 shows paper 2 from page 3. Later pages
    // match neither branch.
    ShowPaper(Count - partition, FImageCount);
    RepaintNow();
  }
}

void TPreviewBox::UpdatePreview()
{
  DoPreview();
  {
    TWaitCursor wait(*this);
    FRun.TimeStamp = CurrentTimeStamp();
    if (FStartPage < 1 || FStartPage > PageCount()) FStartPage = 1;
    const int32_t partition = FRun.Partition;
    // The first page of the paper that holds FStartPage: with 4 partitions, start page 6 gives 6 -
    // 1 = 5. With 14 pages, 10 remain from there, which makes 3 papers.
    const int32_t first = FStartPage - (FStartPage - 1) % partition;
    const int32_t papers = CeilDiv(PageCount() - first + 1, partition);
    FImageCount = std::min(papers, FRow * FColumn);
    FreeImagesFrom(FImageCount);
    ScrollHome();
    // The first image starts at FStartPage itself, so earlier pages on that paper are left out;
    // the others start at their paper's first page. In the example above these are 6, 9 and 13.
    for (int32_t n = 1; n <= FImageCount; ++n) ShowPaper(n == 1 ? FStartPage : first + (n - 1) * partition, n);
  }
  DoPreviewed();
}

// Each setter refreshes the preview by itself, so OnPreview and OnPreviewed fire twice.
void TPreviewBox::Clear()
{
  SetText(std::string());
  SetFileName(std::string());
}

void TPreviewBox::ShowPaper(int32_t P, int32_t N)
{
  if (P < 1 || P > PageCount() || N < 1 || N > FImageCount) return;
  // Images other than the first are placed by the size of the first, so image 1 must be shown
  // before them. In two columns, image 3 goes to column 2 % 2 = 0 and row 2 / 2 = 1.
  const bool origin = N == 1 || FImages.empty();
  const int w = origin ? 0 : FImages[0]->width();
  const int h = origin ? 0 : FImages[0]->height();
  while (FImages.size() < static_cast<size_t>(N)) FImages.push_back(new TPaperImage(*this, FContent));
  TPaperImage* image = FImages[static_cast<size_t>(N - 1)];
  image->Clear();
  image->move(w * ((N - 1) % FColumn), h * ((N - 1) / FColumn));
  image->SetPicture(Metrics(), P, RenderPaper(P), QSize(ImageWidth(), ImageHeight()));
  FitContent();
}

std::string TPreviewBox::GetPageText(int32_t N) const { return std::string(Pages().PageText(FRun.Text, N)); }

int32_t TPreviewBox::GetPageLineNumber(int32_t N) const
{
  // The check must come before the vector is indexed, which does no checking of its own.
  if (N < 1 || N > PageCount()) RaiseRangeError(N, 1, PageCount());
  return Pages().PageFirstLines[static_cast<size_t>(N - 1)];
}

std::optional<TSheet> TPreviewBox::RenderPaper(int32_t P)
{
  if (P < 1 || P > PageCount()) return std::nullopt;
  TakeFonts();
  // The member function hides the free one of the same name, so the call needs the leading ::.
  return ::RenderPaper(FRun, Pages(), P);
}

TLayoutResult TPreviewBox::LayoutPage(TPrintCanvas& Canvas, std::string_view Data, const TLayoutRect& Rect,
                                      int32_t FirstLine, bool MeasureOnly)
{
  return ::LayoutPage(Canvas, Data, Rect, FRun.TabSize, FRun.LineNumber, FirstLine, MeasureOnly);
}

void TPreviewBox::PrintAll(int32_t Copies, TPageSet Set)
{
  if (PageCount() == 0 || Copies < 1 || Copies > 1000) return;
  // Taken once before the job, so its papers share one time stamp.
  FRun.TimeStamp = CurrentTimeStamp();
  PrintPapers(*FPrinter, FRun.FileName, RangePapers(1, PageCount(), FRun.Partition, Set), Copies,
              [&](const TJobPaper& J) { return RenderPaper(J.First); });
}

void TPreviewBox::PrintRange(int32_t From, int32_t To, int32_t Copies, TPageSet Set)
{
  if (PageCount() == 0 || Copies < 1 || Copies > 1000 || From < 1 || From > To || To > PageCount()) return;
  FRun.TimeStamp = CurrentTimeStamp();
  // While the job runs, page To is the last page; the count comes back on every way out.
  struct TRestore {
    TPageList& Pages;
    int32_t Count;
    ~TRestore() { Pages.PageCount = Count; }
  } restore{FPages, FPages.PageCount};
  // The old count is already held by restore; setting To any earlier would lose it. PageCount()
  // now answers To, so RenderPaper gives nothing for a page beyond it.
  FPages.PageCount = To;
  PrintPapers(*FPrinter, FRun.FileName, RangePapers(From, To, FRun.Partition, Set), Copies,
              [&](const TJobPaper& J) { return RenderPaper(J.First); });
}

void TPreviewBox::MakePaperInfo()
{
  ReadPrinterMetrics();
  TakeFonts();
  const TPrinterMetrics& m = Metrics();
  const int32_t scale = m.ScalePercent;
  const int32_t lp = Dots(m.PrinterDpiX, FRun.LeftMargin), tp = Dots(m.PrinterDpiY, FRun.TopMargin);
  const int32_t rp = Dots(m.PrinterDpiX, FRun.RightMargin), bp = Dots(m.PrinterDpiY, FRun.BottomMargin);
  // These are positions counted from the paper's left and top edges, not widths of margins.
  const int32_t right = m.PaperWidth - rp, bottom = m.PaperHeight - bp;
  TSheetCanvas canvas = PaperCanvas(m, FRun.Font);
  // The box's text is Shift-JIS, so literals with Japanese characters go through Sjis before they
  // are measured or joined.
  const std::string latin = "ABCDEFGHIJ", kanji = Sjis("漢字の練習");
  const int32_t latinH = canvas.TextHeight(latin), kanjiH = canvas.TextHeight(kanji);
  const int32_t latinW = canvas.TextWidth(latin), kanjiW = canvas.TextWidth(kanji);
  const int32_t size = FFont.Size();
  const std::string x = Sjis("×");
  const int32_t dx = m.PrinterDpiX, dy = m.PrinterDpiY;
  // Font sizes are in points of 1/72 inch: 10 points at 600 dpi come to 83.33 pixels and, at a
  // scale of 100, 3.53 mm.
  const std::vector<std::string> lines = {
      Sjis("印刷可能領域のサイズ"),
      Format("  %d", m.PrintableWidth) + x + Format("%d pixel", m.PrintableHeight),
      Format("  %.2f", m.ScaledPrintableWidthMM) + x + Format("%.2f mm", m.ScaledPrintableHeightMM),
      "DPI",
      Format("  %d", dx) + x + Format("%d dot per inch", dy),
      Sjis("スケールファクタ"),
      Format("  %d %%", scale),
      Sjis("紙サイズ"),
      Format("  %d", m.PaperWidth) + x + Format("%d pixel", m.PaperHeight),
      Format("  %.2f", m.ScaledPaperWidthMM) + x + Format("%.2f mm", m.ScaledPaperHeightMM),
      Sjis("左余白, 上余白"),
      Format("  %d, %d pixel", lp, tp),
      Format("  %.2f, %.2f mm", MarginMM(lp, dx, scale), MarginMM(tp, dy, scale)),
      Sjis("右余白, 下余白"),
      Format("  %d, %d pixel", rp, bp),
      Format("  %.2f, %.2f mm", MarginMM(rp, dx, scale), MarginMM(bp, dy, scale)),
      Sjis("紙上での実際の印刷領域(Left, Top, Right, Bottom)"),
      Format("  (%d, %d, %d, %d) pixel", lp, tp, right, bottom),
      Format("  (%.2f, %.2f, %.2f, %.2f) mm", LengthMM(lp, dx, scale), LengthMM(tp, dy, scale),
             LengthMM(right, dx, scale), LengthMM(bottom, dy, scale)),
      Sjis("フォント名"),
      "  " + FFont.Name(),
      Sjis("フォントサイズ"),
      Format("  %d point", size),
      Format("  %.2f pixel", static_cast<double>(size * dy) / 72),
      Format("  %.2f mm", size * 25.4 / 72 * scale / 100),
      Sjis("フォントの高さ"),
      Format("  %d", FFont.Height()),
      Sjis("テキストの高さ( 例 :「ABCDEFGHIJ」,「漢字の練習」)"),
      Format("  %d, %d pixel", latinH, kanjiH),
      Format("  %.2f, %.2f mm", LengthMM(latinH, dy, scale), LengthMM(kanjiH, dy, scale)),
      Sjis("テキストの幅( 例 :「ABCDEFGHIJ」,「漢字の練習」)"),
      Format("  %d, %d pixel", latinW, kanjiW),
      Format("  %.2f, %.2f mm", LengthMM(latinW, dx, scale), LengthMM(kanjiW, dx, scale)),
      Sjis("参考"),
      "  1 point = 1/72 inch",
      "  1 inch = 25.4 mm",
  };
  std::string report;
  // The line break goes before every line but the first, so the report does not end in an empty
  // line.
  for (size_t i = 0; i < lines.size(); ++i) report += (i == 0 ? "" : "\r\n") + lines[i];
  // Replaces the box's text and lays it out; the file name and tab width stay as they were.
  SetText(report);
}

void TPreviewBox::ImageClick(TPaperImage*)
{
  if (OnClick) OnClick(this);
}

void TPreviewBox::ImageDblClick(TPaperImage*)
{
  if (OnDblClick) OnDblClick(this);
}

// Image positions include the scrolling: with the content scrolled right by 50, a point 10 inside
// an image placed at 200 becomes 160. mapTo needs the viewport to be an ancestor of the image,
// which it is through FContent.
QPoint TPreviewBox::InBox(TPaperImage* Image, int X, int Y) const { return Image->mapTo(viewport(), QPoint(X, Y)); }

void TPreviewBox::ImageMouseDown(TPaperImage* Image, TMouseButton Button, TShiftState Shift, int X, int Y)
{
  const QPoint at = InBox(Image, X, Y);
  if (OnMouseDown) OnMouseDown(this, Button, Shift, at.x(), at.y());
}

void TPreviewBox::ImageMouseMove(TPaperImage* Image, TShiftState Shift, int X, int Y)
{
  const QPoint at = InBox(Image, X, Y);
  if (OnMouseMove) OnMouseMove(this, Shift, at.x(), at.y());
}

void TPreviewBox::ImageMouseUp(TPaperImage* Image, TMouseButton Button, TShiftState Shift, int X, int Y)
{
  const QPoint at = InBox(Image, X, Y);
  if (OnMouseUp) OnMouseUp(this, Button, Shift, at.x(), at.y());
}

// QScrollArea passes on the viewport's mouse events, so the position is already the viewport's and
// needs no InBox.
void TPreviewBox::mousePressEvent(QMouseEvent* E)
{
  E->accept();
  const QPoint at = E->position().toPoint();
  if (OnMouseDown)
    CallGuarded([&] { OnMouseDown(this, MouseButtonOf(E->button()), ShiftStateOf(E->modifiers(), E->buttons()), at.x(), at.y()); });
}

void TPreviewBox::mouseReleaseEvent(QMouseEvent* E)
{
  E->accept();
  const QPoint at = E->position().toPoint();
  CallGuarded([&] {
    // The same rule as for the images: a click needs the left button released inside the viewport,
    // and comes before the mouse-up.
    if (E->button() == Qt::LeftButton && viewport()->rect().contains(at) && OnClick) OnClick(this);
    if (OnMouseUp)
      OnMouseUp(this, MouseButtonOf(E->button()), ShiftStateOf(E->modifiers(), E->buttons()), at.x(), at.y());
  });
}

void TPreviewBox::mouseDoubleClickEvent(QMouseEvent* E)
{
  E->accept();
  const QPoint at = E->position().toPoint();
  CallGuarded([&] {
    if (OnDblClick) OnDblClick(this);
    if (OnMouseDown)
      OnMouseDown(this, MouseButtonOf(E->button()), ShiftStateOf(E->modifiers(), E->buttons()), at.x(), at.y());
  });
}

void TPreviewBox::mouseMoveEvent(QMouseEvent* E)
{
  E->accept();
  const QPoint at = E->position().toPoint();
  if (OnMouseMove) CallGuarded([&] { OnMouseMove(this, ShiftStateOf(E->modifiers(), E->buttons()), at.x(), at.y()); });
}

void TPreviewBox::RepaintNow()
{
  // repaint draws at once; update would wait for the event loop, which does not run during a
  // layout, and the papers would not appear one by one.
  if (isVisible()) viewport()->repaint();
}

void TPreviewBox::FreeImagesFrom(int32_t Count)
{
  // Keeps the first Count images. A negative count is raised to 0, since as a size_t it would be
  // huge and nothing would be freed.
  while (FImages.size() > static_cast<size_t>(std::max(Count, 0))) {
    TPaperImage* image = FImages.back();
    image->Clear();
    // The pointer leaves the list before the image is deleted, so FImages never holds a dead one.
    FImages.pop_back();
    delete image;
  }
  FitContent();
}

void TPreviewBox::FitContent()
{
  // An empty QRect has right() and bottom() of -1, so without images the content shrinks to 0 by
  // 0. Two images of 163 side by side end at 325 and give a width of 326.
  QRect all;
  for (const TPaperImage* image : FImages) all |= image->geometry();
  FContent->resize(std::max(all.right() + 1, 0), std::max(all.bottom() + 1, 0));
}

void TPreviewBox::ScrollHome()
{
  horizontalScrollBar()->setValue(0);
  verticalScrollBar()->setValue(0);
}
