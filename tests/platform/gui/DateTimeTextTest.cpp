#include <gtest/gtest.h>

#include <QDateTime>

#include "platform/gui/Codec.h"
#include "platform/gui/DateTimeText.h"

TEST(DateTimeText, IsTheShortDateABlankAndTheTimeWithoutWordsOfTheLocale)
{
  const QDate day(2026, 12, 21);
  const QLocale japanese(QLocale::Japanese, QLocale::Japan);
  // Hours without a leading zero, minutes and seconds with one; never "時" or "午後".
  const std::pair<QTime, std::string> times[] = {
      {QTime(19, 13, 56), "2026/12/21 19:13:56"}, {QTime(9, 5, 7), "2026/12/21 9:05:07"},
      {QTime(0, 0, 0), "2026/12/21 0:00:00"}};
  for (const auto& [time, text] : times) EXPECT_EQ(DateTimeText(QDateTime(day, time), japanese), text);

  // Locales whose long time has words that code page 932 cannot hold give a text that it holds.
  const QDateTime when(day, QTime(19, 13, 56));
  for (const QLocale& locale : {QLocale(QLocale::Korean, QLocale::SouthKorea),
                                QLocale(QLocale::Chinese, QLocale::China),
                                QLocale(QLocale::English, QLocale::UnitedStates),
                                QLocale(QLocale::German, QLocale::Germany)}) {
    bool lossless = true;
    const std::string date = QStringToSjis(locale.toString(day, QLocale::ShortFormat), &lossless);
    EXPECT_TRUE(lossless) << locale.name().toStdString();
    EXPECT_EQ(DateTimeText(when, locale), date + " 19:13:56") << locale.name().toStdString();
  }
  EXPECT_EQ(DateTimeText(when, QLocale(QLocale::Korean, QLocale::SouthKorea)), "26. 12. 21. 19:13:56");
}
