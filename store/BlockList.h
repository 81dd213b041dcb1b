// The block list shared by TDataList and TInfoList: one buffer of blocks back to back followed by two
// zero bytes, and Count + 1 offsets into it. Self is the concrete list, which supplies the hooks
// for its tags; Base is its component-model base class; Item is its block record.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>
#include <span>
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

// The four renderings of a block's bytes and the parsers of the two editable ones. The parsers hand
// out a buffer of exactly the parsed size, allocated with GetMem and released by the caller with
// FreeMem (nil when nothing was parsed), and return whether they read the whole text as it was
// meant, so that a caller can refuse to store a damaged text.

// Text mode: the bytes as they are when the block holds no special byte, else every run of special
// bytes as upper-case hexadecimal pairs between tildes and every single-byte tilde doubled. With
// Controls, every byte below 20 (hex) is special too.
std::string EscapeText(const uint8_t* Data, int32_t Size, bool Controls);
// Decodes the tilde escapes of S: "~~" gives a tilde and "~hh..~" one byte per pair of hexadecimal
// digits. A malformed escape anywhere makes the whole text literal, and the result is false.
bool UnescapeText(const std::string& S, TDataBlock& Block);
// The bytes of S as they stand, in a buffer of the parsers' kind.
TDataBlock CopyText(const std::string& S);

// Dump mode: 78-character lines of an address, 16 hexadecimal pairs and a character column, each
// ending in CR LF. Address is where the first byte stands; lines start at multiples of 16.
inline constexpr int32_t DumpLineLength = 78;
std::string DumpText(const uint8_t* Data, int32_t Size, uint32_t Address);
// Reads the hexadecimal pairs of a dump back; addresses and the character column are ignored. It
// stops at the first piece it cannot read and keeps the bytes before it; the result is true when
// every line was read whole.
bool ParseDump(const std::string& S, TDataBlock& Block);

// Crystal mode: the text of the block, with each run of binary bytes between text as one space.
std::string CrystalText(const uint8_t* Data, int32_t Size);
// Binary mode: one character per byte, a full stop for each binary byte.
std::string BinaryText(const uint8_t* Data, int32_t Size);

template <class Self, class Base, class Item>
class TBlockList : public Base {
 public:
  using Base::Base;
  using ItemType = Item;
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

  // The renderings and parsers of blocks (see EscapeText and the routines after it). A block's tag
  // plays no part, and a parsed block comes with an empty tag. The forms over several blocks call
  // the single-block forms through the virtual table.
  virtual bool TextToData(const std::string& S, Item& Block) const
  {
    TDataBlock parsed;
    bool complete = true;
    if (FBinaryOperation)
      complete = UnescapeText(S, parsed);
    else
      parsed = CopyText(S);
    Block = Item{};
    Block.Data = parsed.Data;
    Block.Size = parsed.Size;
    return complete;
  }

  virtual std::string DataToText(const Item& Block) const
  {
    return EscapeText(Block.Data, Block.Size, FDataOption);
  }

  virtual std::string BlocksToText(std::span<const Item> Blocks) const
  {
    return Join(Blocks, [this](const Item& B) { return DataToText(B); });
  }

  virtual std::string DataToCrystal(const Item& Block) const { return CrystalText(Block.Data, Block.Size); }

  virtual std::string BlocksToCrystal(std::span<const Item> Blocks) const
  {
    return Join(Blocks, [this](const Item& B) { return DataToCrystal(B); });
  }

  virtual bool DumpToData(const std::string& S, Item& Block) const
  {
    TDataBlock parsed;
    const bool complete = ParseDump(S, parsed);
    Block = Item{};
    Block.Data = parsed.Data;
    Block.Size = parsed.Size;
    return complete;
  }

  virtual std::string DataToDump(const Item& Block, uint32_t Address) const
  {
    return DumpText(Block.Data, Block.Size, Address);
  }

  // One dump over the bytes of all blocks joined, so that addresses and lines run on across them.
  virtual std::string BlocksToDump(std::span<const Item> Blocks, uint32_t Address) const
  {
    std::vector<uint8_t> joined;
    for (const Item& b : Blocks)
      if (b.Data && b.Size > 0) joined.insert(joined.end(), b.Data, b.Data + b.Size);
    if (joined.size() > static_cast<size_t>(std::numeric_limits<int32_t>::max())) OutOfMemoryError();
    Item all{};
    all.Data = joined.data();
    all.Size = static_cast<int32_t>(joined.size());
    return DataToDump(all, Address);
  }

  virtual std::string DataToBinary(const Item& Block) const { return BinaryText(Block.Data, Block.Size); }

  virtual std::string BlocksToBinary(std::span<const Item> Blocks) const
  {
    return Join(Blocks, [this](const Item& B) { return DataToBinary(B); });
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

  template <class F>
  static std::string Join(std::span<const Item> Blocks, F Render)
  {
    std::string joined;
    for (const Item& b : Blocks) joined += Render(b);
    return joined;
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
