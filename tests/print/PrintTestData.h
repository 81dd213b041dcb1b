// Printers, texts and sheet readers shared by the tests of the print jobs, the preview box and the
// paper-information report. The texts are laid out with the real fonts.
#pragma once

#include <QFont>
#include <algorithm>
#include <regex>
#include <string>
#include <vector>

#include "platform/gui/Codec.h"
#include "platform/gui/QtFonts.h"
#include "print/PrintTxt.h"
#include "tests/print/FixedCanvas.h"

// A 72-dpi printer with a paper of 612 x 792 dots and unprintable edges of 18 dots: its minimum
// margins are 25 hundredths of an inch.
inline TPrinterDevice LetterAt72() { return FixedDevice(72, 72, 612, 792, 18, 18, 18, 18); }
// An A4 printer at 600 dpi with edges of 100 dots.
inline TPrinterDevice A4At600() { return FixedDevice(600, 600, 4961, 7016, 100, 100, 100, 100); }

// The rows of a page with the default margins (76 top, 92 bottom) in Font on the printer D.
inline int32_t RowsPerPage(const TPrinterDevice& D, const TFont& Font = TFont())
{
  TPrinterMetrics m;
  ComputePrinterMetrics(D, m);
  TSheetCanvas canvas = PaperCanvas(m, ToQFont(Font));
  const int32_t height = m.PaperHeight - m.PrinterDpiY * 76 / 100 - m.PrinterDpiY * 92 / 100;
  return (height + 1) / canvas.TextHeight(Sjis("漢字"));
}

// A text of exactly Pages pages of Rows short rows each: row r of page p reads "p<p> r<r>".
inline std::string PagesOfText(int32_t Pages, int32_t Rows)
{
  std::string s;
  for (int32_t p = 1; p <= Pages; ++p)
    for (int32_t r = 1; r <= Rows; ++r) s += "p" + std::to_string(p) + " r" + std::to_string(r) + "\r\n";
  return s;
}

// The page numbers in the footer of a sheet ("-3-"), left to right.
inline std::vector<int> FooterPages(const TSheet& Sheet)
{
  std::vector<std::pair<int32_t, int>> found;
  static const std::regex number("-([0-9]+)-");
  std::smatch m;
  for (const TSheetText& t : Sheet.Texts())
    if (std::regex_match(t.Text, m, number)) found.push_back({t.X, std::stoi(m[1])});
  std::sort(found.begin(), found.end());
  std::vector<int> pages;
  for (const auto& f : found) pages.push_back(f.second);
  return pages;
}

// The texts of a sheet's rows that begin with Prefix.
inline std::vector<const TSheetText*> RowsStarting(const TSheet& Sheet, const std::string& Prefix)
{
  std::vector<const TSheetText*> rows;
  for (const TSheetText& t : Sheet.Texts())
    if (t.Text.rfind(Prefix, 0) == 0) rows.push_back(&t);
  return rows;
}
