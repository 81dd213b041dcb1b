// The display modes and word wrap.
#include "app/Frame.h"
#include "platform/gui/Codec.h"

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

void TFrameForm::SetMode(int) {}
void TFrameForm::N9Click() {}
void TFrameForm::C1Click() {}
void TFrameForm::D3Click() {}
void TFrameForm::N10Click() {}
void TFrameForm::Option1Click() {}
void TFrameForm::W1Click() {}
