// The editor pane's layout: setting a large text with word wrap on, and one keystroke in a large text,
// which must lay out again only the paragraph it changes.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <string>

#include "platform/gui/EditLayout.h"
#include "platform/gui/RichEdit.h"

namespace {

// Japanese prose: lines of 40 double-byte characters with a blank now and then, CR LF between them;
// with Paragraphs false one unbroken paragraph.
std::string JapaneseText(size_t Size, bool Paragraphs)
{
  const std::string chars = "\x88\x9F\x8A\xBF\x8E\x9A\x82\xA0\x83\x41";  // 亜漢字あア
  std::string s;
  size_t column = 0;
  while (s.size() < Size) {
    s += chars.substr((s.size() / 2 % 5) * 2, 2);
    if (++column % 17 == 0) s += ' ';
    if (Paragraphs && column % 40 == 0) s += "\r\n";
  }
  s.resize(Size & ~size_t{1});
  return s;
}

constexpr size_t MiB = 1 << 20;

void LayoutSetText(benchmark::State& State, bool Paragraphs)
{
  const std::string text = JapaneseText(MiB, Paragraphs);
  TFixedWidthMeasurer measurer(8);
  TEditLayout layout(&measurer);
  layout.SetWrapWidth(80 * 8);
  for (auto _ : State) {
    layout.SetText(text);
    benchmark::DoNotOptimize(layout.LineCount());
  }
  State.counters["lines"] = layout.LineCount();
  State.SetBytesProcessed(static_cast<int64_t>(State.iterations() * text.size()));
}
BENCHMARK_CAPTURE(LayoutSetText, lines_1MiB, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(LayoutSetText, one_paragraph_1MiB, false)->Unit(benchmark::kMillisecond);

// One character typed and taken away again in the middle of a 256 KB text, in lines of 40
// characters or in one paragraph.
void LayoutKeystroke(benchmark::State& State, bool Paragraphs)
{
  TFixedWidthMeasurer measurer(8);
  TEditLayout layout(&measurer);
  layout.SetWrapWidth(80 * 8);
  layout.SetText(JapaneseText(256 * 1024, Paragraphs));
  const int pos = layout.LineIndex(layout.LineCount() / 2) + 4;
  for (auto _ : State) {
    layout.Replace(pos, 0, "a");
    layout.Replace(pos, 1, "");
  }
  State.counters["keystrokes"] = benchmark::Counter(2.0 * static_cast<double>(State.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK_CAPTURE(LayoutKeystroke, lines_256KB, true)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(LayoutKeystroke, one_paragraph_256KB, false)->Unit(benchmark::kMicrosecond);

// Overwriting a double-byte character with another in one 256 KB paragraph: the lines after it keep
// their breaks, so the layout stops at the next line.
void LayoutOverwriteInParagraph(benchmark::State& State)
{
  TFixedWidthMeasurer measurer(8);
  TEditLayout layout(&measurer);
  layout.SetWrapWidth(80 * 8);
  layout.SetText(JapaneseText(256 * 1024, false));
  const int pos = layout.CharStart(layout.LineIndex(layout.LineCount() / 2) + 4);
  const std::string old = layout.Text().substr(static_cast<size_t>(pos), 2);
  for (auto _ : State) {
    layout.Replace(pos, 2, "\x82\xA0");
    layout.Replace(pos, 2, old);
  }
}
BENCHMARK(LayoutOverwriteInParagraph)->Unit(benchmark::kMicrosecond);

// The same text laid out whole, for comparison with the keystroke.
void LayoutSetText256K(benchmark::State& State)
{
  const std::string text = JapaneseText(256 * 1024, true);
  TFixedWidthMeasurer measurer(8);
  TEditLayout layout(&measurer);
  layout.SetWrapWidth(80 * 8);
  for (auto _ : State) layout.SetText(text);
}
BENCHMARK(LayoutSetText256K)->Unit(benchmark::kMicrosecond);

// The pane itself, measuring with the IPA Gothic font.
void PaneSetText(benchmark::State& State)
{
  const std::string text = JapaneseText(MiB, true);
  TRichEdit edit;
  edit.resize(700, 430);
  for (auto _ : State) {
    edit.SetText(text);
    benchmark::DoNotOptimize(edit.LineCount());
  }
  State.counters["lines"] = edit.LineCount();
}
BENCHMARK(PaneSetText)->Unit(benchmark::kMillisecond);

void PaneKeystroke(benchmark::State& State)
{
  TRichEdit edit;
  edit.resize(700, 430);
  edit.SetText(JapaneseText(256 * 1024, true));
  const int pos = edit.LineIndex(edit.LineCount() / 2) + 4;
  for (auto _ : State) {
    edit.SetSelStart(pos);
    edit.SetSelText("a");
    edit.SetSelStart(pos);
    edit.SetSelLength(1);
    edit.SetSelText("");
  }
}
BENCHMARK(PaneKeystroke)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv)
{
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
