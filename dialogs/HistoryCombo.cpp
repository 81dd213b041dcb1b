#include "dialogs/HistoryCombo.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QSignalBlocker>

#include "platform/core/SysUtils.h"
#include "platform/gui/Codec.h"
#include "platform/gui/Forms.h"

namespace {

// The length in bytes of the character at byte I, by the codec's pair rule.
size_t CharLength(const std::string& S, size_t I)
{
  return IsSjisPair(reinterpret_cast<const uint8_t*>(S.data()), I, S.size()) ? 2 : 1;
}

char32_t CharAt(const std::string& S, size_t I, size_t Length)
{
  auto b = [&](size_t k) { return static_cast<uint8_t>(S[I + k]); };
  return Length == 2 ? DecodeSjisPair(b(0), b(1)) : DecodeSjisByte(b(0));
}

// Offsets[k] is the byte offset in Bytes of UTF-16 unit k of SjisToQString(Bytes), for the first
// unit of each character, and Offsets.back() is Bytes.size(); units inside a character repeat the
// character's offset.
std::vector<size_t> UnitOffsets(const std::string& Bytes)
{
  std::vector<size_t> offsets;
  for (size_t i = 0; i < Bytes.size();) {
    size_t n = CharLength(Bytes, i);
    offsets.push_back(i);
    if (CharAt(Bytes, i, n) > 0xFFFF) offsets.push_back(i);
    i += n;
  }
  offsets.push_back(Bytes.size());
  return offsets;
}

bool Encodable(const QString& Text)
{
  bool lossless = true;
  QStringToSjis(Text, &lossless);
  return lossless;
}

QByteArray ItemBytes(const std::string& S) { return QByteArray(S.data(), static_cast<qsizetype>(S.size())); }

}  // namespace

bool SameHistoryText(const std::string& A, const std::string& B)
{
  size_t i = 0, j = 0;
  while (i < A.size() && j < B.size()) {
    size_t la = CharLength(A, i), lb = CharLength(B, j);
    if (A.compare(i, la, B, j, lb) != 0) {
      // Two codes of one character are different texts; only a difference of case is ignored.
      char32_t ca = CharAt(A, i, la), cb = CharAt(B, j, lb);
      if (ca == SjisPlaceholder || cb == SjisPlaceholder || ca == cb ||
          QChar::toCaseFolded(ca) != QChar::toCaseFolded(cb))
        return false;
    }
    i += la;
    j += lb;
  }
  return i == A.size() && j == B.size();
}

// The item list.

int THistoryItems::Count() const { return FCombo.count(); }

void THistoryItems::CheckIndex(int Index, int High) const
{
  if (Index < 0 || Index > High) RaiseRangeError(Index, 0, High);
}

std::string THistoryItems::Strings(int Index) const
{
  CheckIndex(Index, Count() - 1);
  QByteArray b = FCombo.itemData(Index).toByteArray();
  return std::string(b.constData(), static_cast<size_t>(b.size()));
}

int THistoryItems::Add(const std::string& S)
{
  int index = Count();
  Insert(index, S);
  return index;
}

void THistoryItems::Insert(int Index, const std::string& S)
{
  CheckIndex(Index, Count());
  FCombo.ChangeItems([&] {
    FCombo.insertItem(Index, SjisToQString(S), ItemBytes(S));
    if (Index <= FCombo.FItemIndex) ++FCombo.FItemIndex;
  });
}

void THistoryItems::Delete(int Index)
{
  CheckIndex(Index, Count() - 1);
  FCombo.ChangeItems([&] {
    FCombo.removeItem(Index);
    int& selected = FCombo.FItemIndex;
    if (Index == selected)
      selected = -1;
    else if (Index < selected)
      --selected;
  });
}

void THistoryItems::Move(int CurIndex, int NewIndex)
{
  CheckIndex(CurIndex, Count() - 1);
  CheckIndex(NewIndex, Count() - 1);
  if (CurIndex == NewIndex) return;
  FCombo.ChangeItems([&] {
    QString shown = FCombo.itemText(CurIndex);
    QVariant bytes = FCombo.itemData(CurIndex);
    FCombo.removeItem(CurIndex);
    FCombo.insertItem(NewIndex, shown, bytes);
    int& selected = FCombo.FItemIndex;
    if (selected == CurIndex)
      selected = NewIndex;
    else if (CurIndex < selected && selected <= NewIndex)
      --selected;
    else if (NewIndex <= selected && selected < CurIndex)
      ++selected;
  });
}

void THistoryItems::Clear()
{
  FCombo.ChangeItems([&] {
    FCombo.clear();
    FCombo.FItemIndex = -1;
  });
}

int THistoryItems::IndexOf(const std::string& S) const
{
  for (int i = 0; i < Count(); ++i)
    if (SameHistoryText(Strings(i), S)) return i;
  return -1;
}

void THistoryItems::Assign(const std::vector<std::string>& Lines)
{
  FCombo.ChangeItems([&] {
    FCombo.clear();
    FCombo.FItemIndex = -1;
    for (const std::string& s : Lines) FCombo.addItem(SjisToQString(s), ItemBytes(s));
  });
}

// The combo box.

THistoryCombo::THistoryCombo(QWidget* Parent) : QComboBox(Parent), FItems(*this)
{
  setEditable(true);
  setInsertPolicy(QComboBox::NoInsert);
  setCompleter(nullptr);
  connect(lineEdit(), &QLineEdit::textEdited, this, [this](const QString& Now) { CallGuarded([&] { UserEdited(Now); }); });
  connect(this, &QComboBox::activated, this, [this](int Index) { CallGuarded([&] { UserPicked(Index); }); });
}

std::string THistoryCombo::Text() const
{
  const QString now = lineEdit()->text();
  return now == FShown ? FText : QStringToSjis(now);
}

void THistoryCombo::SetText(const std::string& Value)
{
  ChangeItems([this] { FItemIndex = -1; });
  ShowText(Value);
}

void THistoryCombo::SetItemIndex(int Value)
{
  if (Value < 0 || Value >= count()) Value = -1;
  if (Value != FItemIndex) Select(Value);
}

void THistoryCombo::Select(int Index)
{
  FItemIndex = Index;
  {
    const QSignalBlocker block(this);
    const QSignalBlocker blockEdit(lineEdit());
    setCurrentIndex(Index);
  }
  ShowText(Index < 0 ? std::string() : FItems.Strings(Index));
  lineEdit()->selectAll();
}

void THistoryCombo::ShowText(const std::string& Bytes)
{
  FText = Bytes;
  FShown = SjisToQString(Bytes);
  const QSignalBlocker blockEdit(lineEdit());
  lineEdit()->setText(FShown);
}

void THistoryCombo::ChangeItems(const std::function<void()>& Change)
{
  QLineEdit* edit = lineEdit();
  const QString shown = edit->text();
  const int cursor = edit->cursorPosition();
  const QSignalBlocker block(this);
  const QSignalBlocker blockEdit(edit);
  Change();
  setCurrentIndex(FItemIndex);
  if (edit->text() != shown) {
    edit->setText(shown);
    edit->setCursorPosition(cursor);
  }
}

void THistoryCombo::AddHistory()
{
  const std::string text = Text();
  int i = FItems.IndexOf(text);
  if (i == -1)
    FItems.Insert(0, text);
  else if (i > 0)
    FItems.Move(i, 0);
  Select(0);
}

void THistoryCombo::DeleteHistoryEntry()
{
  int i = FItemIndex;
  if (i == -1) i = FItems.IndexOf(Text());
  if (i != -1) {
    FItems.Delete(i);
    if (i == FItems.Count()) --i;
  }
  Select(i);
}

void THistoryCombo::ClearHistory()
{
  FItems.Clear();
  Select(-1);
}

// The edit field passes its focus to the combo box, so every key comes here first.
void THistoryCombo::keyPressEvent(QKeyEvent* Event)
{
  if (Event->key() == Qt::Key_Return || Event->key() == Qt::Key_Enter) {
    if (OnEnter) CallGuarded(OnEnter);
    return;
  }
  // A typed character that code page 932 cannot hold is refused.
  if (!Event->text().isEmpty() && !Encodable(Event->text())) return;
  QComboBox::keyPressEvent(Event);
}

// The characters that the edit left alone keep their bytes, so a text with bytes that have no
// Unicode character survives an edit elsewhere in it. The new characters are encoded; one that code
// page 932 cannot hold (pasted or committed by an input method) becomes "?", also on the screen. So
// does a lone lead byte just before the edit that would now pair with the byte after it: the text
// stays what the user sees.
void THistoryCombo::UserEdited(const QString& Now)
{
  FItemIndex = -1;
  QString was = FShown;
  std::vector<size_t> offsets = UnitOffsets(FText);
  if (offsets.size() != static_cast<size_t>(was.size()) + 1) {
    was.clear();
    FText.clear();
    offsets.assign(1, 0);
  }
  const qsizetype limit = std::min(was.size(), Now.size());
  qsizetype head = 0;
  while (head < limit && was[head] == Now[head]) ++head;
  if (head > 0 && was[head - 1].isHighSurrogate()) --head;
  qsizetype tail = 0;
  while (tail < limit - head && was[was.size() - 1 - tail] == Now[Now.size() - 1 - tail]) ++tail;
  if (tail > 0 && was[was.size() - tail].isLowSurrogate()) --tail;

  const QString typed = Now.mid(head, Now.size() - head - tail);
  const std::string typedBytes = QStringToSjis(typed);
  const size_t seam = offsets[static_cast<size_t>(head)];
  FText = FText.substr(0, seam) + typedBytes + FText.substr(offsets[static_cast<size_t>(was.size() - tail)]);
  QString shownHead = Now.left(head);
  if (seam > 0 && offsets[static_cast<size_t>(head - 1)] == seam - 1 &&
      IsSjisPair(reinterpret_cast<const uint8_t*>(FText.data()), seam - 1, FText.size())) {
    FText[seam - 1] = '?';
    shownHead[head - 1] = u'?';
  }
  const QString shownTyped = SjisToQString(typedBytes);
  FShown = shownHead + shownTyped + Now.right(tail);
  if (FShown != Now) {
    QLineEdit* edit = lineEdit();
    const QSignalBlocker blockEdit(edit);
    edit->setText(FShown);
    edit->setCursorPosition(static_cast<int>(head + shownTyped.size()));
  }
  if (OnChange) OnChange();
}

void THistoryCombo::UserPicked(int Index)
{
  Select(Index);
  if (OnChange) OnChange();
}
