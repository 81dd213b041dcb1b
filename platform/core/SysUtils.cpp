#include "platform/core/SysUtils.h"

#include <cstdlib>

void RaiseRangeError(int32_t Value, int32_t Low, int32_t High)
{
  throw ERangeError(Format("%d is not within the valid range of %d..%d", Value, Low, High));
}

void* GetMem(size_t Size)
{
  void* p = std::malloc(Size == 0 ? 1 : Size);
  if (!p) OutOfMemoryError();
  return p;
}

void* ReallocMem(void* P, size_t Size)
{
  void* p = std::realloc(P, Size == 0 ? 1 : Size);
  if (!p) OutOfMemoryError();
  return p;
}

void FreeMem(const void* P) noexcept { std::free(const_cast<void*>(P)); }
