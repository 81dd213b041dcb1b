// The preview box: a scroll box that lays a text out into pages and papers for the current printer
// and shows Column x Row papers at a time at Ratio percent of their size, from StartPage on. It keeps
// the page list that its papers, its print jobs and the paper-information report use.
//
// Every setter either lays the text out again (Paginate) or only draws the shown papers again
// (UpdatePreview). While the text is laid out, the first papers appear one by one as each is
// complete.
#pragma once

#include <QScrollArea>
#include <QWidget>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Classes.h"
#include "platform/core/Graphics.h"
#include "platform/gui/Controls.h"
#include "platform/gui/Printer.h"
#include "print/PrintTxt.h"

class QPrinter;
class TPreviewBox;

// The tab width that a file's extension calls for: ".pas" 2; ".c", ".h", ".cpp" and ".hpp" 4; any
// other extension, or none, 8. The extension is compared in ASCII lower case.
int32_t TabSizeForExtension(const std::string& FileName);

// One shown paper: the sheet with its shadow, the dotted frame of the printable area and the paper's
// content, drawn from its recording in printer dots scaled to the image's size. The paper image passes
// its mouse events on to the box, moved into the box's client area.
class TPaperImage : public QWidget {
 public:
  TPaperImage(TPreviewBox& Box, QWidget* Parent);

  // The page from which the shown paper was drawn; 0 while the image holds no picture.
  int32_t Page() const { return FPage; }
  const std::optional<TSheet>& Content() const { return FContent; }
  void Clear();
  // Shows the paper holding page Page, recorded as Content, on the sheet of M, sized to Size.
  void SetPicture(const TPrinterMetrics& M, int32_t Page, std::optional<TSheet> Content, const QSize& Size);

 protected:
  void paintEvent(QPaintEvent* E) override;
  void mousePressEvent(QMouseEvent* E) override;
  void mouseReleaseEvent(QMouseEvent* E) override;
  void mouseDoubleClickEvent(QMouseEvent* E) override;
  void mouseMoveEvent(QMouseEvent* E) override;

 private:
  TPreviewBox& FBox;
  TPrinterMetrics FMetrics;
  int32_t FPage = 0;
  std::optional<TSheet> FContent;
};

class TPreviewBox : public QScrollArea, public TComponent {
 public:
  // Reads the printer's metrics from Printer, or from a printer of its own for the system's default
  // printer (a PDF file when none is installed) when none is given. Printer must outlive the box.
  explicit TPreviewBox(QWidget* Owner = nullptr, TPrintSink* Printer = nullptr);
  ~TPreviewBox() override;

  TPrintSink& Printer() { return *FPrinter; }
  const TPrinterMetrics& Metrics() const { return FRun.Metrics; }

  // The text: Shift-JIS bytes. Setting it always lays it out again.
  const std::string& Text() const { return FRun.Text; }
  void SetText(const std::string& Value);
  int32_t PageCount() const { return Pages().PageCount; }
  int32_t Column() const { return FColumn; }
  void SetColumn(int32_t Value);  // 1..16
  int32_t Row() const { return FRow; }
  void SetRow(int32_t Value);  // 1..16
  int32_t StartPage() const { return FStartPage; }
  void SetStartPage(int32_t Value);  // 1..PageCount
  int32_t ImageCount() const { return FImageCount; }
  int32_t Ratio() const { return FRatio; }
  void SetRatio(int32_t Value);  // 10..100
  // The text font. The box's own object may be changed directly; the next layout takes it.
  TFont& Font() { return FFont; }
  void SetFont(const TFont& Value);
  int32_t PrintOption() const { return FRun.PrintOption; }
  void SetPrintOption(int32_t Value);  // 0..7
  TFont& OptionFont() { return FOptionFont; }
  void SetOptionFont(const TFont& Value);
  const std::string& FileName() const { return FRun.FileName; }
  void SetFileName(const std::string& Value);
  int32_t TabSize() const { return FRun.TabSize; }
  void SetTabSize(int32_t Value);  // 0..32; ignored while DefaultExt is on
  bool DefaultExt() const { return FDefaultExt; }
  void SetDefaultExt(bool Value);
  int32_t LineNumber() const { return FRun.LineNumber; }
  void SetLineNumber(int32_t Value);  // -8..8
  int32_t LineCount() const { return Pages().LineCount(); }
  // Margins in 1/100 inch, kept between the printer's minimum and 300.
  int32_t PILeftMargin() const { return FRun.LeftMargin; }
  void SetPILeftMargin(int32_t Value);
  int32_t PITopMargin() const { return FRun.TopMargin; }
  void SetPITopMargin(int32_t Value);
  int32_t PIRightMargin() const { return FRun.RightMargin; }
  void SetPIRightMargin(int32_t Value);
  int32_t PIBottomMargin() const { return FRun.BottomMargin; }
  void SetPIBottomMargin(int32_t Value);
  int32_t Partition() const { return FRun.Partition; }
  void SetPartition(int32_t Value);  // 1..256
  int32_t PartitionGap() const { return FRun.PartitionGap; }
  void SetPartitionGap(int32_t Value);  // 0..1024

  // Derived values: the page's size in printer dots, the papers, and the sizes on the screen.
  int32_t PartitionWidth() const;
  int32_t PartitionHeight() const;
  int32_t PaperCount() const { return Pages().PaperCount(FRun.Partition); }
  int32_t PageSize() const { return FPageSize; }
  int32_t ImageWidth() const;
  int32_t ImageHeight() const;
  int32_t PreviewWidth() const;
  int32_t PreviewHeight() const;

  const std::vector<int32_t>& PageStarts() const { return Pages().PageStarts; }
  const std::vector<int32_t>& PageFirstLines() const { return Pages().PageFirstLines; }
  const std::vector<TPaperImage*>& Images() const { return FImages; }
  const std::string& TimeStamp() const { return FRun.TimeStamp; }

  // Fired before and after each Paginate and UpdatePreview, with the box as Sender.
  TNotifyEvent OnPreview;
  TNotifyEvent OnPreviewed;
  // The box's mouse events, raised also by its paper images with the position moved into the box.
  TNotifyEvent OnClick;
  TNotifyEvent OnDblClick;
  TMouseEvent OnMouseDown;
  TMouseMoveEvent OnMouseMove;
  TMouseEvent OnMouseUp;

  // Draws the shown papers again from StartPage without laying the text out again.
  virtual void UpdatePreview();
  // An empty text and no file name.
  virtual void Clear();
  // Lays the whole text out again, reading the printer's metrics afresh, and shows the first papers.
  void Paginate();
  // Draws the paper that holds page P, from page P on, into paper image N; nothing unless P is a page
  // and N an image in use.
  virtual void ShowPaper(int32_t P, int32_t N);
  // The bytes of page N and the number of its first row; ERangeError outside 1..PageCount.
  std::string GetPageText(int32_t N) const;
  int32_t GetPageLineNumber(int32_t N) const;
  // Makes the report on the printer's paper and the text font the box's text.
  void MakePaperInfo();
  // The paper holding page P, from P on; none outside 1..PageCount.
  std::optional<TSheet> RenderPaper(int32_t P);
  // Prints every paper, or pages From to To, in Copies (1..1000) collated copies on the current
  // printer, of which Set keeps the odd or even papers in each copy; nothing happens for a bad count
  // or range or without pages. The time stamp is taken anew.
  void PrintAll(int32_t Copies, TPageSet Set = psAllPages);
  void PrintRange(int32_t From, int32_t To, int32_t Copies, TPageSet Set = psAllPages);
  void ReadPrinterMetrics();
  TLayoutResult LayoutPage(TPrintCanvas& Canvas, std::string_view Data, const TLayoutRect& Rect,
                           int32_t FirstLine, bool MeasureOnly);

 protected:
  friend class TPaperImage;

  void ImageClick(TPaperImage* Image);
  void ImageDblClick(TPaperImage* Image);
  void ImageMouseDown(TPaperImage* Image, TMouseButton Button, TShiftState Shift, int X, int Y);
  void ImageMouseMove(TPaperImage* Image, TShiftState Shift, int X, int Y);
  void ImageMouseUp(TPaperImage* Image, TMouseButton Button, TShiftState Shift, int X, int Y);
  void DoPreview();
  void DoPreviewed();

  void mousePressEvent(QMouseEvent* E) override;
  void mouseReleaseEvent(QMouseEvent* E) override;
  void mouseDoubleClickEvent(QMouseEvent* E) override;
  void mouseMoveEvent(QMouseEvent* E) override;

 private:
  // The page list in use: the one being built while the text is laid out, else the last one.
  const TPageList& Pages() const { return FLayingOut ? *FLayingOut : FPages; }
  void SetMargin(int32_t& Margin, int32_t Minimum, int32_t Value);
  void ChooseTabSize();
  void TakeFonts();
  void ShowOpenedPaper(int32_t Count);
  void RepaintNow();
  void FreeImagesFrom(int32_t Count);
  void FitContent();
  void ScrollHome();
  QPoint InBox(TPaperImage* Image, int X, int Y) const;

  std::unique_ptr<QPrinter> FOwnPrinter;
  std::unique_ptr<TPrintSink> FOwnSink;
  TPrintSink* FPrinter;
  QWidget* FContent;  // holds the paper images

  TPrintRun FRun;  // the text, its settings, the time stamp and the metrics
  TPageList FPages;
  const TPageList* FLayingOut = nullptr;
  TFont FFont, FOptionFont;
  int32_t FImageCount = 0;
  int32_t FColumn = 2;
  int32_t FRow = 1;
  int32_t FStartPage = 1;
  int32_t FRatio = 20;
  bool FDefaultExt = true;
  int32_t FPageSize = 0;
  std::vector<TPaperImage*> FImages;
};
