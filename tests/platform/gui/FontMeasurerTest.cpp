#include <gtest/gtest.h>

#include <QFontMetrics>
#include <string>

#include "platform/core/CodePage.h"
#include "platform/gui/Codec.h"
#include "platform/gui/QtFonts.h"

namespace {

// Every byte, and every pair of the pair rule.
std::string AllPairs()
{
  std::string s;
  for (int lead = 0; lead < 256; ++lead) {
    if (!IsLeadByte(static_cast<uint8_t>(lead))) continue;
    for (int trail = 0x20; trail <= 0xFC; ++trail) {
      s += static_cast<char>(lead);
      s += static_cast<char>(trail);
    }
  }
  return s;
}

}  // namespace

// The widths measured together are those that QFontMetrics gives for each character alone, in the
// pane's fonts at sizes whose advances round differently, bold and italic, and in a font without
// Japanese glyphs (drawn from a fallback font).
TEST(FontMeasurer, MeasuresEveryCharacterAsQFontMetricsDoesAlone)
{
  const std::string pairs = AllPairs();
  ASSERT_GT(pairs.size(), 20000u);
  struct TCase {
    const char* Name;
    int Size;
    TFontStyles Style;
    bool PairByPair;  // also asked pair by pair, without Prepare
  };
  const TCase cases[] = {
      {"ＭＳ ゴシック", 12, {}, true},   {"ＭＳ ゴシック", 9, {}, false},  {"ＭＳ ゴシック", 15, {fsBold}, false},
      {"ＭＳ Ｐゴシック", 10, {}, true}, {"ＭＳ Ｐゴシック", 11, {}, false}, {"ＭＳ Ｐゴシック", 17, {fsBold, fsItalic}, true},
      {"DejaVu Sans", 12, {}, true},
  };
  for (const TCase& c : cases) {
    TFont font;
    font.SetName(Sjis(c.Name));
    font.SetSize(c.Size);
    font.SetStyle(c.Style);
    const QFont q = ToQFont(font);
    const QFontMetrics metrics(q);
    TFontMeasurer batch;
    batch.SetFont(q);
    batch.Prepare(pairs);
    TFontMeasurer single;  // asked pair by pair, without Prepare
    single.SetFont(q);
    int differ = 0;
    for (int b = 0; b < 256; ++b) {
      const char c = static_cast<char>(b);
      const int expected = b == '\t' ? 0 : metrics.horizontalAdvance(SjisGlyph(std::string_view(&c, 1)));
      differ += batch.SingleWidth(static_cast<uint8_t>(b)) != expected;
    }
    for (size_t i = 0; i < pairs.size(); i += 2) {
      const auto lead = static_cast<uint8_t>(pairs[i]), trail = static_cast<uint8_t>(pairs[i + 1]);
      const int expected = metrics.horizontalAdvance(SjisGlyph(std::string_view(pairs).substr(i, 2)));
      if (batch.PairWidth(lead, trail) != expected || (c.PairByPair && single.PairWidth(lead, trail) != expected)) {
        if (++differ < 5) ADD_FAILURE() << c.Name << " " << c.Size << " " << std::hex << int(lead) << int(trail) << " " << std::dec << expected;
      }
    }
    EXPECT_EQ(differ, 0) << c.Name << " " << c.Size;
  }
}
