// The plain block list and the byte classes it is built on.
#pragma once

#include "store/BlockList.h"
#include "store/ByteClass.h"

class TInfoList;

class TDataList : public TBlockList<TDataList, TPersistent, TDataBlock> {
 public:
  TDataList() { Clear(); }

 private:
  friend class TBlockList<TDataList, TPersistent, TDataBlock>;
  friend class TInfoList;

  // A plain list has no tags.
  void ReserveTag(const TDataBlock&) {}
  void InsertTag(int32_t, const TDataBlock&) {}
  void DeleteTag(int32_t) {}
  void ClearTags() {}
  void PutEqualData(int32_t, int32_t, const TDataBlock&) {}
  TDataBlock MakeItem(int32_t Index) const { return Block(Index); }
};
