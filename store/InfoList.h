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

  // Blocks made from strings (decoded from escaped text while BinaryOperation is on) and from
  // whole files, with their tags. The Add forms return Count - 1.
  virtual int32_t AddStr(const std::string& S, const std::string& Tag)
  {
    InsertStr(Count(), S, Tag);
    return Count() - 1;
  }
  virtual void InsertStr(int32_t Index, const std::string& S, const std::string& Tag)
  {
    InsertStrTagged(Index, S, Tag);
  }
  virtual int32_t AddFile(const std::string& FileName, const std::string& Tag)
  {
    InsertFile(Count(), FileName, Tag);
    return Count() - 1;
  }
  virtual void InsertFile(int32_t Index, const std::string& FileName, const std::string& Tag)
  {
    InsertFileTagged(Index, FileName, Tag);
  }
  virtual void PutFile(int32_t Index, const std::string& FileName, const std::string& Tag)
  {
    PutFileTagged(Index, FileName, Tag);
  }

  // The crystal and binary views and the dump of block Index, of the whole document (Count) or of
  // the stream image (-1). The dump has no final line break; with BlockOption its addresses are
  // document offsets, and an empty block gives its address and seven spaces.
  std::string GetCrystal(int32_t Index) const;
  std::string GetBinary(int32_t Index) const;
  std::string GetDump(int32_t Index) const;
  // Replaces block Index with the bytes that DumpToData gives for S; the result tells whether
  // every line was read.
  bool PutDump(int32_t Index, const std::string& S);

 private:
  friend class TBlockList<TInfoList, TComponent, TInfoBlock>;

  static TDataBlock TagBlock(const TInfoBlock& I)
  {
    return {Bytes(I.Tag), static_cast<int32_t>(I.Tag.size())};
  }
  static constexpr char StreamName[10] = "TInfoList";
  // The tag list's image follows the blocks: an empty one takes 22 bytes.
  static constexpr int64_t TagPartMinimum = 22;
  using TTagPart = TDataList;
  void CheckTagRoom(const TInfoBlock& I) const { FTags.CheckRoom(TagBlock(I).Size); }
  void ReserveTag(const TInfoBlock& I) { FTags.ReserveFor(TagBlock(I).Size); }
  void InsertTag(int32_t Index, const TInfoBlock& I) { FTags.Insert(Index, TagBlock(I)); }
  void DeleteTag(int32_t Index) { FTags.Delete(Index); }
  void ClearTags() { FTags.Clear(); }
  void PutEqualData(int32_t Index, int32_t Equal, const TInfoBlock& I)
  {
    if (Equal == Index) SetTag(Index, I.Tag);
  }
  TInfoBlock MakeItem(int32_t Index) const;
  TInfoBlock MakeRawItem(int32_t Index) const;
  static TInfoBlock MakeTagged(const uint8_t* Data, int32_t Size, const std::string& Tag)
  {
    return {Data, Size, Tag};
  }
  void SaveTags(TStream& Stream) const { FTags.SaveToStream(Stream); }
  bool ReadTags(TStream& Stream, int32_t Count, TDataList& Tags);
  void CopyTags(const TInfoList& Source, TDataList& Tags) const { Tags.Assign(Source.FTags); }
  void TakeTags(TDataList& Tags) { FTags.SwapContent(Tags); }
  TBlockContent ReorderedTags(const std::vector<int32_t>& Order) const { return FTags.Reordered(Order); }
  void TakeTagContent(TBlockContent& Content) noexcept { FTags.TakeContent(Content); }
  bool TagImage(std::string& Image) const;

  TDataList FTags;
  bool FBlockOption = false;
};
