// The display modes and word wrap: switching the view of the blocks while keeping it roughly in
// place, the Option menu's check marks, and the word-wrap command.
#include <QAction>
#include <cstdint>
#include <string>

#include "app/Frame.h"
#include "platform/gui/Codec.h"
#include "platform/gui/RichEdit.h"

std::string TFrameForm::ModeStatusText(int Mode)
{
  switch (Mode) {
    case dmText: return Sjis("ﾃｷｽﾄﾓｰﾄﾞ");
    case dmCrystal: return Sjis("ｸﾘｽﾀﾙﾓｰﾄﾞ");
    case dmDump: return Sjis("ﾀﾞﾝﾌﾟﾓｰﾄﾞ");
    case dmBinary: return Sjis("ﾊﾞｲﾅﾘﾓｰﾄﾞ");
    default: return std::string();
  }
}

void TFrameForm::SetMode(int Mode)
{
  if (FMode == Mode) return;
  StoreBlock();
  CheckBinary();
  // The view keeps its place by proportion: the binary view by its top line's number, the others
  // by the first visible character.
  const auto length = static_cast<int64_t>(RichEdit1->Text().size());
  const int64_t top = Mode == dmBinary ? TopLine() : TopLineStart();
  const int64_t caret = RichEdit1->SelStart();
  FMode = Mode;
  SetPanelText(4, ModeStatusText(FMode));
  ShowBlock(FBlockIndex);
  const auto length2 = static_cast<int64_t>(RichEdit1->Text().size());
  if (length != 0 && length2 != 0) {
    const auto top2 = static_cast<int>(top * length2 / length);
    if (Mode == dmBinary)
      ScrollToLine(top2);
    else
      ScrollToChar(top2);
    RichEdit1->SetSelStart(static_cast<int>(caret * length2 / length));
  }
  RichEdit1->SetModified(false);
  UpdateStatus();
}

void TFrameForm::N9Click() { SetMode(dmText); }
void TFrameForm::C1Click() { SetMode(dmCrystal); }
void TFrameForm::D3Click() { SetMode(dmDump); }
void TFrameForm::N10Click() { SetMode(dmBinary); }

void TFrameForm::Option1Click()
{
  if (FMode < dmText || FMode > dmBinary) return;
  QAction* const items[] = {N9, C1, D3, N10};
  for (int m = dmText; m <= dmBinary; ++m) {
    items[m]->setCheckable(true);
    items[m]->setChecked(m == FMode);
    items[m]->setEnabled(m != FMode);
  }
}

void TFrameForm::W1Click()
{
  const int caret = RichEdit1->SelStart();
  const int length = RichEdit1->SelLength();
  const int top = TopLineStart();
  StoreBlock();
  CheckBinary();
  RichEdit1->SetWordWrap(!RichEdit1->WordWrap());
  ShowBlock(FBlockIndex);
  ScrollToChar(top);
  RichEdit1->SetSelStart(caret);
  RichEdit1->SetSelLength(length);
  Parameter1.WriteBoolean("WordWrap", RichEdit1->WordWrap());
  UpdateStatus();
}
