// The block view: cutting a file or the whole document into blocks, showing a block and counting
// the editor lines of every block, storing edited text back into its block, the binary check,
// moving between blocks, the re-split command, the resize handler and the view helpers.
#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>

#include "app/Frame.h"
#include "app/SourceStream.h"
#include "platform/core/Classes.h"
#include "platform/core/Prompts.h"
#include "platform/core/SysUtils.h"
#include "platform/gui/Codec.h"
#include "platform/gui/RichEdit.h"
#include "store/BlockList.h"

namespace {

// Files over this size are read only in their first four blocks of 256 KB.
constexpr int64_t WholeFileLimit = 1048576;

// Cuts Stream into the document's blocks with the window's block size and BlockCount.
void SplitInto(TFrameForm& F, TStream& Stream, int32_t BlockCount)
{
  // Settings outside their ranges fall back to the first-run values rather than cutting nothing.
  if (BlockCount < -1 || BlockCount > 1024) BlockCount = 0;
  const int32_t blockSize = F.FBSize >= 1024 && F.FBSize <= 262144 && F.FBSize % 1024 == 0 ? F.FBSize : 16384;
  Stream.SetPosition(0);
  const int64_t size = Stream.Size();
  F.FBlockIndex = 0;
  if (size == 0) {
    F.InfoList1.Clear();
    F.InfoList1.AddStr("", "");
    F.FBlockCount = 1;
    return;
  }
  F.InfoList1.SplitLoadFromStream(Stream, BlockCount, blockSize);
  F.FBlockCount = F.InfoList1.Count();
  F.FBlockSize =
      BlockCount == 0 ? static_cast<int>(std::min<int64_t>(size, std::numeric_limits<int>::max())) : blockSize;
}

std::string Rendering(const TFrameForm& F, int Index) { return F.BlockRendering(Index); }

// Makes block Index the shown block, rendered, with its text unchanged.
void ShowOther(TFrameForm& F, int Index)
{
  F.FBlockIndex = Index;
  F.RenderBlock(Index);
  F.RichEdit1->SetModified(false);
}

// Runs Work, then puts the view's top line, the caret and the selection back where they were.
template <class Work>
void KeepingView(TFrameForm& F, Work W)
{
  const int caret = F.RichEdit1->SelStart();
  const int length = F.RichEdit1->SelLength();
  const int top = F.TopLineStart();
  W();
  F.ScrollToChar(top);
  F.RichEdit1->SetSelStart(caret);
  F.RichEdit1->SetSelLength(length);
  F.UpdateStatus();
}

bool ReadOnlyMode(int Mode) { return Mode == dmCrystal || Mode == dmBinary; }

}  // namespace

int64_t TFrameForm::FileSizeOf(const std::string& Name) const
{
  struct stat st;
  if (Name.empty() || ::stat(Name.c_str(), &st) != 0 || S_ISDIR(st.st_mode)) return -1;
  return static_cast<int64_t>(st.st_size);
}

void TFrameForm::SplitStream(TStream& Stream) { SplitInto(*this, Stream, FBCount); }

void TFrameForm::LoadFileData(const std::string& Name)
{
  FWholeFile = true;
  const int64_t size = FileSizeOf(Name);
  if (size == -1) {
    FSource = TSourceFile{};
    return;
  }
  if (size > WholeFileLimit) {
    FBSize = 262144;
    FBCount = 4;
  }
  TSourceStream file(Name);
  TSourceFile source = file.Identity();
  SplitStream(file);
  // The document is the file's first bytes; what follows them stays in the file until it is saved.
  source.ReadBytes = InfoList1.Size();
  if (source.ReadBytes < source.Size) {
    FWholeFile = false;
    source.Digest = BytesDigest(InfoList1.Data(), InfoList1.Size());
  }
  FSource = source;
}

void TFrameForm::Resplit(int Index)
{
  StoreBlock();
  CheckBinary();
  TMemoryStream stream;
  WriteDataToStream(stream);
  CutAndShow(stream, Index, false);
}

void TFrameForm::CutAndShow(TStream& Stream, int Index, bool CheckWhole)
{
  // In memory every byte stays: a limited block count limits only what is read from a file.
  SplitInto(*this, Stream, FBCount > 0 ? -1 : FBCount);
  if (CheckWhole) CheckBinary(true);
  FBlockIndex = std::clamp(Index, 0, FBlockCount - 1);
  ShowBlock(FBlockIndex);
  RichEdit1->SetModified(false);
  UpdateStatus();
}

void TFrameForm::RenderBlock(int Index)
{
  // Typing in the views that are never stored back is refused by the pane.
  RichEdit1->SetReadOnly(ReadOnlyMode(FMode));
  RichEdit1->SetText(Rendering(*this, Index));
  FShownEscaped = FMode == dmText && InfoList1.IsSpecialData(Index);
}

int TFrameForm::BlockLines(int Index)
{
  const TEditLayout& pane = RichEdit1->Layout();
  const TLinesLayout layout{RichEdit1->Font(), pane.WordWrap(), pane.WrapWidth(), pane.TabChars()};
  if (layout != FLinesLayout) {
    for (auto& modes : FBlockMemo)
      for (TBlockMemo& memo : modes) memo.Lines = -1;
    FLinesLayout = layout;
  }
  TBlockMemo& memo = BlockMemo(Index);
  if (memo.Lines < 0) {
    // Laid out as the editor lays out its text: with its measurer, wrap, width and tab stops.
    TEditLayout lines(pane.Measurer());
    lines.SetWordWrap(layout.Wrap);
    lines.SetWrapWidth(layout.Width);
    lines.SetTabChars(layout.Tabs);
    std::string text = Rendering(*this, Index);
    memo.Length = static_cast<int64_t>(text.size());
    lines.SetText(std::move(text));
    memo.Lines = lines.LineCount();
  }
  return memo.Lines;
}

void TFrameForm::ShowBlock(int Index)
{
  Index = std::clamp(Index, 0, FBlockCount - 1);
  RenderBlock(Index);
  FBlockLines.assign(static_cast<size_t>(FBlockCount), -1);
  FBlockLines[static_cast<size_t>(Index)] = RichEdit1->LineCount();
  RichEdit1->SetModified(false);
}

int TFrameForm::BlockLineCount(int Index)
{
  int& lines = FBlockLines[static_cast<size_t>(Index)];
  if (lines < 0) lines = BlockLines(Index);
  return lines;
}

int64_t TFrameForm::LinesBefore(int Index)
{
  int64_t total = 0;
  const int end = std::min(Index, static_cast<int>(FBlockLines.size()));
  for (int k = 0; k < end; ++k) total += BlockLineCount(k);
  return total;
}

bool TFrameForm::StoreBlock()
{
  if ((FMode == dmText || FMode == dmDump) && RichEdit1->Modified()) {
    const std::string& text = RichEdit1->Text();
    if (FMode == dmText) {
      // Escapes are read back exactly when the text was shown with them, whatever the block's
      // bytes have become since.
      if (!InfoList1.PutText(FBlockIndex, text, FShownEscaped))
        throw EStoreRefused(Sjis("テキストの ~ の書き方に誤りがあるため、ブロックに格納できません。") + "\r\n" +
                            Sjis("~~ は ~ を、~ と ~ の間は 16 進数 2 桁の組を表します。") + "\r\n" +
                            Sjis("ブロックの内容は変わっていません。"));
    } else {
      TInfoBlock parsed;
      const bool complete = InfoList1.DumpToData(text, parsed);
      const TOwnedBlock owned(parsed.Data);
      if (!complete)
        throw EStoreRefused(Sjis("ダンプに読み取れない箇所があるため、ブロックに格納できません（読み取れたのは先頭の ") +
                            std::to_string(parsed.Size) + Sjis(" バイト）。") + "\r\n" +
                            Sjis("ブロックの内容は変わっていません。"));
      InfoList1.Put(FBlockIndex, parsed);
    }
    FDataChanged = true;
  }
  if (static_cast<size_t>(FBlockIndex) < FBlockLines.size())
    FBlockLines[static_cast<size_t>(FBlockIndex)] = RichEdit1->LineCount();
  RichEdit1->SetModified(false);
  return FDataChanged;
}

bool TFrameForm::CheckBinary(bool Whole)
{
  bool found = Whole && InfoList1.IsBinaryData(InfoList1.Count());
  for (int k = 0; k < FBlockCount && !found && !Whole; ++k) found = InfoList1.IsBinaryData(k);
  if (found && !InfoList1.BinaryOperation()) {
    InfoList1.SetBinaryOperation(true);
    Parameter1.WriteBoolean("BinaryOperation", true);
  }
  SetPanelText(5, Sjis(found ? "ﾊﾞｲﾅﾘﾃﾞｰﾀ" : "ﾃｷｽﾄﾃﾞｰﾀ"));
  return found;
}

bool TFrameForm::PrevBlock()
{
  if (FBlockIndex < 1) return false;
  StoreBlock();
  CheckBinary();
  ShowOther(*this, FBlockIndex - 1);
  RichEdit1->SetSelStart(RichEdit1->LineIndex(RichEdit1->LineCount() - 1));
  RichEdit1->ScrollCaret();
  return true;
}

bool TFrameForm::NextBlock()
{
  if (FBlockIndex >= FBlockCount - 1) return false;
  StoreBlock();
  CheckBinary();
  ShowOther(*this, FBlockIndex + 1);
  return true;
}

void TFrameForm::RichEdit1KeyDown(TObject*, uint16_t&, TShiftState)
{
  // Also for a window that started in a read-only mode without rendering a block.
  RichEdit1->SetReadOnly(ReadOnlyMode(FMode));
  FKeyLine = RichEdit1->LineFromChar(-1) + 1;
}

void TFrameForm::RichEdit1KeyUp(TObject*, uint16_t& Key, TShiftState Shift)
{
  if ((Shift & (ssShift | ssCtrl | ssAlt)) == 0 && FBlockCount > 1) {
    if ((Key == VK_PRIOR || Key == VK_UP) && FKeyLine == 1 && FBlockIndex > 0)
      PrevBlock();
    else if ((Key == VK_NEXT || Key == VK_DOWN) && FKeyLine == RichEdit1->LineCount() &&
             FBlockIndex < FBlockCount - 1)
      NextBlock();
  }
  UpdateStatus();
}

void TFrameForm::T1Click()
{
  StoreBlock();
  CheckBinary();
  if (FBlockCount > 1) ShowOther(*this, 0);
  RichEdit1->SetSelStart(0);
  RichEdit1->ScrollCaret();
  UpdateStatus();
}

void TFrameForm::D2Click()
{
  StoreBlock();
  CheckBinary();
  if (FBlockCount > 1) ShowOther(*this, FBlockCount - 1);
  RichEdit1->SetSelStart(static_cast<int>(RichEdit1->Text().size()));
  RichEdit1->ScrollCaret();
  UpdateStatus();
}

void TFrameForm::J1Click()
{
  StoreBlock();
  CheckBinary();
  std::string text = FJumpText;
  if (!Prompts().InputQuery(Sjis("ジャンプ"), Sjis("表示行番号"), text)) return;
  int32_t typed = 0;
  TryTypedInt(text, typed);
  int64_t n = typed;
  n = std::clamp<int64_t>(n, 1, LinesBefore(FBlockCount));
  FJumpText = std::to_string(n);
  int j = 0;
  while (j < FBlockCount - 1 && n > BlockLineCount(j)) n -= BlockLineCount(j++);
  ShowOther(*this, j);
  ScrollToLine(static_cast<int>(n));
  UpdateStatus();
}

void TFrameForm::N11Click()
{
  KeepingView(*this, [this] { Resplit(FBlockIndex); });
}

void TFrameForm::FormResize()
{
  // Before the start-up state is in place there is no document to lay out again.
  if (!FStateReady) return;
  try {
    KeepingView(*this, [this] {
      StoreBlock();
      CheckBinary();
      ShowBlock(FBlockIndex);
    });
  } catch (const EStoreRefused&) {
    // Typing that cannot be stored yet stays in the editor; the next command that stores it says why.
  }
}

int TFrameForm::VisibleLines() const { return RichEdit1->VisibleLineCount(); }

int TFrameForm::TopLine() const { return RichEdit1->FirstVisibleLine() + 1; }

void TFrameForm::ScrollToLine(int N)
{
  // From the last line upwards, so that line N ends up at the top when enough text follows it.
  RichEdit1->SetSelStart(RichEdit1->LineIndex(RichEdit1->LineCount() - 1));
  RichEdit1->ScrollCaret();
  RichEdit1->SetSelStart(RichEdit1->LineIndex(std::clamp(N, 1, RichEdit1->LineCount()) - 1));
  RichEdit1->ScrollCaret();
}

int TFrameForm::TopLineStart() const { return RichEdit1->LineIndex(TopLine() - 1); }

void TFrameForm::ScrollToChar(int Pos) { ScrollToLine(RichEdit1->LineFromChar(Pos) + 1); }
