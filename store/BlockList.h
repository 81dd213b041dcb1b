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
#include <type_traits>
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
// The same dump a number of lines at a time, for writing a long one out without holding all of it.
class TDumpWriter {
 public:
  TDumpWriter(const uint8_t* Data, int32_t Size, uint32_t Address);
  // The lines of the whole dump.
  size_t LineCount() const { return FLineCount; }
  // Writes the next lines, at most MaxLines of them, into Out (DumpLineLength characters each) and
  // returns how many it wrote; 0 once the dump is written whole.
  size_t Write(char* Out, size_t MaxLines);

 private:
  const uint8_t* FData;
  int32_t FSize;
  TByteScanner FScan;
  uint32_t FAddress;  // of the next line
  int FColumn;        // the next line's first byte column, 1 to 16
  size_t FLineCount;
};

// A parse result being written: a GetMem buffer that grows geometrically and is handed out trimmed
// to its bytes.
class TParseBuffer {
 public:
  explicit TParseBuffer(size_t Capacity)
      : FData(static_cast<uint8_t*>(GetMem(Capacity))), FCapacity(Capacity)
  {
  }
  TParseBuffer(const TParseBuffer&) = delete;
  TParseBuffer& operator=(const TParseBuffer&) = delete;
  ~TParseBuffer() { FreeMem(FData); }

  // Makes room for N more bytes.
  void Reserve(size_t N)
  {
    if (FSize + N <= FCapacity) return;
    const size_t capacity = std::max(FSize + N, FCapacity * 2);
    FData = static_cast<uint8_t*>(ReallocMem(FData, capacity));
    FCapacity = capacity;
  }
  uint8_t* End() { return FData + FSize; }
  size_t Size() const { return FSize; }
  void Written(size_t N) { FSize += N; }
  void Truncate(size_t N) { FSize = N; }
  void Append(uint8_t B)
  {
    if (FSize == FCapacity) Reserve(1);
    FData[FSize++] = B;
  }

  // Hands the bytes out in a buffer of exactly their size, or nil when there are none.
  TDataBlock Release()
  {
    if (FSize == 0) return {};
    if (FSize > static_cast<size_t>(std::numeric_limits<int32_t>::max())) OutOfMemoryError();
    if (FSize < FCapacity) FData = static_cast<uint8_t*>(ReallocMem(FData, FSize));
    const TDataBlock block{FData, static_cast<int32_t>(FSize)};
    FData = nullptr;
    return block;
  }

 private:
  uint8_t* FData;
  size_t FCapacity;
  size_t FSize = 0;
};

// Reads the hexadecimal pairs of a dump back; addresses and the character column are ignored. It
// stops at the first piece it cannot read and keeps the bytes before it; the result is true when
// every line was read whole as a dump line: an address of one word, pairs up to two spaces, and
// the character column after them.
bool ParseDump(const std::string& S, TDataBlock& Block);

// The same parse of a dump that comes in pieces, for a dump larger than what is held at once.
// Parse reads the lines that end in Text[0..Size) and returns how many bytes of it it read: the
// caller puts the rest in front of the next piece. With Last the text is read to its end. The
// bytes read so far stay in Bytes until Clear; once a piece that is not a pair stops the parse,
// Stopped is true and the rest is not read.
class TDumpParser {
 public:
  explicit TDumpParser(size_t Capacity = 65536);
  size_t Parse(const char* Text, size_t Size, bool Last);
  bool Complete() const { return FComplete; }
  bool Stopped() const { return FStopped; }
  const uint8_t* Bytes() { return FBytes.End() - FBytes.Size(); }
  size_t Size() const { return FBytes.Size(); }
  void Clear() { FBytes.Truncate(0); }
  TDataBlock Release() { return FBytes.Release(); }

 private:
  TParseBuffer FBytes;
  bool FComplete = true;
  bool FStopped = false;
};

// Crystal mode: the text of the block, with each run of binary bytes between text as one space.
std::string CrystalText(const uint8_t* Data, int32_t Size);
// Binary mode: one character per byte, a full stop for each binary byte.
std::string BinaryText(const uint8_t* Data, int32_t Size);

// A block in a GetMem buffer of its own (a parse result), released with this holder.
struct TOwnedBlock : TDataBlock {
  explicit TOwnedBlock(TDataBlock B) : TDataBlock(B) {}
  explicit TOwnedBlock(const uint8_t* P) : TDataBlock{P, 0} {}
  TOwnedBlock(const TOwnedBlock&) = delete;
  TOwnedBlock& operator=(const TOwnedBlock&) = delete;
  ~TOwnedBlock() { FreeMem(Data); }
};

// A list's buffer and offsets, built aside and then taken over in one step.
struct TBlockContent {
  std::vector<uint8_t> Buffer;
  std::vector<int32_t> Offsets;
};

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

  virtual void Insert(int32_t Index, const Item& I) { InsertItem(Index, I, !FAllowOverlapping); }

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

  // True when two blocks are equal. The block numbers are sorted by size and bytes, so that equal
  // blocks end up side by side.
  bool HasOverlapping() const
  {
    if (Count() < 2) return false;
    std::vector<int32_t> order = BlockNumbers();
    std::sort(order.begin(), order.end(), [this](int32_t I, int32_t J) {
      const int32_t size = BlockSize(I);
      if (size != BlockSize(J)) return size < BlockSize(J);
      const uint8_t* data = FBuffer.data();
      return std::memcmp(data + FOffsets[static_cast<size_t>(I)], data + FOffsets[static_cast<size_t>(J)],
                         static_cast<size_t>(size)) < 0;
    });
    for (size_t k = 1; k < order.size(); ++k)
      if (EqualBlocks(order[k - 1], order[k])) return true;
    return false;
  }

  virtual int32_t RemoveOverlapping()
  {
    if (Count() < 2) return 0;
    // Passing FNotify sets the flag back to what it was.
    return WithNotifyOff(
        [this] {
          int32_t removed = 0;
          for (int32_t i = 0; i < Count() - 1; ++i)
            for (int32_t j = Count() - 1; j > i; --j)
              if (EqualBlocks(i, j)) {
                Delete(j);
                ++removed;
              }
          return removed;
        },
        FNotify);
  }

  virtual int32_t RemoveEmpty()
  {
    if (Count() == 0) return 0;
    return WithNotifyOff(
        [this] {
          int32_t removed = 0;
          for (int32_t i = Count() - 1; i >= 0; --i)
            if (BlockSize(i) == 0) {
              Delete(i);
              ++removed;
            }
          return removed;
        },
        FNotify);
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

  // --- The list's own stream format, files and the forms that make blocks from strings, files
  // and other lists.

  // Writes the list's stream image: the name and a zero byte, Count, Size, the Count + 1 offsets
  // (32-bit little-endian) and the blocks' bytes; a TInfoList then writes its tags as a TDataList.
  virtual void SaveToStream(TStream& Stream) const
  {
    const std::string header = StreamHeader();
    Stream.WriteBuffer(header.data(), static_cast<int32_t>(header.size()));
    Stream.WriteBuffer(FBuffer.data(), Size());
    self().SaveTags(Stream);
  }

  // Reads a stream image from the stream's position and takes it over when every part of it
  // passes its checks; the result tells whether it did. A stream too short to be examined is not
  // read and fires nothing; otherwise one pair of events fires, loaded or not, and a failed image
  // leaves the list as it was.
  virtual bool LoadFromStream(TStream& Stream)
  {
    const int64_t rest = Stream.Size() - Stream.Position();
    if (rest < 22 + Self::TagPartMinimum) return false;
    Change();
    const bool loaded = ReadImage(Stream, rest);
    // Equal blocks that came in are kept; the setting gives way to them.
    if (!FAllowOverlapping && HasOverlapping()) FAllowOverlapping = true;
    Changed();
    return loaded;
  }

  virtual void SaveToFile(const std::string& FileName) const
  {
    TReplacingFileStream file(FileName);
    SaveToStream(file);
    file.Commit();
  }

  virtual bool LoadFromFile(const std::string& FileName)
  {
    TRegularFileStream file(FileName);
    return LoadFromStream(file);
  }

  // Writes the bytes of block Index, without its tag, as the whole content of the file.
  virtual void SaveItemToFile(int32_t Index, const std::string& FileName) const
  {
    const TDataBlock b = Block(Index);
    TReplacingFileStream file(FileName);
    file.WriteBuffer(b.Data, b.Size);
    file.Commit();
  }

  // The document: all blocks back to back.
  virtual void SaveDataToStream(TStream& Stream) const { Stream.WriteBuffer(FBuffer.data(), Size()); }

  virtual void SaveDataToFile(const std::string& FileName) const
  {
    TReplacingFileStream file(FileName);
    SaveDataToStream(file);
    file.Commit();
  }

  // Replaces the content by the stream cut into blocks of BlockSize bytes (1024..262144, a
  // multiple of 1024): BlockCount -1 cuts the whole stream, 0 makes it one block, n (1..1024) makes
  // at most n blocks. A cut never falls after a carriage return or a lead byte: such a block takes
  // one byte more. When the blocks stop before the stream's end, the last one ends at a character
  // boundary: a lead byte at its end is left unread, so the stream's rest (from its position on)
  // begins with that character. A TInfoList tags block k with k in decimal. Other parameters do
  // nothing; a stream whose blocks the list cannot hold raises the out-of-memory error before
  // anything changes.
  virtual void SplitLoadFromStream(TStream& Stream, int32_t BlockCount, int32_t BlockSize)
  {
    if (BlockCount < -1 || BlockCount > 1024 || BlockSize < 1024 || BlockSize > 262144 ||
        BlockSize % 1024 != 0)
      return;
    Stream.SetPosition(0);
    const int64_t length = Stream.Size();
    const int64_t blocksNeeded = (length + BlockSize - 1) / BlockSize;
    const int64_t blocks = BlockCount == -1  ? blocksNeeded
                           : BlockCount == 0 ? 1
                                             : std::min<int64_t>(BlockCount, blocksNeeded);
    const int64_t readSize = BlockCount == 0 ? length : BlockSize;
    // Every block but the last may take one byte more than the read size.
    const int64_t loaded = std::min(length, blocks * (readSize + 1));
    if (readSize + 4 > std::numeric_limits<int32_t>::max() || loaded > MaxSize) OutOfMemoryError();
    Clear();
    if (length == 0) return;
    // Room for every block at once, so that the buffer is not moved as the blocks come in.
    FBuffer.reserve(static_cast<size_t>(loaded) + 2);
    FOffsets.reserve(static_cast<size_t>(blocks) + 1);
    std::vector<uint8_t> work(static_cast<size_t>(readSize) + 4);
    for (int64_t k = 0; k < blocks; ++k) {
      std::fill(work.begin(), work.end(), 0);
      int32_t m = Stream.Read(work.data(), static_cast<int32_t>(readSize));
      if (k < blocks - 1 && m > 0) {
        const uint8_t last = work[static_cast<size_t>(m) - 1];
        if ((last == '\r' || CodePageByteType(work.data(), m - 1) == btLead) &&
            Stream.Read(work.data() + m, 1) == 1)
          ++m;
      } else if (m > 0 && Stream.Position() < length && CodePageByteType(work.data(), m - 1) == btLead) {
        --m;
        Stream.Seek(-1, TSeekOrigin::soCurrent);
      }
      Add(self().MakeTagged(work.data(), m, std::to_string(k)));
    }
  }

  virtual void SplitLoadFromFile(const std::string& FileName, int32_t BlockCount, int32_t BlockSize)
  {
    TRegularFileStream file(FileName);
    SplitLoadFromStream(file, BlockCount, BlockSize);
  }

  // Makes the list a copy of another list of its class: blocks, tags, AllowOverlapping and
  // BinaryOperation. Any other source raises the conversion error. Assigning a list to itself
  // leaves it as it is.
  void Assign(const TPersistent& Source) override
  {
    WithNotifyOff([&] {
      const auto* source = dynamic_cast<const Self*>(&Source);
      if (!source) {
        Base::Assign(Source);
        return;
      }
      if (source == this) return;
      // Everything is copied first, so that running out of memory changes nothing.
      std::vector<uint8_t> buffer = source->FBuffer;
      std::vector<int32_t> offsets = source->FOffsets;
      typename Self::TTagPart tags;
      self().CopyTags(*source, tags);
      FBuffer.swap(buffer);
      FOffsets.swap(offsets);
      self().TakeTags(tags);
      FAllowOverlapping = source->FAllowOverlapping;
      FBinaryOperation = source->FBinaryOperation;
      if (!FAllowOverlapping) RemoveOverlapping();
    });
  }

  int32_t IndexOfStr(const std::string& S) const
  {
    const TOwnedBlock block = BlockFromStr(S);
    return IndexOf(self().MakeTagged(block.Data, block.Size, std::string()));
  }

  // Adds every block of List with its tag; returns how many went in.
  virtual int32_t AddList(const Self& List)
  {
    return WithNotifyOff([&] {
      const int32_t before = Count();
      const int32_t n = List.Count();
      for (int32_t i = 0; i < n; ++i) Add(List.RawItem(i));
      return Count() - before;
    });
  }

  // Deletes every block equal to a block of List; returns how many went.
  virtual int32_t RemoveList(const Self& List)
  {
    return WithNotifyOff([&] {
      const int32_t before = Count();
      const int32_t n = List.Count();
      for (int32_t i = 0; i < n && Count() > 0 && i < List.Count(); ++i)
        // List may be this list: its block is taken afresh after every deletion.
        for (int32_t j = 0; j < Count();)
          if (CompareBlocks(Block(j), List.Block(i)) == 0)
            Delete(j);
          else
            ++j;
      return before - Count();
    });
  }

  virtual int32_t AddListFile(const std::string& FileName)
  {
    Self list;
    list.LoadFromFile(FileName);
    return AddList(list);
  }

  virtual int32_t RemoveListFile(const std::string& FileName)
  {
    Self list;
    list.LoadFromFile(FileName);
    return RemoveList(list);
  }

  // --- The display getters and setters.

  // The text rendering of block Index, of the whole document (Count) or of the stream image (-1).
  std::string GetText(int32_t Index) const
  {
    return Render(Index, [this](std::span<const Item> B) { return BlocksToText(B); },
                  [this](const Item& B) { return DataToText(B); });
  }

  // Replaces block Index with the bytes that TextToData gives for S (escapes are decoded while
  // BinaryOperation is on); the result tells whether S was read whole.
  bool PutText(int32_t Index, const std::string& S)
  {
    return PutParsed(Index, [&](Item& Parsed) { return TextToData(S, Parsed); });
  }

  // The form for text as the text view showed block Index: decoded exactly when the block was
  // shown escaped. A text with a malformed escape is not stored; the result tells whether S was.
  bool PutText(int32_t Index, const std::string& S, bool Escaped)
  {
    CheckIndex(Index);
    TDataBlock parsed;
    if (Escaped) {
      if (!UnescapeText(S, parsed)) {
        FreeMem(parsed.Data);
        return false;
      }
    } else {
      parsed = CopyText(S);
    }
    const TOwnedBlock owned(parsed.Data);
    Put(Index, self().MakeTagged(parsed.Data, parsed.Size, std::string()));
    return true;
  }

  // True when block Index holds a binary byte; below 0 always, beyond the blocks for the whole
  // document.
  virtual bool IsBinaryData(int32_t Index) const
  {
    if (Index < 0) return true;
    if (Index > Count() - 1) return HasBinaryByte(FBuffer.data(), Size());
    const TDataBlock b = Block(Index);
    return HasBinaryByte(b.Data, b.Size);
  }

  // --- Reordering. Moves keep every block whatever AllowOverlapping says, and tags go with their
  // blocks.

  virtual void Move(int32_t CurIndex, int32_t NewIndex)
  {
    if (NewIndex == CurIndex) return;
    const Item item = RawItem(CurIndex);
    if (NewIndex > CurIndex) {
      // The insertion index is tested before it is formed, since NewIndex + 1 may not fit in 32 bits.
      if (NewIndex >= Count()) RaiseRangeError(static_cast<int64_t>(NewIndex) + 1, 0, Count());
      InsertItem(NewIndex + 1, item);
      Delete(CurIndex);
    } else {
      InsertItem(NewIndex, item);
      Delete(CurIndex + 1);
    }
  }

  virtual void Exchange(int32_t Index1, int32_t Index2)
  {
    if (Index1 == Index2) return;
    Move(Index1, Index2);
    if (Index1 < Index2 - 1)
      Move(Index2 - 1, Index1);
    else if (Index1 > Index2 + 1)
      Move(Index2 + 1, Index1);
  }

  // Sorts the blocks by CompareBlocks with a quick sort whose comparisons and exchanges run on a
  // list of block numbers; the buffer is rebuilt once in the order they give.
  virtual void Sort(bool Ascending)
  {
    WithNotifyOff([&] {
      if (Count() < 2) return;
      std::vector<int32_t> order = BlockNumbers();
      QuickSort(order, 0, Count() - 1, Ascending);
      // Both new orders are built before either is taken over, so that running out of memory
      // leaves blocks and tags together as they were.
      TBlockContent data = Reordered(order);
      TBlockContent tags = self().ReorderedTags(order);
      TakeContent(data);
      self().TakeTagContent(tags);
    });
  }

 protected:
  // The most bytes a list holds: its buffer adds two zero bytes, and sizes are 32-bit.
  static constexpr int64_t MaxSize = std::numeric_limits<int32_t>::max() - 2;

  // Inserts I as block Index; only a list that refuses equal blocks passes CheckDuplicate.
  void InsertItem(int32_t Index, const Item& I, bool CheckDuplicate = false)
  {
    if (Index < 0 || Index > Count()) RaiseRangeError(Index, 0, Count());
    if (I.Size < 0) throw ERangeError(Format("Illegal data size %d", I.Size));
    if (CheckDuplicate && IndexOf(I) != -1) return;
    CheckRoom(I.Size);
    self().CheckTagRoom(I);
    // I may point into this buffer (a block handed out by GetItem), which moves as it grows: such
    // bytes are copied aside first.
    std::vector<uint8_t> aside;
    const uint8_t* src = I.Data;
    if (I.Size > 0 && src >= FBuffer.data() && src < FBuffer.data() + FBuffer.size()) {
      aside.assign(src, src + I.Size);
      src = aside.data();
    }
    Change();
    // The buffers grow only after OnChange, whose handler may still read blocks where they were.
    // Growing either succeeds or leaves the list as it was, and OnChanged then does not fire.
    ReserveFor(I.Size);
    self().ReserveTag(I);
    InsertBytes(Index, src, I.Size);
    self().InsertTag(Index, I);
    Changed();
  }

  // Replaces block Index with what Parse hands out (a parser's buffer, released here); returns
  // Parse's result.
  template <class F>
  bool PutParsed(int32_t Index, F Parse)
  {
    CheckIndex(Index);
    Item parsed;
    const bool complete = Parse(parsed);
    const TOwnedBlock owned(parsed.Data);
    Put(Index, parsed);
    return complete;
  }

  // Block Index with its tag as stored, for the operations that copy blocks within or between
  // lists.
  Item RawItem(int32_t Index) const
  {
    CheckIndex(Index);
    return self().MakeRawItem(Index);
  }

  // Block Index, or the whole document for Count, without its tag.
  Item ItemAt(int32_t Index) const
  {
    const TDataBlock b = Index == Count() ? TDataBlock{FBuffer.data(), Size()} : Block(Index);
    return self().MakeTagged(b.Data, b.Size, std::string());
  }

  // The stream image as the pieces that SaveToStream writes: name, Count, Size, offsets, the
  // blocks' bytes and, in a TInfoList, the tag list's own image.
  struct TStreamImage {
    std::string Header, Tags;
    std::vector<Item> Pieces;
  };
  TStreamImage StreamImage() const
  {
    TStreamImage image;
    image.Header = StreamHeader();
    const bool tags = self().TagImage(image.Tags);
    const auto* h = Bytes(image.Header);
    const int32_t sizes[] = {10, 4, 4, static_cast<int32_t>(image.Header.size()) - 18};
    for (int32_t size : sizes) {
      image.Pieces.push_back(self().MakeTagged(h, size, std::string()));
      h += size;
    }
    image.Pieces.push_back(self().MakeTagged(FBuffer.data(), Size(), std::string()));
    if (tags)
      image.Pieces.push_back(
          self().MakeTagged(Bytes(image.Tags), static_cast<int32_t>(image.Tags.size()), std::string()));
    return image;
  }

  // A getter over -1 (the stream image), 0..Count - 1 (a block) and Count (the whole document).
  template <class BlocksForm, class SingleForm>
  std::string Render(int32_t Index, BlocksForm Blocks, SingleForm Single) const
  {
    if (Index < -1 || Index > Count()) RaiseRangeError(Index, -1, Count());
    if (Index == -1) {
      const TStreamImage image = StreamImage();
      return Blocks(std::span<const Item>(image.Pieces));
    }
    return Single(ItemAt(Index));
  }

  // The block made from a string: decoded from escaped text while BinaryOperation is on.
  TOwnedBlock BlockFromStr(const std::string& S) const
  {
    if (!FBinaryOperation) return TOwnedBlock(CopyText(S));
    Item parsed;
    TextToData(S, parsed);
    return TOwnedBlock({parsed.Data, parsed.Size});
  }

  void InsertStrTagged(int32_t Index, const std::string& S, const std::string& Tag)
  {
    const TOwnedBlock b = BlockFromStr(S);
    Insert(Index, self().MakeTagged(b.Data, b.Size, Tag));
  }

  // A whole file's bytes; a file the list could not hold raises the out-of-memory error.
  static std::vector<uint8_t> ReadWholeFile(const std::string& FileName)
  {
    TRegularFileStream file(FileName);
    const int64_t size = file.Size();
    if (size > MaxSize) OutOfMemoryError();
    std::vector<uint8_t> bytes(static_cast<size_t>(size));
    file.ReadBuffer(bytes.data(), static_cast<int32_t>(size));
    return bytes;
  }

  void InsertFileTagged(int32_t Index, const std::string& FileName, const std::string& Tag)
  {
    const std::vector<uint8_t> bytes = ReadWholeFile(FileName);
    Insert(Index, self().MakeTagged(bytes.data(), static_cast<int32_t>(bytes.size()), Tag));
  }

  void PutFileTagged(int32_t Index, const std::string& FileName, const std::string& Tag)
  {
    const std::vector<uint8_t> bytes = ReadWholeFile(FileName);
    Put(Index, self().MakeTagged(bytes.data(), static_cast<int32_t>(bytes.size()), Tag));
  }

  // The name and its zero byte, Count, Size and the offsets as the stream format has them.
  std::string StreamHeader() const
  {
    std::string header(Self::StreamName, 10);
    header.reserve(18 + 4 * FOffsets.size());
    AppendInt32(header, Count());
    AppendInt32(header, Size());
    for (int32_t offset : FOffsets) AppendInt32(header, offset);
    return header;
  }

  static void AppendInt32(std::string& S, int32_t Value)
  {
    const auto v = static_cast<uint32_t>(Value);
    for (int shift = 0; shift < 32; shift += 8) S += static_cast<char>((v >> shift) & 0xFF);
  }

  static int32_t Int32At(const uint8_t* P)
  {
    return static_cast<int32_t>(static_cast<uint32_t>(P[0]) | static_cast<uint32_t>(P[1]) << 8 |
                                static_cast<uint32_t>(P[2]) << 16 | static_cast<uint32_t>(P[3]) << 24);
  }

  // Reads a stream image whose Rest bytes are left in the stream, and takes it over only when its
  // name, sizes, offsets and tags all pass.
  bool ReadImage(TStream& Stream, int64_t Rest)
  {
    char name[10];
    Stream.ReadBuffer(name, 10);
    if (std::memcmp(name, Self::StreamName, 10) != 0) return false;
    uint8_t counts[8];
    Stream.ReadBuffer(counts, 8);
    const int32_t count = Int32At(counts), size = Int32At(counts + 4);
    if (count < 0 || size < 0 ||
        Rest - 18 < 4 * (static_cast<int64_t>(count) + 1) + size + Self::TagPartMinimum)
      return false;
    std::vector<int32_t> offsets(static_cast<size_t>(count) + 1);
    std::vector<uint8_t> chunk;
    for (size_t done = 0; done < offsets.size();) {
      const size_t n = std::min<size_t>(offsets.size() - done, 1 << 16);
      chunk.resize(4 * n);
      Stream.ReadBuffer(chunk.data(), static_cast<int32_t>(chunk.size()));
      for (size_t i = 0; i < n; ++i) offsets[done + i] = Int32At(chunk.data() + 4 * i);
      done += n;
    }
    if (offsets.front() != 0 || offsets.back() != size || !std::is_sorted(offsets.begin(), offsets.end()))
      return false;
    std::vector<uint8_t> buffer(static_cast<size_t>(size) + 2, 0);
    Stream.ReadBuffer(buffer.data(), size);
    typename Self::TTagPart tags;
    if (!self().ReadTags(Stream, count, tags)) return false;
    FBuffer.swap(buffer);
    FOffsets.swap(offsets);
    self().TakeTags(tags);
    return true;
  }

  // Runs Work inside one pair of events with the notify flag off, and then sets the flag to After
  // (on, unless told otherwise), also when Work raises; OnChanged fires only when Work completes.
  template <class F>
  auto WithNotifyOff(F Work, bool After = true) -> decltype(Work())
  {
    Change();
    FNotify = false;
    struct TRestore {
      bool& Flag;
      bool Value;
      ~TRestore() { Flag = Value; }
    };
    if constexpr (std::is_void_v<decltype(Work())>) {
      {
        TRestore restore{FNotify, After};
        Work();
      }
      Changed();
    } else {
      auto result = [&] {
        TRestore restore{FNotify, After};
        return Work();
      }();
      Changed();
      return result;
    }
  }

  // A quick sort over the positions of Order, which holds block numbers: comparisons look at
  // the blocks the positions hold, and an exchange swaps two positions.
  void QuickSort(std::vector<int32_t>& Order, int32_t L, int32_t R, bool Ascending) const
  {
    auto compare = [&](int32_t I, int32_t J) {
      const int32_t c =
          CompareBlocks(Block(Order[static_cast<size_t>(I)]), Block(Order[static_cast<size_t>(J)]));
      return Ascending ? c : -c;
    };
    int32_t i;
    do {
      i = L;
      int32_t j = R;
      int32_t p = static_cast<int32_t>((static_cast<uint32_t>(L) + static_cast<uint32_t>(R)) >> 1);
      do {
        while (compare(i, p) < 0) ++i;
        while (compare(j, p) > 0) --j;
        if (i <= j) {
          std::swap(Order[static_cast<size_t>(i)], Order[static_cast<size_t>(j)]);
          if (p == i)
            p = j;
          else if (p == j)
            p = i;
          ++i;
          --j;
        }
      } while (i <= j);
      if (L < j) QuickSort(Order, L, j, Ascending);
      L = i;
    } while (i < R);
  }

  // The content of this list with its blocks in the order of Order (block numbers), built in one
  // pass.
  TBlockContent Reordered(const std::vector<int32_t>& Order) const
  {
    TBlockContent content;
    content.Buffer.reserve(FBuffer.size());
    content.Offsets.reserve(FOffsets.size());
    content.Offsets.push_back(0);
    for (int32_t k : Order) {
      const TDataBlock b = Block(k);
      content.Buffer.insert(content.Buffer.end(), b.Data, b.Data + b.Size);
      content.Offsets.push_back(static_cast<int32_t>(content.Buffer.size()));
    }
    content.Buffer.resize(content.Buffer.size() + 2, 0);
    return content;
  }

  void TakeContent(TBlockContent& Content) noexcept
  {
    FBuffer.swap(Content.Buffer);
    FOffsets.swap(Content.Offsets);
  }

  void SwapContent(TBlockList& Other)
  {
    FBuffer.swap(Other.FBuffer);
    FOffsets.swap(Other.FOffsets);
  }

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

  // The block numbers 0 to Count - 1, in order.
  std::vector<int32_t> BlockNumbers() const
  {
    std::vector<int32_t> numbers(static_cast<size_t>(Count()));
    for (size_t i = 0; i < numbers.size(); ++i) numbers[i] = static_cast<int32_t>(i);
    return numbers;
  }

  bool EqualBlocks(int32_t I, int32_t J) const
  {
    return BlockSize(I) == BlockSize(J) && CompareBlocks(Block(I), Block(J)) == 0;
  }

  // Raises the out-of-memory error when N more bytes and one more block would pass what 32-bit
  // sizes hold.
  void CheckRoom(int32_t N) const
  {
    if (static_cast<int64_t>(Size()) + N > MaxSize || Count() >= std::numeric_limits<int32_t>::max() - 1)
      OutOfMemoryError();
  }

  // Makes room for N more bytes and one more offset before anything changes, so that a change
  // either completes or leaves the list as it was.
  void ReserveFor(int32_t N)
  {
    CheckRoom(N);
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
