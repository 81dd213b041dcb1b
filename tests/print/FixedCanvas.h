// Fixed printers and a fixed canvas for tests and benchmarks.
//
// The canvas needs no fonts: every byte is one cell wide (a double-byte
// character two cells), every text one cell high. The font's family chooses the cell; ByteWidth,
// when set, gives each byte value a width of its own instead. Drawn texts are recorded.
#pragma once

#include <QString>
#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/gui/Printer.h"

class TFixedCanvas : public TPrintCanvas {
 public:
  struct TCell {
    int32_t Width = 1, Height = 1;
  };
  struct TDrawn {
    int32_t X, Y;
    std::string Text;
    QString Family;
  };

  TFixedCanvas() : TFixedCanvas(TCell{1, 1}) {}
  explicit TFixedCanvas(TCell Default) : FCell(Default), FDefault(Default) {}

  std::map<QString, TCell> Cells;  // by font family
  std::function<int32_t(uint8_t)> ByteWidth;
  std::vector<TDrawn> Drawn;
  size_t LongestMeasured = 0;  // the longest text measured so far

  void SetFont(const QFont& Font) override
  {
    FFamily = Font.family();
    const auto it = Cells.find(FFamily);
    FCell = it == Cells.end() ? FDefault : it->second;
  }
  int32_t TextWidth(const std::string& S) override
  {
    LongestMeasured = std::max(LongestMeasured, S.size());
    if (!ByteWidth) return static_cast<int32_t>(S.size()) * FCell.Width;
    int32_t w = 0;
    for (char c : S) w += ByteWidth(static_cast<uint8_t>(c));
    return w;
  }
  int32_t TextHeight(const std::string&) override { return FCell.Height; }
  void TextOut(int32_t X, int32_t Y, const std::string& S) override { Drawn.push_back({X, Y, S, FFamily}); }

 private:
  TCell FCell, FDefault;
  QString FFamily;
};

// A printer of DpiX x DpiY dots per inch with a paper of PaperWidth x PaperHeight dots and the given
// unprintable edges.
inline TPrinterDevice FixedDevice(int32_t DpiX, int32_t DpiY, int32_t PaperWidth, int32_t PaperHeight,
                                  int32_t Left, int32_t Top, int32_t Right, int32_t Bottom)
{
  TPrinterDevice d;
  d.DpiX = DpiX;
  d.DpiY = DpiY;
  d.PaperWidth = PaperWidth;
  d.PaperHeight = PaperHeight;
  d.OffsetX = Left;
  d.OffsetY = Top;
  d.PrintableWidth = d.EmptySheetWidth = PaperWidth - Left - Right;
  d.PrintableHeight = d.EmptySheetHeight = PaperHeight - Top - Bottom;
  return d;
}
