// Conversion of the whole document between tabs and spaces, and the editor's tab stops.
//
// Columns are counted in bytes from the start of a line, so a double-byte character takes two, and
// the conversions run on the text-mode rendering of the document as one block, so that a document
// with binary bytes is converted in its escaped form and every other byte stays as it is.
#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>

#include "app/Frame.h"
#include "platform/core/Classes.h"
#include "platform/gui/Codec.h"
#include "platform/gui/RichEdit.h"
#include "store/BlockList.h"
#include "store/ByteClass.h"

namespace {

bool TabSizeInRange(int TabSize) { return TabSize >= 1 && TabSize <= 32; }

bool IsBreak(char C) { return C == '\r' || C == '\n'; }

// Appends Line with every TAB replaced by the spaces up to the next tab stop.
void AppendExpanded(std::string& Out, std::string_view Line, int TabSize)
{
  const size_t start = Out.size(), cell = static_cast<size_t>(TabSize);
  for (size_t i = 0; i < Line.size();) {
    size_t tab = Line.find('\t', i);
    if (tab == std::string_view::npos) tab = Line.size();
    Out.append(Line.data() + i, tab - i);
    if (tab == Line.size()) break;
    Out.append(cell - (Out.size() - start) % cell, ' ');
    i = tab + 1;
  }
}

// Appends Line with the trailing spaces of every full cell replaced by one TAB. A space that is the
// second byte of a double-byte character belongs to that character and is never dropped.
void AppendCompressed(std::string& Out, std::string_view Line, int TabSize)
{
  const auto* p = reinterpret_cast<const uint8_t*>(Line.data());
  const size_t size = Line.size(), cell = static_cast<size_t>(TabSize);
  const size_t full = size - size % cell;  // the bytes of the full cells
  size_t walk = 0;                         // a character start; the bytes before it are walked
  size_t copied = 0;                       // the bytes before it are in Out
  for (size_t start = 0; start < full; start += cell) {
    const size_t end = start + cell;
    size_t spaces = end;  // where the cell's trailing spaces begin
    while (spaces > start && p[spaces - 1] == ' ') --spaces;
    // Only the first of them can be the second byte of a pair, whose first byte is no space.
    if (spaces < end && spaces > 0) {
      while (walk < spaces - 1) walk += IsSjisPair(p, walk, size) ? 2 : 1;
      if (walk == spaces - 1 && IsSjisPair(p, walk, size)) ++spaces;
    }
    if (spaces == end) continue;
    Out.append(Line.data() + copied, spaces - copied);
    Out += '\t';
    copied = end;
  }
  Out.append(Line.data() + copied, size - copied);
}

// Converts Text line by line with Line; every run of CR and LF bytes between the lines is kept.
template <class LineForm>
std::string ConvertLines(std::string_view Text, int TabSize, LineForm Line)
{
  std::string out;
  if (Text.empty() || !TabSizeInRange(TabSize)) return out;
  out.reserve(Text.size() + Text.size() / 8);
  const std::string_view text(Text);
  size_t i = 0;
  while (i < text.size()) {
    size_t end = i;
    while (end < text.size() && !IsBreak(text[end])) ++end;
    Line(out, text.substr(i, end - i), TabSize);
    i = end;
    while (i < text.size() && IsBreak(text[i])) out += text[i++];
  }
  return out;
}

// A stream that reads bytes held elsewhere, which must outlive it; writing moves nothing.
class TBytesReader : public TStream {
 public:
  TBytesReader(const uint8_t* Data, int64_t Size) : FData(Data), FSize(Size) {}
  int32_t Read(void* Buffer, int32_t Count) override
  {
    if (Count <= 0 || FPosition >= FSize) return 0;
    const auto n = static_cast<int32_t>(std::min<int64_t>(Count, FSize - FPosition));
    std::memcpy(Buffer, FData + FPosition, static_cast<size_t>(n));
    FPosition += n;
    return n;
  }
  int32_t Write(const void*, int32_t) override { return 0; }
  int64_t Seek(int64_t Offset, TSeekOrigin Origin) override
  {
    const int64_t base = Origin == TSeekOrigin::soBeginning ? 0 : Origin == TSeekOrigin::soCurrent ? FPosition : FSize;
    if (base + Offset < 0) throw EStreamError("Invalid stream position");
    FPosition = base + Offset;
    return FPosition;
  }

 private:
  const uint8_t* FData;
  int64_t FSize, FPosition = 0;
};

// The two conversion commands: the whole document converted by Convert, the same block shown again
// with the same top line. A conversion that changes nothing leaves the document and the view alone.
void ConvertDocument(TFrameForm& F, void (*Line)(std::string&, std::string_view, int))
{
  if (F.FMode != dmText || !TabSizeInRange(F.FTabSize)) return;
  const int index = F.FBlockIndex, top = F.TopLine();
  // The shown block's edits go into that block before the document is read as a whole.
  F.StoreBlock();
  const bool binary = F.CheckBinary();
  // The rendering of all blocks as one: escaped when the document's bytes need escapes, else the
  // bytes themselves, read where they are. Without the control option only binary bytes need
  // escapes, and the blocks hold none when no block does on its own: a block is read from a fresh
  // start, so a pair open at its end already counts as binary there.
  const bool escaped = (binary || F.InfoList1.DataOption()) &&
                       HasSpecialByte(F.InfoList1.Data(), F.InfoList1.Size(), F.InfoList1.DataOption());
  const std::string rendering = escaped ? F.InfoList1.GetText(F.InfoList1.Count()) : std::string();
  const std::string_view text = escaped ? std::string_view(rendering)
                                        : std::string_view(reinterpret_cast<const char*>(F.InfoList1.Data()),
                                                           static_cast<size_t>(F.InfoList1.Size()));
  const std::string converted = ConvertLines(text, F.FTabSize, Line);
  if (converted == text) {
    F.UpdateStatus();
    return;
  }
  // The converted text is read back as it was rendered and cut again as the user set the blocks;
  // should it not read back whole, the document's own bytes are cut again unchanged.
  TDataBlock parsed;
  const bool stored = !escaped || UnescapeText(converted, parsed);
  const TOwnedBlock owned(parsed.Data);
  if (!stored) {
    TMemoryStream unchanged;
    F.WriteDataToStream(unchanged);
    F.CutAndShow(unchanged, index, true);
  } else if (escaped) {
    TBytesReader bytes(parsed.Data, parsed.Size);
    F.CutAndShow(bytes, index, true);
  } else {
    TBytesReader bytes(reinterpret_cast<const uint8_t*>(converted.data()), static_cast<int64_t>(converted.size()));
    F.CutAndShow(bytes, index, true);
  }
  F.ScrollToLine(top);
  if (stored) F.FDataChanged = true;
  F.RichEdit1->SetModified(false);
  F.UpdateStatus();
}

}  // namespace

std::string TFrameForm::ExpandLine(std::string_view Line, int TabSize)
{
  std::string out;
  if (TabSizeInRange(TabSize)) AppendExpanded(out, Line, TabSize);
  return out;
}

std::string TFrameForm::CompressLine(std::string_view Line, int TabSize)
{
  std::string out;
  if (TabSizeInRange(TabSize)) AppendCompressed(out, Line, TabSize);
  return out;
}

std::string TFrameForm::TabsToSpaces(const std::string& Text, int TabSize)
{
  return ConvertLines(Text, TabSize, AppendExpanded);
}

std::string TFrameForm::SpacesToTabs(const std::string& Text, int TabSize)
{
  return ConvertLines(Text, TabSize, AppendCompressed);
}

void TFrameForm::N17Click() { ConvertDocument(*this, AppendExpanded); }

void TFrameForm::N18Click() { ConvertDocument(*this, AppendCompressed); }

void TFrameForm::SetTabSize(int W)
{
  if (W < 0 || W > 32 || FMode != dmText) return;
  SetTabStops(W);
}

// The pane takes tab stops as a width in characters of its own font and refuses only a width
// outside 0..32, which SetTabSize never passes on.
bool TFrameForm::SetTabStops(int W) { return RichEdit1->SetTabStops(W); }
