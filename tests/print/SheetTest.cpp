// Papers measured and drawn with the real fonts, played into images and printed to PDF files.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFontInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPrinter>
#include <QTemporaryDir>

#include "platform/gui/Codec.h"
#include "platform/gui/DateTimeText.h"
#include "print/PrintTxt.h"

namespace {

class TApplication : public ::testing::Environment {
 public:
  void SetUp() override
  {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "print_sheet_tests";
    static char* argv[] = {name, nullptr};
    FApp = new QGuiApplication(argc, argv);
  }
  void TearDown() override { delete FApp; }

 private:
  QGuiApplication* FApp = nullptr;
};

const auto* const Application = ::testing::AddGlobalTestEnvironment(new TApplication);

const QFont Gothic(int Points) { return QFont("IPAGothic", Points); }

// Prints go to a temporary folder, or to TANDREL_PRINT_OUTPUT when it is set, to be looked at.
QString OutputPath(const QTemporaryDir& Temp, const char* Name)
{
  const QString kept = qEnvironmentVariable("TANDREL_PRINT_OUTPUT");
  return QDir(kept.isEmpty() ? Temp.path() : kept).filePath(Name);
}

void UsePdf(QPrinter& Printer, const QString& Path, int Dpi)
{
  Printer.setOutputFormat(QPrinter::PdfFormat);
  Printer.setOutputFileName(Path);
  Printer.setPageSize(QPageSize(QPageSize::A4));
  Printer.setResolution(Dpi);
}

// A document with Japanese text, tabs, a long line and empty lines, on two columns with line
// numbers, a header and a footer.
TPrintRun SampleRun(const QPrinter& Printer)
{
  TPrintRun run;
  GetPrinterMetrics(Printer, run.Metrics);
  run.Font = Gothic(10);
  run.OptionFont = Gothic(9);
  run.TabSize = 4;
  run.LineNumber = 4;
  run.Partition = 2;
  run.PrintOption = 7;
  run.FileName = "/home/user/文書/印刷見本.txt";
  run.TimeStamp = DateTimeText(QDateTime(QDate(2026, 12, 21), QTime(3, 4, 5)));
  std::string text;
  for (int i = 0; i < 40; ++i) {
    text += Sjis("吾輩は猫である。名前はまだ無い。") + "\tTab " + std::to_string(i) + "\r\n";
    if (i % 7 == 0) text += Sjis("どこで生れたかとんと見当がつかぬ。何でも薄暗いじめじめした所でニャーニャー泣いていた事だけは記憶している。") + "\r\n\r\n";
    if (i % 9 == 0) text += std::string(150, 'x') + "\n";
  }
  run.Text = text;
  return run;
}

// Whether any pixel of Image in R (clipped to the image) is darker than light grey.
bool HasInk(const QImage& Image, const QRect& R)
{
  const QRect r = R.intersected(Image.rect());
  for (int y = r.top(); y <= r.bottom(); ++y)
    for (int x = r.left(); x <= r.right(); ++x)
      if (qGray(Image.pixel(x, y)) < 192) return true;
  return false;
}

QRect ToQRect(const TLayoutRect& R) { return QRect(QPoint(R.Left, R.Top), QPoint(R.Right, R.Bottom)); }

TEST(Sheet, TheRealFontIsSizedForThePrintersResolution)
{
  ASSERT_EQ(QFontInfo(Gothic(12)).family(), "IPAGothic") << "fonts-ipafont-gothic is missing";
  TSheetCanvas canvas(600, 1000, 1000);
  canvas.SetFont(Gothic(12));  // 12 points at 600 dpi: 100 dots
  const std::string kan = Sjis("漢");
  EXPECT_EQ(canvas.TextWidth(kan), 100);
  EXPECT_EQ(canvas.TextWidth(Sjis("漢字")), 200);
  EXPECT_EQ(canvas.TextWidth("ab"), 100);
  EXPECT_EQ(canvas.TextWidth(Sjis("ｱｲ")), 100);
  EXPECT_GE(canvas.TextHeight(Sjis("漢字")), 100);
  EXPECT_LE(canvas.TextHeight(Sjis("漢字")), 130);
  canvas.SetFont(Gothic(6));
  EXPECT_EQ(canvas.TextWidth(kan), 50);
}

// Rows measured to fit are drawn no wider, also where the glyph advances are not whole dots and in
// a proportional font with kerning pairs.
TEST(Sheet, RowsAreDrawnAsWideAsTheyWereMeasured)
{
  const std::string rows[] = {std::string(40, 'a') + Sjis("漢字漢字") + std::string(10, 'H'),
                              "AVAVAVAV To Ty WA LT" + Sjis("漢字ｱｲｳ") + "fifl Wo"};
  for (const char* family : {"IPAGothic", "IPAPGothic"}) {
    for (const std::string& row : rows) {
      TSheetCanvas canvas(600, 4000, 200);
      canvas.SetFont(QFont(family, 10));  // 83 dots: half-width advances of 41.5
      const int32_t width = canvas.TextWidth(row);
      ASSERT_LT(width, 3900) << family << " " << row.size();
      canvas.TextOut(0, 0, row);
      const QImage image = canvas.Sheet().ToImage(QSize(4000, 200));
      EXPECT_FALSE(HasInk(image, QRect(width, 0, 4000 - width, 200))) << family;
      EXPECT_TRUE(HasInk(image, QRect(width - 60, 0, 60, 200))) << family;
    }
  }
}

TEST(Sheet, APdfPrintersValuesHoldTogether)
{
  QTemporaryDir temp;
  QPrinter printer(QPrinter::HighResolution);
  UsePdf(printer, OutputPath(temp, "metrics.pdf"), 1200);
  TPrinterMetrics m;
  GetPrinterMetrics(printer, m);
  EXPECT_EQ(m.PrinterDpiX, 1200);
  EXPECT_EQ(m.PrinterDpiY, 1200);
  EXPECT_EQ(m.UnprintableLeft + m.PrintableWidth + m.UnprintableRight, m.PaperWidth);
  EXPECT_EQ(m.UnprintableTop + m.PrintableHeight + m.UnprintableBottom, m.PaperHeight);
  EXPECT_GT(m.PrintableWidth, 0);
  EXPECT_LT(m.PrintableWidth, m.PaperWidth);
  EXPECT_NEAR(m.PaperWidthMM, 210, 0.5);
  EXPECT_NEAR(m.PaperHeightMM, 297, 0.5);
  EXPECT_NEAR(m.UnprintableLeftMM + m.PrintableWidthMM + m.UnprintableRightMM, m.PaperWidthMM, 1e-9);
  EXPECT_GE(m.PrinterDpiX * m.MinLeftMargin / 100, m.UnprintableLeft);
  EXPECT_GE(m.PrinterDpiY * m.MinBottomMargin / 100, m.UnprintableBottom);
  EXPECT_EQ(m.ScalePercent, 100);
  EXPECT_EQ(m.MetafileFactorX, 100);
  EXPECT_EQ(m.MetafileFactorY, 100);
  EXPECT_DOUBLE_EQ(m.ScaledPaperWidthMM, m.PaperWidthMM);
  TPrinterMetrics again = m;
  GetPrinterMetrics(printer, again);
  EXPECT_TRUE(again == m);

  // Set to the full page, the printer's drawing origin is the paper's corner.
  printer.setFullPage(true);
  GetPrinterMetrics(printer, m);
  EXPECT_EQ(m.UnprintableLeft + m.UnprintableTop + m.UnprintableRight + m.UnprintableBottom, 0);
  EXPECT_EQ(m.PrintableWidth, m.PaperWidth);
  EXPECT_EQ(m.PrintableHeight, m.PaperHeight);
}

// One paper drawn into an image: text only inside the two page rectangles and the header and footer
// bands, and some in each of them.
TEST(Sheet, APaperDrawnIntoAnImage)
{
  QTemporaryDir temp;
  QPrinter printer(QPrinter::HighResolution);
  UsePdf(printer, OutputPath(temp, "unused.pdf"), 300);
  const TPrintRun run = SampleRun(printer);
  TSheetCanvas measure = PaperCanvas(run.Metrics, run.Font);
  const TPageList pages = PaginateText(measure, run);
  ASSERT_GE(pages.PageCount, 2);
  EXPECT_EQ(pages.PageStarts.back(), static_cast<int32_t>(run.Text.size()));

  const std::optional<TSheet> sheet = RenderPaper(run, pages, 1);
  ASSERT_TRUE(sheet.has_value());
  EXPECT_EQ(sheet->Width(), run.Metrics.PrintableWidth);
  EXPECT_EQ(sheet->Height(), run.Metrics.PrintableHeight);
  const QImage image = sheet->ToImage(QSize(sheet->Width(), sheet->Height()));
  ASSERT_TRUE(image.save(OutputPath(temp, "paper.png")));

  const TPaperGeometry g = PaperGeometry(run);
  const TPrinterMetrics& m = run.Metrics;
  const QRect left = ToQRect(g.PageRect(m, run.PartitionGap, 0)), right = ToQRect(g.PageRect(m, run.PartitionGap, 1));
  const QRect header(0, 0, image.width(), g.Td - m.UnprintableTop);
  const QRect footer(0, m.PaperHeight - m.UnprintableTop - g.Bd + 1, image.width(), image.height());
  EXPECT_TRUE(HasInk(image, left));
  EXPECT_TRUE(HasInk(image, right));
  EXPECT_TRUE(HasInk(image, header.intersected(QRect(0, 0, image.width() / 2, image.height()))));  // file name
  EXPECT_TRUE(HasInk(image, header.intersected(QRect(image.width() / 2, 0, image.width(), image.height()))));  // time
  EXPECT_TRUE(HasInk(image, footer.intersected(left.adjusted(0, 0, 0, image.height()))));
  EXPECT_TRUE(HasInk(image, footer.intersected(right.adjusted(0, 0, 0, image.height()))));
  // Between the columns, and beside them, nothing.
  EXPECT_FALSE(HasInk(image, QRect(QPoint(left.right() + 2, left.top()), QPoint(right.left() - 2, left.bottom()))));
  EXPECT_FALSE(HasInk(image, QRect(QPoint(0, left.top()), QPoint(left.left() - 2, left.bottom()))));
  EXPECT_FALSE(HasInk(image, QRect(QPoint(right.right() + 2, left.top()), QPoint(image.width(), left.bottom()))));
}

// One paper printed to a PDF file through a painter on the printer.
TEST(Sheet, APaperPrintedToAPdfFile)
{
  QTemporaryDir temp;
  const QString path = OutputPath(temp, "paper.pdf");
  QPrinter printer(QPrinter::HighResolution);
  UsePdf(printer, path, 600);
  const TPrintRun run = SampleRun(printer);
  TSheetCanvas measure = PaperCanvas(run.Metrics, run.Font);
  const TPageList pages = PaginateText(measure, run);
  const std::optional<TSheet> sheet = RenderPaper(run, pages, 1);
  ASSERT_TRUE(sheet.has_value());
  QPainter painter;
  ASSERT_TRUE(painter.begin(&printer));
  sheet->Play(painter);
  ASSERT_TRUE(painter.end());

  QFile pdf(path);
  ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
  const QByteArray bytes = pdf.readAll();
  EXPECT_TRUE(bytes.startsWith("%PDF-"));
  EXPECT_GT(bytes.size(), 4000);
}

}  // namespace
