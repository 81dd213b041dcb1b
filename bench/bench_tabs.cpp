// Tab conversion of a 1 MiB Shift-JIS document in 64 blocks of 16 KB on the main window: tabs to
// spaces and spaces to tabs, each with the store of the shown block, the conversion of the whole
// text, the re-split and the rendering of every block that follow; the conversion that finds
// nothing to change; and the two text routines alone over the same 1 MiB. They run in bench_frame.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>

#include "bench/BenchData.h"
#include "bench/FrameBench.h"

namespace {

TTempDir*& Folder = BenchFolder;
TFrameForm*& Frame = BenchFrame;

// The Japanese text with its words parted by TABs instead of spaces.
std::string TabbedText()
{
  std::string s = ShiftJisText(OneMiB);
  std::replace(s.begin(), s.end(), ' ', '\t');
  return s;
}

std::string File(const char* Name, const std::string& Bytes)
{
  const std::string path = *Folder / Name;
  WriteFile(path, Bytes);
  return path;
}

const std::string& TabbedFile()
{
  static const std::string path = File("tabbed.txt", TabbedText());
  return path;
}

// The text with TABs expanded at width 4, spaces that end cells throughout, cut to 1 MiB: a larger
// file would be read only in part.
std::string SpacedText()
{
  std::string s = TFrameForm::TabsToSpaces(TabbedText(), 4);
  s.resize(OneMiB);
  if (static_cast<uint8_t>(s.back()) >= 0x81) s.back() = 'x';
  return s;
}

const std::string& SpacedFile()
{
  static const std::string path = File("spaced.txt", SpacedText());
  return path;
}

// Opens Path in 64 blocks of 16 KB with the tab width 4, block 32 shown.
void Load(const std::string& Path)
{
  Frame->FBCount = -1;
  Frame->FBSize = 16 * 1024;
  Frame->LoadDocument(Path);
  Frame->FTabSize = 4;
  Frame->ShowBlock(32);
  Frame->FBlockIndex = 32;
}

void Convert(benchmark::State& State, const std::string& Path, void (TFrameForm::*Command)())
{
  for (auto _ : State) {
    State.PauseTiming();
    Load(Path);
    State.counters["blocks_before"] = Frame->FBlockCount;
    State.ResumeTiming();
    (Frame->*Command)();
  }
  State.counters["blocks_after"] = Frame->FBlockCount;
  State.SetBytesProcessed(static_cast<int64_t>(State.iterations()) * static_cast<int64_t>(OneMiB));
}

void TabsToSpaces64Blocks(benchmark::State& State) { Convert(State, TabbedFile(), &TFrameForm::N17Click); }
BENCHMARK(TabsToSpaces64Blocks)->Unit(benchmark::kMillisecond);

void SpacesToTabs64Blocks(benchmark::State& State) { Convert(State, SpacedFile(), &TFrameForm::N18Click); }
BENCHMARK(SpacesToTabs64Blocks)->Unit(benchmark::kMillisecond);

// The document holds no TAB: the text is converted and compared, and nothing else happens.
void TabsToSpacesNothingToChange(benchmark::State& State)
{
  Load(SpacedFile());
  State.counters["blocks"] = Frame->FBlockCount;
  for (auto _ : State) Frame->N17Click();
  if (Frame->FDataChanged) State.SkipWithError("the document changed");
}
BENCHMARK(TabsToSpacesNothingToChange)->Unit(benchmark::kMillisecond);

void TextRoutine(benchmark::State& State, std::string (*Routine)(const std::string&, int), const std::string& Text)
{
  for (auto _ : State) benchmark::DoNotOptimize(Routine(Text, 4));
  State.SetBytesProcessed(static_cast<int64_t>(State.iterations()) * static_cast<int64_t>(Text.size()));
}

void TabsToSpacesText(benchmark::State& State) { TextRoutine(State, TFrameForm::TabsToSpaces, TabbedText()); }
BENCHMARK(TabsToSpacesText)->Unit(benchmark::kMillisecond);

void SpacesToTabsText(benchmark::State& State)
{
  TextRoutine(State, TFrameForm::SpacesToTabs, SpacedText());
}
BENCHMARK(SpacesToTabsText)->Unit(benchmark::kMillisecond);

}  // namespace
