#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QPaintEvent>
#include <QScreen>
#include <QTest>

#include "platform/gui/Codec.h"
#include "platform/gui/RichEdit.h"

namespace {

// Kanji, kana, Latin, half-width katakana, a TAB, control bytes and a lone lead byte (drawn as the
// placeholder), full-width symbols and circled digits, over several lines.
const std::string Sample = Sjis("亜漢字あア abc ｱｲｳ\tｴ 「」、。\r\n") + std::string("\x01\x7F\x81\r\n") +
                           Sjis("①Ⅻ㈱ ＡＢＣ ≒∵ 〜 ¬\r\nend of text");

// The pane's viewport as its rows would look painted character by character with drawText, each
// character alone at its cell, over the selection's highlight: the look the glyph runs must keep.
QImage DrawnAlone(const TRichEdit& Edit, const TEditLayout& Layout, const TFontMeasurer& Measurer)
{
  QImage image(Edit.viewport()->size(), QImage::Format_ARGB32_Premultiplied);
  const QPalette& pal = Edit.palette();
  image.fill(pal.color(QPalette::Base));
  QPainter painter(&image);
  painter.setFont(Edit.font());
  const int h = Measurer.Metrics().lineSpacing();
  const int selStart = Edit.SelStart(), selEnd = Edit.SelStart() + Edit.SelLength();
  for (int line = 0; line < Layout.LineCount(); ++line) {
    // The highlight under a row's glyphs: an italic glyph reaching into the next cell keeps its end.
    for (const TEditLayout::TCell& c : Layout.Cells(line))
      if (c.Pos >= selStart && c.Pos < selEnd)
        painter.fillRect(QRect(2 + c.X, line * h, c.Width, h), pal.color(QPalette::Active, QPalette::Highlight));
    for (const TEditLayout::TCell& c : Layout.Cells(line)) {
      const int x = 2 + c.X, y = line * h;
      const bool selected = c.Pos >= selStart && c.Pos < selEnd;
      if (Edit.ByteAt(c.Pos) == '\t') continue;
      painter.setPen(selected ? pal.color(QPalette::Active, QPalette::HighlightedText) : ColorToQColor(Edit.Font().Color()));
      painter.drawText(QPoint(x, y + Measurer.Metrics().ascent()),
                       SjisGlyph(std::string_view(Edit.Text()).substr(static_cast<size_t>(c.Pos), static_cast<size_t>(c.Len))));
    }
    // A selected line break: a block after the line.
    const int end = Layout.LineEnd(line);
    if (Layout.IsBreakAt(end) && end >= selStart && end < selEnd)
      painter.fillRect(QRect(2 + Layout.LineWidth(line), line * h, Measurer.CharWidth(), h),
                       pal.color(QPalette::Active, QPalette::Highlight));
  }
  return image;
}

QImage Rgb(const QImage& I) { return I.convertToFormat(QImage::Format_RGB32); }

// Counts the pixels of the paints that the viewport gets.
struct TPaintRecorder : QObject {
  QRegion Painted;
  bool eventFilter(QObject*, QEvent* E) override
  {
    if (E->type() == QEvent::Paint) Painted += static_cast<QPaintEvent*>(E)->region();
    return false;
  }
};

}  // namespace

// Unfocused (no caret), with part of the text selected, in the pane's fonts: plain, proportional bold
// italic, and underlined (the underline under each character as drawn alone).
TEST(TRichEditPaint, GlyphRunsLookAsEachCharacterDrawnAlone)
{
  TFont plain;
  TFont proportional;
  proportional.SetName(Sjis("ＭＳ Ｐゴシック"));
  proportional.SetSize(14);
  proportional.SetStyle({fsBold, fsItalic});
  TFont underlined;
  underlined.SetStyle({fsUnderline});
  for (const TFont& font : {plain, proportional, underlined}) {
    TRichEdit edit;
    edit.SetFont(font);
    edit.resize(500, 200);
    edit.SetText(Sample);
    edit.show();
    edit.SetSelStart(5);
    edit.SetSelLength(30);
    TFontMeasurer measurer;
    measurer.SetFont(edit.font());
    TEditLayout layout(&measurer);
    layout.SetWrapWidth(edit.viewport()->width() - 4);
    layout.SetText(edit.Text());
    ASSERT_EQ(layout.LineCount(), edit.LineCount());
    const QImage expected = Rgb(DrawnAlone(edit, layout, measurer));
    const QImage painted = Rgb(edit.viewport()->grab().toImage());
    ASSERT_EQ(painted.size(), expected.size());
    int differ = 0;
    for (int y = 0; y < expected.height(); ++y)
      for (int x = 0; x < expected.width(); ++x) differ += painted.pixel(x, y) != expected.pixel(x, y);
    EXPECT_EQ(differ, 0) << font.Name() << " " << font.Size();
  }
}

// A typed key and a caret move paint only the rows they change, and what the window shows after many
// of them is what a paint of the whole view gives.
TEST(TRichEditPaint, KeysPaintOnlyTheRowsTheyChange)
{
  TRichEdit edit;
  edit.resize(400, 300);
  std::string text;
  for (int i = 0; i < 12; ++i) text += Sjis("行の文字 line ") + std::to_string(i) + "\r\n";
  edit.SetText(text);
  edit.show();
  edit.activateWindow();
  edit.setFocus();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&edit));
  QApplication::processEvents();
  TPaintRecorder recorder;
  edit.viewport()->installEventFilter(&recorder);
  const int h = edit.viewport()->height() / edit.VisibleLineCount();
  const QRect width(0, 0, edit.viewport()->width(), 1);
  auto paintedRows = [&](auto Action) {
    recorder.Painted = QRegion();
    Action();
    QApplication::processEvents();
    return recorder.Painted;
  };
  edit.SetSelStart(edit.LineIndex(3) + 4);
  QApplication::processEvents();
  // The row typed in only; then the row left and the row reached; then the rows a selection grows over.
  EXPECT_EQ(paintedRows([&] { QTest::keyClicks(&edit, QStringLiteral("x")); }).boundingRect(),
            QRect(0, 3 * h, width.width(), h));
  EXPECT_EQ(paintedRows([&] { QTest::keyClick(&edit, Qt::Key_Down); }), QRegion(0, 3 * h, width.width(), 2 * h));
  EXPECT_EQ(paintedRows([&] { QTest::keyClick(&edit, Qt::Key_Down, Qt::ShiftModifier); }),
            QRegion(0, 4 * h, width.width(), 2 * h));
  // A line break moves every row below.
  EXPECT_EQ(paintedRows([&] { QTest::keyClick(&edit, Qt::Key_Return); }).boundingRect().top(), 4 * h);
  for (const char* keys : {"ab", "\b\b\b", "cd"}) QTest::keyClicks(&edit, QString::fromLatin1(keys));
  QTest::keyClick(&edit, Qt::Key_Up);
  QTest::keyClick(&edit, Qt::Key_End, Qt::ShiftModifier);
  QTest::keyClick(&edit, Qt::Key_Delete);
  QApplication::processEvents();
  const QImage shown = Rgb(edit.screen()->grabWindow(edit.winId()).toImage());
  const QImage whole = Rgb(edit.grab().toImage());
  ASSERT_FALSE(shown.isNull());
  EXPECT_EQ(shown.copy(edit.viewport()->geometry()), whole.copy(edit.viewport()->geometry()));
}
