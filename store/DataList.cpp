#include "store/DataList.h"

namespace {
constexpr char HexDigits[] = "0123456789ABCDEF";
}

std::string EscapeText(const uint8_t* Data, int32_t Size, bool Controls)
{
  if (!Data || Size <= 0) return std::string();
  if (!HasSpecialByte(Data, Size, Controls))
    return std::string(reinterpret_cast<const char*>(Data), static_cast<size_t>(Size));

  std::string text;
  text.reserve(static_cast<size_t>(Size) * 2 + 2);
  bool open = false;
  TByteScanner scan(Data, Size);
  while (!scan.AtEnd()) {
    const int32_t i = scan.Index();
    const TByteClass c = scan.Next();
    const uint8_t b = Data[i];
    if (IsBinary(c) || (Controls && b < 0x20)) {
      if (!open) text += '~';
      open = true;
      text += HexDigits[b >> 4];
      text += HexDigits[b & 0x0F];
      continue;
    }
    if (open) text += '~';
    open = false;
    text += static_cast<char>(b);
    if (ByteType(c) == btLead) {
      text += static_cast<char>(Data[i + 1]);
      scan.Next();
    } else if (b == '~') {
      text += '~';
    }
  }
  if (open) text += '~';
  return text;
}
