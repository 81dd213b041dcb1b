// The status bar: caret position, the character at the caret, the change mark, the document's
// size, the block position and the search message.

#include "app/Frame.h"
#include "app/StatusBar.h"
#include "platform/core/SysUtils.h"
#include "platform/gui/Codec.h"
#include "platform/gui/RichEdit.h"
#include "store/ByteClass.h"

namespace {

const char HexDigits[] = "0123456789ABCDEF";

// High digit first: 0x8A appends "8" and then "A". The unsigned byte keeps both indexes within 0
// to 15.
void AppendHex(std::string& S, uint8_t B)
{
  S += HexDigits[B >> 4];
  S += HexDigits[B & 15];
}

// The character at the caret and its code: the character's bytes in place of the leading blanks,
// then ": " and its hexadecimal digits.
std::string CharacterText(const std::string& Two)
{
  // Examples: "A" gives " A: 41", the pair 82 A0 fills both blanks and ends in "82A0", and a CR
  // keeps both blanks before "0D". With no character at the caret the template is returned
  // unchanged.
  std::string text = "  : ";
  if (Two.empty()) return text;
  const auto first = static_cast<uint8_t>(Two[0]);
  if (TextByteType(Two, 1) == 1) {
    text[0] = Two[0];
    text[1] = Two[1];
    AppendHex(text, first);
    AppendHex(text, static_cast<uint8_t>(Two[1]));
  } else {
    if (first > 0x20) text[1] = Two[0];
    AppendHex(text, first);
  }
  return text;
}

}  // namespace

void TFrameForm::UpdateStatus()
{
  const std::string& text = RichEdit1->Text();
  const int c = RichEdit1->SelStart();
  const std::string two = c >= 0 && static_cast<size_t>(c) < text.size() ? text.substr(static_cast<size_t>(c), 2)
                                                                           : std::string();

  const int l0 = RichEdit1->LineFromChar(-1);
  const long long line = l0 + 1LL + LinesBefore(FBlockIndex);
  const int column = c - RichEdit1->LineIndex(l0) + 1;
  SetPanelText(0, Format("%lld,%d", line, column));

  SetPanelText(1, CharacterText(two));

  const bool typed = (FMode == dmText || FMode == dmDump) && RichEdit1->Modified();
  SetPanelText(2, FDataChanged || typed ? Sjis("変更あり") : std::string());

  const int64_t size = InfoList1.Size();
  const int64_t kb = size >= 1 && size <= 1023 ? 1 : size / 1024;
  SetPanelText(6, Format("%lld KB", static_cast<long long>(kb)));

  SetPanelText(7, FBCount == 0 ? Sjis("連続") : Format("%d/%d", FBlockIndex + 1, FBlockCount));

  if (c != FStatusCaret) {
    FFoundPos = 0;
    SetPanelText(8, "");
    FStatusCaret = c;
  } else {
    SetPanelText(8, FFoundPos == -1 ? Sjis("文字列が見つかりません。") : std::string());
  }
}

void TFrameForm::RichEdit1MouseDown(TObject*, TMouseButton, TShiftState, int, int) { UpdateStatus(); }

std::string TFrameForm::PanelText(int Index) const { return StatusBar1->PanelText(Index); }

void TFrameForm::SetPanelText(int Index, const std::string& Text) { StatusBar1->SetPanelText(Index, Text); }
