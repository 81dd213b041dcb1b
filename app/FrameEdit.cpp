// The Edit menu and the editor's key commands: enabling of the menu's items, undo (the editor's one
// level together with the own undo of the line keys), cut, copy, paste, delete, select all, date
// and time, auto-indent and the font; the line keys Ctrl+Y, Ctrl+S, Ctrl+K, Ctrl+U and Ctrl+W; the
// Insert indicator; and the editor queries that other commands use.
//
// Menu shortcuts reach their commands without the menu opening, so every command checks for itself
// the condition under which the menu shows it enabled.
#include <QAction>
#include <QDateTime>
#include <QFontInfo>
#include <QMenu>
#include <QTimer>
#include <functional>
#include <string>
#include <string_view>

#include "app/Frame.h"
#include "platform/core/Prompts.h"
#include "platform/gui/Codec.h"
#include "platform/gui/DateTimeText.h"
#include "platform/gui/QtFonts.h"
#include "platform/gui/RichEdit.h"

namespace {

// RichEdit1's Tag while an indentation waits for the line break that Enter inserts.
constexpr int IndentPending = 13;

size_t HashOf(std::string_view Bytes) { return std::hash<std::string_view>{}(Bytes); }

// The hash of the text before Pos, which must stay the same for a deletion to go back at Pos.
size_t GuardOf(const std::string& Text, int Pos)
{
  return HashOf(std::string_view(Text).substr(0, static_cast<size_t>(Pos)));
}

bool CanCut(const TRichEdit& E) { return E.SelLength() > 0 && !E.ReadOnly(); }
bool CanPaste(const TRichEdit& E) { return ClipboardHasText() && !E.ReadOnly(); }
bool HasText(const TRichEdit& E) { return E.LineCount() > 1 || E.LineLength(0) > 0; }

// Whether the editor's text, read back as it was shown, is what the shown block holds (in the views
// that are stored back). The text view's text is compared by its bytes: a store since it was shown
// may have changed whether the block renders with escapes while the text stays as it was.
bool ShowsStoredBlock(const TFrameForm& F)
{
  const std::string& text = F.RichEdit1->Text();
  if (F.FMode == dmDump) return text == F.InfoList1.GetDump(F.FBlockIndex);
  const TInfoBlock block = F.InfoList1.GetItem(F.FBlockIndex);
  const auto view = [](const uint8_t* Data, int32_t Size) {
    return std::string_view(reinterpret_cast<const char*>(Data), static_cast<size_t>(Size));
  };
  if (!F.FShownEscaped) return text == view(block.Data, block.Size);
  TDataBlock parsed;
  const bool read = UnescapeText(text, parsed);
  const TOwnedBlock owned(parsed.Data);
  return read && view(parsed.Data, parsed.Size) == view(block.Data, block.Size);
}

void ShowInsertState(TFrameForm& F)
{
  F.SetPanelText(3, Sjis(F.FInsert ? "挿入" : "上書き"));
}

// The dialog names a font that it shows with an installed stand-in (a Windows name that the settings
// keep) by the stand-in's family; the kept name stays while that family is chosen.
void KeepStandInName(const TFont& Old, TFont& Chosen)
{
  if (Chosen.Name() != Old.Name() && QFontInfo(ToQFont(Old)).family() == SjisToQString(Chosen.Name()))
    Chosen.SetName(Old.Name());
}

// The font dialog on the editor's font; on OK the editor takes the chosen font, which is never an
// edit. True when the dialog was confirmed.
bool ChooseEditorFont(TFrameForm& F)
{
  F.FontDialog1 = F.RichEdit1->Font();
  TFont chosen = F.FontDialog1;
  if (!Prompts().FontDialog(chosen)) return false;
  KeepStandInName(F.FontDialog1, chosen);
  F.FontDialog1 = chosen;
  const bool modified = F.RichEdit1->Modified();
  F.RichEdit1->SetFont(chosen);
  F.RichEdit1->SetModified(modified);
  return true;
}

}  // namespace

// ---- Queries ----

int TFrameForm::EditorLineCount() const { return RichEdit1->LineCount(); }

int TFrameForm::CurrentLine() const { return RichEdit1->LineFromChar(-1) + 1; }

std::string TFrameForm::LeadingBlanks(int N) const
{
  if (N < 1 || N > EditorLineCount()) return std::string();
  const int start = RichEdit1->LineIndex(N - 1);
  const int length = RichEdit1->LineLength(start);
  const std::string& text = RichEdit1->Text();
  int end = start;
  while (end < start + length && (text[static_cast<size_t>(end)] == ' ' || text[static_cast<size_t>(end)] == '\t'))
    ++end;
  return text.substr(static_cast<size_t>(start), static_cast<size_t>(end - start));
}

// ---- The Edit menu ----

void TFrameForm::ConnectEditMenu()
{
  const std::pair<QAction*, void (TFrameForm::*)()> commands[] = {
      {Undo1, &TFrameForm::Undo1Click},     {Cut1, &TFrameForm::Cut1Click},
      {Copy1, &TFrameForm::Copy1Click},     {P1, &TFrameForm::P1Click},
      {Delete1, &TFrameForm::Delete1Click}, {SelectAll1, &TFrameForm::SelectAll1Click},
      {D1, &TFrameForm::D1Click},           {N17, &TFrameForm::N17Click},
      {N18, &TFrameForm::N18Click},         {I1, &TFrameForm::I1Click},
      {F2, &TFrameForm::F2Click}};
  for (const auto& [action, handler] : commands) {
    action->setEnabled(true);
    ConnectCommand(action, handler);
  }
  I1->setCheckable(true);
  // The items stay enabled while the menu is closed, so that their shortcuts reach the commands.
  connect(Edit1, &QMenu::aboutToHide, this, [this] {
    for (QAction* action : {Undo1, Cut1, Copy1, P1, Delete1, SelectAll1, N17, N18}) action->setEnabled(true);
  });
}

void TFrameForm::Edit1Click()
{
  Undo1->setEnabled(RichEdit1->CanUndo() || FUndoReady);
  Copy1->setEnabled(RichEdit1->SelLength() > 0);
  // What the views that are never stored refuse is not offered there.
  Cut1->setEnabled(CanCut(*RichEdit1));
  Delete1->setEnabled(CanCut(*RichEdit1));
  P1->setEnabled(CanPaste(*RichEdit1));
  SelectAll1->setEnabled(HasText(*RichEdit1));
  N17->setEnabled(FMode == dmText);
  N18->setEnabled(FMode == dmText);
  W1->setChecked(RichEdit1->WordWrap());
  I1->setChecked(FIndent);
}

void TFrameForm::Undo1Click()
{
  if (!RichEdit1->CanUndo() && !FUndoReady) return;
  if (RichEdit1->CanUndo()) {
    // The editor keeps one level only.
    RichEdit1->Undo();
    RichEdit1->ClearUndo();
    // One change since the editor was last seen unmodified, and the undo's own change event.
    if (FChangeCount == 2) RichEdit1->SetModified(false);
    if (FUndoReady) FUndoModified = RichEdit1->Modified();
  }
  if (FUndoReady) {
    FUndoReady = false;
    // The deleted bytes go back only where the text before them is still what the deletion left.
    const std::string& text = RichEdit1->Text();
    if (FUndoPos <= static_cast<int>(text.size()) && GuardOf(text, FUndoPos) == FUndoGuard) {
      RichEdit1->SetSelStart(FUndoPos);
      RichEdit1->SetSelText(FUndoText);
      RichEdit1->SetSelStart(FUndoCaret);
      RichEdit1->ClearUndo();
      RichEdit1->SetModified(FUndoModified);
    }
  }
  // Unmodified means that the editor shows what its block holds; after a store since the deletion
  // (a save, say) the text put back differs from the block and must still be stored.
  if (!RichEdit1->Modified() && (FMode == dmText || FMode == dmDump) && !ShowsStoredBlock(*this))
    RichEdit1->SetModified(true);
  StoreBlock();
  CheckBinary();
  UpdateStatus();
}

void TFrameForm::Cut1Click()
{
  if (CanCut(*RichEdit1)) RichEdit1->CutToClipboard();
}

void TFrameForm::Copy1Click()
{
  if (RichEdit1->SelLength() > 0) RichEdit1->CopyToClipboard();
}

void TFrameForm::P1Click()
{
  if (!CanPaste(*RichEdit1)) return;
  RichEdit1->PasteFromClipboard();
  // The clipboard may bring bytes that are not text: they are stored and looked at at once.
  StoreBlock();
  CheckBinary();
  UpdateStatus();
}

void TFrameForm::Delete1Click()
{
  if (CanCut(*RichEdit1)) RichEdit1->ClearSelection();
}

void TFrameForm::SelectAll1Click()
{
  if (!HasText(*RichEdit1)) return;
  RichEdit1->SelectAll();
  UpdateStatus();
}

void TFrameForm::D1Click()
{
  if (!RichEdit1->ReadOnly()) RichEdit1->SetSelText(DateTimeText(QDateTime::currentDateTime()));
}

void TFrameForm::I1Click() { FIndent = !FIndent; }

void TFrameForm::F1Click() { ChooseEditorFont(*this); }

void TFrameForm::F2Click()
{
  if (!ChooseEditorFont(*this)) return;
  WriteFontKeys(Parameter1);
  Parameter1.Save();
}

// ---- Keys ----

void TFrameForm::DeleteUndoably(int Pos, int Count)
{
  FUndoModified = RichEdit1->Modified();
  FUndoCaret = RichEdit1->SelStart();
  FUndoPos = Pos;
  RichEdit1->SetSelStart(Pos);
  RichEdit1->SetSelLength(Count);
  FUndoText = RichEdit1->SelText();
  RichEdit1->SetSelText(std::string());
  RichEdit1->ClearUndo();
  FUndoGuard = GuardOf(RichEdit1->Text(), Pos);
  FUndoReady = true;
  // The deletion's own change event is not counted.
  --FChangeCount;
}

void TFrameForm::EditKeyDown(uint16_t Key, TShiftState Shift)
{
  FKeyLine = CurrentLine();
  // A mark that its Enter did not use (nothing was inserted) ends with the next key.
  RichEdit1->SetTag(0);
  TRichEdit& edit = *RichEdit1;
  if (Shift & ssCtrl) {
    const int s = edit.LineIndex(FKeyLine - 1);
    // The views that are never stored refuse deletions as they refuse typing.
    const bool deletes = !edit.ReadOnly();
    switch (Key) {
      case 'Y': {
        edit.SetSelLength(0);
        const int e = FKeyLine < edit.LineCount() ? edit.LineIndex(FKeyLine) : static_cast<int>(edit.Text().size());
        if (deletes && e - s > 0) DeleteUndoably(s, e - s);
        break;
      }
      case 'S':
        edit.SetSelStart(s);
        break;
      case 'K': {
        edit.SetSelLength(0);
        const int length = edit.LineLength(s);
        if (length > 0) {
          const std::string& text = edit.Text();
          int e = s + length;
          // A line wrapped by word wrap ends where the next begins: the caret goes before the line's
          // last character. The last line of the text ends at the text's end.
          if (e < static_cast<int>(text.size()) && text[static_cast<size_t>(e)] != '\r' &&
              text[static_cast<size_t>(e)] != '\n') {
            int last = s;
            for (int p = s; p < e; p += CharLength(text, p)) last = p;
            e = last;
          }
          edit.SetSelStart(e);
        }
        break;
      }
      case 'U': {
        edit.SetSelLength(0);
        const int c = edit.SelStart();
        if (deletes && c - s > 0) DeleteUndoably(s, c - s);
        break;
      }
      case 'W': {
        edit.SetSelLength(0);
        const int c = edit.SelStart();
        const int n = edit.LineLength(s) - (c - s);
        if (deletes && n > 0) DeleteUndoably(c, n);
        break;
      }
      default: break;
    }
    return;
  }
  if (Shift & (ssShift | ssAlt)) return;
  if (Key == VK_RETURN && FMode == dmText && FIndent) {
    edit.SetTag(IndentPending);
  } else if (Key == VK_INSERT) {
    // The pane switches its overwrite mode after this; the panel shows the state the pane goes to,
    // and is set from the pane's own state once the key is done, so that the two never disagree.
    FInsert = edit.Overwrite();
    ShowInsertState(*this);
    QTimer::singleShot(0, this, [this] {
      FInsert = !RichEdit1->Overwrite();
      ShowInsertState(*this);
    });
  }
}

void TFrameForm::RichEdit1Change(TObject*)
{
  ++FChangeCount;
  // A change event of an unmodified editor comes from a new text (another block, another view):
  // the offset of the own undo means nothing in it.
  if (!RichEdit1->Modified()) FUndoReady = false;
  if (RichEdit1->Tag() == IndentPending) {
    RichEdit1->SetTag(0);
    // The caret stands on the new line; inserting the blanks raises one more change event.
    const std::string blanks = LeadingBlanks(FKeyLine);
    if (!blanks.empty()) RichEdit1->SetSelText(blanks);
  }
}
