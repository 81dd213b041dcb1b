// The searches of the find and replace commands over a block of Shift-JIS text: the byte-wise skip
// search and its character-aware form, which first classifies the text.
#include <benchmark/benchmark.h>

#include <string>

#include "support/ToolBox.h"

namespace {

// 256 KB of mixed text: ASCII words and double-byte characters, no "needle".
std::string Block()
{
  std::string s;
  while (s.size() < 256 * 1024) s += "alpha beta \x88\x9F\x83\x41\x95\x5C gamma\r\n";
  return s;
}

void Find(benchmark::State& State, bool Chars, bool MatchCase)
{
  const std::string text = Block(), pattern = "needle";
  for (auto _ : State)
    benchmark::DoNotOptimize(Chars ? FindCharsFrom(pattern, text, 1, MatchCase)
                                   : FindFrom(pattern, text, 1, MatchCase));
  State.SetBytesProcessed(static_cast<int64_t>(State.iterations() * text.size()));
}

void Replace(benchmark::State& State, bool Chars)
{
  const std::string text = Block();
  for (auto _ : State) {
    std::string s = text;
    benchmark::DoNotOptimize(Chars ? ReplaceAllChars(s, "\\", "/", true)
                                   : ReplaceAll(s, "\\", "/", true));
  }
  State.SetBytesProcessed(static_cast<int64_t>(State.iterations() * text.size()));
}

BENCHMARK_CAPTURE(Find, Bytes, false, true);
BENCHMARK_CAPTURE(Find, BytesIgnoringCase, false, false);
BENCHMARK_CAPTURE(Find, Chars, true, true);
BENCHMARK_CAPTURE(Find, CharsIgnoringCase, true, false);
BENCHMARK_CAPTURE(Replace, Bytes, false);
BENCHMARK_CAPTURE(Replace, Chars, true);

}  // namespace
