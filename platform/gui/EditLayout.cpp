#include "platform/gui/EditLayout.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "platform/core/CodePage.h"

namespace {

bool IsBlank(uint8_t B) { return B == ' ' || B == '\t'; }
// The byte count of the character at I of the N bytes at T (I < N): the rule of CharLength.
inline int CharLengthAt(const uint8_t* T, int I, int N)
{
  if (I + 1 >= N) return 1;
  const uint8_t b = T[I], next = T[I + 1];
  return (b == '\r' && next == '\n') || IsCharPair(b, next) ? 2 : 1;
}
// Bytes that belong to a word of Latin text; a line wraps between any two other characters.
bool IsWordByte(uint8_t B) { return B >= 0x21 && B <= 0x7E; }

}  // namespace

// The old marks after a change, tried as the layout walks on: once it stands at one of them (moved by
// Delta) the rest of that mark's line is known, shifted by Dx (its tabs still reach the same stops).
struct TEditLayout::TResync {
  const std::vector<TMark>& Marks;
  size_t Index;  // the next old mark to try
  int Delta;
  bool Hit = false;
  int Line = 0;  // the old line of the mark where the layout resynced
  int Dx = 0;    // how far the rest of that line moved
  int Rest = 0;  // its width from the mark on
  int Next() const { return Index < Marks.size() ? Marks[Index].Pos + Delta : std::numeric_limits<int>::max(); }
};

TEditLayout::TEditLayout(const TTextMeasurer* Measurer) : FMeasurer(Measurer) {}

void TEditLayout::SetText(std::string Bytes)
{
  FText = std::move(Bytes);
  FDirty = true;
}

void TEditLayout::SetWordWrap(bool Value)
{
  if (FWordWrap == Value) return;
  FWordWrap = Value;
  LayoutKeepingTop();
}

void TEditLayout::SetWrapWidth(int Value)
{
  Value = std::max(Value, 1);
  if (FWrapWidth == Value) return;
  FWrapWidth = Value;
  if (FWordWrap) LayoutKeepingTop();
}

void TEditLayout::SetTabChars(int Chars)
{
  if (Chars <= 0) Chars = 8;
  if (FTabChars == Chars) return;
  FTabChars = Chars;
  LayoutKeepingTop();
}

void TEditLayout::Relayout() { LayoutKeepingTop(); }

void TEditLayout::LayoutKeepingTop()
{
  if (FDirty) return;  // the layout to come takes the new settings
  const int anchor = FTopAnchor;
  LayoutAll();
  const int line = LineFromChar(anchor);
  FTopLine = std::clamp(line, 0, MaxTopLine());
  // Near the end the view may not reach the line; then it keeps the line it shows.
  FTopAnchor = FTopLine == line ? anchor : FLines[static_cast<size_t>(FTopLine)].Start;
}

int TEditLayout::TabStop() const { return std::max(1, FTabChars * FMeasurer->CharWidth()); }

int CharLength(std::string_view Bytes, int Pos)
{
  const int n = static_cast<int>(Bytes.size());
  return Pos >= n ? 0 : CharLengthAt(reinterpret_cast<const uint8_t*>(Bytes.data()), Pos, n);
}

int TEditLayout::CharLen(int Pos) const
{
  const int n = Length();
  return Pos >= n ? 0 : CharLengthAt(reinterpret_cast<const uint8_t*>(FText.data()), Pos, n);
}

inline int TEditLayout::CellWidth(int Pos, int Len, int X) const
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
TEditLayout::TMark TEditLayout::LastMark(int Line, F Before) const
{
  const auto [b, e] = LineMarks(Line);
  const auto first = FMarks.begin() + static_cast<ptrdiff_t>(b);
  const auto it = std::partition_point(first, FMarks.begin() + static_cast<ptrdiff_t>(e), Before);
  return it == first ? TMark{FLines[static_cast<size_t>(Line)].Start, 0} : *(it - 1);
}

template <class F>
void TEditLayout::LayoutFrom(int Pos, int X, int LineStart, bool ParaStart, std::vector<TLine>& Out,
                             std::vector<TMark>& Marks, F Stop, TResync* Resync) const
{
  const int n = Length();
  const char* text = FText.data();
  const auto* bytes = reinterpret_cast<const uint8_t*>(text);
  int lineStart = LineStart;
  bool para = ParaStart;
  int x = X;
  int lastMark = Pos;
  int lastBreak = -1;  // the last place on this line where it may wrap
  int breakX = 0;      // the x there
  bool prevWord = false;
  bool prevBlank = false;
  int i = Pos;
  int check = Resync ? Resync->Next() : std::numeric_limits<int>::max();
  // Ends the line before Next; true when Stop says that the layout from there on is known.
  auto endLine = [&](int Next, bool NextPara, int Width) {
    Out.push_back({lineStart, Width, para});
    lineStart = i = lastMark = Next;
    para = NextPara;
    x = 0;
    lastBreak = -1;
    prevWord = prevBlank = false;
    return Stop(Next, NextPara);
  };
  // Whether the walk, standing at a character boundary at I, has reached an old mark from which on
  // the line is as it was.
  auto resynced = [&]() {
    TResync& r = *Resync;
    while (r.Index < r.Marks.size() && r.Marks[r.Index].Pos + r.Delta < i) ++r.Index;
    if (r.Next() != i) return false;
    const TMark m = r.Marks[r.Index];
    const int line = LineFromChar(m.Pos);  // the old lines are still in place
    const int oldEnd = line + 1 < LineCount() ? FLines[static_cast<size_t>(line) + 1].Start : n - r.Delta;
    const int dx = x - m.X;
    if (dx % TabStop() != 0 && std::memchr(text + i, '\t', static_cast<size_t>(oldEnd + r.Delta - i))) {
      ++r.Index;  // its tabs would reach other stops
      return false;
    }
    r.Hit = true;
    r.Line = line;
    r.Dx = dx;
    r.Rest = FLines[static_cast<size_t>(line)].Width - m.X;
    return true;
  };
  while (i < n) {
    const uint8_t b = static_cast<uint8_t>(text[i]);
    if (b == '\r' || b == '\n') {
      if (endLine(i + CharLen(i), true, x)) return;
      continue;
    }
    if (i >= check) {
      if (resynced()) {
        Out.push_back({lineStart, x + Resync->Rest, para});
        return;
      }
      check = Resync->Next();
    }
    if (i - lastMark >= MarkStep) {
      Marks.push_back({i, x});
      lastMark = i;
    }
    const int len = CharLengthAt(bytes, i, n);
    const bool word = len == 1 && IsWordByte(b);
    if (i > lineStart && (prevBlank || !prevWord || !word)) {
      lastBreak = i;
      breakX = x;
    }
    const int w = CellWidth(i, len, x);
    if (FWordWrap && i > lineStart && x + w > FWrapWidth && !IsBlank(b)) {
      // Wrap after the last blank or between characters; the blanks at the end of a line hang.
      const bool atBreak = lastBreak > lineStart;
      const int next = atBreak ? lastBreak : i;
      while (!Marks.empty() && Marks.back().Pos >= next) Marks.pop_back();
      if (endLine(next, false, atBreak ? breakX : x)) return;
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

void TEditLayout::LayoutAll() const
{
  FLines.clear();
  FMarks.clear();
  FMeasurer->Prepare(FText);
  LayoutFrom(0, 0, 0, true, FLines, FMarks, [](int, bool) { return false; }, nullptr);
  FDirty = false;
  FMaxWidthLines = 0;
  FTopLine = std::clamp(FTopLine, 0, MaxTopLine());
  FTopAnchor = FLines[static_cast<size_t>(FTopLine)].Start;
}

void TEditLayout::Replace(int Start, int Count, std::string_view Bytes)
{
  Ensure();
  const int n = Length();
  Start = std::clamp(Start, 0, n);
  Count = std::clamp(Count, 0, n - Start);
  const int delta = static_cast<int>(Bytes.size()) - Count;
  FMeasurer->Prepare(Bytes);
  // With word wrap, the first line to lay out again is the one before the line of the byte before
  // the change: where that line ended was decided by characters on the next line. Without it, the
  // line of that byte, from its last mark before the change.
  int first = LineFromChar(std::max(Start - 1, 0));
  if (FWordWrap) first = std::max(first - 1, 0);
  const TLine from = FLines[static_cast<size_t>(first)];
  TMark resumeAt{from.Start, 0};
  if (!FWordWrap) resumeAt = LastMark(first, [&](const TMark& M) { return M.Pos < Start; });
  auto markIndex = [&](int Pos) {  // the first mark at or after Pos
    return static_cast<size_t>(std::lower_bound(FMarks.begin(), FMarks.end(), Pos,
                                                [](const TMark& M, int P) { return M.Pos < P; }) -
                               FMarks.begin());
  };
  const size_t keepMarks = markIndex(resumeAt.Pos + 1);  // the marks before the walk's start stay
  // The old lines after the change; the first of them at which the new layout arrives with the same
  // kind of line start ends the work, because a line's layout depends only on the bytes from its
  // start on.
  int oldAfter = first + 1;
  while (oldAfter < LineCount() && FLines[static_cast<size_t>(oldAfter)].Start <= Start + Count) ++oldAfter;
  TResync resync{FMarks, markIndex(Start + Count), delta};

  FText.replace(static_cast<size_t>(Start), static_cast<size_t>(Count), Bytes);
  const int newEnd = Start + static_cast<int>(Bytes.size());

  std::vector<TLine> fresh;
  std::vector<TMark> freshMarks;
  int resume = LineCount();  // the old line where the unchanged layout resumes
  LayoutFrom(
      resumeAt.Pos, resumeAt.X, from.Start, from.ParaStart, fresh, freshMarks,
      [&](int P, bool Para) {
        if (P <= newEnd) return false;
        while (oldAfter < LineCount() && FLines[static_cast<size_t>(oldAfter)].Start + delta < P) ++oldAfter;
        if (oldAfter < LineCount() && FLines[static_cast<size_t>(oldAfter)].Start + delta == P &&
            FLines[static_cast<size_t>(oldAfter)].ParaStart == Para) {
          resume = oldAfter;
          return true;
        }
        return false;
      },
      FWordWrap ? nullptr : &resync);
  // The old marks that stay: from the one where the walk resynced, or from the resumed line on.
  size_t resumeMarks = FMarks.size();
  size_t movedMarks = 0;  // those before it lie on the resynced line and move by Dx
  if (resync.Hit) {
    resume = resync.Line + 1;
    resumeMarks = resync.Index;
    movedMarks = resume < LineCount() ? markIndex(FLines[static_cast<size_t>(resume)].Start) : FMarks.size();
  } else if (resume < LineCount()) {
    resumeMarks = markIndex(FLines[static_cast<size_t>(resume)].Start);
  }
  for (size_t k = resumeMarks; k < FMarks.size(); ++k) {
    FMarks[k].Pos += delta;
    if (k < movedMarks) FMarks[k].X += resync.Dx;
  }
  FMarks.erase(FMarks.begin() + static_cast<ptrdiff_t>(keepMarks), FMarks.begin() + static_cast<ptrdiff_t>(resumeMarks));
  FMarks.insert(FMarks.begin() + static_cast<ptrdiff_t>(keepMarks), freshMarks.begin(), freshMarks.end());

  // The new widths count before the old ones go, so that a widest line that grows stays known.
  for (const TLine& l : fresh) AddWidth(l.Width);
  for (int k = first; k < resume; ++k) RemoveWidth(FLines[static_cast<size_t>(k)].Width);
  for (int k = resume; k < LineCount(); ++k) FLines[static_cast<size_t>(k)].Start += delta;
  FLines.erase(FLines.begin() + first, FLines.begin() + resume);
  FLines.insert(FLines.begin() + first, fresh.begin(), fresh.end());
  // A view whose first visible byte lies before the change keeps it; otherwise it keeps its line.
  if (FTopAnchor < Start) {
    FTopLine = std::clamp(LineFromChar(FTopAnchor), 0, MaxTopLine());
  } else {
    FTopLine = std::clamp(FTopLine, 0, MaxTopLine());
    FTopAnchor = FLines[static_cast<size_t>(FTopLine)].Start;
  }
}

void TEditLayout::AddWidth(int Width) const
{
  if (FMaxWidthLines == 0) return;  // to be counted anyway
  if (Width > FMaxWidth) {
    FMaxWidth = Width;
    FMaxWidthLines = 1;
  } else if (Width == FMaxWidth) {
    ++FMaxWidthLines;
  }
}

void TEditLayout::RemoveWidth(int Width) const
{
  if (FMaxWidthLines > 0 && Width == FMaxWidth) --FMaxWidthLines;
}

int TEditLayout::MaxLineWidth() const
{
  Ensure();
  if (FMaxWidthLines == 0) {
    FMaxWidth = 0;
    for (const TLine& l : FLines) {
      if (l.Width > FMaxWidth) {
        FMaxWidth = l.Width;
        FMaxWidthLines = 0;
      }
      if (l.Width == FMaxWidth) ++FMaxWidthLines;
    }
  }
  return FMaxWidth;
}

int TEditLayout::LineIndex(int Line) const
{
  if (Line < 0 || Line >= LineCount()) return -1;
  return FLines[static_cast<size_t>(Line)].Start;
}

int TEditLayout::LineFromChar(int Pos) const
{
  Ensure();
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

std::pair<size_t, size_t> TEditLayout::LineMarks(int Line) const
{
  if (FMarks.empty()) return {0, 0};
  auto at = [&](int Pos) {
    return static_cast<size_t>(std::lower_bound(FMarks.begin(), FMarks.end(), Pos,
                                                [](const TMark& M, int P) { return M.Pos < P; }) -
                               FMarks.begin());
  };
  const int start = FLines[static_cast<size_t>(Line)].Start;
  return {at(start), Line + 1 < LineCount() ? at(FLines[static_cast<size_t>(Line) + 1].Start) : FMarks.size()};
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
  int p = LastMark(LineFromChar(Pos), [&](const TMark& M) { return M.Pos <= Pos; }).Pos;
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
  const TMark m = LastMark(LineFromChar(Pos), [&](const TMark& M) { return M.Pos <= Pos; });
  int x = m.X;
  for (int p = m.Pos; p < Pos;) {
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
  // The last mark at or left of X: no character before it lies nearer.
  const TMark m = LastMark(Line, [&](const TMark& M) { return M.X <= X; });
  int x = m.X;
  int p = m.Pos;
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

std::vector<TEditLayout::TCell> TEditLayout::Cells(int Line, int MaxX, int MinX) const
{
  std::vector<TCell> cells;
  if (Line < 0 || Line >= LineCount()) return cells;
  const int end = LineEnd(Line);
  // The last mark left of MinX: every character before it ends left of MinX.
  const TMark m = LastMark(Line, [&](const TMark& M) { return M.X < MinX; });
  int x = m.X;
  for (int p = m.Pos; p < end && x <= MaxX;) {
    const int l = CharLen(p);
    const int w = CellWidth(p, l, x);
    if (x + w >= MinX) cells.push_back({p, l, x, w});
    x += w;
    p += l;
  }
  return cells;
}

int TEditLayout::MaxTopLine() const { return std::max(0, LineCount() - FViewLines); }

void TEditLayout::SetTopLine(int Line)
{
  // Before the layout the line is kept as it is, and checked when the layout is made.
  if (FDirty) {
    FTopLine = std::max(Line, 0);
    return;
  }
  Line = std::clamp(Line, 0, MaxTopLine());
  if (Line == FTopLine) return;  // the view stays where it is, and keeps its first byte
  FTopLine = Line;
  FTopAnchor = FLines[static_cast<size_t>(Line)].Start;
}

void TEditLayout::SetViewLines(int Lines)
{
  FViewLines = std::max(Lines, 1);
  SetTopLine(FTopLine);
}

void TEditLayout::ScrollToLine(int Line)
{
  Ensure();
  if (Line < FTopLine)
    SetTopLine(Line);
  else if (Line >= FTopLine + FViewLines)
    SetTopLine(Line - FViewLines + 1);
}
