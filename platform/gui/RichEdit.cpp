#include "platform/gui/RichEdit.h"

#include <QApplication>
#include <QClipboard>
#include <QFontMetrics>
#include <QGlyphRun>
#include <QInputMethod>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QPainter>
#include <QScrollBar>
#include <QTimerEvent>
#include <algorithm>
#include <array>
#include <climits>
#include <cstdlib>
#include <vector>

#include "platform/gui/Codec.h"
#include "platform/gui/Forms.h"

namespace {

constexpr int LeftMargin = 2;
constexpr int DragScrollInterval = 50;  // ms between the scroll steps of a drag outside the pane

// The kinds of characters whose runs make words. A pair is classed by its code: the syllabaries and
// the ideographs are words of their own, as are the half-width katakana; letters and digits of either
// width are one kind; everything else is punctuation.
enum TWordClass { wcBreak, wcBlank, wcLetter, wcHalfKana, wcHiragana, wcKatakana, wcIdeograph, wcPunct };

TWordClass WordClass(std::string_view Char)
{
  const auto b0 = static_cast<uint8_t>(Char[0]);
  if (b0 == '\r' || b0 == '\n') return wcBreak;
  if (Char.size() == 1) {
    if (b0 == ' ' || b0 == '\t') return wcBlank;
    if ((b0 >= '0' && b0 <= '9') || (b0 >= 'A' && b0 <= 'Z') || (b0 >= 'a' && b0 <= 'z') || b0 == '_') return wcLetter;
    if (b0 >= 0xA6 && b0 <= 0xDF) return wcHalfKana;
    return wcPunct;
  }
  const auto b1 = static_cast<uint8_t>(Char[1]);
  switch (b0) {
    case 0x81:
      if (b1 == 0x40) return wcBlank;                  // the ideographic space
      if (b1 == 0x5B) return wcKatakana;               // the prolonged sound mark
      if (b1 == 0x58) return wcIdeograph;              // the repetition mark
      if (b1 == 0x54 || b1 == 0x55) return wcHiragana;  // the hiragana iteration marks
      if (b1 == 0x52 || b1 == 0x53) return wcKatakana;  // the katakana iteration marks
      return wcPunct;
    case 0x82:
      if (b1 >= 0x9F && b1 <= 0xF1) return wcHiragana;
      if (b1 >= 0x4F && b1 <= 0x9A) return wcLetter;  // full-width digits and Latin letters
      return wcPunct;
    case 0x83:
      if (b1 >= 0x40 && b1 <= 0x96) return wcKatakana;
      if (b1 >= 0x9F && b1 <= 0xD6) return wcLetter;  // Greek
      return wcPunct;
    case 0x84: return b1 >= 0x40 && b1 <= 0x91 ? wcLetter : wcPunct;  // Cyrillic, then box drawing
    default: return b0 >= 0x88 && b1 >= 0x40 && b1 != 0x7F ? wcIdeograph : wcPunct;
  }
}

// The bytes of a selection on the clipboard: the raw bytes under the private type for our panes,
// plain text for other programs, converted only when one asks for it.
class TSjisMimeData : public QMimeData {
 public:
  explicit TSjisMimeData(std::string Bytes) : FBytes(std::move(Bytes)) {}
  QStringList formats() const override { return {QStringLiteral("text/plain"), QString::fromLatin1(SjisMimeType)}; }
  bool hasFormat(const QString& Type) const override { return formats().contains(Type); }

 protected:
  QVariant retrieveData(const QString& Type, QMetaType) const override
  {
    if (Type == QLatin1String(SjisMimeType))
      return QByteArray(FBytes.data(), static_cast<qsizetype>(FBytes.size()));
    if (Type == QLatin1String("text/plain")) {
      if (FText.isNull()) FText = SjisToPlainText(FBytes);
      return FText;
    }
    return {};
  }

 private:
  std::string FBytes;
  mutable QString FText;
};

// Wrapped lines never reach past the view, so the horizontal bar would only take room; without wrap
// it shows while a line is wider than the view.
Qt::ScrollBarPolicy HorizontalPolicy(bool WordWrap) { return WordWrap ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded; }

}  // namespace

bool ClipboardHasText()
{
  const QMimeData* data = QGuiApplication::clipboard()->mimeData();
  return data && (data->hasText() || data->hasFormat(QString::fromLatin1(SjisMimeType)));
}

TRichEdit::TRichEdit(QWidget* Parent)
    : QAbstractScrollArea(Parent), FMeasurer(std::make_unique<TFontMeasurer>()), FLayout(FMeasurer.get())
{
  setAttribute(Qt::WA_InputMethodEnabled);
  setFocusPolicy(Qt::StrongFocus);
  viewport()->setCursor(Qt::IBeamCursor);
  viewport()->setBackgroundRole(QPalette::Base);
  setHorizontalScrollBarPolicy(HorizontalPolicy(FLayout.WordWrap()));
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  SetFont(FFont);
}

TRichEdit::~TRichEdit() = default;

// ---- text and selection

void TRichEdit::SetText(const std::string& Bytes)
{
  FLayout.SetText(Bytes);
  FAnchor = FCaret = 0;
  FAtWrapEnd = false;
  FCaretX = -1;
  FLeftX = 0;
  FLayout.SetTopLine(0);
  FUndo = {};
  FTypingOpen = false;
  FModified = false;
  UpdateScrollBars();
  viewport()->update();
  if (OnChange) OnChange(this);
}

int TRichEdit::SelStart() const { return std::min(FAnchor, FCaret); }
int TRichEdit::SelLength() const { return std::abs(FCaret - FAnchor); }

std::string TRichEdit::SelText() const
{
  return FLayout.Text().substr(static_cast<size_t>(SelStart()), static_cast<size_t>(SelLength()));
}

void TRichEdit::SetSelection(int Anchor, int Caret, bool AtWrapEnd)
{
  FAnchor = FLayout.CharStart(Anchor);
  FCaret = FLayout.CharStart(Caret);
  FAtWrapEnd = AtWrapEnd;
  FTypingOpen = false;
  EnsureCaretVisible();
  UpdateChangedRows();
  SelectionChanged();
}

void TRichEdit::SelectionChanged()
{
  // A drag offers its selection when the button is released; loops that select many times offer
  // only the last selection.
  if (!FSelecting && SelLength() > 0 && QGuiApplication::clipboard()->supportsSelection()) FPrimaryTimer.start(0, this);
}

void TRichEdit::SetSelStart(int Pos)
{
  FCaretX = -1;
  SetSelection(Pos, Pos);
}

void TRichEdit::SetSelLength(int Length)
{
  FCaretX = -1;
  const int start = SelStart();
  SetSelection(start, start + std::clamp(Length, 0, FLayout.Length() - start));
}

void TRichEdit::SetSelText(const std::string& Bytes) { Edit(SelStart(), SelLength(), Bytes, stOther); }

void TRichEdit::SelectAll()
{
  FCaretX = -1;
  SetSelection(0, FLayout.Length());
}

void TRichEdit::ClearSelection()
{
  if (!FReadOnly && SelLength() > 0) Edit(SelStart(), SelLength(), {}, stOther);
}

void TRichEdit::CopyToClipboard()
{
  if (SelLength() > 0) QGuiApplication::clipboard()->setMimeData(new TSjisMimeData(SelText()));
}

void TRichEdit::CutToClipboard()
{
  if (FReadOnly || SelLength() == 0) return;
  CopyToClipboard();
  ClearSelection();
}

void TRichEdit::PasteFromClipboard() { Paste(false); }

void TRichEdit::Paste(bool Selection)
{
  if (FReadOnly) return;
  const QMimeData* data = QGuiApplication::clipboard()->mimeData(Selection ? QClipboard::Selection : QClipboard::Clipboard);
  if (!data) return;
  std::string bytes;
  const QString sjis = QString::fromLatin1(SjisMimeType);
  if (data->hasFormat(sjis)) {
    const QByteArray raw = data->data(sjis);
    bytes.assign(raw.constData(), static_cast<size_t>(raw.size()));
  } else if (data->hasText()) {
    bytes = PlainTextToSjis(data->text());
  } else {
    return;  // nothing that a paste takes
  }
  Edit(SelStart(), SelLength(), bytes, stOther);
}

// ---- editing

void TRichEdit::Edit(int Start, int Count, std::string_view Bytes, TStep Step, bool Select, int SelectStart,
                     int SelectLength)
{
  // The limit is for what the user puts in; an undo puts back exactly what was there.
  const int room = FMaxLength - (FLayout.Length() - Count);
  if (Step != stUndo && static_cast<int>(Bytes.size()) > room) {
    // Keep whole characters only; when none fits, the edit is refused whole.
    int keep = 0;
    while (keep < room && keep + CharLength(Bytes, keep) <= room) keep += CharLength(Bytes, keep);
    if (keep == 0) {
      QApplication::beep();
      return;
    }
    Bytes = Bytes.substr(0, static_cast<size_t>(keep));
  }
  if (Count == 0 && Bytes.empty()) return;
  const std::string& text = FLayout.Text();
  const int inserted = static_cast<int>(Bytes.size());
  const int stepEnd = FUndo.Start + FUndo.InsertedLength;
  if (Step == stTyping && FTypingOpen && FUndo.Valid && FUndo.Typing && Start <= stepEnd && Start + Count >= FUndo.Start) {
    // The typing joins the open step wherever it touches the step's bytes: a typed character may
    // have pulled the caret back into them by pairing with a lone lead byte before it.
    std::string removed = text.substr(static_cast<size_t>(Start), static_cast<size_t>(std::max(0, FUndo.Start - Start)));
    removed += FUndo.Removed;
    if (Start + Count > stepEnd) removed.append(text, static_cast<size_t>(stepEnd), static_cast<size_t>(Start + Count - stepEnd));
    const int first = std::min(Start, FUndo.Start);
    FUndo.InsertedLength = std::max(stepEnd, Start + Count) + inserted - Count - first;
    FUndo.Start = first;
    FUndo.Removed = std::move(removed);
  } else {
    FUndo = {true, Step == stTyping, Start, text.substr(static_cast<size_t>(Start), static_cast<size_t>(Count)), inserted,
             SelStart(), SelLength()};
  }
  FLayout.Replace(Start, Count, Bytes);
  // The bytes may join those around them into one character (a lone CR and LF, a lone lead byte
  // and the byte after it).
  FAnchor = FLayout.CharStart(Select ? SelectStart : Start + inserted);
  FCaret = FLayout.CharStart(Select ? SelectStart + SelectLength : Start + inserted);
  FAtWrapEnd = false;
  FCaretX = -1;
  FModified = true;
  FTypingOpen = Step == stTyping;
  UpdateScrollBars();
  EnsureCaretVisible();
  UpdateChangedRows();
  SelectionChanged();
  if (OnChange) OnChange(this);
}

void TRichEdit::Undo()
{
  if (!FUndo.Valid) return;
  const TUndoStep step = FUndo;
  // The undo is itself the one step that can be undone next; the selection comes back as it was.
  Edit(step.Start, step.InsertedLength, step.Removed, stUndo, true, step.SelStart, step.SelLength);
}

void TRichEdit::Type(const std::string& Bytes, bool Overwriting)
{
  if (FReadOnly) return;
  int count = SelLength();
  if (count == 0 && Overwriting) {
    // One whole character for each character typed, but never a line break.
    int p = FCaret;
    for (int q = 0; q < static_cast<int>(Bytes.size()) && p < FLayout.Length() && !FLayout.IsBreakAt(p);
         q += CharLength(Bytes, q))
      p = FLayout.NextChar(p);
    count = p - FCaret;
  }
  Edit(SelStart(), count, Bytes, stTyping);
}

void TRichEdit::TypeText(const QString& Text)
{
  if (FReadOnly) return;
  bool lossless = true;
  const std::string bytes = QStringToSjis(Text, &lossless);
  if (!lossless) {
    QApplication::beep();  // code page 932 cannot hold the character
    return;
  }
  Type(bytes, FOverwrite);
}

void TRichEdit::DeleteCharacter(bool Backwards)
{
  if (FReadOnly) return;
  if (SelLength() > 0) {
    ClearSelection();
    return;
  }
  if (Backwards) {
    if (FCaret == 0) return;
    const int p = FLayout.PrevChar(FCaret);
    Edit(p, FCaret - p, {}, stOther);
  } else {
    if (FCaret >= FLayout.Length()) return;
    Edit(FCaret, FLayout.NextChar(FCaret) - FCaret, {}, stOther);
  }
}

// ---- words

int TRichEdit::WordClassAt(int Pos) const
{
  const std::string_view text(FLayout.Text());
  return WordClass(text.substr(static_cast<size_t>(Pos), static_cast<size_t>(CharLength(text, Pos))));
}

int TRichEdit::NextWord(int Pos) const
{
  const std::string_view text(FLayout.Text());
  const int length = FLayout.Length();
  int p = FLayout.CharStart(Pos);
  if (p >= length) return length;
  const int kind = WordClassAt(p);
  if (kind == wcBreak) return p + CharLength(text, p);
  // Positions from a character start on step forward by whole characters.
  if (kind != wcBlank)
    while (p < length && WordClassAt(p) == kind) p += CharLength(text, p);
  while (p < length && WordClassAt(p) == wcBlank) p += CharLength(text, p);
  return p;
}

int TRichEdit::PrevWord(int Pos) const
{
  int p = FLayout.CharStart(Pos);
  const int start = p;
  while (p > 0 && WordClassAt(FLayout.PrevChar(p)) == wcBlank) p = FLayout.PrevChar(p);
  if (p == 0) return 0;
  const int before = FLayout.PrevChar(p);
  const int kind = WordClassAt(before);
  // At a line's start the step goes to the end of the line before; after blanks it stops there.
  if (kind == wcBreak) return p == start ? before : p;
  while (p > 0 && WordClassAt(FLayout.PrevChar(p)) == kind) p = FLayout.PrevChar(p);
  return p;
}

// ---- properties

void TRichEdit::SetReadOnly(bool Value)
{
  // Setting the state it already has leaves the open typing step alone.
  if (Value == FReadOnly) return;
  FReadOnly = Value;
  FTypingOpen = false;
  // The input method composes nothing for a pane that would refuse its text.
  if (FReadOnly && !FPreedit.isEmpty()) ClearPreedit();
  setAttribute(Qt::WA_InputMethodEnabled, !FReadOnly);
}

void TRichEdit::SetWordWrap(bool Value)
{
  const bool keep = CaretInView();
  FLayout.SetWordWrap(Value);
  FLeftX = 0;
  setHorizontalScrollBarPolicy(HorizontalPolicy(Value));
  AfterRelayout(keep);
}

void TRichEdit::SetFont(const TFont& Value)
{
  const bool keep = CaretInView();
  FFont = Value;
  const QFont f = ToQFont(FFont);
  QAbstractScrollArea::setFont(f);
  FMeasurer->SetFont(f);
  FRows.clear();  // their glyphs are those of the old font
  FLayout.Relayout();
  UpdateViewMetrics();
  AfterRelayout(keep);
}

bool TRichEdit::SetTabStops(int Chars)
{
  if (Chars < 0 || Chars > 32) return false;
  const bool keep = CaretInView();
  FLayout.SetTabChars(Chars);
  AfterRelayout(keep);
  return true;
}

// ---- lines

int TRichEdit::LineIndex(int Line) const
{
  return FLayout.LineIndex(Line < 0 ? FLayout.LineFromChar(SelStart()) : Line);
}

int TRichEdit::LineFromChar(int Pos) const { return FLayout.LineFromChar(Pos < 0 ? SelStart() : Pos); }

int TRichEdit::LineLength(int Pos) const { return FLayout.LineLength(LineFromChar(Pos)); }

void TRichEdit::ScrollCaret() { EnsureCaretVisible(); }

// ---- view

int TRichEdit::LineHeight() const { return std::max(1, FMeasurer->Metrics().lineSpacing()); }

void TRichEdit::UpdateViewMetrics()
{
  FLayout.SetWrapWidth(viewport()->width() - 2 * LeftMargin);
  UpdateViewLines();
  UpdateScrollBars();
}

void TRichEdit::UpdateViewLines() { FLayout.SetViewLines(viewport()->height() / LineHeight() - PreeditRows()); }

void TRichEdit::UpdateScrollBars()
{
  // A hidden pane lays out text that waits for it when it is shown, at its real width.
  if (FLayout.LayoutPending() && !isVisible()) return;
  FSettingBars = true;
  QScrollBar* v = verticalScrollBar();
  v->setRange(0, FLayout.MaxTopLine());
  v->setPageStep(FLayout.ViewLines());
  v->setValue(FLayout.TopLine());
  QScrollBar* h = horizontalScrollBar();
  h->setRange(0, MaxLeftX());
  h->setPageStep(viewport()->width());
  h->setSingleStep(FMeasurer->CharWidth());
  h->setValue(FLeftX);
  FSettingBars = false;
}

int TRichEdit::MaxLeftX() const
{
  const int width = FLayout.WordWrap() ? 0 : FLayout.MaxLineWidth() + 2 * LeftMargin + 1;
  return std::max(0, width - viewport()->width());
}

bool TRichEdit::CaretInView() const
{
  if (FLayout.LayoutPending()) return false;
  const int line = CaretLine();
  if (line < FLayout.TopLine() || line >= FLayout.TopLine() + FLayout.ViewLines()) return false;
  if (FLayout.WordWrap()) return true;
  const int x = FLayout.XOfPos(FCaret, line);
  return x >= FLeftX && x <= FLeftX + viewport()->width() - 2 * LeftMargin;
}

void TRichEdit::AfterRelayout(bool KeepCaret)
{
  if (KeepCaret)
    EnsureCaretVisible();
  else
    UpdateScrollBars();
  viewport()->update();
}

void TRichEdit::EnsureCaretVisible()
{
  FLayout.ScrollToLine(CaretLine());
  if (!FLayout.WordWrap()) {
    int x = FLayout.XOfPos(FCaret);
    // While composing, the input method's caret is the one to show.
    if (!FPreedit.isEmpty()) x += PreeditCaret().x() - CaretRect().x();
    const int w = viewport()->width() - 2 * LeftMargin;
    if (x < FLeftX)
      FLeftX = std::max(0, x - w / 3);
    else if (x >= FLeftX + w)
      FLeftX = x - w + w / 3;
  } else {
    FLeftX = 0;
  }
  UpdateScrollBars();
  updateMicroFocus();
}

void TRichEdit::scrollContentsBy(int Dx, int Dy)
{
  if (FSettingBars) return;
  // Only the bar that moved: the other may not have been given its new value yet.
  if (Dy) FLayout.SetTopLine(verticalScrollBar()->value());
  if (Dx) FLeftX = horizontalScrollBar()->value();
  viewport()->update();
  updateMicroFocus();
}

void TRichEdit::resizeEvent(QResizeEvent* E)
{
  const bool keep = CaretInView();
  QAbstractScrollArea::resizeEvent(E);
  UpdateViewMetrics();
  if (keep) EnsureCaretVisible();
}

void TRichEdit::showEvent(QShowEvent* E)
{
  QAbstractScrollArea::showEvent(E);
  UpdateScrollBars();
}

QRect TRichEdit::CaretRect() const
{
  const int line = CaretLine();
  const int x = LeftMargin + FLayout.XOfPos(FCaret, line) - FLeftX;
  const int y = (line - FLayout.TopLine()) * LineHeight();
  return QRect(x, y, 1, LineHeight());
}

int TRichEdit::PosAt(QPoint Point, int* Line) const
{
  const int line = std::clamp(FLayout.TopLine() + Point.y() / LineHeight(), 0, FLayout.LineCount() - 1);
  if (Line) *Line = line;
  return FLayout.PosAtX(line, Point.x() - LeftMargin + FLeftX);
}

std::vector<QPoint> TRichEdit::PreeditPlaces() const
{
  const QFontMetrics& fm = FMeasurer->Metrics();
  const QRect caret = CaretRect();
  const int n = static_cast<int>(FPreedit.size());
  std::vector<QPoint> at(static_cast<size_t>(n) + 1, caret.topLeft());
  const int right = viewport()->width() - LeftMargin;
  QPoint p = caret.topLeft();
  for (int i = 0; i < n;) {
    const int units = FPreedit[i].isHighSurrogate() && i + 1 < n ? 2 : 1;
    const int w = fm.horizontalAdvance(FPreedit.mid(i, units));
    // With word wrap the composition goes on at the start of the next row, as the text will.
    if (FLayout.WordWrap() && p.x() + w > right && p.x() > LeftMargin) p = QPoint(LeftMargin, p.y() + LineHeight());
    for (int u = 0; u < units; ++u) at[static_cast<size_t>(i + u)] = p;
    p.rx() += w;
    i += units;
  }
  at[static_cast<size_t>(n)] = p;
  return at;
}

QPoint TRichEdit::PreeditCaret() const
{
  return PreeditPlaces()[static_cast<size_t>(FPreeditCursor < 0 ? FPreedit.size() : FPreeditCursor)];
}

int TRichEdit::PreeditRows() const
{
  return FPreedit.isEmpty() ? 0 : (PreeditCaret().y() - CaretRect().y()) / LineHeight();
}

int TRichEdit::CaretCharWidth() const
{
  const int line = CaretLine();
  if (FCaret >= FLayout.Length() || FLayout.IsBreakAt(FCaret) || (FAtWrapEnd && FLayout.IsWrapEnd(line, FCaret)))
    return FMeasurer->CharWidth();
  const int next = FLayout.NextChar(FCaret);
  return std::max(1, FLayout.XOfPos(next, line) - FLayout.XOfPos(FCaret, line));
}

bool TRichEdit::TRow::SameCells(const TRow& R) const
{
  return Bytes == R.Bytes && std::equal(Cells.begin(), Cells.end(), R.Cells.begin(), R.Cells.end(), [](const auto& A, const auto& B) {
           return A.Len == B.Len && A.X == B.X && A.Width == B.Width;
         });
}

bool TRichEdit::TRow::SameLook(const TRow& R) const
{
  return SameCells(R) && SelFirst == R.SelFirst && SelLast == R.SelLast && BreakX == R.BreakX && Caret == R.Caret;
}

TRichEdit::TRow TRichEdit::MakeRow(int Line, int MinX) const
{
  TRow row;
  row.Cells = FLayout.Cells(Line, FLeftX + viewport()->width(), MinX);
  const std::string& bytes = FLayout.Text();
  const int selStart = SelStart(), selEnd = SelStart() + SelLength();
  for (int i = 0; i < static_cast<int>(row.Cells.size()); ++i) {
    const TEditLayout::TCell& c = row.Cells[static_cast<size_t>(i)];
    row.Bytes.append(bytes, static_cast<size_t>(c.Pos), static_cast<size_t>(c.Len));
    if (c.Pos < selStart || c.Pos >= selEnd) continue;
    if (row.SelLast == 0) row.SelFirst = i;
    row.SelLast = i + 1;
  }
  const int end = FLayout.LineEnd(Line);
  if (FLayout.IsBreakAt(end) && end >= selStart && end < selEnd) row.BreakX = FLayout.LineWidth(Line);
  if (hasFocus() && CaretLine() == Line) row.Caret = QRect(CaretRect().x(), 0, FOverwrite ? CaretCharWidth() : 1, 1);
  return row;
}

void TRichEdit::MakeGlyphs(TRow& Row) const
{
  Row.Glyphs.clear();
  const std::string_view bytes(FLayout.Text());
  for (int i = 0; i < static_cast<int>(Row.Cells.size()); ++i) {
    const TEditLayout::TCell& c = Row.Cells[static_cast<size_t>(i)];
    if (bytes[static_cast<size_t>(c.Pos)] == '\t') continue;
    const auto [first, last] = FMeasurer->Glyphs(bytes.substr(static_cast<size_t>(c.Pos), static_cast<size_t>(c.Len)));
    for (const TFontMeasurer::TGlyph* g = first; g != last; ++g) Row.Glyphs.push_back({i, g->Font, g->Index, g->Offset + QPointF(c.X, 0)});
  }
}

TRichEdit::TViewState TRichEdit::ViewState() const
{
  return {FLayout.TopLine(), FLeftX, viewport()->size(), hasFocus(), FOverwrite, hasFocus() && !FPreedit.isEmpty()};
}

void TRichEdit::UpdateChangedRows()
{
  const TViewState state = ViewState();
  if (FRows.empty() || !(state == FRowsState) || state.Composing) {
    viewport()->update();
    return;
  }
  const int top = FLayout.TopLine(), h = LineHeight();
  const int last = std::min(FLayout.LineCount(), top + viewport()->height() / h + 2);
  std::vector<TRow> rows;
  TRow blank;
  for (int line = top; line < last && (line - top) * h < viewport()->height(); ++line) {
    const size_t k = static_cast<size_t>(line - top);
    TRow row = MakeRow(line, FLeftX - LeftMargin);
    TRow& old = k < FRows.size() ? FRows[k] : blank;
    if (!old.SameLook(row)) viewport()->update(0, static_cast<int>(k) * h, viewport()->width(), h);
    if (old.SameCells(row)) row.Glyphs = std::move(old.Glyphs);
    rows.push_back(std::move(row));
  }
  // Rows that no line reaches any more show nothing.
  for (size_t k = rows.size(); k < FRows.size(); ++k)
    if (!FRows[k].SameLook(blank)) viewport()->update(0, static_cast<int>(k) * h, viewport()->width(), h);
  FRows = std::move(rows);
}

void TRichEdit::paintEvent(QPaintEvent* E)
{
  QPainter painter(viewport());
  const QPalette& pal = palette();
  const QColor text = ColorToQColor(FFont.Color());
  const QColor highlight = pal.color(QPalette::Active, QPalette::Highlight);
  const QColor highlighted = pal.color(QPalette::Active, QPalette::HighlightedText);
  const QFontMetrics& fm = FMeasurer->Metrics();
  const int h = LineHeight();
  const int top = FLayout.TopLine();
  const int last = std::min(FLayout.LineCount(), top + viewport()->height() / h + 2);
  // The input method's text in progress stands at the caret and pushes the rest of its line aside;
  // where it wraps, the lines below move down by the rows it takes.
  const bool composing = hasFocus() && !FPreedit.isEmpty();
  const std::vector<QPoint> preedit = composing ? PreeditPlaces() : std::vector<QPoint>();
  const QRect caret = CaretRect();
  const QPoint push = composing ? preedit.back() - caret.topLeft() : QPoint();
  const int caretLine = CaretLine();
  // Cells pushed right by the input method's text may come into view from the left.
  const int minX = FLeftX - LeftMargin - std::max(0, push.x());
  // The glyphs of a row go out in one run for each font and colour. An underline or a strike-out
  // goes under each character as drawn alone, with the line that drawText gives it.
  const bool decorated = painter.font().underline() || painter.font().strikeOut();
  const std::string_view bytes(FLayout.Text());
  struct TRun {
    std::vector<quint32> Index;
    std::vector<QPointF> At;
  };
  std::vector<TRun> runs;  // by font, and unselected or selected
  auto flush = [&] {
    for (size_t r = 0; r < runs.size(); ++r) {
      if (runs[r].Index.empty()) continue;
      QGlyphRun run;
      run.setRawFont(FMeasurer->Fonts()[r / 2]);
      run.setRawData(runs[r].Index.data(), runs[r].At.data(), static_cast<int>(runs[r].Index.size()));
      painter.setPen(r % 2 ? highlighted : text);
      painter.drawGlyphRun(QPointF(), run);
      runs[r].Index.clear();
      runs[r].At.clear();
    }
  };
  std::vector<TRow> rows;
  for (int line = top; line < last; ++line) {
    const int y = (line - top) * h + (line > caretLine ? push.y() : 0);
    if (y >= viewport()->height()) break;
    const size_t k = static_cast<size_t>(line - top);
    const bool outside = !composing && !E->rect().intersects(QRect(0, y, viewport()->width(), h));
    // A row left out of the paint still shows what it showed when it was painted.
    if (outside && k < FRows.size() && FRowsState == ViewState()) {
      rows.push_back(std::move(FRows[k]));
      continue;
    }
    TRow row = MakeRow(line, minX);
    if (k < FRows.size() && FRows[k].SameCells(row) && (!FRows[k].Glyphs.empty() || row.Cells.empty()))
      row.Glyphs = std::move(FRows[k].Glyphs);
    else
      MakeGlyphs(row);
    rows.push_back(std::move(row));
    const TRow& r = rows.back();
    if (outside) continue;
    const int x0 = LeftMargin - FLeftX;
    const int pushFrom = line == caretLine && composing ? FCaret : INT_MAX;
    auto place = [&](const TEditLayout::TCell& C) {
      return C.Pos >= pushFrom ? QPoint(x0 + C.X + push.x(), y + push.y()) : QPoint(x0 + C.X, y);
    };
    for (int i = r.SelFirst; i < r.SelLast; ++i) {
      const TEditLayout::TCell& c = r.Cells[static_cast<size_t>(i)];
      const QPoint at = place(c);
      if (at.x() + c.Width >= 0) painter.fillRect(QRect(at.x(), at.y(), c.Width, h), highlight);
    }
    for (int i = 0; decorated && i < static_cast<int>(r.Cells.size()); ++i) {
      const TEditLayout::TCell& c = r.Cells[static_cast<size_t>(i)];
      const QPoint at = place(c);
      if (at.x() + c.Width < 0 || bytes[static_cast<size_t>(c.Pos)] == '\t') continue;
      painter.setPen(i >= r.SelFirst && i < r.SelLast ? highlighted : text);
      painter.drawText(at + QPoint(0, fm.ascent()), SjisGlyph(bytes.substr(static_cast<size_t>(c.Pos), static_cast<size_t>(c.Len))));
    }
    for (size_t g = 0; !decorated && g < r.Glyphs.size(); ++g) {
      const TRowGlyph& glyph = r.Glyphs[g];
      const TEditLayout::TCell& c = r.Cells[static_cast<size_t>(glyph.Cell)];
      const QPoint at = place(c);
      if (at.x() + c.Width < 0) continue;
      const size_t run = static_cast<size_t>(glyph.Font) * 2 + (glyph.Cell >= r.SelFirst && glyph.Cell < r.SelLast);
      if (run >= runs.size()) runs.resize(run + 1);
      runs[run].Index.push_back(glyph.Index);
      runs[run].At.push_back(QPointF(at.x() - c.X, at.y() + fm.ascent()) + glyph.At);
    }
    flush();
    // A selected line break shows as a small block after the line's text.
    if (r.BreakX >= 0) {
      const QPoint shift = FLayout.LineEnd(line) >= pushFrom ? push : QPoint();
      painter.fillRect(QRect(x0 + r.BreakX + shift.x(), y + shift.y(), FMeasurer->CharWidth(), h), highlight);
    }
  }
  FRows = std::move(rows);
  FRowsState = ViewState();
  if (!hasFocus()) return;
  QRect bar = caret;
  if (composing) {
    // Underlined, character by character, with the input method's own formats (the segment being
    // converted) over it.
    for (int i = 0; i < static_cast<int>(FPreedit.size());) {
      const int units = FPreedit[i].isHighSurrogate() && i + 1 < static_cast<int>(FPreedit.size()) ? 2 : 1;
      const QString unit = FPreedit.mid(i, units);
      const QPoint at = preedit[static_cast<size_t>(i)];
      QBrush background = pal.brush(QPalette::Base);
      QColor pen = text;
      for (const TPreeditFormat& f : FPreeditFormats) {
        if (i < f.Start || i >= f.Start + f.Length) continue;
        if (f.Format.hasProperty(QTextFormat::BackgroundBrush)) background = f.Format.background();
        if (f.Format.hasProperty(QTextFormat::ForegroundBrush)) pen = f.Format.foreground().color();
      }
      const int w = fm.horizontalAdvance(unit);
      painter.fillRect(QRect(at.x(), at.y(), w, h), background);
      painter.setPen(pen);
      painter.drawText(QPoint(at.x(), at.y() + fm.ascent()), unit);
      painter.setPen(text);
      painter.drawLine(at.x(), at.y() + h - 2, at.x() + w - 1, at.y() + h - 2);
      i += units;
    }
    if (FPreeditCursor < 0) return;
    bar.moveTopLeft(preedit[static_cast<size_t>(FPreeditCursor)]);
  }
  // The overwrite caret underlines the whole character that typing replaces.
  painter.fillRect(FOverwrite && !composing ? QRect(bar.x(), bar.bottom() - 1, CaretCharWidth(), 2) : bar.adjusted(0, 0, 1, 0), text);
}

// ---- keys, mouse and input methods

bool TRichEdit::event(QEvent* E)
{
  // Tab types a TAB instead of moving the focus.
  if (E->type() == QEvent::KeyPress) {
    auto* k = static_cast<QKeyEvent*>(E);
    if (k->key() == Qt::Key_Tab || k->key() == Qt::Key_Backtab) {
      keyPressEvent(k);
      return true;
    }
  }
  return QAbstractScrollArea::event(E);
}

void TRichEdit::MoveCaret(int Pos, bool Extend, bool AtWrapEnd)
{
  const int caretX = FCaretX;
  SetSelection(Extend ? FAnchor : Pos, Pos, AtWrapEnd);
  FCaretX = caretX;
}

// The events that reach the handlers run them guarded: an error goes to the application's default
// handler, never up through Qt's own code, and ends the event there, as if it had not happened.
void TRichEdit::keyPressEvent(QKeyEvent* E)
{
  E->accept();
  CallGuarded([&] { KeyPress(E); });
}

void TRichEdit::KeyPress(QKeyEvent* E)
{
  uint16_t key = KeyCodeOf(E->key());
  const TShiftState shift = ShiftStateOf(E->modifiers());
  FFinished.clear();  // a key that the input method passed on: what it commits next is new
  if (OnKeyDown) OnKeyDown(this, key, shift);
  if (key == 0) return;
  const bool ext = shift & ssShift;
  const bool ctrl = shift & ssCtrl;
  const bool alt = shift & ssAlt;
  const int line = CaretLine();
  auto vertical = [&](int Lines) {
    if (FCaretX < 0) FCaretX = FLayout.XOfPos(FCaret, line);
    const int target = std::clamp(line + Lines, 0, FLayout.LineCount() - 1);
    const int p = FLayout.PosAtX(target, FCaretX);
    MoveCaret(p, ext, FLayout.IsWrapEnd(target, p));
  };
  switch (E->key()) {
    case Qt::Key_Left:
      FCaretX = -1;
      if (ctrl)
        MoveCaret(PrevWord(!ext && SelLength() > 0 ? SelStart() : FCaret), ext);
      else
        MoveCaret(!ext && SelLength() > 0 ? SelStart() : FLayout.PrevChar(FCaret), ext);
      return;
    case Qt::Key_Right:
      FCaretX = -1;
      if (ctrl)
        MoveCaret(NextWord(!ext && SelLength() > 0 ? SelStart() + SelLength() : FCaret), ext);
      else
        MoveCaret(!ext && SelLength() > 0 ? SelStart() + SelLength() : FLayout.NextChar(FCaret), ext);
      return;
    case Qt::Key_Up: vertical(-1); return;
    case Qt::Key_Down: vertical(1); return;
    case Qt::Key_PageUp: {
      const int page = std::max(1, FLayout.ViewLines() - 1);
      FLayout.SetTopLine(FLayout.TopLine() - page);
      vertical(-page);
      return;
    }
    case Qt::Key_PageDown: {
      const int page = std::max(1, FLayout.ViewLines() - 1);
      FLayout.SetTopLine(FLayout.TopLine() + page);
      vertical(page);
      return;
    }
    case Qt::Key_Home:
      FCaretX = -1;
      MoveCaret(ctrl ? 0 : FLayout.LineIndex(line), ext);
      return;
    case Qt::Key_End:
      FCaretX = -1;
      MoveCaret(ctrl ? FLayout.Length() : FLayout.LineEnd(line), ext, !ctrl && FLayout.IsWrapEnd(line, FLayout.LineEnd(line)));
      return;
    case Qt::Key_Insert:
      if (alt) return;
      if (ctrl && !ext)
        CopyToClipboard();
      else if (ext && !ctrl)
        PasteFromClipboard();
      else if (!ctrl && !ext)
        FOverwrite = !FOverwrite;
      viewport()->update();
      return;
    case Qt::Key_Backspace:
      if (!ctrl && !alt) DeleteCharacter(true);
      return;
    case Qt::Key_Delete:
      if (ctrl || alt) return;
      if (ext)
        CutToClipboard();
      else
        DeleteCharacter(false);
      return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      if (!ctrl && !alt) Type("\r\n", false);
      return;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
      if (!ctrl && !alt) Type("\t", FOverwrite);
      return;
    default: break;
  }
  // The main window's commands own the Ctrl and Alt keys; the pane types no control characters.
  if (ctrl || alt) return;
  const QString text = E->text();
  if (text.isEmpty()) return;
  for (QChar c : text)
    if (c.unicode() < 0x20 || c.unicode() == 0x7F) return;
  TypeText(text);
}

void TRichEdit::keyReleaseEvent(QKeyEvent* E)
{
  E->accept();
  if (E->isAutoRepeat()) return;
  CallGuarded([&] {
    uint16_t key = KeyCodeOf(E->key());
    if (OnKeyUp) OnKeyUp(this, key, ShiftStateOf(E->modifiers()));
  });
}

void TRichEdit::mousePressEvent(QMouseEvent* E)
{
  CallGuarded([&] { MousePress(E); });
}

void TRichEdit::MousePress(QMouseEvent* E)
{
  FinishComposition();
  const QPoint point = E->position().toPoint();
  if (E->button() == Qt::LeftButton) {
    FCaretX = -1;
    int line = 0;
    const int p = PosAt(point, &line);
    FSelecting = true;
    SetSelection((E->modifiers() & Qt::ShiftModifier) ? FAnchor : p, p, FLayout.IsWrapEnd(line, p));
  } else if (E->button() == Qt::MiddleButton && !FReadOnly && QGuiApplication::clipboard()->supportsSelection()) {
    // X pastes the primary selection where the middle button is pressed.
    FCaretX = -1;
    int line = 0;
    const int p = PosAt(point, &line);
    SetSelection(p, p, FLayout.IsWrapEnd(line, p));
    Paste(true);
  }
  if (OnMouseDown) {
    const TMouseButton button = E->button() == Qt::RightButton ? mbRight : E->button() == Qt::MiddleButton ? mbMiddle : mbLeft;
    OnMouseDown(this, button, ShiftStateOf(E->modifiers(), E->buttons()), point.x(), point.y());
  }
}

int TRichEdit::DragDistance(QPoint Point) const
{
  const int bottom = std::max(1, FLayout.ViewLines()) * LineHeight();
  if (Point.y() < 0) return Point.y();
  if (Point.y() >= bottom) return Point.y() - bottom + 1;
  return 0;
}

void TRichEdit::DragScroll()
{
  const int away = DragDistance(FDragPoint);
  if (away == 0) return;
  const int lines = 1 + std::abs(away) / LineHeight();
  FLayout.SetTopLine(FLayout.TopLine() + (away < 0 ? -lines : lines));
  // The selection follows to the first or the last line shown, under the mouse's x.
  const int y = away < 0 ? 0 : (std::max(1, FLayout.ViewLines()) - 1) * LineHeight();
  int line = 0;
  const int p = PosAt(QPoint(FDragPoint.x(), y), &line);
  SetSelection(FAnchor, p, FLayout.IsWrapEnd(line, p));
}

void TRichEdit::mouseMoveEvent(QMouseEvent* E)
{
  if (!FSelecting) return;
  FCaretX = -1;
  FDragPoint = E->position().toPoint();
  if (DragDistance(FDragPoint) != 0) {
    // Outside the lines shown, a timer scrolls; the first step comes at once.
    if (!FDragTimer.isActive()) {
      DragScroll();
      FDragTimer.start(DragScrollInterval, this);
    }
    return;
  }
  FDragTimer.stop();
  int line = 0;
  const int p = PosAt(FDragPoint, &line);
  SetSelection(FAnchor, p, FLayout.IsWrapEnd(line, p));
}

void TRichEdit::mouseReleaseEvent(QMouseEvent* E)
{
  if (E->button() != Qt::LeftButton || !FSelecting) return;
  FDragTimer.stop();
  FSelecting = false;
  SelectionChanged();
}

void TRichEdit::mouseDoubleClickEvent(QMouseEvent* E)
{
  CallGuarded([&] { MouseDoubleClick(E); });
}

void TRichEdit::MouseDoubleClick(QMouseEvent* E)
{
  if (E->button() != Qt::LeftButton) {
    MousePress(E);
    return;
  }
  // The word under the mouse with the blanks after it, as Ctrl+Right would step over it.
  int line = 0;
  const QPoint point = E->position().toPoint();
  int p = PosAt(point, &line);
  FCaretX = -1;
  FSelecting = true;
  // The character under the mouse, not the nearest boundary.
  if (p > FLayout.LineIndex(line) && LeftMargin + FLayout.XOfPos(p, line) - FLeftX > point.x()) p = FLayout.PrevChar(p);
  // Past the end of a line the caret goes there and nothing is selected.
  if (p >= FLayout.Length() || FLayout.IsBreakAt(p) || FLayout.IsWrapEnd(line, p)) {
    SetSelection(p, p, FLayout.IsWrapEnd(line, p));
  } else {
    const int kind = WordClassAt(p);
    int start = p;
    while (start > 0 && WordClassAt(FLayout.PrevChar(start)) == kind) start = FLayout.PrevChar(start);
    SetSelection(start, NextWord(p));
  }
  if (OnMouseDown) OnMouseDown(this, mbLeft, ShiftStateOf(E->modifiers(), E->buttons()), point.x(), point.y());
}

void TRichEdit::timerEvent(QTimerEvent* E)
{
  if (E->timerId() == FDragTimer.timerId()) {
    DragScroll();
  } else if (E->timerId() == FPrimaryTimer.timerId()) {
    FPrimaryTimer.stop();
    if (SelLength() > 0) QGuiApplication::clipboard()->setMimeData(new TSjisMimeData(SelText()), QClipboard::Selection);
  } else {
    QAbstractScrollArea::timerEvent(E);
  }
}

void TRichEdit::focusInEvent(QFocusEvent* E)
{
  QAbstractScrollArea::focusInEvent(E);
  viewport()->update();
}

void TRichEdit::focusOutEvent(QFocusEvent* E)
{
  QAbstractScrollArea::focusOutEvent(E);
  viewport()->update();
}

void TRichEdit::inputMethodEvent(QInputMethodEvent* E)
{
  E->accept();
  CallGuarded([&] { InputMethod(E); });
}

void TRichEdit::InputMethod(QInputMethodEvent* E)
{
  if (FReadOnly) return;
  const QString& commit = E->commitString();
  if (!FFinished.isEmpty() && (!commit.isEmpty() || !E->preeditString().isEmpty())) {
    // A press put the composition into the text already; the input method may commit it once more.
    const bool again = commit == FFinished && E->preeditString().isEmpty();
    FFinished.clear();
    if (again) return;
  }
  const bool wasComposing = !FPreedit.isEmpty();
  FPreedit = E->preeditString();
  FPreeditCursor = static_cast<int>(FPreedit.size());
  FPreeditFormats.clear();
  for (const QInputMethodEvent::Attribute& a : E->attributes()) {
    if (a.type == QInputMethodEvent::Cursor)
      FPreeditCursor = a.length > 0 ? std::clamp(a.start, 0, static_cast<int>(FPreedit.size())) : -1;
    else if (a.type == QInputMethodEvent::TextFormat && a.value.canConvert<QTextFormat>())
      FPreeditFormats.push_back({a.start, a.length, a.value.value<QTextFormat>().toCharFormat()});
  }
  // A commit goes in as a paste would: a character that code page 932 cannot hold becomes "?".
  if (!commit.isEmpty()) Type(PlainTextToSjis(commit), FOverwrite);
  // The view follows the input method's caret while composing, and the caret when the composition
  // ends, committed or cancelled.
  UpdateViewLines();
  // Composing may have scrolled past the widest line, where the text alone cannot scroll.
  if (wasComposing && FPreedit.isEmpty()) FLeftX = std::min(FLeftX, MaxLeftX());
  if (wasComposing || !FPreedit.isEmpty()) EnsureCaretVisible();
  viewport()->update();
  updateMicroFocus();
}

void TRichEdit::FinishComposition()
{
  if (FPreedit.isEmpty()) return;
  const int top = FLayout.TopLine(), left = FLeftX;
  FFinished = FPreedit;
  ClearPreedit();
  Type(PlainTextToSjis(FFinished), FOverwrite);
  // What follows (a press) lands on the text as it was shown, the composition where it stood.
  FLayout.SetTopLine(top);
  FLeftX = left;
  UpdateScrollBars();
  ResetInputMethod();
}

void TRichEdit::ClearPreedit()
{
  FPreedit.clear();
  FPreeditFormats.clear();
  FPreeditCursor = -1;
  UpdateViewLines();
  viewport()->update();
}

void TRichEdit::ResetInputMethod() { QGuiApplication::inputMethod()->reset(); }

QVariant TRichEdit::inputMethodQuery(Qt::InputMethodQuery Query) const
{
  switch (Query) {
    case Qt::ImEnabled: return !FReadOnly;
    case Qt::ImCursorRectangle:
      // In the middle of a composition: at the input method's own caret.
      if (!FPreedit.isEmpty()) {
        QRect r = CaretRect();
        r.moveTopLeft(PreeditCaret());
        return r.translated(viewport()->pos());
      }
      return CaretRect().translated(viewport()->pos());
    case Qt::ImFont: return font();
    case Qt::ImCursorPosition:
    case Qt::ImAnchorPosition: return 0;
    case Qt::ImSurroundingText: return QString();
    case Qt::ImHints: return static_cast<int>(Qt::ImhMultiLine);
    default: return QAbstractScrollArea::inputMethodQuery(Query);
  }
}
