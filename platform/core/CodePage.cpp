#include "platform/core/CodePage.h"

namespace detail {
TByteSet GSystemLeadBytes = CodePage932LeadBytes;
bool GDoubleByteSupport = true;
uint32_t GLeadBytesGeneration = 0;
}  // namespace detail

void SetDoubleByteSupport(bool On)
{
  detail::GDoubleByteSupport = On;
  detail::GSystemLeadBytes = On ? CodePage932LeadBytes : TByteSet();
  ++detail::GLeadBytesGeneration;
}
