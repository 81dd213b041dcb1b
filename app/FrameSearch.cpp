// Searching and replacing: the Search menu's find commands, the answers to the find and replace
// windows, the search in the shown block with its hop to the neighbouring block after a miss,
// replacing at the caret, in the selection and in every block, and the search string shared with
// the other running copies.
//
// Searches and replacements go character by character: a match never begins on the second byte of
// a character nor ends on the first. All three ways of replacing replace exactly the matches that
// Find next selects, in the text as the view shows it: in a block shown with escapes both the search
// text and the replacement are read as text typed into the view ("~~" one tilde), and the replaced
// text is read back into the block as typing there is.
#include <QAction>
#include <QMenu>
#include <algorithm>
#include <cstdint>
#include <string>
#include <tuple>
#include <vector>

#include "app/Frame.h"
#include "platform/core/CodePage.h"
#include "platform/gui/Codec.h"
#include "platform/gui/RichEdit.h"
#include "store/BlockList.h"
#include "store/ByteClass.h"
#include "support/ToolBox.h"

namespace {

// The bytes that end the word taken at the caret: TAB, LF, CR, space and the ASCII punctuation
// other than @ ^ _ ` and ~.
constexpr TByteSet FindWordDelimiters{{0x09, 0x0A}, {0x0D, 0x0D}, {0x20, 0x2F}, {0x3A, 0x3F},
                                      {0x5B, 0x5D}, {0x7B, 0x7D}};

// The longest word taken at the caret.
constexpr size_t FindWordLength = 64;

// Replaces, left to right, the occurrences of S in T that lie wholly in the bytes From..To - 1
// (0-based). Returns their count.
int ReplaceInText(std::string& T, size_t From, size_t To, const std::string& S, const std::string& R,
                  bool MatchCase)
{
  if (S.empty() || T.empty()) return 0;
  const size_t m = S.size();
  return ReplaceAllChars(T, S, R, MatchCase, [&](int32_t Start) {
    const auto b = static_cast<size_t>(Start - 1);
    return b >= From && b + m <= To;
  });
}

// Whether a text shown with escapes reads back into bytes: every tilde is doubled or opens an escape.
bool ReadsBack(const std::string& T)
{
  TDataBlock parsed;
  const bool read = UnescapeText(T, parsed);
  const TOwnedBlock owned(parsed.Data);
  return read;
}

// Stores the view's pending edits, as leaving the block would, unless the view is shown with
// escapes and its text does not read back yet (one tilde of a pair replaced): such a text stays in
// the view as typing would, to be stored once a later replacement makes it read back; leaving the
// block refuses it as it stands.
void StoreReadable(TFrameForm& F)
{
  if (F.FMode == dmText && F.FShownEscaped && F.RichEdit1->Modified() && !ReadsBack(F.RichEdit1->Text())) return;
  F.StoreBlock();
}

// Stores the view's text after a replacement in it, as typing there is stored.
void StoreReplaced(TFrameForm& F)
{
  F.RichEdit1->SetModified(true);
  StoreReadable(F);
}

int Length(const std::string& S) { return static_cast<int>(S.size()); }

}  // namespace

// ---- The menu and the windows' events ----

void TFrameForm::ConnectSearch()
{
  for (QAction* item : {Find2, Replace1, N7, FindNext1}) item->setEnabled(true);
  ConnectCommand(Find2, &TFrameForm::Find2Click);
  ConnectCommand(Replace1, &TFrameForm::Replace1Click);
  ConnectCommand(FindNext1, &TFrameForm::FindNext1Click);
  ConnectCommand(N7, &TFrameForm::N7Click);
  // The menu shows the find-again items disabled without a search string. Their keys stay on when
  // it closes: with an empty search string they do nothing, as the disabled items would.
  connect(Find1, &QMenu::aboutToHide, this, [this] {
    FindNext1->setEnabled(true);
    N7->setEnabled(true);
  });

  FindDialogBox1.OnFind = [this](TObject* Sender) { FindDialogBox1Find(Sender); };
  FindDialogBox1.OnChangeFindText = [this](TObject* Sender) { FindDialogBox1ChangeFindText(Sender); };
  FindDialogBox1.OnChangeDirection = [this](TObject* Sender) { FindDialogBox1ChangeDirection(Sender); };
  FindDialogBox1.OnChangeDivision = [this](TObject* Sender) { FindDialogBox1ChangeDivision(Sender); };
  FindDialogBox1.OnShow = [this](TObject* Sender) { FindDialogBox1Show(Sender); };
  ReplaceDialogBox1.OnFind = [this](TObject* Sender) { ReplaceDialogBox1Find(Sender); };
  ReplaceDialogBox1.OnReplaceFind = [this](TObject* Sender) { ReplaceDialogBox1ReplaceFind(Sender); };
  ReplaceDialogBox1.OnReplaceAll = [this](TObject* Sender) { ReplaceDialogBox1ReplaceAll(Sender); };
  ReplaceDialogBox1.OnChangeFindText = [this](TObject* Sender) { ReplaceDialogBox1ChangeFindText(Sender); };
  ReplaceDialogBox1.OnChangeDirection = [this](TObject* Sender) { ReplaceDialogBox1ChangeDirection(Sender); };
  ReplaceDialogBox1.OnChangeDivision = [this](TObject* Sender) { ReplaceDialogBox1ChangeDivision(Sender); };
  ReplaceDialogBox1.OnShow = [this](TObject* Sender) { ReplaceDialogBox1Show(Sender); };
}

void TFrameForm::Find1Click()
{
  FindNext1->setEnabled(!FFindStr.empty());
  N7->setEnabled(!FFindStr.empty());
}

void TFrameForm::Find2Click()
{
  FindDialogBox1.SetDivision(FMatchCase);
  PickFindWord();
  FindDialogBox1.SetFindText(FFindStr);
  FindDialogBox1.Execute();
}

void TFrameForm::Replace1Click()
{
  ReplaceDialogBox1.SetDivision(FMatchCase);
  PickFindWord();
  ReplaceDialogBox1.SetFindText(FFindStr);
  ReplaceDialogBox1.SetReplaceText(FFindStr);
  ReplaceDialogBox1.Execute();
}

void TFrameForm::FindNext1Click() { SearchText(FFindStr, true); }

void TFrameForm::N7Click() { SearchText(FFindStr, false); }

// The window's case box applies to the operation its own click starts.
void TFrameForm::FindDialogBox1Find(TObject*)
{
  FMatchCase = FindDialogBox1.Division();
  const std::string s = FindDialogBox1.FindText();
  SearchText(s, FindDialogBox1.Direction());
  FFindStr = s;
}

void TFrameForm::ReplaceDialogBox1Find(TObject*)
{
  FMatchCase = ReplaceDialogBox1.Division();
  const std::string s = ReplaceDialogBox1.FindText();
  SearchText(s, ReplaceDialogBox1.Direction());
  FFindStr = s;
}

void TFrameForm::ReplaceDialogBox1ReplaceFind(TObject*)
{
  FMatchCase = ReplaceDialogBox1.Division();
  const std::string s = ReplaceDialogBox1.FindText();
  const bool down = ReplaceDialogBox1.Direction();
  const int start = RichEdit1->SelStart();
  // Upwards the caret goes back to the replacement's start, and the search looks only before it,
  // so that a replacement that begins with the search string is neither found nor replaced again:
  // while the miss that may follow lasts, with the caret where the replacement left it, the next
  // click replaces nothing and goes on in the previous block.
  const bool own = !down && FFoundPos == -1 && start == FReplacedAt && RichEdit1->SelLength() == 0;
  const bool replaced = !own && ReplaceAtCaret(s, ReplaceDialogBox1.ReplaceText(), FMatchCase);
  if (!own) FReplacedAt = -1;
  if (replaced && !down) {
    RichEdit1->SetSelStart(start);
    FReplacedAt = start;
  }
  SearchText(s, down, replaced && !down);
  FFindStr = s;
}

void TFrameForm::ReplaceDialogBox1ReplaceAll(TObject*)
{
  FMatchCase = ReplaceDialogBox1.Division();
  const std::string s = ReplaceDialogBox1.FindText();
  const std::string r = ReplaceDialogBox1.ReplaceText();
  // A selection no longer than the search string, typically the hit just found, is dropped.
  if (RichEdit1->SelLength() <= Length(s)) RichEdit1->SetSelLength(0);
  const int n = RichEdit1->SelLength() > 0 ? ReplaceInSelection(s, r, FMatchCase) : ReplaceEverywhere(s, r, FMatchCase);
  SetPanelText(4, std::to_string(n) + Sjis(" ｹ置換"));
  FFindStr = s;
  UpdateStatus();
}

void TFrameForm::FindDialogBox1ChangeFindText(TObject*) { FFoundPos = RichEdit1->SelStart(); }
void TFrameForm::FindDialogBox1ChangeDirection(TObject*) { FFoundPos = RichEdit1->SelStart(); }
void TFrameForm::FindDialogBox1ChangeDivision(TObject*) { FFoundPos = RichEdit1->SelStart(); }
void TFrameForm::ReplaceDialogBox1ChangeFindText(TObject*) { FFoundPos = RichEdit1->SelStart(); }
void TFrameForm::ReplaceDialogBox1ChangeDirection(TObject*) { FFoundPos = RichEdit1->SelStart(); }
void TFrameForm::ReplaceDialogBox1ChangeDivision(TObject*) { FFoundPos = RichEdit1->SelStart(); }

// At most one of the two windows is open.
void TFrameForm::FindDialogBox1Show(TObject*) { ReplaceDialogBox1.Close(); }
void TFrameForm::ReplaceDialogBox1Show(TObject*) { FindDialogBox1.Close(); }

// ---- The search string ----

void TFrameForm::ShareFindStr()
{
  if (!FShared || FShared->Size() <= 4) return;
  // What the area holds, cut so that no character loses its second byte.
  const auto room = static_cast<size_t>(FShared->Size() - 4);
  size_t length = std::min(FFindStr.size(), room);
  if (length < FFindStr.size() && TextByteType(FFindStr, static_cast<int32_t>(length)) == btLead) --length;
  const std::string text = FFindStr.substr(0, length);
  if (FShared->GetText() != text) FShared->SetText(text);
}

void TFrameForm::PickFindWord()
{
  if (!FFindOption) return;
  const std::string w = RichEdit1->SelLength() > 0
                            ? RichEdit1->SelText().substr(0, FindWordLength)
                            : RichEdit1->Text().substr(static_cast<size_t>(RichEdit1->SelStart()), FindWordLength);
  // Character by character: the second byte of a character is never a delimiter.
  size_t n = 0;
  bool second = false;
  for (; n < w.size(); ++n) {
    const auto b = static_cast<uint8_t>(w[n]);
    if (!second && FindWordDelimiters.Contains(b)) break;
    second = !second && IsLeadByte(b);
  }
  // A word cut after the first byte of a character leaves that byte out.
  if (second) --n;
  if (n == 0) return;
  FFindStr = w.substr(0, n);
  ShareFindStr();
}

// ---- Searching ----

void TFrameForm::SearchText(const std::string& S, bool Down, bool BeforeCaret)
{
  if (S.empty()) return;
  // The same search after a miss goes on in the neighbouring block.
  if (FFoundPos == -1 && Down == FFindDown && S == FFindStr && S == FMissedStr) {
    if (Down ? FBlockIndex >= FBlockCount - 1 : FBlockIndex <= 0) return;
    FReplacedAt = -1;
    if (Down) {
      NextBlock();
    } else {
      // Upwards from the end of the previous block, so that the hits on its last line count.
      PrevBlock();
      RichEdit1->SetSelStart(Length(RichEdit1->Text()));
    }
  }
  FFindDown = Down;
  FFindStr = S;

  const std::string& text = RichEdit1->Text();
  const int c = RichEdit1->SelStart();
  const bool selected = RichEdit1->SelLength() > 0;
  int p;
  if (Down) {
    // A hit just found is passed by one byte, so overlapping occurrences come one after another.
    const int from = selected ? c + 1 : c;
    p = FindCharsFrom(S, text, from + 1, FMatchCase) - 1;
  } else {
    // Without a selection an occurrence that begins at the caret counts.
    const int from = std::min(selected || BeforeCaret ? c - 1 : c, Length(text) - Length(S));
    p = FindCharsBackFrom(S, text, from + 1, FMatchCase) - 1;
  }
  FFoundPos = p;
  if (p == -1) FMissedStr = S;
  if (p != -1) {
    const int line = RichEdit1->LineFromChar(p);
    ScrollToLine(line - VisibleLines() / 2 + 1);
    RichEdit1->SetSelStart(p);
    RichEdit1->SetSelLength(Length(S));
  }
  UpdateStatus();
  ShareFindStr();
}

// ---- Replacing ----

bool TFrameForm::ReplaceAtCaret(const std::string& S, const std::string& R, bool MatchCase)
{
  // Typing in the crystal and binary views is never stored, so nothing is replaced there.
  if (FMode != dmText && FMode != dmDump) return false;
  const int c = RichEdit1->SelStart();
  RichEdit1->ScrollCaret();
  std::string probe = RichEdit1->Text();
  if (ReplaceInText(probe, static_cast<size_t>(c), static_cast<size_t>(c) + S.size(), S, R, MatchCase) != 1)
    return false;
  RichEdit1->SetSelStart(c);
  RichEdit1->SetSelLength(Length(S));
  RichEdit1->SetSelText(R);
  // Stored with every pending edit of the view: a dump goes through the dump's parse, and one that
  // cannot be read is refused with the edits left in the editor.
  StoreReplaced(*this);
  return true;
}

int TFrameForm::ReplaceInSelection(const std::string& S, const std::string& R, bool MatchCase)
{
  if (FMode != dmText || RichEdit1->SelLength() == 0) return 0;
  const int c = RichEdit1->SelStart();
  const int length = RichEdit1->SelLength();
  StoreReadable(*this);
  CheckBinary();
  std::string text = RichEdit1->Text();
  const size_t before = text.size();
  const int n = ReplaceInText(text, static_cast<size_t>(c), static_cast<size_t>(c + length), S, R, MatchCase);
  const int newLength = length + static_cast<int>(text.size()) - static_cast<int>(before);
  if (n > 0) {
    RichEdit1->SetSelText(text.substr(static_cast<size_t>(c), static_cast<size_t>(newLength)));
    StoreReplaced(*this);
  }
  RichEdit1->SetSelStart(c);
  RichEdit1->SetSelLength(newLength);
  RichEdit1->ScrollCaret();
  return n;
}

int TFrameForm::ReplaceEverywhere(const std::string& S, const std::string& R, bool MatchCase)
{
  const int c = RichEdit1->SelStart();
  StoreReadable(*this);
  CheckBinary();
  // Every block in its text-mode rendering, whatever the view; the shown block of the text view as
  // the editor shows it, which a store since it was rendered may have left escaped or not, with the
  // edits that wait in it until they read back. Nothing is stored before every changed block is
  // known to read back.
  std::vector<std::tuple<int, std::string, bool>> changed;
  int total = 0;
  for (int i = 0; i < FBlockCount; ++i) {
    const bool shown = FMode == dmText && i == FBlockIndex;
    std::string t = shown ? RichEdit1->Text() : InfoList1.GetText(i);
    // A block's text is its bytes unless escapes made it longer.
    const auto size = static_cast<size_t>(InfoList1.GetOffset(i + 1) - InfoList1.GetOffset(i));
    const bool escaped = shown ? FShownEscaped : t.size() != size;
    const int n = ReplaceInText(t, 0, t.size(), S, R, MatchCase);
    // Waiting edits that no match changes are refused as leaving the block would refuse them.
    if (n == 0 && shown && RichEdit1->Modified()) StoreBlock();
    if (n == 0) continue;
    if (escaped && !ReadsBack(t))
      throw Exception(Sjis("置換すると ~ の書き方に誤りのあるブロックができるため、置換しませんでした。") + "\r\n" +
                      Sjis("文書の内容は変わっていません。"));
    changed.emplace_back(i, std::move(t), escaped);
    total += n;
  }
  for (const auto& [i, t, escaped] : changed) InfoList1.PutText(i, t, escaped);
  if (total > 0) {
    FDataChanged = true;
    ShowBlock(FBlockIndex);
    RichEdit1->SetModified(false);
  }
  RichEdit1->SetSelStart(std::min(c, Length(RichEdit1->Text())));
  RichEdit1->ScrollCaret();
  return total;
}
