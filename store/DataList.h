// The plain block list and the byte classes it is built on.
#pragma once

#include "store/BlockList.h"
#include "store/ByteClass.h"

class TInfoList;

class TDataList : public TBlockList<TDataList, TPersistent, TDataBlock> {
 public:
  TDataList() { Clear(); }

  // Blocks made from strings (decoded from escaped text while BinaryOperation is on) and from
  // whole files. The Add forms return Count - 1.
  virtual int32_t AddStr(const std::string& S)
  {
    InsertStr(Count(), S);
    return Count() - 1;
  }
  virtual void InsertStr(int32_t Index, const std::string& S) { InsertStrTagged(Index, S, std::string()); }
  virtual int32_t AddFile(const std::string& FileName)
  {
    InsertFile(Count(), FileName);
    return Count() - 1;
  }
  virtual void InsertFile(int32_t Index, const std::string& FileName)
  {
    InsertFileTagged(Index, FileName, std::string());
  }
  virtual void PutFile(int32_t Index, const std::string& FileName)
  {
    PutFileTagged(Index, FileName, std::string());
  }

 private:
  friend class TBlockList<TDataList, TPersistent, TDataBlock>;
  friend class TInfoList;

  // A plain list has no tags.
  static constexpr char StreamName[10] = "TDataList";
  static constexpr int64_t TagPartMinimum = 0;
  struct TTagPart {};
  void CheckTagRoom(const TDataBlock&) const {}
  void ReserveTag(const TDataBlock&) {}
  void InsertTag(int32_t, const TDataBlock&) {}
  void DeleteTag(int32_t) {}
  void ClearTags() {}
  void PutEqualData(int32_t, int32_t, const TDataBlock&) {}
  TDataBlock MakeItem(int32_t Index) const { return Block(Index); }
  TDataBlock MakeRawItem(int32_t Index) const { return Block(Index); }
  static TDataBlock MakeTagged(const uint8_t* Data, int32_t Size, const std::string&) { return {Data, Size}; }
  void SaveTags(TStream&) const {}
  bool ReadTags(TStream&, int32_t, TTagPart&) { return true; }
  void CopyTags(const TDataList&, TTagPart&) const {}
  void TakeTags(TTagPart&) {}
  TBlockContent ReorderedTags(const std::vector<int32_t>&) const { return {}; }
  void TakeTagContent(TBlockContent&) noexcept {}
  bool TagImage(std::string&) const { return false; }
};
