/*
 * Maps a named area that holds FSize bytes of text with a four-byte count right behind them.
 * Construction steps the count up and destruction steps it down. When opening fails the view stays
 * null, and the text methods and the destructor test for that before they touch the area.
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
  // Must precede the count's update: ReadCount and WriteCount find the count at View() + FSize,
  // and a size of 0 would put it on the text.
  FSize = Size;
  WriteCount(ReadCount() + 1u);
}

TCommonMemory::~TCommonMemory()
{
  if (FMemory.View()) WriteCount(ReadCount() - 1u);
}

// The count is stepped in unsigned arithmetic, so that any value another copy left wraps around
// instead of overflowing.
uint32_t TCommonMemory::ReadCount() const
{
  const uint8_t* p = FMemory.View() + FSize;
  return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
}

void TCommonMemory::WriteCount(uint32_t Value)
{
  uint8_t* p = FMemory.View() + FSize;
  for (int i = 0; i < CountSize; ++i) p[i] = static_cast<uint8_t>(Value >> (8 * i));
  FCount = static_cast<int32_t>(Value);
}

void TCommonMemory::Clear()
{
  FText.clear();
  if (FMemory.View()) std::memset(FMemory.View(), 0, static_cast<size_t>(FSize));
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
  // Below four bytes, n - CountSize would wrap around to a huge length.
  if (!FMemory.View() || FSize < CountSize) return;
  // With an FSize of 16, a text of 20 bytes gives n = 16, so 12 bytes are stored before four
  // zeros. A text of 5 gives n = 9, and older bytes beyond those 9 remain, hidden from GetText by
  // the zeros.
  const size_t n = std::min(S.size() + CountSize, static_cast<size_t>(FSize));
  std::memset(FMemory.View(), 0, n);
  std::memcpy(FMemory.View(), S.data(), n - CountSize);
}
