// The date and time as the program writes them into a document or onto paper.
#pragma once

#include <QLocale>
#include <string>

class QDateTime;

// The locale's short date, a blank and the time as H:mm:ss (hours without a leading zero), as code
// page 932 bytes ("2026/12/21 9:05:07" in a Japanese locale). The time carries no words of the
// locale (no "時", no "AM"), so that every locale gives a text that code page 932 holds.
std::string DateTimeText(const QDateTime& When, const QLocale& Locale = QLocale::system());
