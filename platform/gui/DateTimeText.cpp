/*
 * Formats date and time as one QString, then encodes it; unencodable date characters become "?"
 * unreported.
 */
#include "platform/gui/DateTimeText.h"

#include <QDateTime>

#include "platform/gui/Codec.h"

std::string DateTimeText(const QDateTime& When, const QLocale& Locale)
{
  return QStringToSjis(Locale.toString(When.date(), QLocale::ShortFormat) + QLatin1Char(' ') +
                       When.time().toString(QStringLiteral("H:mm:ss")));
}
