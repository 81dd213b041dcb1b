// The block list shared by TDataList and TInfoList: one buffer of blocks back to back followed by two
// zero bytes, and Count + 1 offsets into it. Self is the concrete list, which supplies the hooks
// for its tags; Base is its component-model base class; Item is its block record.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "platform/core/Classes.h"
#include "platform/core/SysUtils.h"
#include "store/ByteClass.h"

// A block record points at bytes that it does not own.
struct TDataBlock {
  const uint8_t* Data = nullptr;
  int32_t Size = 0;
};

struct TInfoBlock {
  const uint8_t* Data = nullptr;
  int32_t Size = 0;
  std::string Tag;
};

// The text rendering of a block: its bytes as they are when it holds no special byte, else every
// run of special bytes as hexadecimal pairs between tildes and every single-byte tilde doubled.
// With Controls, every byte below 20 (hex) is special too.
std::string EscapeText(const uint8_t* Data, int32_t Size, bool Controls);

template <class Self, class Base, class Item>
class TBlockList : public Base {
 public:
  using Base::Base;
  TBlockList(const TBlockList&) = delete;
  TBlockList& operator=(const TBlockList&) = delete;
  ~TBlockList() override
  {
    OnChange = nullptr;
    OnChanged = nullptr;
  }

  int32_t Count() const { return static_cast<int32_t>(FOffsets.size()) - 1; }
  // The buffer: Size() bytes of blocks followed by two zero bytes.
  const uint8_t* Data() const { return FBuffer.data(); }
  int32_t Size() const { return FOffsets.back(); }

  bool AllowOverlapping() const { return FAllowOverlapping; }
  void SetAllowOverlapping(bool Value)
  {
    FAllowOverlapping = Value;
    if (!Value) RemoveOverlapping();
  }
  bool BinaryOperation() const { return FBinaryOperation; }
  void SetBinaryOperation(bool Value) { FBinaryOperation = Value; }
  bool DataOption() const { return FDataOption; }
  void SetDataOption(bool Value) { FDataOption = Value; }
  const std::string& TagStr() const { return FTagStr; }
  void SetTagStr(const std::string& Value) { FTagStr = Value; }

  TNotifyEvent OnChange;
  TNotifyEvent OnChanged;

  int32_t Add(const Item& I)
  {
    Insert(Count(), I);
    return Count() - 1;
  }

  virtual void Insert(int32_t Index, const Item& I)
  {
    if (Index < 0 || Index > Count()) RaiseRangeError(Index, 0, Count());
    if (I.Size < 0) throw ERangeError(Format("Illegal data size %d", I.Size));
    if (!FAllowOverlapping && IndexOf(I) != -1) return;
    // I may point into this buffer (a block handed out by GetItem), which moves as it grows: such
    // bytes are copied aside first.
    std::vector<uint8_t> aside;
    const uint8_t* src = I.Data;
    if (I.Size > 0 && src >= FBuffer.data() && src < FBuffer.data() + FBuffer.size()) {
      aside.assign(src, src + I.Size);
      src = aside.data();
    }
    ReserveFor(I.Size);
    self().ReserveTag(I);
    Change();
    InsertBytes(Index, src, I.Size);
    self().InsertTag(Index, I);
    Changed();
  }

  virtual void Delete(int32_t Index)
  {
    CheckIndex(Index);
    Change();
    const int32_t at = FOffsets[static_cast<size_t>(Index)];
    const int32_t n = FOffsets[static_cast<size_t>(Index) + 1] - at;
    FBuffer.erase(FBuffer.begin() + at, FBuffer.begin() + at + n);
    FOffsets.erase(FOffsets.begin() + Index + 1);
    for (size_t d = static_cast<size_t>(Index) + 1; d < FOffsets.size(); ++d) FOffsets[d] -= n;
    self().DeleteTag(Index);
    Changed();
  }

  void Put(int32_t Index, const Item& I)
  {
    CheckIndex(Index);
    if (!FAllowOverlapping) {
      const int32_t k = IndexOf(I);
      if (k != -1) {
        self().PutEqualData(Index, k, I);
        return;
      }
    }
    Insert(Index, I);
    Delete(Index + 1);
  }

  // Block Index as it stands in the buffer; valid until the next change of the list.
  Item GetItem(int32_t Index) const
  {
    CheckIndex(Index);
    return self().MakeItem(Index);
  }

  // A newly allocated copy of block Index followed by two zero bytes; the caller releases it with
  // FreeMem.
  void GetCopy(int32_t Index, Item& Out) const
  {
    Item source = GetItem(Index);
    auto* copy = static_cast<uint8_t*>(GetMem(static_cast<size_t>(source.Size) + 2));
    if (source.Size > 0) std::memcpy(copy, source.Data, static_cast<size_t>(source.Size));
    copy[source.Size] = 0;
    copy[source.Size + 1] = 0;
    source.Data = copy;
    Out = std::move(source);
  }

  int32_t GetOffset(int32_t Index) const
  {
    if (Index < 0 || Index > Count()) RaiseRangeError(Index, 0, Count());
    return FOffsets[static_cast<size_t>(Index)];
  }

  // Sets one offset. The offsets stay ascending from 0 to Size: a value outside its neighbours
  // (0 for the first offset, Size for the last) raises the range error with those bounds.
  void SetOffset(int32_t Index, int32_t Value)
  {
    if (Index < 0 || Index > Count()) RaiseRangeError(Index, 0, Count());
    if (Value < 0 || Value > Size()) RaiseRangeError(Value, 0, Size());
    const auto i = static_cast<size_t>(Index);
    const int32_t low = Index == Count() ? Size() : (Index == 0 ? 0 : FOffsets[i - 1]);
    const int32_t high = Index == 0 ? 0 : (Index == Count() ? Size() : FOffsets[i + 1]);
    if (Value < low || Value > high) RaiseRangeError(Value, low, high);
    FOffsets[i] = Value;
  }

  int32_t IndexOf(const Item& I) const
  {
    for (int32_t i = 0; i < Count(); ++i)
      if (BlockSize(i) == I.Size && CompareBlocks(I, Block(i)) == 0) return i;
    return -1;
  }

  template <class X, class Y>
  static int32_t CompareBlocks(const X& A, const Y& B)
  {
    const int32_t as = !A.Data || A.Size < 0 ? 0 : A.Size;
    const int32_t bs = !B.Data || B.Size < 0 ? 0 : B.Size;
    if (A.Data && B.Data && A.Data != B.Data) {
      const int32_t m = std::min(as, bs);
      auto [pa, pb] = std::mismatch(A.Data, A.Data + m, B.Data);
      if (pa != A.Data + m) return static_cast<int32_t>(*pa) - static_cast<int32_t>(*pb);
    }
    return as - bs;
  }

  bool HasOverlapping() const
  {
    for (int32_t i = 0; i < Count(); ++i)
      for (int32_t j = Count() - 1; j > i; --j)
        if (EqualBlocks(i, j)) return true;
    return false;
  }

  virtual int32_t RemoveOverlapping()
  {
    if (Count() < 2) return 0;
    return WithNotifyRestored([this] {
      int32_t removed = 0;
      for (int32_t i = 0; i < Count() - 1; ++i)
        for (int32_t j = Count() - 1; j > i; --j)
          if (EqualBlocks(i, j)) {
            Delete(j);
            ++removed;
          }
      return removed;
    });
  }

  virtual int32_t RemoveEmpty()
  {
    if (Count() == 0) return 0;
    return WithNotifyRestored([this] {
      int32_t removed = 0;
      for (int32_t i = Count() - 1; i >= 0; --i)
        if (BlockSize(i) == 0) {
          Delete(i);
          ++removed;
        }
      return removed;
    });
  }

  virtual void Clear()
  {
    Change();
    std::vector<uint8_t>(2, 0).swap(FBuffer);
    std::vector<int32_t>(1, 0).swap(FOffsets);
    self().ClearTags();
    Changed();
  }

  // The text rendering of one block (see EscapeText); the block's tag plays no part.
  virtual std::string DataToText(const Item& Block) const
  {
    return EscapeText(Block.Data, Block.Size, FDataOption);
  }

  // True when the text rendering of block Index needs escapes.
  virtual bool IsSpecialData(int32_t Index) const
  {
    const TDataBlock b = Block(Index);
    return HasSpecialByte(b.Data, b.Size, FDataOption);
  }

 protected:
  virtual void Change()
  {
    if (OnChange && FNotify) OnChange(this);
  }
  virtual void Changed()
  {
    if (OnChanged && FNotify) OnChanged(this);
  }

  void CheckIndex(int32_t Index) const
  {
    if (Index < 0 || Index >= Count()) RaiseRangeError(Index, 0, Count() - 1);
  }

  int32_t BlockSize(int32_t Index) const
  {
    const auto i = static_cast<size_t>(Index);
    return FOffsets[i + 1] - FOffsets[i];
  }

  // Block Index without its tag, range-checked.
  TDataBlock Block(int32_t Index) const
  {
    CheckIndex(Index);
    return {FBuffer.data() + FOffsets[static_cast<size_t>(Index)], BlockSize(Index)};
  }

  bool EqualBlocks(int32_t I, int32_t J) const
  {
    return BlockSize(I) == BlockSize(J) && CompareBlocks(Block(I), Block(J)) == 0;
  }

  // Runs Work with the notify flag off, inside one pair of events, and restores the flag as it was,
  // also when Work raises.
  template <class F>
  int32_t WithNotifyRestored(F Work)
  {
    const bool was = FNotify;
    Change();
    FNotify = false;
    int32_t result;
    try {
      result = Work();
    } catch (...) {
      FNotify = was;
      throw;
    }
    FNotify = was;
    Changed();
    return result;
  }

  // Makes room for N more bytes and one more offset before anything changes, so that a change
  // either completes or leaves the list as it was. The list never grows past what 32-bit sizes hold.
  void ReserveFor(int32_t N)
  {
    constexpr int64_t limit = std::numeric_limits<int32_t>::max() - 2;
    if (static_cast<int64_t>(Size()) + N > limit || Count() >= std::numeric_limits<int32_t>::max() - 1)
      OutOfMemoryError();
    Grow(FBuffer, static_cast<size_t>(Size()) + static_cast<size_t>(N) + 2);
    Grow(FOffsets, FOffsets.size() + 1);
  }

  // Inserts N bytes as block Index; room must have been reserved and Src must not point into the
  // buffer.
  void InsertBytes(int32_t Index, const uint8_t* Src, int32_t N)
  {
    const auto i = static_cast<size_t>(Index);
    const int32_t at = FOffsets[i];
    if (N > 0) FBuffer.insert(FBuffer.begin() + at, Src, Src + N);
    FOffsets.insert(FOffsets.begin() + Index + 1, at);
    for (size_t d = i + 1; d < FOffsets.size(); ++d) FOffsets[d] += N;
  }

  bool FNotify = true;

 private:
  template <class V>
  static void Grow(V& Vector, size_t Needed)
  {
    if (Needed > Vector.capacity()) Vector.reserve(std::max(Needed, Vector.capacity() * 2));
  }

  const Self& self() const { return static_cast<const Self&>(*this); }
  Self& self() { return static_cast<Self&>(*this); }

  std::vector<uint8_t> FBuffer = std::vector<uint8_t>(2, 0);
  std::vector<int32_t> FOffsets = std::vector<int32_t>(1, 0);
  bool FAllowOverlapping = true;
  bool FBinaryOperation = false;
  bool FDataOption = false;
  std::string FTagStr;
};
