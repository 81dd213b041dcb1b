/*
 * Keeps the tags in a second list, FTags, whose entry at an index belongs to the block at the same
 * index. The item getters join the two halves, and a loaded tag list is cut or padded until both
 * counts agree. The text views give Render one function for a run of blocks and one for a single
 * block. GetDump then adjusts the result for empty blocks and for the last line break.
 */
#include "store/InfoList.h"

TInfoList::TInfoList(TComponent* AOwner) : TBlockList(AOwner)
{
  FTags.SetAllowOverlapping(true);
  FTags.SetBinaryOperation(false);
  FTags.SetDataOption(false);
  Clear();
}

void TInfoList::SetTag(int32_t Index, const std::string& Tag)
{
  CheckIndex(Index);
  FTags.Put(Index, {Bytes(Tag), static_cast<int32_t>(Tag.size())});
}

std::string TInfoList::RawTag(int32_t Index) const
{
  const TDataBlock tag = FTags.GetItem(Index);
  // The size is passed along, so zero bytes inside a tag survive.
  return std::string(reinterpret_cast<const char*>(tag.Data), static_cast<size_t>(tag.Size));
}

TInfoBlock TInfoList::MakeItem(int32_t Index) const
{
  const TDataBlock data = Block(Index);
  const TDataBlock tag = FTags.GetItem(Index);
  // The data pointer is the one Block gave, with no copy made here, while the tag text is built
  // anew.
  return {data.Data, data.Size, FTags.DataToText(tag)};
}

TInfoBlock TInfoList::MakeRawItem(int32_t Index) const
{
  const TDataBlock data = Block(Index);
  return {data.Data, data.Size, RawTag(Index)};
}

// Fills the caller's Tags and leaves FTags alone, so the current tags are unchanged whatever the
// result. With three blocks, a loaded list of five tags loses entries 4 and 3, and a list of one
// gains two empty tags.
bool TInfoList::ReadTags(TStream& Stream, int32_t Count, TDataList& Tags)
{
  if (!Tags.LoadFromStream(Stream)) return false;
  // One tag per block: tags beyond the blocks go, missing ones are empty.
  while (Tags.Count() > Count) Tags.Delete(Tags.Count() - 1);
  while (Tags.Count() < Count) Tags.Add({nullptr, 0});
  return true;
}

bool TInfoList::TagImage(std::string& Image) const
{
  TMemoryStream stream;
  FTags.SaveToStream(stream);
  Image.assign(reinterpret_cast<const char*>(stream.Memory()), static_cast<size_t>(stream.Size()));
  return true;
}

std::string TInfoList::GetCrystal(int32_t Index) const
{
  return Render(Index, [this](std::span<const TInfoBlock> B) { return BlocksToCrystal(B); },
                [this](const TInfoBlock& B) { return DataToCrystal(B); });
}

std::string TInfoList::GetBinary(int32_t Index) const
{
  return Render(Index, [this](std::span<const TInfoBlock> B) { return BlocksToBinary(B); },
                [this](const TInfoBlock& B) { return DataToBinary(B); });
}

std::string TInfoList::GetDump(int32_t Index) const
{
  // Stays 0 unless the single-block function below sets it; it is captured by reference because
  // the line for an empty dump needs it too.
  uint32_t address = 0;
  std::string dump = Render(Index, [this](std::span<const TInfoBlock> B) { return BlocksToDump(B, 0); },
                            [&](const TInfoBlock& B) {
                              if (FBlockOption && Index < Count())
                                address = static_cast<uint32_t>(GetOffset(Index));
                              return DataToDump(B, address);
                            });
  if (dump.empty()) return Format("%8.8X       ", address);
  // A length that is a multiple of DumpLineLength means the last line is full and ends in a
  // two-character break, which is cut. A shorter last line is left as it is.
  if (dump.size() >= DumpLineLength && dump.size() % DumpLineLength == 0) dump.resize(dump.size() - 2);
  return dump;
}

bool TInfoList::PutDump(int32_t Index, const std::string& S)
{
  return PutParsed(Index, [&](TInfoBlock& Parsed) { return DumpToData(S, Parsed); });
}
