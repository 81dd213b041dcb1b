#include "platform/gui/Printer.h"

#include <cups/cups.h>

#include <QCoreApplication>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPrintEngine>
#include <QImage>
#include <QPainter>
#include <QFile>
#include <QPrinter>
#include <QPrinterInfo>
#include <QtMath>
#include <algorithm>
#include <array>

#include "platform/gui/Codec.h"

TPrinterDevice ReadPrinterDevice(const QPrinter& Printer)
{
  if (!Printer.isValid())
    throw EPrinter("The printer \"" + Printer.printerName().toStdString() + "\" is not valid");
  const QRectF paper = Printer.paperRect(QPrinter::DevicePixel);
  const QRectF page = Printer.pageRect(QPrinter::DevicePixel);
  TPrinterDevice d;
  d.DpiX = Printer.logicalDpiX();
  d.DpiY = Printer.logicalDpiY();
  d.PrintableWidth = Printer.width();
  d.PrintableHeight = Printer.height();
  d.PaperWidth = qRound(paper.width());
  d.PaperHeight = qRound(paper.height());
  // A painter on the printer has its origin at the printable area's corner, or at the paper's when
  // the printer is set to the full page, whose printable area is then the whole paper.
  d.OffsetX = Printer.fullPage() ? 0 : qRound(page.left() - paper.left());
  d.OffsetY = Printer.fullPage() ? 0 : qRound(page.top() - paper.top());
  d.Scale = 100;
  d.EmptySheetWidth = d.PrintableWidth;
  d.EmptySheetHeight = d.PrintableHeight;
  return d;
}

void UsePrintableArea(QPrinter& Printer)
{
  QPageSize size = Printer.pageLayout().pageSize();
  if (Printer.outputFormat() == QPrinter::NativeFormat) {
    const QPrinterInfo info = QPrinterInfo::printerInfo(Printer.printerName());
    const QList<QPageSize> offered = info.supportedPageSizes();
    const bool known = std::any_of(offered.begin(), offered.end(),
                                   [&](const QPageSize& S) { return S.isEquivalentTo(size); });
    if (!known && info.defaultPageSize().isValid()) size = info.defaultPageSize();
  }
  // Setting the size asks the printer for its unprintable edges on this paper in the current
  // orientation; the margins then shrink to them.
  Printer.setPageSize(size);
  const QPageLayout layout = Printer.pageLayout();
  Printer.setFullPage(false);
  Printer.setPageMargins(layout.minimumMargins(), layout.units());
}

namespace {

bool PrintsToFile(const QPrinter& Printer)
{
  return Printer.outputFormat() != QPrinter::NativeFormat || Printer.printerName().isEmpty();
}

// The queue's name without the instance that may follow a "/".
QByteArray QueueName(const QPrinter& Printer) { return Printer.printerName().section(QChar('/'), 0, 0).toLocal8Bit(); }

std::string Quoted(const QByteArray& Name) { return "\"" + Name.toStdString() + "\""; }

// The job options under which Qt's CUPS engine keeps what it hands to the print system.
const auto CupsOptions = QPrintEngine::PrintEnginePropertyKey(0xfe00);

// Cancels the jobs of this user on Queue that are still waiting under the name Name.
void CancelJobsNamed(const QByteArray& Queue, const QByteArray& Name)
{
  cups_job_t* jobs = nullptr;
  const int count = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, Queue.constData(), 1, CUPS_WHICHJOBS_ACTIVE);
  for (int i = 0; i < count; ++i)
    if (jobs[i].title && Name == jobs[i].title) cupsCancelJob2(CUPS_HTTP_DEFAULT, Queue.constData(), jobs[i].id, 1);
  cupsFreeJobs(count, jobs);
}

}  // namespace

void CheckPrinterTakesJobs(const QPrinter& Printer)
{
  if (PrintsToFile(Printer)) return;
  const QByteArray name = QueueName(Printer);
  cups_dest_t* dest = cupsGetNamedDest(CUPS_HTTP_DEFAULT, name.constData(), nullptr);
  if (!dest) {
    // A queue that cannot be found may be one of a server that is not there.
    const std::string reason = cupsLastErrorString();
    http_t* server = httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1, 5000, nullptr);
    if (!server)
      throw EPrinter("The print system cannot be reached to print on " + Quoted(name) + ": " + cupsLastErrorString());
    httpClose(server);
    if (cupsLastError() == IPP_STATUS_ERROR_NOT_FOUND || cupsLastError() <= IPP_STATUS_OK_EVENTS_COMPLETE)
      throw EPrinter("The printer " + Quoted(name) + " does not exist");
    throw EPrinter("The print system refuses to print on " + Quoted(name) + ": " + reason);
  }
  const char* accepting = cupsGetOption("printer-is-accepting-jobs", dest->num_options, dest->options);
  const bool refuses = accepting && std::string(accepting) == "false";
  cupsFreeDests(1, dest);
  if (refuses) throw EPrinter("The printer " + Quoted(name) + " does not accept jobs");
}

TPageSet TakePageChoices(QPrinter& Printer, int RangeFrom, std::optional<TPageSet> Shown)
{
  // Output to a file has no print system that would apply a choice.
  if (PrintsToFile(Printer)) return Shown.value_or(psAllPages);
  QPrintEngine* engine = Printer.printEngine();
  const QStringList options = engine->property(CupsOptions).toStringList();
  TPageSet set = psAllPages;
  QStringList kept;
  for (qsizetype i = 0; i + 1 < options.size(); i += 2) {
    const QString& key = options[i];
    if (key == QStringLiteral("page-set"))
      set = options[i + 1] == QStringLiteral("odd") ? psOddPages : options[i + 1] == QStringLiteral("even") ? psEvenPages : psAllPages;
    else if (key != QStringLiteral("page-ranges"))
      kept << key << options[i + 1];
  }
  // The dialog counts the set from the first page that the print system gets: for a range that
  // begins on an even page, it has swapped odd and even.
  if (RangeFrom > 0 && RangeFrom % 2 == 0 && set != psAllPages) set = set == psOddPages ? psEvenPages : psOddPages;
  if (kept != options) engine->setProperty(CupsOptions, kept);
  // Options that are not where they are read, or a set other than the one shown, would leave the
  // print system to pick pages of its own from the pages printed: nothing is printed then.
  const bool unread = options.isEmpty() && (!Printer.pageRanges().isEmpty() || Shown.value_or(psAllPages) != psAllPages);
  if (unread || (Shown && *Shown != set))
    throw EPrinter("The pages chosen in the print dialog could not be read for the printer " +
                   Quoted(QueueName(Printer)) + ": nothing was printed");
  return set;
}

QFont PrinterFont(const QFont& Font, int32_t DpiY)
{
  // A font given in pixels is taken as pixels of a 96-dpi screen.
  const double points = Font.pointSizeF() > 0 ? Font.pointSizeF() : Font.pixelSize() * 72.0 / 96.0;
  QFont f(Font);
  // 12 points at 600 dpi become 12 * 600 / 72 = 100 pixels. At least 1, because Qt rejects a pixel
  // size of 0.
  f.setPixelSize(std::max(1, qRound(points * DpiY / 72.0)));
  f.setHintingPreference(QFont::PreferNoHinting);
  f.setKerning(false);
  return f;
}

void TSheet::SetFont(const QFont& Font)
{
  // Only a repeat of the latest font is merged, so the last entry is the current font, which
  // TextOut relies on for its index.
  if (FFonts.empty() || FFonts.back() != Font) FFonts.push_back(Font);
}

void TSheet::TextOut(int32_t X, int32_t Y, const std::string& S)
{
  if (FFonts.empty()) FFonts.emplace_back();
  FTexts.push_back({X, Y, static_cast<int32_t>(FFonts.size() - 1), S});
}

void TSheet::Play(QPainter& Painter) const
{
  // The same painter plays sheet after sheet, so its pen and font are given back as they were.
  Painter.save();
  Painter.setPen(Qt::black);
  int32_t current = -1;
  qreal ascent = 0;
  for (const TSheetText& t : FTexts) {
    if (t.Font != current) {
      current = t.Font;
      Painter.setFont(FFonts[static_cast<size_t>(current)]);
      // Y is the top of the text, while drawText at a point expects the baseline, so the ascent is
      // added. It is measured again only when the font changes.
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
  // Maps sheet units to image pixels: a sheet 4800 wide on an image 480 wide is scaled by 0.1. A
  // sheet without a size is played unscaled, which avoids a division by zero.
  if (FWidth > 0 && FHeight > 0)
    painter.scale(static_cast<qreal>(Size.width()) / FWidth, static_cast<qreal>(Size.height()) / FHeight);
  Play(painter);
  return image;
}

// The advances of one font's characters, by byte and by pair.
class TSheetCanvas::TAdvances {
 public:
  explicit TAdvances(const QFont& Font) : FMetrics(Font), FHeight(qCeil(FMetrics.height() - Slack))
  {
    FSingle.fill(Unknown);
  }

  int32_t Height() const { return FHeight; }

  // Adds up the advance of each character, measuring a character only the first time it occurs in
  // this font. The sum can stand for the whole string because PrinterFont turns kerning off.
  int32_t Width(const std::string& S)
  {
    const auto* p = reinterpret_cast<const uint8_t*>(S.data());
    qreal w = 0;
    for (size_t i = 0; i < S.size(); ++i) {
      if (IsSjisPair(p, i, S.size())) {
        if (FPairs.empty()) FPairs.assign(128 * 256, Unknown);
        // One row of 256 trail bytes for each lead byte from 0x80 up: the pair 82 A0 is entry 2 *
        // 256 + 160 = 672. The table is allocated at the first pair, so fonts used for single
        // bytes alone do without it.
        w += Learn(FPairs[static_cast<size_t>(p[i] - 0x80) * 256 + p[i + 1]], DecodeSjisPair(p[i], p[i + 1]));
        ++i;
      } else {
        w += Learn(FSingle[p[i]], DecodeSjisByte(p[i]));
      }
    }
    // Rounded up, so that a text measured to fit is never drawn wider.
    return qCeil(w - Slack);
  }

 private:
  // Absorbs the fixed-point rounding of the advances.
  static constexpr qreal Slack = 1.0 / 128;
  static constexpr qreal Unknown = -1;

  qreal Learn(qreal& Advance, char32_t C)
  {
    // Advance refers to the table's own entry, so the measured value is stored there for the next
    // call.
    if (Advance == Unknown) Advance = FMetrics.horizontalAdvance(QString::fromUcs4(&C, 1));
    return Advance;
  }

  QFontMetricsF FMetrics;
  int32_t FHeight;
  std::array<qreal, 256> FSingle;
  std::vector<qreal> FPairs;
};

TSheetCanvas::TSheetCanvas(int32_t DpiY, int32_t Width, int32_t Height) : FDpiY(DpiY), FSheet(Width, Height)
{
  // Gives FCurrent a value at once, so that text can be measured before the caller sets a font.
  SetFont(QFont());
}

void TSheetCanvas::SetFont(const QFont& Font)
{
  FFont = PrinterFont(Font, FDpiY);
  // The advances are kept per font key, so returning to an earlier font finds its measured widths
  // again. FCurrent is a plain pointer to an object that FAdvances keeps alive.
  std::shared_ptr<TAdvances>& advances = FAdvances[FFont.key()];
  if (!advances) advances = std::make_shared<TAdvances>(FFont);
  FCurrent = advances.get();
}

int32_t TSheetCanvas::TextWidth(const std::string& S) { return FCurrent->Width(S); }

int32_t TSheetCanvas::TextHeight(const std::string&) { return FCurrent->Height(); }

void TSheetCanvas::TextOut(int32_t X, int32_t Y, const std::string& S)
{
  // The font reaches the sheet only with a text, so fonts set just for measuring are not recorded.
  FSheet.SetFont(FFont);
  FSheet.TextOut(X, Y, S);
}

TQPrinterSink::TQPrinterSink(QPrinter& Printer) : FPrinter(Printer) {}

// A job still open here, for instance after an exception, is aborted instead of printed; after
// EndDoc this does nothing.
TQPrinterSink::~TQPrinterSink() { Abort(); }

TPrinterDevice TQPrinterSink::Device()
{
  UsePrintableArea(FPrinter);
  return ReadPrinterDevice(FPrinter);
}

void TQPrinterSink::BeginDoc(const std::string& Title)
{
  if (FPainter) throw EPrinter("A print job is already open");
  CheckPrinterTakesJobs(FPrinter);
  UsePrintableArea(FPrinter);
  FPrinter.setDocName(QFile::decodeName(QByteArray::fromStdString(Title)));
  FCopies = FPrinter.copyCount();
  FPrinter.setCopyCount(1);
  auto painter = std::make_unique<QPainter>();
  if (!painter->begin(&FPrinter)) {
    FPrinter.setCopyCount(FCopies);
    throw EPrinter("The printer could not start the print job");
  }
  FPainter = std::move(painter);
}

void TQPrinterSink::NewPage()
{
  if (!FPainter || !FPrinter.newPage()) throw EPrinter("The printer could not start a new page");
}

void TQPrinterSink::Draw(const TSheet& Sheet)
{
  if (!FPainter) throw EPrinter("No print job is open");
  Sheet.Play(*FPainter);
}

void TQPrinterSink::EndDoc()
{
  if (!FPainter) throw EPrinter("No print job is open");
  // The job goes to the print system as the painter ends; what the print system answered to it is
  // the last answer it gave on this thread.
  const bool ended = FPainter->end();
  EndJob();
  if (!ended) throw EPrinter("The printer could not finish the print job");
  if (!PrintsToFile(FPrinter) && cupsLastError() > IPP_STATUS_OK_EVENTS_COMPLETE)
    throw EPrinter("The printer " + Quoted(QueueName(FPrinter)) + " did not take the print job: " +
                   cupsLastErrorString());
}

void TQPrinterSink::Abort()
{
  if (!FPainter) return;
  // Qt's print engine for a print system aborts nothing: ending the painter hands over what was
  // drawn. That job goes there held under a name of its own and is cancelled at once, so that no
  // paper of it comes out even where the cancel fails.
  const bool handedOver = !FPrinter.abort() && !PrintsToFile(FPrinter);
  QPrintEngine* engine = FPrinter.printEngine();
  const QVariant options = engine->property(CupsOptions);
  const QString title = FPrinter.docName();
  QByteArray name;
  if (handedOver) {
    static int aborted = 0;
    name = title.toLocal8Bit() + " (aborted " + QByteArray::number(QCoreApplication::applicationPid()) +
           "-" + QByteArray::number(++aborted) + ")";
    engine->setProperty(QPrintEngine::PPK_DocumentName, QString::fromLocal8Bit(name));
    engine->setProperty(CupsOptions, options.toStringList() << QStringLiteral("job-hold-until")
                                                            << QStringLiteral("indefinite"));
  }
  FPainter->end();
  if (handedOver) {
    engine->setProperty(CupsOptions, options);
    engine->setProperty(QPrintEngine::PPK_DocumentName, title);
    CancelJobsNamed(QueueName(FPrinter), name);
  }
  EndJob();
}

void TQPrinterSink::EndJob()
{
  FPainter.reset();
  FPrinter.setCopyCount(FCopies);
}

std::unique_ptr<QPrinter> NewSystemPrinter()
{
  auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
  // Without any installed printer the output becomes PDF, which needs none.
  if (QPrinterInfo::availablePrinterNames().isEmpty()) printer->setOutputFormat(QPrinter::PdfFormat);
  return printer;
}
