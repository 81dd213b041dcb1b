// Laying text out into pages: 1 MiB of Shift-JIS text, and single lines without breaks, measured with
// fixed-width cells and with the real fonts. Both must grow linearly with the text.
#include <benchmark/benchmark.h>

#include <QGuiApplication>

#include "platform/gui/Codec.h"
#include "print/PrintTxt.h"
#include "tests/print/FixedCanvas.h"

namespace {

void EnsureApplication()
{
  static QGuiApplication* app = [] {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "bench_print";
    static char* argv[] = {name, nullptr};
    return new QGuiApplication(argc, argv);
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

}  // namespace

BENCHMARK(BM_PaginateDocument1MiB_FixedWidth)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PaginateDocument1MiB_RealFont)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PaginateLongLine_FixedWidth)->Arg(16 << 10)->Arg(64 << 10)->Arg(256 << 10)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PaginateLongLine_RealFont)->Arg(16 << 10)->Arg(64 << 10)->Arg(256 << 10)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RenderPaper_RealFont)->Unit(benchmark::kMillisecond);
