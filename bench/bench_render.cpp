// The four renderings and the two parsers over 1 MiB of random bytes, of Shift-JIS text and of
// mostly-ASCII text; all must be linear. bench/xxd_ratio.sh sets the dump figures beside xxd's.
#include <benchmark/benchmark.h>

#include <string>

#include "BenchData.h"
#include "store/InfoList.h"

namespace {

// A Kind other than "Random" and "Ascii" gets the Shift-JIS text, so "ShiftJis" needs no test of
// its own.
std::string Input(const std::string& Kind)
{
  if (Kind == "Random") return RandomBytes(OneMiB);
  return Kind == "Ascii" ? AsciiText(OneMiB) : ShiftJisText(OneMiB);
}

// The size is narrowed to int32_t, which the 1 MiB inputs fit with room to spare.
TInfoBlock Block(const std::string& S) { return {Bytes(S), static_cast<int32_t>(S.size()), ""}; }

// The input is made before the loop and stays out of the timing. The result of R is a temporary,
// so its release is timed together with the rendering.
template <class Render>
void Rendering(benchmark::State& State, const std::string& Kind, Render R)
{
  TInfoList list;
  const std::string bytes = Input(Kind);
  for (auto _ : State) benchmark::DoNotOptimize(R(list, Block(bytes)));
  State.SetBytesProcessed(static_cast<int64_t>(State.iterations() * bytes.size()));
}

// Parses the rendering of the input; bytes processed are those of the input.
template <class Render, class Parse>
void Parsing(benchmark::State& State, const std::string& Kind, Render R, Parse P)
{
  TInfoList list;
  // Set before the text is rendered, so that the rendering and the parse run under the same
  // setting.
  list.SetBinaryOperation(true);
  const std::string bytes = Input(Kind);
  // Rendered once, outside the loop: only the parse is timed, and it reads text in the form that R
  // writes.
  const std::string text = R(list, Block(bytes));
  for (auto _ : State) {
    TInfoBlock parsed;
    benchmark::DoNotOptimize(P(list, text, parsed));
    // Each pass parses into a new block, and its data is released here; without this every pass
    // would leave one parsed block behind.
    FreeMem(parsed.Data);
  }
  State.SetBytesProcessed(static_cast<int64_t>(State.iterations() * bytes.size()));
}

// Lambdas give the member functions one call shape, list first, so that the templates can take any
// of them and the extra argument of DataToDump stays hidden.
auto Text = [](const TInfoList& L, const TInfoBlock& B) { return L.DataToText(B); };
auto Dump = [](const TInfoList& L, const TInfoBlock& B) { return L.DataToDump(B, 0); };
auto Crystal = [](const TInfoList& L, const TInfoBlock& B) { return L.DataToCrystal(B); };
auto Binary = [](const TInfoList& L, const TInfoBlock& B) { return L.DataToBinary(B); };
auto TextParse = [](const TInfoList& L, const std::string& S, TInfoBlock& B) { return L.TextToData(S, B); };
auto DumpParse = [](const TInfoList& L, const std::string& S, TInfoBlock& B) { return L.DumpToData(S, B); };

void BM_TextRender(benchmark::State& State, const char* Kind) { Rendering(State, Kind, Text); }
void BM_TextParse(benchmark::State& State, const char* Kind) { Parsing(State, Kind, Text, TextParse); }
void BM_DumpRender(benchmark::State& State, const char* Kind) { Rendering(State, Kind, Dump); }
void BM_DumpParse(benchmark::State& State, const char* Kind) { Parsing(State, Kind, Dump, DumpParse); }
void BM_Crystal(benchmark::State& State, const char* Kind) { Rendering(State, Kind, Crystal); }
void BM_Binary(benchmark::State& State, const char* Kind) { Rendering(State, Kind, Binary); }

// The dump written a piece at a time into one buffer, as the dump tool writes it out.
void BM_DumpWrite(benchmark::State& State, const char* Kind)
{
  const std::string bytes = Input(Kind);
  constexpr size_t lines = 1024;
  // One buffer of 1024 lines serves every call, so its size does not depend on the input.
  std::string buffer(lines * DumpLineLength, ' ');
  for (auto _ : State) {
    // A writer moves on through the input with each call, so each run needs a new one; a return of
    // 0 ends the run.
    TDumpWriter writer(Bytes(bytes), static_cast<int32_t>(bytes.size()), 0);
    while (writer.Write(buffer.data(), lines) > 0) benchmark::DoNotOptimize(buffer.data());
  }
  State.SetBytesProcessed(static_cast<int64_t>(State.iterations() * bytes.size()));
}

// The last line has no semicolon, as each use supplies it. One use registers three benchmarks,
// such as BM_Crystal/Random, BM_Crystal/ShiftJis and BM_Crystal/Ascii.
#define RENDER_BENCH(F)                 \
  BENCHMARK_CAPTURE(F, Random, "Random")->Unit(benchmark::kMillisecond); \
  BENCHMARK_CAPTURE(F, ShiftJis, "ShiftJis")->Unit(benchmark::kMillisecond); \
  BENCHMARK_CAPTURE(F, Ascii, "Ascii")->Unit(benchmark::kMillisecond)

RENDER_BENCH(BM_TextRender);
RENDER_BENCH(BM_TextParse);
RENDER_BENCH(BM_DumpRender);
RENDER_BENCH(BM_DumpWrite);
RENDER_BENCH(BM_DumpParse);
RENDER_BENCH(BM_Crystal);
RENDER_BENCH(BM_Binary);

}  // namespace
