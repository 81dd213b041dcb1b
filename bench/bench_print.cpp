// Laying text out into pages: 1 MiB of Shift-JIS text, and single lines without breaks, measured with
// fixed-width cells and with the real fonts. Both must grow linearly with the text. The preview box
// lays the 1 MiB text out with its papers shown, and the time until its first paper is painted.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>

#include "platform/gui/Codec.h"
#include "print/PrevBox.h"
#include "print/PrintTxt.h"
#include "tests/print/FixedCanvas.h"
#include "tests/print/RecordingSink.h"

namespace {

void EnsureApplication()
{
  static QApplication* app = [] {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "bench_print";
    static char* argv[] = {name, nullptr};
    return new QApplication(argc, argv);
  }();
  (void)app;
}

// An A4 sheet at 600 dpi with edges of 100 dots, two columns, 10-point IPA Gothic with line numbers.
TPrintRun Run(std::string Text)
{
  TPrintRun run;
  ComputePrinterMetrics(FixedDevice(600, 600, 4961, 7016, 100, 100, 100, 100), run.Metrics);
  run.Text = std::move(Text);
  run.Font = run.OptionFont = QFont("IPAGothic", 10);
  run.Partition = 2;
  run.LineNumber = 5;
  run.TabSize = 4;
  return run;
}

// Lines of 0 to 150 bytes of Japanese, ASCII and tabs, CR LF between them.
std::string Document(size_t Size)
{
  const std::string pieces[] = {Sjis("吾輩は猫である。"), "Hello, world ", "\t", Sjis("名前はまだ無い。"), "x = 42; "};
  std::string s;
  unsigned seed = 1;
  while (s.size() < Size) {
    seed = seed * 1103515245 + 12345;
    const size_t target = (seed >> 16) % 151;
    std::string line;
    for (size_t i = 0; line.size() < target; ++i) line += pieces[(seed >> (i % 16)) % 5];
    s += line + "\r\n";
  }
  s.resize(Size);
  return s;
}

std::string LongLine(size_t Size)
{
  std::string s;
  while (s.size() < Size) s += Sjis("吾輩は猫である。") + "Nameless cat ";
  s.resize(Size);
  return s;
}

void Paginate(benchmark::State& State, const std::string& Text, bool RealFont)
{
  if (RealFont) EnsureApplication();
  const TPrintRun run = Run(Text);
  TFixedCanvas fixed(TFixedCanvas::TCell{42, 83});  // the cells of 10 points at 600 dpi
  int32_t pages = 0;
  for (auto _ : State) {
    if (RealFont) {
      TSheetCanvas canvas = PaperCanvas(run.Metrics, run.Font);
      pages = PaginateText(canvas, run).PageCount;
    } else {
      pages = PaginateText(fixed, run).PageCount;
    }
    benchmark::DoNotOptimize(pages);
  }
  State.counters["pages"] = pages;
  State.SetBytesProcessed(static_cast<int64_t>(State.iterations() * Text.size()));
}

void BM_PaginateDocument1MiB_FixedWidth(benchmark::State& State) { Paginate(State, Document(1 << 20), false); }
void BM_PaginateDocument1MiB_RealFont(benchmark::State& State) { Paginate(State, Document(1 << 20), true); }
void BM_PaginateLongLine_FixedWidth(benchmark::State& State)
{
  Paginate(State, LongLine(static_cast<size_t>(State.range(0))), false);
}
void BM_PaginateLongLine_RealFont(benchmark::State& State)
{
  Paginate(State, LongLine(static_cast<size_t>(State.range(0))), true);
}

// Drawing one paper of the document with the real fonts.
void BM_RenderPaper_RealFont(benchmark::State& State)
{
  EnsureApplication();
  const TPrintRun run = Run(Document(1 << 20));
  TSheetCanvas canvas = PaperCanvas(run.Metrics, run.Font);
  const TPageList pages = PaginateText(canvas, run);
  for (auto _ : State) benchmark::DoNotOptimize(RenderPaper(run, pages, 1));
}

// A box set up as the preview sets it up, on the A4 printer at 600 dpi, shown on the offscreen screen
// so that its papers are painted while the text is laid out.
struct TShownBox {
  TRecordingSink Printer{FixedDevice(600, 600, 4961, 7016, 100, 100, 100, 100)};
  TPreviewBox Box{nullptr, &Printer};

  TShownBox()
  {
    Box.SetColumn(3);
    Box.SetRow(2);
    Box.SetPrintOption(7);
    Box.SetDefaultExt(false);
    Box.SetTabSize(4);
    Box.SetLineNumber(5);
    Box.SetPartition(2);
    Box.SetFileName("/home/user/bench.txt");
    Box.resize(Box.ImageWidth() * 3 + 5, Box.ImageHeight() * 2 + 5);
    Box.show();
    QCoreApplication::processEvents();
  }
};

// Notes when the first paper image is first painted.
class TFirstPaint : public QObject {
 public:
  QElapsedTimer Clock;
  int64_t FirstNs = -1;
  bool eventFilter(QObject* Watched, QEvent* E) override
  {
    if (E->type() == QEvent::ChildAdded) static_cast<QChildEvent*>(E)->child()->installEventFilter(this);
    if (E->type() == QEvent::Paint && FirstNs < 0 && Watched != Parent) FirstNs = Clock.nsecsElapsed();
    return QObject::eventFilter(Watched, E);
  }
  QObject* Parent = nullptr;
};

void BM_PreviewPaginate1MiB_RealFont(benchmark::State& State)
{
  EnsureApplication();
  const std::string text = Document(1 << 20);
  TShownBox shown;
  for (auto _ : State) shown.Box.SetText(text);
  State.counters["pages"] = shown.Box.PageCount();
  State.counters["shown"] = shown.Box.ImageCount();
  State.SetBytesProcessed(static_cast<int64_t>(State.iterations() * text.size()));
}

// The time from setting the text to the first paint of the first paper; the layout of the rest goes
// on afterwards and is not counted.
void BM_PreviewFirstPaper1MiB_RealFont(benchmark::State& State)
{
  EnsureApplication();
  const std::string text = Document(1 << 20);
  TShownBox shown;
  TFirstPaint first;
  first.Parent = shown.Box.widget();
  shown.Box.widget()->installEventFilter(&first);
  for (auto _ : State) {
    shown.Box.SetText(std::string());
    first.FirstNs = -1;
    first.Clock.start();
    shown.Box.SetText(text);
    if (first.FirstNs < 0) {
      State.SkipWithError("no paper was painted while the text was laid out");
      break;
    }
    State.SetIterationTime(static_cast<double>(first.FirstNs) / 1e9);
  }
}

}  // namespace

BENCHMARK(BM_PreviewPaginate1MiB_RealFont)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PreviewFirstPaper1MiB_RealFont)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PaginateDocument1MiB_FixedWidth)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PaginateDocument1MiB_RealFont)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PaginateLongLine_FixedWidth)->Arg(16 << 10)->Arg(64 << 10)->Arg(256 << 10)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PaginateLongLine_RealFont)->Arg(16 << 10)->Arg(64 << 10)->Arg(256 << 10)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RenderPaper_RealFont)->Unit(benchmark::kMillisecond);
