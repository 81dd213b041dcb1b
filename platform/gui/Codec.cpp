/*
 * Converts between code page 932 bytes and Qt strings through tables built on first use. Decoding
 * looks up a single byte or a lead and trail pair in flat arrays; encoding looks up a character in
 * a map filled by asking the converter in the other direction. The plain-text functions add
 * line-end conversion on top: LF alone inside Qt, CR LF in the bytes.
 */
#include "platform/gui/Codec.h"

#include <iconv.h>

#include <QVector>
#include <array>
#include <cstring>
#include <stdexcept>
#include <unordered_map>

#include "platform/core/CodePage.h"

namespace {

// The tables are read once from glibc's "CP932" converter.
class TCodecTables {
 public:
  TCodecTables()
  {
    // Cells that no conversion fills, such as those under bytes that are not lead bytes, must read
    // as the placeholder.
    FSingle.fill(SjisPlaceholder);
    FPairs.fill(SjisPlaceholder);
    iconv_t toUcs = iconv_open("UTF-32LE", "CP932");
    iconv_t fromUcs = iconv_open("CP932", "UTF-32LE");
    if (toUcs == reinterpret_cast<iconv_t>(-1) || fromUcs == reinterpret_cast<iconv_t>(-1))
      throw std::runtime_error("the CP932 converter of the C library is missing");
    for (int b = 0; b < 256; ++b) {
      const char in[1] = {static_cast<char>(b)};
      FSingle[static_cast<size_t>(b)] = Convert(toUcs, in, 1);
    }
    for (int lead = 0x81; lead <= 0xFC; ++lead) {
      if (!CodePage932LeadBytes.Contains(static_cast<uint8_t>(lead))) continue;
      for (int trail = 0x20; trail <= 0xFC; ++trail) {
        const char in[2] = {static_cast<char>(lead), static_cast<char>(trail)};
        FPairs[PairIndex(static_cast<uint8_t>(lead), static_cast<uint8_t>(trail))] = Convert(toUcs, in, 2);
      }
    }
    // The bytes of each character as the converter encodes it, which settles the characters that
    // have two codes. Every character of the BMP is asked: the converter also encodes some that no
    // code decodes to (U+00A5 YEN SIGN as 5C, U+301C WAVE DASH as 81 60), which keyboards and input
    // methods type.
    auto learn = [&](char32_t c) {
      // The placeholder gets no entry, so text that holds it encodes as '?' there and is reported
      // as not lossless.
      if (c == SjisPlaceholder || FEncode.count(c)) return;
      const uint32_t in = static_cast<uint32_t>(c);
      char out[4];
      char* inp = const_cast<char*>(reinterpret_cast<const char*>(&in));
      char* outp = out;
      size_t inLeft = 4, outLeft = sizeof out;
      // The null call puts the converter back in its initial state, so a failed character cannot
      // affect the next.
      iconv(fromUcs, nullptr, nullptr, nullptr, nullptr);
      if (iconv(fromUcs, &inp, &inLeft, &outp, &outLeft) != static_cast<size_t>(-1) && inLeft == 0)
        FEncode.emplace(c, std::string(out, static_cast<size_t>(outp - out)));
    };
    for (char32_t c = 0; c < 0x10000; ++c)
      if (c < 0xD800 || c > 0xDFFF) learn(c);
    iconv_close(toUcs);
    iconv_close(fromUcs);
  }

  char32_t Single(uint8_t B) const { return FSingle[B]; }
  char32_t Pair(uint8_t Lead, uint8_t Trail) const
  {
    // Rejecting other leads first also keeps the index in range, since PairIndex subtracts 0x80.
    if (!CodePage932LeadBytes.Contains(Lead) || !IsTrailChar(Trail)) return SjisPlaceholder;
    return FPairs[PairIndex(Lead, Trail)];
  }
  const std::string* Encode(char32_t C) const
  {
    auto it = FEncode.find(C);
    return it == FEncode.end() ? nullptr : &it->second;
  }

 private:
  static size_t PairIndex(uint8_t Lead, uint8_t Trail)
  {
    // Lead 81 with trail 40 gives 1 * 256 + 64 = 320; the highest pair, FC FC, gives 31996, inside
    // the 32000 cells.
    return static_cast<size_t>(Lead - 0x80) * 256 + Trail;
  }

  // The one character that the bytes In decode to, or the placeholder.
  static char32_t Convert(iconv_t Cd, const char* In, size_t Len)
  {
    uint32_t out[2] = {0, 0};
    char* inp = const_cast<char*>(In);
    char* outp = reinterpret_cast<char*>(out);
    size_t inLeft = Len, outLeft = sizeof out;
    iconv(Cd, nullptr, nullptr, nullptr, nullptr);
    // Exactly 4 of the 8 output bytes must be used; input that yields two characters counts as
    // having none.
    if (iconv(Cd, &inp, &inLeft, &outp, &outLeft) == static_cast<size_t>(-1) || inLeft != 0 ||
        outLeft != sizeof out - 4)
      return SjisPlaceholder;
    return static_cast<char32_t>(out[0]);
  }

  std::array<char32_t, 256> FSingle;
  std::array<char32_t, 125 * 256> FPairs;
  std::unordered_map<char32_t, std::string> FEncode;
};

const TCodecTables& Tables()
{
  static const TCodecTables tables;
  return tables;
}

void Append(QString& S, char32_t C)
{
  if (C > 0xFFFF) {
    const char32_t v[1] = {C};
    S += QString::fromUcs4(v, 1);
  } else {
    S += QChar(static_cast<char16_t>(C));
  }
}

}  // namespace

char32_t DecodeSjisByte(uint8_t B) { return Tables().Single(B); }

char32_t DecodeSjisPair(uint8_t Lead, uint8_t Trail) { return Tables().Pair(Lead, Trail); }

QString SjisToQString(const char* Data, size_t Size)
{
  const TCodecTables& t = Tables();
  const auto* p = reinterpret_cast<const uint8_t*>(Data);
  QString s;
  s.reserve(static_cast<qsizetype>(Size));
  for (size_t i = 0; i < Size; ++i) {
    // Both bytes are consumed even when the pair has no character, which leaves one placeholder
    // instead of two.
    if (IsSjisPair(p, i, Size)) {
      Append(s, t.Pair(p[i], p[i + 1]));
      ++i;
    } else {
      Append(s, t.Single(p[i]));
    }
  }
  return s;
}

std::string EncodeSjisChar(char32_t C)
{
  const std::string* bytes = Tables().Encode(C);
  return bytes ? *bytes : std::string();
}

std::string QStringToSjis(const QString& Text, bool* Lossless)
{
  const TCodecTables& t = Tables();
  if (Lossless) *Lossless = true;
  std::string out;
  out.reserve(static_cast<size_t>(Text.size()) * 2);
  // toUcs4 joins surrogate pairs, so a character beyond the BMP, which has no entry, becomes one
  // '?'.
  for (char32_t c : Text.toUcs4()) {
    const std::string* bytes = t.Encode(c);
    if (bytes) {
      out += *bytes;
    } else {
      out += '?';
      if (Lossless) *Lossless = false;
    }
  }
  return out;
}

QString SjisToPlainText(const std::string& Bytes)
{
  QString s = SjisToQString(Bytes);
  // CR LF goes first: replacing lone CRs first would turn each CR LF into two line breaks.
  s.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  s.replace(QChar('\r'), QChar('\n'));
  return s;
}

std::string PlainTextToSjis(const QString& Text)
{
  const std::string bytes = QStringToSjis(Text);
  std::string out;
  out.reserve(bytes.size() + bytes.size() / 16);
  for (size_t i = 0; i < bytes.size(); ++i) {
    // "a\nb" becomes "a\r\nb", while an LF already after a CR stays as it is. No double-byte code
    // contains 0A or 0D, so testing single bytes is enough.
    if (bytes[i] == '\n' && (i == 0 || bytes[i - 1] != '\r')) out += '\r';
    out += bytes[i];
  }
  return out;
}
