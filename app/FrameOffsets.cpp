// Offsets into the whole document as the current display mode renders it, block 0's rendering
// first; and the commands of the settings window, the key window and the Help menu.
#include <QAction>
#include <algorithm>
#include <string>

#include "app/Frame.h"
#include "app/Key.h"
#include "app/Setting.h"
#include "platform/core/Files.h"
#include "platform/core/Launcher.h"
#include "platform/gui/Codec.h"
#include "platform/gui/Forms.h"
#include "platform/gui/RichEdit.h"

std::string TFrameForm::BlockRendering(int Index) const
{
  switch (FMode) {
    case dmCrystal:
      return InfoList1.GetCrystal(Index);
    case dmDump:
      return InfoList1.GetDump(Index);
    case dmBinary:
      return InfoList1.GetBinary(Index);
    default:
      return InfoList1.GetText(Index);
  }
}

int64_t TFrameForm::GlobalOffset(int Pos) const
{
  // Within the shown text; the end of the text counts as its last character.
  int64_t g = Pos < 0 ? 0 : std::min<int64_t>(Pos, static_cast<int64_t>(RichEdit1->Text().size()) - 1);
  for (int k = 0; k < FBlockIndex && k < FBlockCount; ++k) g += static_cast<int64_t>(BlockRendering(k).size());
  return g;
}

int64_t TFrameForm::TotalLength() const
{
  int64_t total = 0;
  for (int k = 0; k < FBlockCount; ++k) total += static_cast<int64_t>(BlockRendering(k).size());
  return total;
}

int64_t TFrameForm::FirstBlockLength() const { return static_cast<int64_t>(BlockRendering(0).size()); }

namespace {

// The block that holds document offset G and the position in it. An offset at the end of a block's
// rendering belongs to the next block whose rendering is not empty, at its start.
struct TBlockPlace {
  int Block = 0;
  int64_t Offset = 0;
};

TBlockPlace PlaceOf(const TFrameForm& F, int64_t G)
{
  int64_t g = G < 0 ? 0 : std::min(G, F.TotalLength() - 1);
  TBlockPlace place{0, g};
  for (int k = 0; k < F.FBlockCount && g >= 0; ++k) {
    place = {k, g};
    g -= static_cast<int64_t>(F.BlockRendering(k).size());
  }
  return place;
}

}  // namespace

int TFrameForm::OffsetInBlock(int64_t G) const { return static_cast<int>(PlaceOf(*this, G).Offset); }

int TFrameForm::BlockOfOffset(int64_t G) const { return PlaceOf(*this, G).Block; }

// ---- Commands ----

void TFrameForm::S1Click()
{
  TSettingForm form(this);
  SettingForm = &form;
  form.Execute();
  SettingForm = nullptr;
}

void TFrameForm::N15Click()
{
  if (!KeyForm) return;
  if (KeyForm->isVisible()) {
    KeyForm->close();
    return;
  }
  KeyForm->show();
  // Typing goes on in the editor.
  activateWindow();
  raise();
  RichEdit1->setFocus();
}

void TFrameForm::SearchforHelpOn1Click()
{
  // The read-me is code page 932 text, which a copy of this program shows as it is meant.
  const std::string readme = ExtractFileDir(Application->ExeName()) + "/ReadmeT.txt";
  CheckLaunched(Launcher().StartCopy({"-T", readme}), readme);
}

void TFrameForm::About1Click()
{
  StoreBlock();
  CheckBinary();
  UpdateStatus();
  Prompts().ShowMessage(Application->Title() + "\r\n" + FrameProduct);
}
