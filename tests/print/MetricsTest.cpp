/*
 * Checks how ComputePrinterMetrics turns a device's dots into whole-dot sizes, minimum margins in
 * hundredths of an inch, millimetre values, scaled values and sheet factors. The tests build a
 * device with FixedDevice, change single fields where a case needs it, and read the result through
 * the Metrics helper or a record of their own. SheetWidth and SheetHeight work from the finished
 * record, so they come after the computation.
 */
#include <gtest/gtest.h>

#include "print/PrintTxt.h"
#include "tests/print/FixedCanvas.h"

namespace {

// Starts from a default record; a test that needs values already in the record, such as a screen
// resolution, calls ComputePrinterMetrics itself.
TPrinterMetrics Metrics(const TPrinterDevice& D)
{
  TPrinterMetrics m;
  ComputePrinterMetrics(D, m);
  return m;
}

TEST(PrinterMetrics, SeventyTwoDpiWithEdgesOfEighteenDots)
{
  // The printable area is 612 - 18 - 18 = 576 by 792 - 18 - 18 = 756 dots. An edge of 18 dots is a
  // quarter of an inch: 18 * 100 / 72 = 25 hundredths, or 25.4 / 4 = 6.35 mm.
  const TPrinterMetrics m = Metrics(FixedDevice(72, 72, 612, 792, 18, 18, 18, 18));
  EXPECT_EQ(m.PrintableWidth, 576);
  EXPECT_EQ(m.PrintableHeight, 756);
  EXPECT_EQ(m.UnprintableRight, 18);
  EXPECT_EQ(m.UnprintableBottom, 18);
  for (int32_t margin : {m.MinLeftMargin, m.MinTopMargin, m.MinRightMargin, m.MinBottomMargin})
    EXPECT_EQ(margin, 25);
  for (double mm : {m.UnprintableLeftMM, m.UnprintableTopMM, m.UnprintableRightMM, m.UnprintableBottomMM})
    EXPECT_DOUBLE_EQ(mm, 6.35);
  EXPECT_DOUBLE_EQ(m.PaperWidthMM, 215.9);
  EXPECT_DOUBLE_EQ(m.PaperHeightMM, 279.4);
  EXPECT_DOUBLE_EQ(m.PrintableWidthMM, 576.0 / 72 * 25.4);
  EXPECT_EQ(m.ScalePercent, 100);
  EXPECT_EQ(m.MetafileFactorX, 100);
  EXPECT_EQ(m.MetafileFactorY, 100);
  EXPECT_DOUBLE_EQ(m.ScaledPaperWidthMM, m.PaperWidthMM);
  EXPECT_EQ(SheetWidth(m), 576);
  EXPECT_EQ(SheetHeight(m), 756);
}

TEST(PrinterMetrics, MinimumMarginsRoundUpAnyRemainder)
{
  // Left and right use the horizontal resolution, top and bottom the vertical one.
  const TPrinterMetrics m = Metrics(FixedDevice(600, 300, 5100, 3300, 60, 50, 61, 30));
  EXPECT_EQ(m.MinLeftMargin, 10);    // 60 dots at 600 dpi: exactly 10
  EXPECT_EQ(m.MinRightMargin, 11);   // 61 dots: 10 and a remainder
  EXPECT_EQ(m.MinTopMargin, 17);     // 50 dots at 300 dpi: 16 and a remainder
  EXPECT_EQ(m.MinBottomMargin, 10);  // 30 dots at 300 dpi
  // 50 * 100 / 600 is 8.33, so the margin becomes 9.
  EXPECT_EQ(Metrics(FixedDevice(600, 600, 5100, 6600, 50, 0, 0, 0)).MinLeftMargin, 9);
  EXPECT_DOUBLE_EQ(m.UnprintableTopMM, 50.0 / 300 * 25.4);
  EXPECT_DOUBLE_EQ(m.UnprintableRightMM, 61.0 / 600 * 25.4);
  EXPECT_DOUBLE_EQ(m.PaperHeightMM, 279.4);
  // Converted back, no minimum margin lies inside its edge.
  EXPECT_GE(600 * m.MinRightMargin / 100, 61);
  // 17 hundredths give 300 * 17 / 100 = 51 dots, beyond the 50-dot edge; 16 would give 48 and lie
  // inside it.
  EXPECT_GE(300 * m.MinTopMargin / 100, 50);
}

TEST(PrinterMetrics, RightAndBottomEdgesAreWhatRemainsOfThePaper)
{
  TPrinterDevice d = FixedDevice(600, 600, 5100, 6600, 100, 120, 0, 0);
  // These sizes replace the ones derived from the zero right and bottom edges. The far edges must
  // then come out as 5100 - 100 - 4900 = 100 and 6600 - 120 - 6300 = 180.
  d.PrintableWidth = 4900;  // centred: 100 dots on either side
  d.PrintableHeight = 6300;
  d.EmptySheetWidth = 4900;
  d.EmptySheetHeight = 6300;
  const TPrinterMetrics m = Metrics(d);
  EXPECT_EQ(m.UnprintableRight, 100);
  EXPECT_EQ(m.UnprintableBottom, 180);
  EXPECT_EQ(m.UnprintableLeft + m.PrintableWidth + m.UnprintableRight, m.PaperWidth);
  EXPECT_EQ(m.UnprintableTop + m.PrintableHeight + m.UnprintableBottom, m.PaperHeight);
}

TEST(PrinterMetrics, NoEdgesGiveNoMargins)
{
  const TPrinterMetrics m = Metrics(FixedDevice(300, 300, 2550, 3300, 0, 0, 0, 0));
  EXPECT_EQ(m.MinLeftMargin + m.MinTopMargin + m.MinRightMargin + m.MinBottomMargin, 0);
  EXPECT_EQ(m.UnprintableRight + m.UnprintableBottom, 0);
  // Zero dots convert to exactly 0.0, so these doubles need no tolerance.
  EXPECT_EQ(m.UnprintableLeftMM + m.UnprintableBottomMM + m.ScaledUnprintableTopMM, 0);
}

TEST(PrinterMetrics, AScaleOfFiftyHalvesTheScaledValuesOnly)
{
  TPrinterDevice d = FixedDevice(600, 600, 5100, 6600, 60, 60, 60, 60);
  const TPrinterMetrics full = Metrics(d);
  d.Scale = 50;
  const TPrinterMetrics half = Metrics(d);
  EXPECT_EQ(half.ScalePercent, 50);
  EXPECT_DOUBLE_EQ(half.ScaledPrintableWidthMM, full.PrintableWidthMM / 2);
  EXPECT_DOUBLE_EQ(half.ScaledPrintableHeightMM, full.PrintableHeightMM / 2);
  EXPECT_DOUBLE_EQ(half.ScaledPaperWidthMM, full.PaperWidthMM / 2);
  EXPECT_DOUBLE_EQ(half.ScaledPaperHeightMM, full.PaperHeightMM / 2);
  EXPECT_DOUBLE_EQ(half.ScaledUnprintableLeftMM, full.UnprintableLeftMM / 2);
  EXPECT_DOUBLE_EQ(half.ScaledUnprintableTopMM, full.UnprintableTopMM / 2);
  EXPECT_DOUBLE_EQ(half.ScaledUnprintableRightMM, full.UnprintableRightMM / 2);
  EXPECT_DOUBLE_EQ(half.ScaledUnprintableBottomMM, full.UnprintableBottomMM / 2);
  // The unscaled fields describe the paper itself and do not follow the scale.
  EXPECT_DOUBLE_EQ(half.PaperWidthMM, full.PaperWidthMM);
  EXPECT_EQ(half.PaperWidth, full.PaperWidth);
  EXPECT_EQ(half.MinLeftMargin, full.MinLeftMargin);
}

TEST(PrinterMetrics, SheetFactorsSizeEverySheetToThePrintableArea)
{
  TPrinterDevice d = FixedDevice(600, 600, 5100, 6600, 0, 0, 0, 0);
  // The factor is the empty sheet in percent of the printable area, here 200 and 50. The sheet
  // size divides by it: 5100 * 100 / 200 = 2550 and 6600 * 100 / 50 = 13200.
  d.EmptySheetWidth = 2 * d.PrintableWidth;
  d.EmptySheetHeight = d.PrintableHeight / 2;
  const TPrinterMetrics m = Metrics(d);
  EXPECT_EQ(m.MetafileFactorX, 200);
  EXPECT_EQ(m.MetafileFactorY, 50);
  EXPECT_EQ(SheetWidth(m), 2550);
  EXPECT_EQ(SheetHeight(m), 13200);
}

TEST(PrinterMetrics, ReadingTwiceGivesTheSameRecordAndKeepsTheScreenResolution)
{
  const TPrinterDevice d = FixedDevice(600, 600, 5100, 6600, 50, 50, 50, 50);
  TPrinterMetrics a;
  // Two different values, so that exchanging X and Y would show.
  a.ScreenDpiX = 96;
  a.ScreenDpiY = 97;
  ComputePrinterMetrics(d, a);
  // b starts with the results in a, so a field that built on its old value would differ after the
  // second reading.
  TPrinterMetrics b = a;
  ComputePrinterMetrics(d, b);
  EXPECT_TRUE(a == b);
  EXPECT_EQ(a.ScreenDpiX, 96);
  EXPECT_EQ(a.ScreenDpiY, 97);
}

TEST(PrinterMetrics, DeviceValuesThatWouldDivideByZeroAreRefused)
{
  const TPrinterDevice good = FixedDevice(600, 600, 5100, 6600, 50, 50, 50, 50);
  TPrinterDevice noDpi = good, noDpiY = good, noWidth = good, noHeight = good, tinySheet = good;
  noDpi.DpiX = 0;
  noDpiY.DpiY = 0;
  noWidth.PrintableWidth = 0;
  noHeight.PrintableHeight = 0;
  // 5000 / 200 = 25 dots, and 25 * 100 / 5000 is cut to 0.
  tinySheet.EmptySheetWidth = good.PrintableWidth / 200;  // under 1 %: a factor of 0
  for (const TPrinterDevice& d : {noDpi, noDpiY, noWidth, noHeight, tinySheet}) {
    TPrinterMetrics m;
    // No device here has this width, so a write made before the exception would show.
    m.PaperWidth = 1234;
    EXPECT_THROW(ComputePrinterMetrics(d, m), EPrinter);
    EXPECT_EQ(m.PaperWidth, 1234);  // left as it was
  }
  // The sheet size divides by the factor, so a record with a zero factor has to throw instead.
  TPrinterMetrics unread;
  unread.MetafileFactorX = 0;
  EXPECT_THROW(SheetWidth(unread), EPrinter);
}

}  // namespace
