// A named memory area shared by every running copy of the program: a zero-terminated text in an
// area of Size bytes, then a signed 32-bit little-endian count of the live instances.
#pragma once

#include <cstdint>
#include <string>

#include "platform/core/Classes.h"
#include "platform/core/SharedMemory.h"

class TCommonMemory : public TObject {
 public:
  // Opens or creates the area and counts this instance in. A failure leaves the instance without
  // an area (Size 0): it then reads the empty text and writes nothing. An area whose object was
  // cut short while this instance holds it counts as absent in the same way, for as long as it is
  // short.
  TCommonMemory(const std::string& Name, int32_t Size);
  ~TCommonMemory() override;
  TCommonMemory(const TCommonMemory&) = delete;
  TCommonMemory& operator=(const TCommonMemory&) = delete;

  // Empties the text area; the count stays.
  virtual void Clear();
  // The shared text, up to its first zero byte or the end of the area.
  std::string GetText();
  // Stores at most Size - 4 bytes of S, followed by at least four zero bytes.
  void SetText(const std::string& S);

  const std::string& Name() const { return FName; }
  // The usable size of the text area; 0 without an area.
  int32_t Size() const { return FSize; }
  // The count as this instance left it after its own change.
  int32_t Count() const { return FCount; }

 private:
  // Adds Step to the count in the area, when there is one.
  void StepCount(uint32_t Step);

  TSharedMemory FMemory;
  int32_t FSize = 0;
  std::string FName;
  std::string FText;
  int32_t FCount = 0;
};
