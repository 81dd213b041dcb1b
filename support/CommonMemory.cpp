/*
 * Keeps a text and an instance counter in one shared mapping, the text first and the four count
 * bytes directly behind it. The constructor opens the mapping and steps the counter up; the
 * destructor steps it down. Each access fetches the view anew and leaves shared memory alone when
 * there is none.
 */
#include "support/CommonMemory.h"

#include <algorithm>
#include <climits>
#include <cstring>

namespace {
constexpr int32_t CountSize = 4;
}

TCommonMemory::TCommonMemory(const std::string& Name, int32_t Size) : FName(Name)
{
  if (Size < 0 || Size > INT32_MAX - CountSize) return;
  if (!FMemory.Open(Name, static_cast<size_t>(Size) + CountSize)) return;
  FSize = Size;
  StepCount(1u);
}

// Adding ~0u subtracts one modulo 2^32: a count of 3 becomes 2.
TCommonMemory::~TCommonMemory() { StepCount(~0u); }

// The count is stepped in unsigned arithmetic, so that any value another copy left wraps around
// instead of overflowing.
void TCommonMemory::StepCount(uint32_t Step)
{
  uint8_t* view = FMemory.View();
  if (!view) return;
  uint8_t* p = view + FSize;
  const uint32_t value = (uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24) + Step;
  for (int i = 0; i < CountSize; ++i) p[i] = static_cast<uint8_t>(value >> (8 * i));
  FCount = static_cast<int32_t>(value);
}

void TCommonMemory::Clear()
{
  FText.clear();
  if (uint8_t* view = FMemory.View()) std::memset(view, 0, static_cast<size_t>(FSize));
}

std::string TCommonMemory::GetText()
{
  const auto* area = reinterpret_cast<const char*>(FMemory.View());
  if (!area) return FText = std::string();
  const size_t size = static_cast<size_t>(FSize);
  const void* zero = std::memchr(area, 0, size);
  FText.assign(area, zero ? static_cast<size_t>(static_cast<const char*>(zero) - area) : size);
  return FText;
}

void TCommonMemory::SetText(const std::string& S)
{
  FText = S;
  uint8_t* view = FMemory.View();
  if (!view || FSize < CountSize) return;
  // With FSize 16 and a 20-byte S, n is 16: 12 bytes are copied and four zeros stay. The check
  // above keeps n - CountSize from wrapping.
  const size_t n = std::min(S.size() + CountSize, static_cast<size_t>(FSize));
  std::memset(view, 0, n);
  std::memcpy(view, S.data(), n - CountSize);
}
