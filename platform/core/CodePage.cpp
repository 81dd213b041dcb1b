#include "platform/core/CodePage.h"

namespace detail {
TByteSet GSystemLeadBytes = CodePage932LeadBytes;
bool GDoubleByteSupport = true;
}  // namespace detail

void SetDoubleByteSupport(bool On)
{
  detail::GDoubleByteSupport = On;
  detail::GSystemLeadBytes = On ? CodePage932LeadBytes : TByteSet();
}
