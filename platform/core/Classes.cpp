#include "platform/core/Classes.h"

#include "platform/core/SysUtils.h"

void TPersistent::Assign(const TPersistent& /*Source*/)
{
  throw EConvertError("Cannot assign this object");
}
