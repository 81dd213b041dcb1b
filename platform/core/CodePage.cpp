/*
 * Converts UTF-8 text to code page 932 through iconv, in pieces of up to 256 output bytes, and
 * holds the lead-byte table and the flag that the header's inline functions read.
 */
#include "platform/core/CodePage.h"

#include <cerrno>
#include <iconv.h>

namespace detail {
TByteSet GSystemLeadBytes = CodePage932LeadBytes;
bool GDoubleByteSupport = true;
}  // namespace detail

void SetDoubleByteSupport(bool On)
{
  detail::GDoubleByteSupport = On;
  detail::GSystemLeadBytes = On ? CodePage932LeadBytes : TByteSet();
}

std::string ToCodePage932(const std::string& Utf8)
{
  iconv_t cd = iconv_open("CP932", "UTF-8");
  if (cd == reinterpret_cast<iconv_t>(-1)) return Utf8;
  std::string out;
  char buffer[256];
  char* in = const_cast<char*>(Utf8.data());
  size_t inLeft = Utf8.size();
  while (inLeft > 0) {
    char* o = buffer;
    size_t oLeft = sizeof buffer;
    const size_t r = iconv(cd, &in, &inLeft, &o, &oLeft);
    out.append(buffer, static_cast<size_t>(o - buffer));
    if (r == static_cast<size_t>(-1) && errno != E2BIG) {
      // A character without code page 932 bytes, or a malformed sequence: one "?" for it.
      out += '?';
      // Skips the continuation bytes 80 to BF as well, so that iconv resumes at the start of a
      // character: E2 82 AC, when refused, gives one "?" and not three.
      do {
        ++in;
        --inLeft;
      } while (inLeft > 0 && (static_cast<unsigned char>(*in) & 0xC0) == 0x80);
    }
  }
  iconv_close(cd);
  return out;
}
