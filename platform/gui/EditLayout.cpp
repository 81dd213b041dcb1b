#include "platform/gui/EditLayout.h"

#include <algorithm>

#include "platform/core/CodePage.h"

namespace {

bool IsBlank(uint8_t B) { return B == ' ' || B == '\t'; }
// Bytes that belong to a word of Latin text; a line wraps between any two other characters.
bool IsWordByte(uint8_t B) { return B >= 0x21 && B <= 0x7E; }

}  // namespace

TEditLayout::TEditLayout(const TTextMeasurer* Measurer) : FMeasurer(Measurer) { LayoutAll(); }

void TEditLayout::SetText(std::string Bytes)
{
  FText = std::move(Bytes);
  LayoutAll();
}

void TEditLayout::SetWordWrap(bool Value)
{
  if (FWordWrap == Value) return;
  FWordWrap = Value;
  LayoutAll();
}

void TEditLayout::SetWrapWidth(int Value)
{
  Value = std::max(Value, 1);
  if (FWrapWidth == Value) return;
  FWrapWidth = Value;
  if (FWordWrap) LayoutAll();
}

void TEditLayout::SetTabChars(int Chars)
{
  if (Chars <= 0) Chars = 8;
  if (FTabChars == Chars) return;
  FTabChars = Chars;
  LayoutAll();
}

void TEditLayout::Relayout() { LayoutAll(); }

int TEditLayout::TabStop() const { return std::max(1, FTabChars * FMeasurer->CharWidth()); }

int CharLength(std::string_view Bytes, int Pos)
{
  const int n = static_cast<int>(Bytes.size());
  if (Pos >= n) return 0;
  const uint8_t b = static_cast<uint8_t>(Bytes[static_cast<size_t>(Pos)]);
  if (Pos + 1 < n) {
    const uint8_t next = static_cast<uint8_t>(Bytes[static_cast<size_t>(Pos) + 1]);
    if (b == '\r' && next == '\n') return 2;
    if (IsCharPair(b, next)) return 2;
  }
  return 1;
}

int TEditLayout::CellWidth(int Pos, int Len, int X) const
{
  const uint8_t b = static_cast<uint8_t>(FText[static_cast<size_t>(Pos)]);
  if (b == '\t') {
    const int stop = TabStop();
    return stop - X % stop;
  }
  if (Len == 2) return FMeasurer->PairWidth(b, static_cast<uint8_t>(FText[static_cast<size_t>(Pos) + 1]));
  return FMeasurer->SingleWidth(b);
}

template <class F>
void TEditLayout::LayoutFrom(int Start, bool ParaStart, std::vector<TLine>& Out, F Stop) const
{
  const int n = Length();
  const char* text = FText.data();
  int lineStart = Start;
  bool para = ParaStart;
  int x = 0;
  int lastBreak = -1;  // the last place on this line where it may wrap
  bool prevWord = false;
  bool prevBlank = false;
  int i = Start;
  // Ends the line before Next; true when Stop says that the layout from there on is known.
  auto endLine = [&](int Next, bool NextPara, int Width) {
    Out.push_back({lineStart, Width, para});
    lineStart = i = Next;
    para = NextPara;
    x = 0;
    lastBreak = -1;
    prevWord = prevBlank = false;
    return Stop(Next, NextPara);
  };
  while (i < n) {
    const uint8_t b = static_cast<uint8_t>(text[i]);
    if (b == '\r' || b == '\n') {
      if (endLine(i + CharLen(i), true, x)) return;
      continue;
    }
    const int len = CharLen(i);
    const bool word = len == 1 && IsWordByte(b);
    if (i > lineStart && (prevBlank || !prevWord || !word)) lastBreak = i;
    const int w = CellWidth(i, len, x);
    if (FWordWrap && i > lineStart && x + w > FWrapWidth && !IsBlank(b)) {
      // Wrap after the last blank or between characters; the blanks at the end of a line hang.
      const int next = lastBreak > lineStart ? lastBreak : i;
      int width = 0;
      for (int j = lineStart; j < next;) {
        const int l = CharLen(j);
        width += CellWidth(j, l, width);
        j += l;
      }
      if (endLine(next, false, width)) return;
      continue;
    }
    x += w;
    prevWord = word;
    prevBlank = IsBlank(b);
    i += len;
  }
  // The last line; after a final break it is empty.
  Out.push_back({lineStart, x, para});
}

void TEditLayout::LayoutAll()
{
  FLines.clear();
  LayoutFrom(0, true, FLines, [](int, bool) { return false; });
  SetTopLine(FTopLine);
}

void TEditLayout::Replace(int Start, int Count, std::string_view Bytes)
{
  const int n = Length();
  Start = std::clamp(Start, 0, n);
  Count = std::clamp(Count, 0, n - Start);
  const int delta = static_cast<int>(Bytes.size()) - Count;
  // The first line to lay out again is the one before the line of the byte before the change: where
  // that line ended was decided by characters on the next line.
  const int first = std::max(LineFromChar(std::max(Start - 1, 0)) - 1, 0);
  // The old lines after the change; the first of them at which the new layout arrives with the same
  // kind of line start ends the work, because a line's layout depends only on the bytes from its
  // start on.
  int oldAfter = first + 1;
  while (oldAfter < LineCount() && FLines[static_cast<size_t>(oldAfter)].Start <= Start + Count) ++oldAfter;

  FText.replace(static_cast<size_t>(Start), static_cast<size_t>(Count), Bytes);
  const int newEnd = Start + static_cast<int>(Bytes.size());

  std::vector<TLine> fresh;
  int resume = LineCount();  // the old line where the unchanged layout resumes
  const TLine from = FLines[static_cast<size_t>(first)];
  LayoutFrom(from.Start, from.ParaStart, fresh, [&](int P, bool Para) {
    if (P <= newEnd) return false;
    while (oldAfter < LineCount() && FLines[static_cast<size_t>(oldAfter)].Start + delta < P) ++oldAfter;
    if (oldAfter < LineCount() && FLines[static_cast<size_t>(oldAfter)].Start + delta == P &&
        FLines[static_cast<size_t>(oldAfter)].ParaStart == Para) {
      resume = oldAfter;
      return true;
    }
    return false;
  });
  for (int k = resume; k < LineCount(); ++k) FLines[static_cast<size_t>(k)].Start += delta;
  FLines.erase(FLines.begin() + first, FLines.begin() + resume);
  FLines.insert(FLines.begin() + first, fresh.begin(), fresh.end());
  SetTopLine(FTopLine);
}

int TEditLayout::LineIndex(int Line) const
{
  if (Line < 0 || Line >= LineCount()) return -1;
  return FLines[static_cast<size_t>(Line)].Start;
}

int TEditLayout::LineFromChar(int Pos) const
{
  auto it = std::upper_bound(FLines.begin(), FLines.end(), Pos,
                             [](int P, const TLine& L) { return P < L.Start; });
  return it == FLines.begin() ? 0 : static_cast<int>(it - FLines.begin()) - 1;
}

int TEditLayout::LineLength(int Line) const
{
  if (Line < 0 || Line >= LineCount()) return 0;
  const int start = FLines[static_cast<size_t>(Line)].Start;
  if (Line + 1 == LineCount()) return Length() - start;
  const TLine& next = FLines[static_cast<size_t>(Line) + 1];
  int end = next.Start;
  if (next.ParaStart) {
    --end;  // the break's last byte
    if (FText[static_cast<size_t>(end)] == '\n' && end > start && FText[static_cast<size_t>(end) - 1] == '\r')
      --end;
  }
  return end - start;
}

int TEditLayout::MaxLineWidth() const
{
  int w = 0;
  for (const TLine& l : FLines) w = std::max(w, static_cast<int>(l.Width));
  return w;
}

bool TEditLayout::IsBreakAt(int Pos) const
{
  if (Pos < 0 || Pos >= Length()) return false;
  const char c = FText[static_cast<size_t>(Pos)];
  return c == '\r' || c == '\n';
}

int TEditLayout::CharStart(int Pos) const
{
  if (Pos <= 0) return 0;
  if (Pos >= Length()) return Length();
  const int line = LineFromChar(Pos);
  int p = FLines[static_cast<size_t>(line)].Start;
  while (true) {
    const int l = CharLen(p);
    if (p + l > Pos) return p;
    p += l;
  }
}

int TEditLayout::NextChar(int Pos) const
{
  Pos = CharStart(Pos);
  return Pos >= Length() ? Length() : Pos + CharLen(Pos);
}

int TEditLayout::PrevChar(int Pos) const { return Pos <= 0 ? 0 : CharStart(CharStart(Pos) - 1); }

int TEditLayout::XOfPos(int Pos) const { return XOfPos(Pos, LineFromChar(CharStart(Pos))); }

int TEditLayout::XOfPos(int Pos, int Line) const
{
  if (IsWrapEnd(Line, Pos)) return LineWidth(Line);
  Pos = CharStart(Pos);
  const int line = LineFromChar(Pos);
  int x = 0;
  for (int p = FLines[static_cast<size_t>(line)].Start; p < Pos;) {
    const int l = CharLen(p);
    x += CellWidth(p, l, x);
    p += l;
  }
  return x;
}

int TEditLayout::PosAtX(int Line, int X) const
{
  Line = std::clamp(Line, 0, LineCount() - 1);
  const int end = LineEnd(Line);
  int x = 0;
  int p = FLines[static_cast<size_t>(Line)].Start;
  while (p < end) {
    const int l = CharLen(p);
    const int w = CellWidth(p, l, x);
    if (X < x + (w + 1) / 2) return p;
    x += w;
    p += l;
  }
  return p;
}

bool TEditLayout::IsWrapEnd(int Line, int Pos) const
{
  return Line >= 0 && Line + 1 < LineCount() && !FLines[static_cast<size_t>(Line) + 1].ParaStart &&
         Pos == FLines[static_cast<size_t>(Line) + 1].Start;
}

int TEditLayout::CaretLine(int Pos, bool AtWrapEnd) const
{
  const int line = LineFromChar(Pos);
  return AtWrapEnd && IsWrapEnd(line - 1, Pos) ? line - 1 : line;
}

std::vector<TEditLayout::TCell> TEditLayout::Cells(int Line, int MaxX) const
{
  std::vector<TCell> cells;
  const int end = LineEnd(Line);
  int x = 0;
  for (int p = LineIndex(Line); p < end && x <= MaxX;) {
    const int l = CharLen(p);
    const int w = CellWidth(p, l, x);
    cells.push_back({p, l, x, w});
    x += w;
    p += l;
  }
  return cells;
}

int TEditLayout::MaxTopLine() const { return std::max(0, LineCount() - FViewLines); }

void TEditLayout::SetTopLine(int Line) { FTopLine = std::clamp(Line, 0, MaxTopLine()); }

void TEditLayout::SetViewLines(int Lines)
{
  FViewLines = std::max(Lines, 1);
  SetTopLine(FTopLine);
}

void TEditLayout::ScrollToLine(int Line)
{
  if (Line < FTopLine)
    SetTopLine(Line);
  else if (Line >= FTopLine + FViewLines)
    SetTopLine(Line - FViewLines + 1);
}
