// Printer access: the device values of a printer, the canvas that the print layout measures and draws
// text on, and printed sheets recorded as drawing operations in printer dots that can be played onto a
// printer page, a PDF page or an image.
#pragma once

#include <QFont>
#include <QString>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Prompts.h"
#include "platform/core/SysUtils.h"

class QImage;
class QPainter;
class QPrinter;
class QSize;

// Errors of the printer: a printer that is not valid, or device values that cannot be used.
class EPrinter : public Exception {
 public:
  using Exception::Exception;
};

// What a printer reports about its sheet, in its own dots. Nothing here is checked: the printer
// metrics are worked out from these values.
struct TPrinterDevice {
  int32_t DpiX = 0, DpiY = 0;                      // resolution
  int32_t PrintableWidth = 0, PrintableHeight = 0;  // the area the printer can print on
  int32_t PaperWidth = 0, PaperHeight = 0;          // the whole sheet
  int32_t OffsetX = 0, OffsetY = 0;                 // the printable area's top-left corner on the sheet
  int32_t Scale = 100;                              // the driver's scale factor in percent
  // The size that an empty recorded sheet reports; a recorded sheet keeps the size it is given, so
  // this is the printable size.
  int32_t EmptySheetWidth = 0, EmptySheetHeight = 0;
};

// Reads the device values of Printer (in its current resolution, paper and orientation). Linux
// printers offer no scale factor: it is 100. Raises EPrinter when the printer is not valid.
TPrinterDevice ReadPrinterDevice(const QPrinter& Printer);

// Sets Printer up for the printer chosen in it now: a paper size that the printer offers (its
// default one when the size set is not among them) and margins as narrow as the printer allows, so
// that the printable area is the printer's own. A PDF file has no unprintable edges.
void UsePrintableArea(QPrinter& Printer);

// Raises EPrinter, naming the printer, when the print system cannot be reached or Printer's queue
// does not exist or takes no jobs. Output to a file is not checked.
void CheckPrinterTakesJobs(const QPrinter& Printer);

// The choices of pages that the print dialog left on Printer for the print system to apply to the
// whole job; they are taken off it, so that the print system applies none of them a second time.
// Gives the page set the user chose. RangeFrom is the first page of the chosen range, 0 for none;
// Shown is the page set that the dialog showed, where it is known. Raises EPrinter, naming the
// printer, when the choices left do not tell the page set shown, or pages were chosen and no
// choice was left where it is read.
TPageSet TakePageChoices(QPrinter& Printer, int RangeFrom, std::optional<TPageSet> Shown);

// Where the print layout measures and draws text. Texts are Shift-JIS bytes; widths, heights and
// positions are in the canvas's units (printer dots); a text drawn at (X, Y) has the top of its row
// at Y.
class TPrintCanvas {
 public:
  virtual ~TPrintCanvas() = default;
  virtual void SetFont(const QFont& Font) = 0;
  virtual int32_t TextWidth(const std::string& S) = 0;
  virtual int32_t TextHeight(const std::string& S) = 0;
  virtual void TextOut(int32_t X, int32_t Y, const std::string& S) = 0;
};

// One text drawn on a sheet.
struct TSheetText {
  int32_t X = 0, Y = 0;  // top-left corner of the text's row, in dots
  int32_t Font = 0;      // index into TSheet::Fonts()
  std::string Text;      // Shift-JIS bytes
};

// A printed sheet recorded as texts in printer dots. Its origin (0, 0) is the top-left corner of the
// printable area.
class TSheet {
 public:
  TSheet(int32_t Width, int32_t Height) : FWidth(Width), FHeight(Height) {}

  int32_t Width() const { return FWidth; }
  int32_t Height() const { return FHeight; }
  // The fonts, each already sized in dots (pixel size).
  const std::vector<QFont>& Fonts() const { return FFonts; }
  const std::vector<TSheetText>& Texts() const { return FTexts; }

  // Records Font for the texts that follow.
  void SetFont(const QFont& Font);
  void TextOut(int32_t X, int32_t Y, const std::string& S);

  // Draws the sheet with its origin at the painter's origin, one painter unit per dot.
  void Play(QPainter& Painter) const;
  // The sheet drawn on white into an image of Size pixels, scaled to fill it.
  QImage ToImage(const QSize& Size) const;

 private:
  int32_t FWidth, FHeight;
  std::vector<QFont> FFonts;
  std::vector<TSheetText> FTexts;
};

// The canvas on which papers are measured and recorded: fonts are sized for the printer's vertical
// resolution, so that a text is as large on paper as its point size says, and measured with the real
// fonts. A text is as wide as the sum of its characters' advances (the fonts are unhinted and
// unkerned, so that is also how wide it is drawn), each advance learnt once. Needs a
// QGuiApplication.
class TSheetCanvas : public TPrintCanvas {
 public:
  TSheetCanvas(int32_t DpiY, int32_t Width, int32_t Height);

  void SetFont(const QFont& Font) override;
  int32_t TextWidth(const std::string& S) override;
  int32_t TextHeight(const std::string& S) override;
  void TextOut(int32_t X, int32_t Y, const std::string& S) override;

  const TSheet& Sheet() const { return FSheet; }
  TSheet TakeSheet() { return std::move(FSheet); }

 private:
  class TAdvances;

  int32_t FDpiY;
  QFont FFont;
  std::map<QString, std::shared_ptr<TAdvances>> FAdvances;  // by font key
  TAdvances* FCurrent = nullptr;
  TSheet FSheet;
};

// Where a print job goes: a printer that reports its device values and prints a job of pages, each
// page one sheet drawn at the printable area's top-left corner.
class TPrintSink {
 public:
  virtual ~TPrintSink() = default;
  // The printer's device values, read afresh on every call.
  virtual TPrinterDevice Device() = 0;
  // Starts a job titled Title (a file name as the file system spells it) on its first page.
  virtual void BeginDoc(const std::string& Title) = 0;
  virtual void NewPage() = 0;
  virtual void Draw(const TSheet& Sheet) = 0;
  virtual void EndDoc() = 0;
  // Ends the job without finishing it; does nothing when no job is open.
  virtual void Abort() = 0;
};

// Print jobs on a QPrinter. Each job prints one copy: the printer's own copy count is set to 1 for the
// job, so that copies are made by the caller, collated, and given back afterwards. The device values
// are those of the printer's printable area (UsePrintableArea). Raises EPrinter when the printer
// refuses a step; a job that the print system does not take, before it starts or when it ends, is
// refused, with the printer named. An aborted job leaves no paper: the print system gets it held
// and cancels it.
class TQPrinterSink : public TPrintSink {
 public:
  explicit TQPrinterSink(QPrinter& Printer);
  ~TQPrinterSink() override;

  QPrinter& Printer() { return FPrinter; }

  TPrinterDevice Device() override;
  void BeginDoc(const std::string& Title) override;
  void NewPage() override;
  void Draw(const TSheet& Sheet) override;
  void EndDoc() override;
  void Abort() override;

 private:
  void EndJob();

  QPrinter& FPrinter;
  std::unique_ptr<QPainter> FPainter;  // while a job is open
  int FCopies = 1;                     // the printer's copy count before the job
};

// A printer for the system's default printer, or for a PDF file when no printer is installed.
std::unique_ptr<QPrinter> NewSystemPrinter();

// Font sized in dots for a device of DpiY dots per inch: its point size times DpiY / 72, rounded;
// unhinted and unkerned, so that it measures and draws alike on every device.
QFont PrinterFont(const QFont& Font, int32_t DpiY);
