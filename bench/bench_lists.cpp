// Split loading a stream into 1 KiB blocks must be linear in its size; sorting the blocks, and
// loading a list image into a list that refuses equal blocks, n log n in their number.
#include <benchmark/benchmark.h>

#include <string>

#include "BenchData.h"
#include "store/InfoList.h"

namespace {

void BM_SplitLoad(benchmark::State& State)
{
  const std::string bytes = ShiftJisText(static_cast<size_t>(State.range(0)) * 1024);
  TMemoryStream stream;
  stream.WriteBuffer(bytes.data(), static_cast<int32_t>(bytes.size()));
  TInfoList list;
  for (auto _ : State) {
    list.SplitLoadFromStream(stream, -1, 1024);
    benchmark::DoNotOptimize(list.Count());
  }
  State.SetComplexityN(State.range(0));
  State.SetBytesProcessed(static_cast<int64_t>(State.iterations() * bytes.size()));
}
BENCHMARK(BM_SplitLoad)
    ->RangeMultiplier(4)
    ->Range(256, 16384)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

void BM_Sort(benchmark::State& State)
{
  const std::string bytes = RandomBytes(static_cast<size_t>(State.range(0)) * 1024);
  TMemoryStream stream;
  stream.WriteBuffer(bytes.data(), static_cast<int32_t>(bytes.size()));
  TInfoList source, list;
  source.SplitLoadFromStream(stream, -1, 1024);
  for (auto _ : State) {
    State.PauseTiming();
    list.Assign(source);
    State.ResumeTiming();
    list.Sort(true);
  }
  State.SetComplexityN(State.range(0));
}
BENCHMARK(BM_Sort)
    ->RangeMultiplier(4)
    ->Range(256, 16384)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oNLogN);

// The image of n different blocks of 64 bytes loaded into a list with AllowOverlapping off, which
// looks for equal blocks among those that came in.
void BM_LoadWithoutOverlapping(benchmark::State& State)
{
  const auto n = static_cast<size_t>(State.range(0));
  const std::string text = ShiftJisText(n * 64);
  TDataList source;
  for (size_t i = 0; i < n; ++i)
    source.Add({reinterpret_cast<const uint8_t*>(text.data()) + 64 * i, 64});
  TMemoryStream image;
  source.SaveToStream(image);
  TDataList list;
  list.SetAllowOverlapping(false);
  for (auto _ : State) {
    image.SetPosition(0);
    list.LoadFromStream(image);
    if (list.AllowOverlapping() || list.Count() != static_cast<int32_t>(n)) {
      State.SkipWithError("the blocks did not all come in different");
      break;
    }
  }
  State.SetComplexityN(State.range(0));
}
BENCHMARK(BM_LoadWithoutOverlapping)
    ->Arg(5000)
    ->Arg(20000)
    ->Arg(40000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oNLogN);

}  // namespace
