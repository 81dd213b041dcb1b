// The document's block list: the plain block list with a tag string per block, published
// properties and change events.
#pragma once

#include "store/DataList.h"

class TInfoList : public TBlockList<TInfoList, TComponent, TInfoBlock> {
 public:
  explicit TInfoList(TComponent* AOwner = nullptr);

  // Dump addresses continue across blocks when on.
  bool BlockOption() const { return FBlockOption; }
  void SetBlockOption(bool Value) { FBlockOption = Value; }

  // Replaces the tag of block Index; the data and the list's events are left alone.
  void SetTag(int32_t Index, const std::string& Tag);

  // The tag of block Index as its raw bytes; GetItem hands tags with binary bytes out escaped,
  // so the list's own copying operations carry this form instead.
  std::string RawTag(int32_t Index) const;

 private:
  friend class TBlockList<TInfoList, TComponent, TInfoBlock>;

  static TDataBlock TagBlock(const TInfoBlock& I)
  {
    return {Bytes(I.Tag), static_cast<int32_t>(I.Tag.size())};
  }
  void ReserveTag(const TInfoBlock& I) { FTags.ReserveFor(static_cast<int32_t>(I.Tag.size())); }
  void InsertTag(int32_t Index, const TInfoBlock& I) { FTags.Insert(Index, TagBlock(I)); }
  void DeleteTag(int32_t Index) { FTags.Delete(Index); }
  void ClearTags() { FTags.Clear(); }
  void PutEqualData(int32_t Index, int32_t Equal, const TInfoBlock& I)
  {
    if (Equal == Index) SetTag(Index, I.Tag);
  }
  TInfoBlock MakeItem(int32_t Index) const;

  TDataList FTags;
  bool FBlockOption = false;
};
