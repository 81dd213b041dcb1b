// The one converter between Shift-JIS (code page 932) byte strings and QString. Decoding never fails:
// a byte or pair without a Unicode character becomes a visible placeholder, and the bytes it came from
// stay where they are (the caller keeps them). Encoding turns a character that code page 932 cannot
// hold into "?" and says so.
#pragma once

#include <QString>
#include <cstdint>
#include <string>

#include "platform/core/CodePage.h"

// Shown for a byte or pair that has no Unicode character.
inline constexpr char32_t SjisPlaceholder = 0xFFFD;

// The character of one single byte, or of the pair Lead, Trail (Trail in 20-FC); SjisPlaceholder
// where code page 932 defines none.
char32_t DecodeSjisByte(uint8_t B);
char32_t DecodeSjisPair(uint8_t Lead, uint8_t Trail);

// The pair rule of the document store: a lead byte followed by a byte 20-FC is one character; every
// other byte is one character on its own. Whether the character at P[I] of Size bytes is a pair.
inline bool IsSjisPair(const uint8_t* P, size_t I, size_t Size)
{
  return I + 1 < Size && IsCharPair(P[I], P[I + 1]);
}

// Decodes bytes with the pair rule.
QString SjisToQString(const char* Data, size_t Size);
inline QString SjisToQString(const std::string& Bytes) { return SjisToQString(Bytes.data(), Bytes.size()); }

// The code page 932 bytes of one character; empty when it has none.
std::string EncodeSjisChar(char32_t C);

// Encodes Text; a character without code page 932 bytes becomes "?" and clears *Lossless.
std::string QStringToSjis(const QString& Text, bool* Lossless = nullptr);

// A text that holds a Japanese literal written in the source (UTF-8), as code page 932 bytes.
inline std::string Sjis(const char* Utf8) { return ToCodePage932(Utf8); }

// Text for other programs and for labels: decoded, every line break (CR LF, CR, LF) as LF.
QString SjisToPlainText(const std::string& Bytes);
// Text from other programs: encoded, a lone LF as CR LF; a character without code becomes "?".
std::string PlainTextToSjis(const QString& Text);
