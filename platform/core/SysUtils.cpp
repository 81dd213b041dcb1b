/*
 * Provides checked allocation, strict decimal parsing, line splitting and joining, and error
 * texts. Both number parsers share ReadInteger and differ in what they accept before the digits
 * and in how they report failure.
 */
#include "platform/core/SysUtils.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "platform/core/CodePage.h"

void RaiseRangeError(int64_t Value, int32_t Low, int32_t High)
{
  throw ERangeError(
      Format("%lld is not within the valid range of %d..%d", static_cast<long long>(Value), Low, High));
}

void* GetMem(size_t Size)
{
  // malloc may return null for zero bytes, which would be mistaken for running out of memory, so
  // one byte is requested.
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

namespace {

// The digits of S from First on, after an optional sign ("+" too when Plus), as a 32-bit integer;
// False when that is not all of S or the number does not fit.
bool ReadInteger(const std::string& S, size_t First, bool Plus, int32_t& Value)
{
  const bool negative = First < S.size() && S[First] == '-';
  if (negative || (Plus && First < S.size() && S[First] == '+')) ++First;
  bool valid = S.size() > First;
  int64_t value = 0;
  for (size_t i = First; valid && i < S.size(); ++i) {
    valid = S[i] >= '0' && S[i] <= '9';
    value = value * 10 + (S[i] - '0');
    // Checking after each digit keeps the 64-bit value from overflowing. The limit is one higher
    // for negatives: "-2147483648" passes, "2147483648" does not.
    valid = valid && value <= int64_t{INT32_MAX} + (negative ? 1 : 0);
  }
  if (valid) Value = static_cast<int32_t>(negative ? -value : value);
  return valid;
}

}  // namespace

int32_t StrToInt(const std::string& S)
{
  int32_t value = 0;
  // Only the fixed text is converted; S goes into the message byte for byte.
  if (!ReadInteger(S, 0, false, value)) throw EConvertError("'" + S + ToCodePage932("' は整数ではありません"));
  return value;
}

bool TryTypedInt(const std::string& S, int32_t& Value)
{
  // For empty or all-blank text the search gives npos, which min turns into the length, so no
  // digits are found and the result is False.
  return ReadInteger(S, std::min(S.find_first_not_of(' '), S.size()), true, Value);
}

std::vector<std::string> SplitLines(const std::string& Text)
{
  std::vector<std::string> lines;
  const size_t end = std::min(Text.find('\0'), Text.size());
  size_t start = 0;
  while (start < end) {
    size_t stop = start;
    while (stop < end && Text[stop] != '\r' && Text[stop] != '\n') ++stop;
    lines.push_back(Text.substr(start, stop - start));
    // CR LF is skipped as one break: "a\r\n\nb" gives "a", an empty line and "b".
    if (stop < end) stop += Text[stop] == '\r' && stop + 1 < end && Text[stop + 1] == '\n' ? 2 : 1;
    start = stop;
  }
  return lines;
}

std::string JoinLines(const std::vector<std::string>& Lines)
{
  std::string text;
  for (const std::string& line : Lines) text += line + "\r\n";
  return text;
}

std::string SystemErrorText(int Error) { return ToCodePage932(std::strerror(Error)); }
