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
  return std::string(reinterpret_cast<const char*>(tag.Data), static_cast<size_t>(tag.Size));
}

TInfoBlock TInfoList::MakeItem(int32_t Index) const
{
  const TDataBlock data = Block(Index);
  const TDataBlock tag = FTags.GetItem(Index);
  return {data.Data, data.Size, FTags.DataToText(tag)};
}
