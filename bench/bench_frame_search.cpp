// Searching and replacing in the main window on a 1 MiB Shift-JIS text: replace everywhere of a
// common letter over the document in 64 blocks of 16 KB (every block rendered, replaced, stored
// and shown again), and a search that misses through the document as one block (the search, the
// status refresh and the shared text), beside the bare replacement and searches of the text.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "bench/BenchData.h"
#include "bench/FrameBench.h"
#include "platform/gui/RichEdit.h"
#include "support/ToolBox.h"

namespace {

TFrameForm*& Frame = BenchFrame;

// Opens the 1 MiB text with these block settings, with a shared area of its own, so that the runs
// leave the running copies' search string alone.
void Load(int32_t Count, int32_t SizeKB)
{
  static const std::string path = [] {
    std::string p = *BenchFolder / "search1MiB.txt";
    WriteFile(p, ShiftJisText(OneMiB));
    return p;
  }();
  Frame->FBCount = Count;
  Frame->FBSize = SizeKB * 1024;
  Frame->LoadDocument(path);
  Frame->FShared = std::make_unique<TCommonMemory>("tandrel-bench-search", 1024);
}

// e by E and back in turn: the text has no single-byte E of its own, so each pass replaces as many.
void ReplaceEverywhere64Blocks(benchmark::State& State)
{
  Load(-1, 16);
  int replaced = 0;
  bool there = true;
  for (auto _ : State) {
    replaced = there ? Frame->ReplaceEverywhere("e", "E", true) : Frame->ReplaceEverywhere("E", "e", true);
    there = !there;
  }
  State.counters["blocks"] = Frame->FBlockCount;
  State.counters["replaced"] = replaced;
}
BENCHMARK(ReplaceEverywhere64Blocks)->Unit(benchmark::kMillisecond);

// The replacement alone over the same text as one string, e by E and back in turn, as replace
// everywhere runs it on each block's text.
void ReplaceAllCharsOneMiB(benchmark::State& State)
{
  std::string text = ShiftJisText(OneMiB);
  int32_t replaced = 0;
  bool there = true;
  for (auto _ : State) {
    replaced = there ? ReplaceAllChars(text, "e", "E", true, [](int32_t) { return true; })
                     : ReplaceAllChars(text, "E", "e", true, [](int32_t) { return true; });
    there = !there;
  }
  State.counters["replaced"] = replaced;
}
BENCHMARK(ReplaceAllCharsOneMiB)->Unit(benchmark::kMillisecond);

// A search for a word that the text does not hold, from its start, as F3 runs it.
void SearchMissOneMiB(benchmark::State& State)
{
  Load(0, 16);
  // The caret moves to the start as a user moves it, with the status refresh that follows, which
  // ends the found state of the caret's last place.
  Frame->RichEdit1->SetSelStart(0);
  Frame->UpdateStatus();
  for (auto _ : State) {
    Frame->RichEdit1->SetSelStart(0);
    Frame->FFoundPos = 0;  // no hop: each run searches the whole block
    Frame->SearchText("absent", true);
    if (Frame->FFoundPos != -1) State.SkipWithError("found");
  }
  State.SetBytesProcessed(static_cast<int64_t>(State.iterations()) * static_cast<int64_t>(OneMiB));
}
BENCHMARK(SearchMissOneMiB)->Unit(benchmark::kMillisecond);

// The searches alone over the same text: character by character, as the window searches, and byte
// by byte.
void FindMissOneMiB(benchmark::State& State, bool Chars)
{
  const std::string text = ShiftJisText(OneMiB);
  for (auto _ : State)
    benchmark::DoNotOptimize(Chars ? FindCharsFrom("absent", text, 1, true) : FindFrom("absent", text, 1, true));
  State.SetBytesProcessed(static_cast<int64_t>(State.iterations()) * static_cast<int64_t>(OneMiB));
}
BENCHMARK_CAPTURE(FindMissOneMiB, Chars, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(FindMissOneMiB, Bytes, false)->Unit(benchmark::kMillisecond);

}  // namespace
