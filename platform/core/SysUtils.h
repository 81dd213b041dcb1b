// Run-time library pieces: formatted strings, the error classes and raw memory release.
#pragma once

#include <cstdint>
#include <cstdio>
#include <exception>
#include <new>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace detail {
template <class T>
decltype(auto) FormatArg(const T& Value)
{
  if constexpr (std::is_same_v<T, std::string>)
    return Value.c_str();
  else
    return Value;
}
}  // namespace detail

// printf-style formatting into a byte string; std::string arguments may stand for %s.
template <class... Args>
std::string Format(const char* Fmt, const Args&... A)
{
  int n = std::snprintf(nullptr, 0, Fmt, detail::FormatArg(A)...);
  if (n <= 0) return std::string();
  std::string s(static_cast<size_t>(n) + 1, '\0');
  std::snprintf(s.data(), s.size(), Fmt, detail::FormatArg(A)...);
  s.resize(static_cast<size_t>(n));
  return s;
}

// Base of the system's own errors. The message is a byte string (Shift-JIS where it holds text).
class Exception : public std::exception {
 public:
  explicit Exception(std::string Msg) : FMessage(std::move(Msg)) {}
  const std::string& Message() const noexcept { return FMessage; }
  const char* what() const noexcept override { return FMessage.c_str(); }

 private:
  std::string FMessage;
};

#define TANDREL_EXCEPTION(Name, BaseName)             \
  class Name : public BaseName {                      \
   public:                                            \
    using BaseName::BaseName;                         \
  };

TANDREL_EXCEPTION(ERangeError, Exception)
TANDREL_EXCEPTION(EConvertError, Exception)
TANDREL_EXCEPTION(EStreamError, Exception)
TANDREL_EXCEPTION(EFOpenError, EStreamError)
TANDREL_EXCEPTION(EFCreateError, EStreamError)
TANDREL_EXCEPTION(EReadError, EStreamError)
TANDREL_EXCEPTION(EWriteError, EStreamError)
TANDREL_EXCEPTION(EStringListError, Exception)

#undef TANDREL_EXCEPTION

// The list range error: "%d is not within the valid range of %d..%d". The value may be one past
// what 32 bits hold (an index formed by adding to a 32-bit one).
[[noreturn]] void RaiseRangeError(int64_t Value, int32_t Low, int32_t High);

// The system's text for an errno value, as code page 932 text for a message (the system gives it
// in UTF-8, in the user's language).
std::string SystemErrorText(int Error);

// Signed decimal text (an optional "-" and decimal digits, nothing else) as a 32-bit integer; any
// other text, or a number outside 32 bits, raises EConvertError "'%s' は整数ではありません".
int32_t StrToInt(const std::string& S);
// A number as a user types it into a box or a switch: leading blanks, then an optional "+" or "-"
// and decimal digits, within 32 bits. False, with Value unchanged, for any other text.
bool TryTypedInt(const std::string& S, int32_t& Value);

// The lines of a text as a string list reads them: a NUL byte ends the text, and CR LF, a lone CR
// and a lone LF each end a line; a line break at the end adds no empty line.
std::vector<std::string> SplitLines(const std::string& Text);
// The lines as a string list writes them: every line, the last one included, ends in CR LF.
std::string JoinLines(const std::vector<std::string>& Lines);

// Out of memory is std::bad_alloc.
[[noreturn]] inline void OutOfMemoryError() { throw std::bad_alloc(); }

// Buffers handed to callers (block copies, parse results) are allocated with GetMem and released
// with FreeMem.
void* GetMem(size_t Size);
// Resizes a GetMem buffer, keeping its first bytes; raises the out-of-memory error and leaves P as
// it was when the memory is not there.
void* ReallocMem(void* P, size_t Size);
void FreeMem(const void* P) noexcept;
