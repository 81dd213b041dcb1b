// Offsets into the whole document as the current display mode renders it, block 0's rendering
// first; and the commands of the settings window, the key window and the Help menu.
#include <QAction>
#include <algorithm>
#include <functional>
#include <string>
#include <string_view>

#include "app/Frame.h"
#include "app/Key.h"
#include "app/Setting.h"
#include "platform/core/CodePage.h"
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

namespace {

uint64_t Mixed(uint64_t H, uint64_t V)
{
  H ^= V + 0x9E3779B97F4A7C15ull + (H << 6) + (H >> 2);
  return H;
}

}  // namespace

TFrameForm::TBlockMemo& TFrameForm::BlockMemo(int Index) const
{
  const auto i = static_cast<size_t>(Index);
  if (FBlockMemo.size() <= i) FBlockMemo.resize(std::max<size_t>(i + 1, static_cast<size_t>(FBlockCount)));
  // The renderings are made from the block's bytes, the byte classes of the code page, the escape
  // option of the text view and, in the dump, the block's address.
  const int32_t from = InfoList1.GetOffset(Index), to = InfoList1.GetOffset(Index + 1);
  const std::string_view bytes(reinterpret_cast<const char*>(InfoList1.Data()) + from, static_cast<size_t>(to - from));
  uint64_t key = std::hash<std::string_view>{}(bytes);
  key = Mixed(key, bytes.size());
  key = Mixed(key, static_cast<uint64_t>(FMode));
  key = Mixed(key, InfoList1.DataOption());
  key = Mixed(key, LeadBytesGeneration());
  if (FMode == dmDump) key = Mixed(key, InfoList1.BlockOption() ? static_cast<uint64_t>(from) : 0);
  TBlockMemo& memo = FBlockMemo[i][static_cast<size_t>(std::clamp(FMode, 0, 3))];
  if (memo.Key != key) memo = {key};
  return memo;
}

int64_t TFrameForm::RenderedLength(int Index) const
{
  TBlockMemo& memo = BlockMemo(Index);
  if (memo.Length < 0) memo.Length = static_cast<int64_t>(BlockRendering(Index).size());
  return memo.Length;
}

int64_t TFrameForm::GlobalOffset(int Pos) const
{
  // Within the shown text; the end of the text counts as its last character.
  int64_t g = Pos < 0 ? 0 : std::min<int64_t>(Pos, static_cast<int64_t>(RichEdit1->Text().size()) - 1);
  for (int k = 0; k < FBlockIndex && k < FBlockCount; ++k) g += RenderedLength(k);
  return g;
}

int64_t TFrameForm::TotalLength() const
{
  int64_t total = 0;
  for (int k = 0; k < FBlockCount; ++k) total += RenderedLength(k);
  return total;
}

int64_t TFrameForm::FirstBlockLength() const { return RenderedLength(0); }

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
    g -= F.RenderedLength(k);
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
