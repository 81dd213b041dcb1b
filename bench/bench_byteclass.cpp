// Classifying buffers and growing block lists: both must be linear in their size.
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>

#include "BenchData.h"
#include "store/InfoList.h"

namespace {

// The caller builds S before the timed loop starts, so generating the input is not part of the
// figure.
void Classify(benchmark::State& State, const std::string& S)
{
  for (auto _ : State) {
    // As the renderings do: text many bytes at a time, every other position on its own.
    unsigned binary = 0;
    // The first callback discards what it is given; only the classes handed to the second one are
    // counted.
    ScanText<true, false>(
        Bytes(S), static_cast<int32_t>(S.size()), [](int32_t, int32_t) {},
        [&binary](int32_t, TByteClass C) {
          binary += IsBinary(C);
          return true;
        });
    // Uses the count, since otherwise the compiler could drop the scan as having no effect.
    benchmark::DoNotOptimize(binary);
  }
  State.SetBytesProcessed(static_cast<int64_t>(State.iterations() * S.size()));
}

void BM_ClassifyDoubleByteText(benchmark::State& State)
{
  Classify(State, DoubleByteText(static_cast<size_t>(State.range(0))));
}
// The sizes are 65536 and 262144 bytes: with linear work the second takes about four times as
// long, and the bytes per second stay level.
BENCHMARK(BM_ClassifyDoubleByteText)->Arg(64 << 10)->Arg(256 << 10);

void BM_ClassifyRandomBytes(benchmark::State& State)
{
  Classify(State, RandomBytes(static_cast<size_t>(State.range(0))));
}
BENCHMARK(BM_ClassifyRandomBytes)->Arg(64 << 10)->Arg(256 << 10);

void BM_ClassifyAsciiText(benchmark::State& State)
{
  Classify(State, AsciiText(static_cast<size_t>(State.range(0))));
}
BENCHMARK(BM_ClassifyAsciiText)->Arg(64 << 10)->Arg(256 << 10);

void BM_ClassifyShiftJisText(benchmark::State& State)
{
  Classify(State, ShiftJisText(static_cast<size_t>(State.range(0))));
}
BENCHMARK(BM_ClassifyShiftJisText)->Arg(64 << 10)->Arg(256 << 10);

void HasBinary(benchmark::State& State, const std::string& S)
{
  for (auto _ : State) benchmark::DoNotOptimize(HasBinaryByte(Bytes(S), static_cast<int32_t>(S.size())));
  State.SetBytesProcessed(static_cast<int64_t>(State.iterations() * S.size()));
}

void BM_HasBinaryByteAsciiText(benchmark::State& State)
{
  HasBinary(State, AsciiText(static_cast<size_t>(State.range(0))));
}
BENCHMARK(BM_HasBinaryByteAsciiText)->Arg(64 << 10)->Arg(256 << 10);

void BM_HasBinaryByteDoubleByteText(benchmark::State& State)
{
  HasBinary(State, DoubleByteText(static_cast<size_t>(State.range(0))));
}
BENCHMARK(BM_HasBinaryByteDoubleByteText)->Arg(64 << 10)->Arg(256 << 10);

// The floor for the figures above, in the same run: copying the bytes.
void BM_CopyAsciiText(benchmark::State& State)
{
  const std::string s = AsciiText(static_cast<size_t>(State.range(0)));
  // Allocated once outside the loop, so that only the memcpy is timed.
  std::string copy(s.size(), '\0');
  for (auto _ : State) {
    std::memcpy(copy.data(), s.data(), s.size());
    benchmark::DoNotOptimize(copy.data());
    // Makes the compiler treat the copied bytes as read, so it cannot remove the copy or skip
    // repeats of it.
    benchmark::ClobberMemory();
  }
  State.SetBytesProcessed(static_cast<int64_t>(State.iterations() * s.size()));
}
BENCHMARK(BM_CopyAsciiText)->Arg(64 << 10)->Arg(256 << 10);

// Adding blocks one by one, as the block splitter does.
void BM_AddBlocks(benchmark::State& State)
{
  const std::string block(1024, 'x');
  for (auto _ : State) {
    // A new list in each iteration makes growth start from empty; creating and destroying it are
    // timed too.
    TInfoList list;
    for (int64_t i = 0; i < State.range(0); ++i)
      list.Add({Bytes(block), static_cast<int32_t>(block.size()), std::to_string(i)});
    benchmark::DoNotOptimize(list.Size());
  }
  // Counts single additions: an argument of 1024 gives 1024 items per iteration. A rate that stays
  // level from 256 to 4096 means linear growth, while one that falls as the list gets longer means
  // each addition costs more.
  State.SetItemsProcessed(State.iterations() * State.range(0));
}
BENCHMARK(BM_AddBlocks)->Arg(256)->Arg(1024)->Arg(4096);

}  // namespace
