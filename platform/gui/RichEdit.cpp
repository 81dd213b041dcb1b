#include "platform/gui/RichEdit.h"

#include <QApplication>
#include <QClipboard>
#include <QFontMetrics>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QPainter>
#include <QScrollBar>
#include <algorithm>
#include <array>
#include <cstdlib>
#include <vector>

#include "platform/gui/Codec.h"

namespace {

constexpr int LeftMargin = 2;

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
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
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
  viewport()->update();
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
  if (SelLength() > 0) Edit(SelStart(), SelLength(), {}, stOther);
}

void TRichEdit::CopyToClipboard()
{
  if (SelLength() == 0) return;
  const std::string bytes = SelText();
  auto* data = new QMimeData;
  data->setText(SjisToPlainText(bytes));
  data->setData(QString::fromLatin1(SjisMimeType), QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())));
  QGuiApplication::clipboard()->setMimeData(data);
}

void TRichEdit::CutToClipboard()
{
  if (SelLength() == 0) return;
  CopyToClipboard();
  ClearSelection();
}

void TRichEdit::PasteFromClipboard()
{
  const QMimeData* data = QGuiApplication::clipboard()->mimeData();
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
  const int room = FMaxLength - (FLayout.Length() - Count);
  if (static_cast<int>(Bytes.size()) > room) {
    // Keep whole characters only.
    int keep = 0;
    while (keep < room && keep + CharLength(Bytes, keep) <= room) keep += CharLength(Bytes, keep);
    Bytes = Bytes.substr(0, static_cast<size_t>(keep));
  }
  if (Count == 0 && Bytes.empty()) return;
  const std::string removed = FLayout.Text().substr(static_cast<size_t>(Start), static_cast<size_t>(Count));
  const int inserted = static_cast<int>(Bytes.size());
  if (Step == stTyping && FTypingOpen && FUndo.Valid && FUndo.Typing && Start == FUndo.Start + FUndo.InsertedLength) {
    FUndo.Removed += removed;
    FUndo.InsertedLength += inserted;
  } else {
    FUndo = {true, Step == stTyping, Start, removed, inserted, SelStart(), SelLength()};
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
  viewport()->update();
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

// ---- properties

void TRichEdit::SetWordWrap(bool Value)
{
  const bool keep = CaretInView();
  FLayout.SetWordWrap(Value);
  FLeftX = 0;
  AfterRelayout(keep);
}

void TRichEdit::SetFont(const TFont& Value)
{
  const bool keep = CaretInView();
  FFont = Value;
  const QFont f = ToQFont(FFont);
  QAbstractScrollArea::setFont(f);
  FMeasurer->SetFont(f);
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
  FLayout.SetViewLines(viewport()->height() / LineHeight());
  UpdateScrollBars();
}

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
  const int width = FLayout.WordWrap() ? 0 : FLayout.MaxLineWidth() + 2 * LeftMargin + 1;
  h->setRange(0, std::max(0, width - viewport()->width()));
  h->setPageStep(viewport()->width());
  h->setSingleStep(FMeasurer->CharWidth());
  h->setValue(FLeftX);
  FSettingBars = false;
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
    const int x = FLayout.XOfPos(FCaret);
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

void TRichEdit::paintEvent(QPaintEvent*)
{
  QPainter painter(viewport());
  const QPalette& pal = palette();
  const QColor text = ColorToQColor(FFont.Color());
  const QColor highlight = pal.color(QPalette::Active, QPalette::Highlight);
  const QColor highlighted = pal.color(QPalette::Active, QPalette::HighlightedText);
  const QFontMetrics& fm = FMeasurer->Metrics();
  const int h = LineHeight();
  const int selStart = SelStart(), selEnd = SelStart() + SelLength();
  const std::string& bytes = FLayout.Text();
  const int last = std::min(FLayout.LineCount(), FLayout.TopLine() + viewport()->height() / h + 2);
  for (int line = FLayout.TopLine(); line < last; ++line) {
    const int y = (line - FLayout.TopLine()) * h;
    const int x0 = LeftMargin - FLeftX;
    for (const TEditLayout::TCell& c : FLayout.Cells(line, FLeftX + viewport()->width(), FLeftX - LeftMargin)) {
      const bool selected = c.Pos >= selStart && c.Pos < selEnd;
      if (selected) painter.fillRect(QRect(x0 + c.X, y, c.Width, h), highlight);
      if (bytes[static_cast<size_t>(c.Pos)] == '\t') continue;
      painter.setPen(selected ? highlighted : text);
      painter.drawText(QPoint(x0 + c.X, y + fm.ascent()),
                       SjisGlyph(std::string_view(bytes).substr(static_cast<size_t>(c.Pos), static_cast<size_t>(c.Len))));
    }
    // A selected line break shows as a small block after the line's text.
    const int end = FLayout.LineEnd(line);
    if (FLayout.IsBreakAt(end) && end >= selStart && end < selEnd)
      painter.fillRect(QRect(x0 + FLayout.LineWidth(line), y, FMeasurer->CharWidth(), h), highlight);
  }
  if (hasFocus()) {
    QRect caret = CaretRect();
    if (!FPreedit.isEmpty()) {
      // The input method's text in progress, at the caret, underlined.
      const int w = fm.horizontalAdvance(FPreedit);
      painter.fillRect(QRect(caret.x(), caret.y(), w, h), pal.color(QPalette::Base));
      painter.setPen(text);
      painter.drawText(QPoint(caret.x(), caret.y() + fm.ascent()), FPreedit);
      painter.drawLine(caret.x(), caret.bottom() - 1, caret.x() + w, caret.bottom() - 1);
      caret.translate(w, 0);
    }
    painter.fillRect(FOverwrite ? caret.adjusted(0, h - 2, FMeasurer->CharWidth(), 0) : caret.adjusted(0, 0, 1, 0), text);
  }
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

void TRichEdit::keyPressEvent(QKeyEvent* E)
{
  uint16_t key = KeyCodeOf(E->key());
  const TShiftState shift = ShiftStateOf(E->modifiers());
  if (OnKeyDown) OnKeyDown(this, key, shift);
  E->accept();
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
      MoveCaret(!ext && SelLength() > 0 ? SelStart() : FLayout.PrevChar(FCaret), ext);
      return;
    case Qt::Key_Right:
      FCaretX = -1;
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
      if (!ctrl && !ext && !alt) FOverwrite = !FOverwrite;
      viewport()->update();
      return;
    case Qt::Key_Backspace:
      if (!ctrl && !alt) DeleteCharacter(true);
      return;
    case Qt::Key_Delete:
      if (!ctrl && !alt) DeleteCharacter(false);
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
  uint16_t key = KeyCodeOf(E->key());
  if (OnKeyUp) OnKeyUp(this, key, ShiftStateOf(E->modifiers()));
}

void TRichEdit::mousePressEvent(QMouseEvent* E)
{
  const QPoint point = E->position().toPoint();
  if (E->button() == Qt::LeftButton) {
    FCaretX = -1;
    int line = 0;
    const int p = PosAt(point, &line);
    SetSelection((E->modifiers() & Qt::ShiftModifier) ? FAnchor : p, p, FLayout.IsWrapEnd(line, p));
    FSelecting = true;
  }
  if (OnMouseDown) {
    const TMouseButton button = E->button() == Qt::RightButton ? mbRight : E->button() == Qt::MiddleButton ? mbMiddle : mbLeft;
    OnMouseDown(this, button, ShiftStateOf(E->modifiers(), E->buttons()), point.x(), point.y());
  }
}

void TRichEdit::mouseMoveEvent(QMouseEvent* E)
{
  if (!FSelecting) return;
  FCaretX = -1;
  int line = 0;
  const int p = PosAt(E->position().toPoint(), &line);
  SetSelection(FAnchor, p, FLayout.IsWrapEnd(line, p));
}

void TRichEdit::mouseReleaseEvent(QMouseEvent*) { FSelecting = false; }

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
  FPreedit = E->preeditString();
  if (!E->commitString().isEmpty()) TypeText(E->commitString());
  viewport()->update();
  E->accept();
}

QVariant TRichEdit::inputMethodQuery(Qt::InputMethodQuery Query) const
{
  switch (Query) {
    case Qt::ImEnabled: return true;
    case Qt::ImCursorRectangle: return CaretRect().translated(viewport()->pos());
    case Qt::ImFont: return font();
    case Qt::ImCursorPosition:
    case Qt::ImAnchorPosition: return 0;
    case Qt::ImSurroundingText: return QString();
    case Qt::ImHints: return static_cast<int>(Qt::ImhMultiLine);
    default: return QAbstractScrollArea::inputMethodQuery(Query);
  }
}
