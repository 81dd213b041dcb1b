// The paper-information report, line by line, for fixed printers, and laid out like any text.
#include <gtest/gtest.h>

#include "print/PrevBox.h"
#include "tests/print/PrintTestData.h"
#include "tests/print/RecordingSink.h"

namespace {

std::vector<std::string> Lines(const std::string& Text)
{
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t at; (at = Text.find("\r\n", start)) != std::string::npos; start = at + 2)
    lines.push_back(Text.substr(start, at - start));
  lines.push_back(Text.substr(start));
  return lines;
}

// The sample texts measured as the report measures them, in the box's font on the printer.
struct TSamples {
  int32_t LatinH, KanjiH, LatinW, KanjiW;
};
TSamples Measure(const TPrinterDevice& D)
{
  TPrinterMetrics m;
  ComputePrinterMetrics(D, m);
  TSheetCanvas c = PaperCanvas(m, ToQFont(TFont()));
  return {c.TextHeight("ABCDEFGHIJ"), c.TextHeight(Sjis("漢字の練習")), c.TextWidth("ABCDEFGHIJ"),
          c.TextWidth(Sjis("漢字の練習"))};
}

TEST(PaperInfo, TheReportLineByLine)
{
  // 600 dpi, A4 with edges of 100 dots; margin keys below the minimum (17) and above 300.
  TRecordingSink printer(A4At600());
  TPreviewBox box(nullptr, &printer);
  box.SetPILeftMargin(10);
  box.SetPIRightMargin(500);
  box.MakePaperInfo();
  const TSamples s = Measure(A4At600());
  const std::string x = "\x81\x7E";  // the Shift-JIS multiplication sign
  const std::vector<std::string> expected = {
      Sjis("印刷可能領域のサイズ"),
      "  4761" + x + "6816 pixel",
      "  201.55" + x + "288.54 mm",
      "DPI",
      "  600" + x + "600 dot per inch",
      Sjis("スケールファクタ"),
      "  100 %",
      Sjis("紙サイズ"),
      "  4961" + x + "7016 pixel",
      "  210.02" + x + "297.01 mm",
      Sjis("左余白, 上余白"),
      "  102, 456 pixel",
      "  4.32, 19.30 mm",
      Sjis("右余白, 下余白"),
      "  1800, 552 pixel",
      "  76.20, 23.37 mm",
      Sjis("紙上での実際の印刷領域(Left, Top, Right, Bottom)"),
      "  (102, 456, 3161, 6464) pixel",
      "  (4.32, 19.30, 133.82, 273.64) mm",
      Sjis("フォント名"),
      std::string("  ") + DefaultFontName,
      Sjis("フォントサイズ"),
      "  12 point",
      "  100.00 pixel",
      "  4.23 mm",
      Sjis("フォントの高さ"),
      "  -16",
      Sjis("テキストの高さ( 例 :「ABCDEFGHIJ」,「漢字の練習」)"),
      Format("  %d, %d pixel", s.LatinH, s.KanjiH),
      Format("  %.2f, %.2f mm", s.LatinH * 25.4 / 600, s.KanjiH * 25.4 / 600),
      Sjis("テキストの幅( 例 :「ABCDEFGHIJ」,「漢字の練習」)"),
      Format("  %d, %d pixel", s.LatinW, s.KanjiW),
      Format("  %.2f, %.2f mm", s.LatinW * 25.4 / 600, s.KanjiW * 25.4 / 600),
      Sjis("参考"),
      "  1 point = 1/72 inch",
      "  1 inch = 25.4 mm",
  };
  const std::vector<std::string> lines = Lines(box.Text());
  ASSERT_EQ(lines.size(), 36u);
  for (size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(lines[i], expected[i]) << "line " << i + 1;
  EXPECT_NE(box.Text().substr(box.Text().size() - 2), "\r\n");
  EXPECT_GT(s.KanjiW, s.LatinW / 2);  // the samples were measured in printer dots

  // Laid out like any text: one page of 36 rows, shown on one paper.
  EXPECT_EQ(box.PageCount(), 1);
  EXPECT_EQ(box.LineCount(), 36);
  EXPECT_EQ(box.ImageCount(), 1);
  EXPECT_EQ(printer.DeviceReadings, 1 + 2 + 2);  // made, two margins, the report read and laid out
}

TEST(PaperInfo, ADriverScaleHalvesEveryMillimetreAndNoDot)
{
  TPrinterDevice device = A4At600();
  device.Scale = 50;
  TRecordingSink printer(device);
  TPreviewBox box(nullptr, &printer);
  box.MakePaperInfo();
  const std::vector<std::string> lines = Lines(box.Text());
  ASSERT_EQ(lines.size(), 36u);
  const struct {
    size_t Line;
    std::string Text;
  } cases[] = {
      {2, "  4761\x81\x7E" "6816 pixel"}, {3, "  100.77\x81\x7E" "144.27 mm"}, {7, "  50 %"},
      {12, "  456, 456 pixel"},            {13, "  9.65, 9.65 mm"},             {24, "  100.00 pixel"},
      {25, "  2.12 mm"},
  };
  for (const auto& c : cases) EXPECT_EQ(lines[c.Line - 1], c.Text) << "line " << c.Line;
}

}  // namespace
