// The layout of the editor pane: Shift-JIS bytes cut into display lines, with word wrapping, tab
// expansion and the mapping between byte offsets and positions on a line. It measures characters
// through TTextMeasurer, so it runs without a screen.
//
// Positions are 0-based byte offsets. A character is a single byte, a lead byte with a byte 20-FC
// after it, or a line break: CR LF, a lone CR or a lone LF. A paragraph is the text up to and with its
// break; with word wrap on it is shown as one or more display lines.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// Widths of characters in pixels (or any unit, as long as all agree).
class TTextMeasurer {
 public:
  virtual ~TTextMeasurer() = default;
  virtual int SingleWidth(uint8_t B) const = 0;
  virtual int PairWidth(uint8_t Lead, uint8_t Trail) const = 0;
  // The width of one character of the font, the unit of the tab stops.
  virtual int CharWidth() const = 0;
  // Called with text about to be laid out: a measurer may measure its characters together here.
  virtual void Prepare(std::string_view) const {}
};

// Every single byte is Unit wide and every pair 2 x Unit: the measurer of the tests and benchmarks.
class TFixedWidthMeasurer : public TTextMeasurer {
 public:
  explicit TFixedWidthMeasurer(int Unit = 1) : FUnit(Unit) {}
  int SingleWidth(uint8_t) const override { return FUnit; }
  int PairWidth(uint8_t, uint8_t) const override { return 2 * FUnit; }
  int CharWidth() const override { return FUnit; }

 private:
  int FUnit;
};

// The byte count of the character at Pos of Bytes: 2 for CR LF and for a lead byte with a byte 20-FC
// after it, 1 for any other byte, 0 at the end.
int CharLength(std::string_view Bytes, int Pos);

class TEditLayout {
 public:
  explicit TEditLayout(const TTextMeasurer* Measurer);

  const std::string& Text() const { return FText; }
  // The measurer the layout was made with, for laying other text out alike.
  const TTextMeasurer* Measurer() const { return FMeasurer; }
  int Length() const { return static_cast<int>(FText.size()); }
  // The byte at Pos (0-255), -1 outside the text.
  int ByteAt(int Pos) const
  {
    return Pos >= 0 && Pos < Length() ? static_cast<uint8_t>(FText[static_cast<size_t>(Pos)]) : -1;
  }
  // Takes the text; it is laid out when a line is first asked for, so that the settings made in
  // between (the wrap width of a pane about to be shown) cost no layout of their own.
  void SetText(std::string Bytes);
  // Replaces the Count bytes at Start by Bytes and lays out again only the display lines that change.
  void Replace(int Start, int Count, std::string_view Bytes);

  bool WordWrap() const { return FWordWrap; }
  void SetWordWrap(bool Value);
  // The width that a display line may take when words wrap.
  int WrapWidth() const { return FWrapWidth; }
  void SetWrapWidth(int Value);
  // Tab stops every Chars character widths; 0 gives the default of 8.
  int TabChars() const { return FTabChars; }
  void SetTabChars(int Chars);
  // Lays the whole text out again (after the measurer changed). This and every change of the settings
  // above keep the first visible byte: the top line is the line that holds it afterwards.
  void Relayout();

  // Whether the text set last waits for its layout (no line asked for yet).
  bool LayoutPending() const { return FDirty; }

  // Display lines: at least one; a final line break is followed by an empty line.
  int LineCount() const
  {
    Ensure();
    return static_cast<int>(FLines.size());
  }
  // The offset of the line's first byte; -1 for a line outside 0..LineCount-1.
  int LineIndex(int Line) const;
  // The line that holds Pos (the last line for Pos at or past the end, 0 below 0).
  int LineFromChar(int Pos) const;
  // The length of the line without its break.
  int LineLength(int Line) const;
  int LineEnd(int Line) const { return LineIndex(Line) + LineLength(Line); }
  int LineWidth(int Line) const
  {
    Ensure();
    return FLines[static_cast<size_t>(Line)].Width;
  }
  // The width of the widest line, kept as lines change.
  int MaxLineWidth() const;

  // Character boundaries. CharStart moves Pos back to the start of the character it stands in (CR LF
  // is one character); NextChar and PrevChar step one whole character.
  int CharStart(int Pos) const;
  int NextChar(int Pos) const;
  int PrevChar(int Pos) const;
  bool IsBreakAt(int Pos) const;

  // Horizontal positions within a line: the x of the character at Pos, and the position whose
  // character boundary lies nearest to X on the line (never past the line's end, which for a wrapped
  // line is the next line's start).
  int XOfPos(int Pos) const;
  int PosAtX(int Line, int X) const;
  // The end of a wrapped line is also the start of the next line: a caret there may stand at either.
  bool IsWrapEnd(int Line, int Pos) const;
  // The line where a caret at Pos stands, at the end of the line before when AtWrapEnd and Pos is a
  // wrapped line's end; XOfPos(Pos, Line) is its x on that line.
  int CaretLine(int Pos, bool AtWrapEnd) const;
  int XOfPos(int Pos, int Line) const;

  // One character of a line as painted: its offset, byte count, x and width (a TAB's width runs to
  // its stop). Cells gives those of a line that begin at or before MaxX and end at or after MinX.
  struct TCell {
    int Pos, Len, X, Width;
  };
  std::vector<TCell> Cells(int Line, int MaxX = 1 << 30, int MinX = 0) const;

  // The view: its first line and how many lines it shows.
  int TopLine() const
  {
    Ensure();
    return FTopLine;
  }
  void SetTopLine(int Line);
  int ViewLines() const { return FViewLines; }
  void SetViewLines(int Lines);
  int MaxTopLine() const;
  // Minimal scrolling: a line below the view becomes its last line, one above it its first.
  void ScrollToLine(int Line);

 private:
  struct TLine {
    int32_t Start;
    int32_t Width;
    bool ParaStart;
  };
  // A character boundary inside a long line and its x on the line. Lines longer than MarkStep bytes
  // hold one every MarkStep bytes or so, so that positions on them are found without walking from
  // the line's start.
  struct TMark {
    int32_t Pos;
    int32_t X;
  };
  static constexpr int MarkStep = 4096;
  // Where a layout resumes in the middle of a line whose lines after Pos are known: at the old mark
  // Marks[Index], whose position has moved by Delta; Index runs past the end when there is none.
  struct TResync;

  // The width of the character at Pos that is Len bytes long and starts at X.
  int CellWidth(int Pos, int Len, int X) const;
  int CharLen(int Pos) const;
  int TabStop() const;
  // Lays out from Pos at X on the line that starts at LineStart (a paragraph's start when
  // ParaStart), appending lines to Out and marks to Marks up to the end of the text, up to a line
  // start P for which Stop(P, ParaStart) is true, or up to an old mark where Resync takes over.
  // Pos may lie inside the line only without word wrap.
  template <class F>
  void LayoutFrom(int Pos, int X, int LineStart, bool ParaStart, std::vector<TLine>& Out, std::vector<TMark>& Marks,
                  F Stop, TResync* Resync) const;
  void Ensure() const
  {
    if (FDirty) LayoutAll();
  }
  void LayoutAll() const;
  // Lays out again after a setting changed, keeping the first visible byte.
  void LayoutKeepingTop();
  // The marks of Line, as a range of FMarks.
  std::pair<size_t, size_t> LineMarks(int Line) const;
  // Where a walk along Line may start: the last of its marks for which Before holds (they hold for
  // a first run of its marks), else the line's start with x 0.
  template <class F>
  TMark LastMark(int Line, F Before) const;
  // The widest line, counted as lines come and go; recounted when the last line of that width goes.
  void AddWidth(int Width) const;
  void RemoveWidth(int Width) const;

  const TTextMeasurer* FMeasurer;
  std::string FText;
  // The layout, made when it is first needed after the text was set (FDirty).
  mutable std::vector<TLine> FLines;
  mutable std::vector<TMark> FMarks;
  mutable bool FDirty = true;
  mutable int FMaxWidth = 0;
  mutable int FMaxWidthLines = 0;  // lines of width FMaxWidth; 0 when it needs counting
  mutable int FTopLine = 0;
  // The first visible byte that the view keeps across layouts: the start of the line scrolled to
  // last, which after a layout at another width may lie inside the top line.
  mutable int FTopAnchor = 0;
  bool FWordWrap = true;
  int FWrapWidth = 1 << 30;
  int FTabChars = 8;
  int FViewLines = 1;
};
