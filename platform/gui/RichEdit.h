// The editor pane: a plain-text edit that holds Shift-JIS bytes exactly. Positions are 0-based byte
// offsets; lines are display lines (a wrapped paragraph counts as several). It never rewrites line
// breaks, never splits a double-byte character and never leaves the caret between CR and LF.
//
// Besides typing and the arrows it has the keys of a Windows edit: Ctrl with the arrows steps by
// words, Shift+Insert pastes, Ctrl+Insert copies and Shift+Delete cuts; a double-click selects a word.
// On X a selection is also the primary selection, and the middle button pastes it.
#pragma once

#include <QAbstractScrollArea>
#include <QBasicTimer>
#include <QTextCharFormat>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Classes.h"
#include "platform/gui/Controls.h"
#include "platform/gui/EditLayout.h"
#include "platform/gui/QtFonts.h"

// The private clipboard type that carries the raw bytes between panes.
inline constexpr const char* SjisMimeType = "application/x-tandrel-sjis";

// Whether the clipboard holds text that a paste would take.
bool ClipboardHasText();

class TRichEdit : public QAbstractScrollArea, public TComponent {
  Q_OBJECT

 public:
  explicit TRichEdit(QWidget* Parent = nullptr);
  ~TRichEdit() override;

  const std::string& Text() const { return FLayout.Text(); }
  // The byte at Pos (0-255), -1 outside the text.
  int ByteAt(int Pos) const { return FLayout.ByteAt(Pos); }
  // Text set before the pane is first shown is laid out once, at the width it is shown with.
  void SetText(const std::string& Bytes);

  // The selection: SelStart is its start, the caret stands at its end.
  int SelStart() const;
  void SetSelStart(int Pos);
  int SelLength() const;
  void SetSelLength(int Length);
  std::string SelText() const;
  // Replaces the selection by Bytes, leaving the caret after them.
  void SetSelText(const std::string& Bytes);
  void SelectAll();
  void ClearSelection();
  void CutToClipboard();
  void CopyToClipboard();
  void PasteFromClipboard();

  bool Modified() const { return FModified; }
  void SetModified(bool Value) { FModified = Value; }
  bool CanUndo() const { return FUndo.Valid; }
  void Undo();
  void ClearUndo() { FUndo = {}; }

  bool WordWrap() const { return FLayout.WordWrap(); }
  void SetWordWrap(bool Value);
  const TFont& Font() const { return FFont; }
  void SetFont(const TFont& Value);
  // Tab stops every Chars characters of the pane's font (0: the default of 8); False for a count
  // outside 0..32, which leaves the stops as they were.
  bool SetTabStops(int Chars);
  int MaxLength() const { return FMaxLength; }
  void SetMaxLength(int Value) { FMaxLength = Value; }
  bool Overwrite() const { return FOverwrite; }
  // A read-only pane refuses what the user would change: typing, input-method text, paste, cut,
  // Delete, Backspace, Enter and Tab, and ClearSelection. The caret still moves, the selection still
  // grows and copies, and SetText, SetSelText and Undo still change the text.
  bool ReadOnly() const { return FReadOnly; }
  void SetReadOnly(bool Value);

  // Line queries, as the rich edit's line messages give them. -1 stands for the line of the caret
  // (the start of the selection) in LineIndex, LineFromChar and LineLength.
  int LineCount() const { return FLayout.LineCount(); }
  int LineIndex(int Line) const;
  int LineFromChar(int Pos) const;
  // The length, without its break, of the line that holds Pos.
  int LineLength(int Pos) const;
  int FirstVisibleLine() const { return FLayout.TopLine(); }
  // Scrolls as little as possible so that the caret is visible.
  void ScrollCaret();
  // The number of lines the pane shows whole.
  int VisibleLineCount() const { return FLayout.ViewLines(); }
  // The layout of the pane's text: its measurer and settings lay other text out as the pane would.
  const TEditLayout& Layout() const { return FLayout; }

  TNotifyEvent OnChange;
  TKeyEvent OnKeyDown;
  TKeyEvent OnKeyUp;
  TMouseEvent OnMouseDown;

 protected:
  bool event(QEvent* E) override;
  void keyPressEvent(QKeyEvent* E) override;
  void keyReleaseEvent(QKeyEvent* E) override;
  void mousePressEvent(QMouseEvent* E) override;
  void mouseMoveEvent(QMouseEvent* E) override;
  void mouseReleaseEvent(QMouseEvent* E) override;
  void mouseDoubleClickEvent(QMouseEvent* E) override;
  void timerEvent(QTimerEvent* E) override;
  void focusInEvent(QFocusEvent* E) override;
  void focusOutEvent(QFocusEvent* E) override;
  void paintEvent(QPaintEvent* E) override;
  void resizeEvent(QResizeEvent* E) override;
  void showEvent(QShowEvent* E) override;
  void scrollContentsBy(int Dx, int Dy) override;
  void inputMethodEvent(QInputMethodEvent* E) override;
  QVariant inputMethodQuery(Qt::InputMethodQuery Query) const override;
  // Tells the input method that the pane took its composition: it drops the composition.
  virtual void ResetInputMethod();

 private:
  // What the key, mouse and input method events do, run guarded by their overrides.
  void KeyPress(QKeyEvent* E);
  void MousePress(QMouseEvent* E);
  void MouseDoubleClick(QMouseEvent* E);
  void InputMethod(QInputMethodEvent* E);
  // Ends a composition where it stands: its text goes in at the caret as a commit would put it, and
  // the input method is reset, so that it commits nothing more of it.
  void FinishComposition();
  // Forgets the composition in progress.
  void ClearPreedit();

  enum TStep { stTyping, stOther, stUndo };
  struct TUndoStep {
    bool Valid = false;
    bool Typing = false;
    int Start = 0;
    std::string Removed;
    int InsertedLength = 0;
    int SelStart = 0, SelLength = 0;
  };

  // Replaces Count bytes at Start, records the undo step, marks the text modified and fires OnChange.
  // Typing joins the open typing step when it touches that step's bytes. Except in an undo, inserted
  // bytes beyond MaxLength are cut at a character boundary, and when no character fits nothing
  // changes. The caret stands after the inserted bytes, or with Select the selection is SelectStart,
  // SelectLength.
  void Edit(int Start, int Count, std::string_view Bytes, TStep Step, bool Select = false, int SelectStart = 0,
            int SelectLength = 0);
  // Types Bytes at the caret: over the selection, or in overwrite mode over as many characters.
  void Type(const std::string& Bytes, bool Overwriting);
  void TypeText(const QString& Text);
  // Pastes from the clipboard, or with Selection from the X primary selection.
  void Paste(bool Selection);
  // Offers a non-empty selection as the X primary selection once the current events are done.
  void SelectionChanged();
  void DeleteCharacter(bool Backwards);
  void MoveCaret(int Pos, bool Extend, bool AtWrapEnd = false);
  void SetSelection(int Anchor, int Caret, bool AtWrapEnd = false);
  int CaretLine() const { return FLayout.CaretLine(FCaret, FAtWrapEnd); }
  int LineHeight() const;
  // The position under Point and the line it lies on.
  int PosAt(QPoint Point, int* Line = nullptr) const;
  // Word steps: the start of the next word (after the blanks that follow a word), and the start of
  // the word before Pos. A line break is a word of its own.
  int NextWord(int Pos) const;
  int PrevWord(int Pos) const;
  int WordClassAt(int Pos) const;
  // While the button is held above or below the pane: scrolls by a step that grows with the distance
  // and extends the selection to the edge line.
  void DragScroll();
  // How far the point lies above (negative) or below (positive) the lines the pane shows whole.
  int DragDistance(QPoint Point) const;
  QRect CaretRect() const;
  // Where each QChar of the preedit text stands in the viewport, and after them where it ends.
  std::vector<QPoint> PreeditPlaces() const;
  // The input method's caret in the viewport while composing, and how many rows below the caret's
  // line it stands (the composition wraps with word wrap); 0 when not composing.
  QPoint PreeditCaret() const;
  int PreeditRows() const;
  // The width of the character at the caret, which the overwrite caret covers.
  int CaretCharWidth() const;
  void UpdateViewMetrics();
  // The lines the view shows whole: fewer while a composition wraps onto rows below the caret's line,
  // so that scrolling to the caret keeps the input method's caret in view too.
  void UpdateViewLines();
  void UpdateScrollBars();
  // How far the view scrolls sideways at most: to the end of the widest line.
  int MaxLeftX() const;
  void EnsureCaretVisible();
  // Whether the caret stands inside the view; false while the text waits for its layout. A change
  // that lays the text out again keeps the first visible byte, and then with KeepCaret scrolls as
  // little as needed to show the caret again (AfterRelayout).
  bool CaretInView() const;
  void AfterRelayout(bool KeepCaret);

  // A row of the view as it is painted: the characters of its line that it shows, the glyphs that
  // draw them, and where the selection and the caret fall on it.
  struct TRowGlyph {
    int Cell;  // the character it draws, in Cells
    int Font;  // in the measurer's Fonts
    quint32 Index;
    QPointF At;  // from the line's origin on the baseline
  };
  struct TRow {
    std::vector<TEditLayout::TCell> Cells;
    std::string Bytes;  // those of Cells
    std::vector<TRowGlyph> Glyphs;
    int SelFirst = 0, SelLast = 0;  // the selected cells
    int BreakX = -1;  // where a selected line break shows, -1 when it does not
    QRect Caret;      // empty without the caret
    bool SameCells(const TRow& R) const;
    bool SameLook(const TRow& R) const;
  };
  // The row of Line with the characters from MinX on; its glyphs are made when it is painted.
  TRow MakeRow(int Line, int MinX) const;
  void MakeGlyphs(TRow& Row) const;
  // What every row of the view depends on: when it changes, the whole view is painted again.
  struct TViewState {
    int TopLine, LeftX;
    QSize Size;
    bool Focus, Overwrite, Composing;
    bool operator==(const TViewState&) const = default;
  };
  TViewState ViewState() const;
  // Asks for the paint of only the rows whose look changed since they were painted, after an edit or
  // a move of the caret or the selection.
  void UpdateChangedRows();

  std::unique_ptr<TFontMeasurer> FMeasurer;
  TEditLayout FLayout;
  TFont FFont;
  int FAnchor = 0;
  int FCaret = 0;
  bool FAtWrapEnd = false;  // the caret shows at the end of a wrapped line, not at the next start
  int FCaretX = -1;  // the x that up and down keep, -1 when taken from the caret
  int FLeftX = 0;    // horizontal scroll in pixels
  bool FSettingBars = false;  // the bars take the view's values: their signals move nothing
  bool FModified = false;
  bool FOverwrite = false;
  bool FReadOnly = false;
  bool FTypingOpen = false;  // the next typed character joins the last undo step
  bool FSelecting = false;
  int FMaxLength = 268435456;
  QString FPreedit;
  int FPreeditCursor = -1;  // the input method's caret within the preedit text, -1 when hidden
  struct TPreeditFormat {
    int Start, Length;
    QTextCharFormat Format;
  };
  std::vector<TPreeditFormat> FPreeditFormats;
  // The text of a composition that a mouse press finished, until the input method's own commit of it
  // (which some send when reset) has come in or anything else was composed.
  QString FFinished;
  QBasicTimer FDragTimer;     // scrolls while a drag holds the button outside the pane
  QPoint FDragPoint;          // the mouse of that drag, in the viewport
  QBasicTimer FPrimaryTimer;  // offers the selection as the primary selection
  TUndoStep FUndo;
  std::vector<TRow> FRows;  // the rows of the view from its top line, as painted or asked to be
  TViewState FRowsState{};
};
