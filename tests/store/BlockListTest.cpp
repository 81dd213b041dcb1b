/*
 * Checks lists that keep variable-sized byte blocks back to back in one buffer, with a table of
 * offsets marking where each block starts and ends. The BlockList tests run once on TDataList and
 * once on TInfoList, with Item building the block type that the list under test takes; the
 * InfoList tests cover the tags that only TInfoList carries. Most tests build a small list, change
 * it and compare the blocks read back. Where notifications matter, an EventLog is attached after
 * the setup or cleared before the step under test, so that it holds just the events of that step.
 */
#include <gtest/gtest.h>

#include <limits>
#include <random>
#include <set>
#include <vector>

#include "ListHelpers.h"

namespace {

template <class L>
class BlockList : public ::testing::Test {};
using ListTypes = ::testing::Types<TDataList, TInfoList>;
TYPED_TEST_SUITE(BlockList, ListTypes);

}  // namespace

TYPED_TEST(BlockList, NewListIsEmptyWithTwoZeroBytes)
{
  TypeParam list;
  EXPECT_EQ(list.Count(), 0);
  EXPECT_EQ(list.Size(), 0);
  EXPECT_EQ(list.Data()[0], 0);
  EXPECT_EQ(list.Data()[1], 0);
  EXPECT_EQ(list.GetOffset(0), 0);
  EXPECT_TRUE(list.AllowOverlapping());
  EXPECT_FALSE(list.BinaryOperation());
  EXPECT_FALSE(list.DataOption());
  // The upper bound in the message is Count - 1, hence 0..-1 for an empty list: no index is valid.
  EXPECT_EQ(RangeMessage([&] { list.GetItem(0); }), "0 is not within the valid range of 0..-1");
}

TYPED_TEST(BlockList, InsertAddDeleteKeepBytesAndOffsets)
{
  TypeParam list;
  const std::string a = "abc", b = "", c = "de";
  EXPECT_EQ(list.Add(Item<TypeParam>(a)), 0);
  EXPECT_EQ(list.Add(Item<TypeParam>(c)), 1);
  // The blocks are now "abc", "", "de", so the offsets read 0 3 3 5: an empty block shows as two
  // equal neighbours.
  list.Insert(1, Item<TypeParam>(b));  // an empty block adds an offset and no bytes
  list.Insert(3, Item<TypeParam>("f"));  // at Count: appends
  EXPECT_EQ(Blocks(list), (std::vector<std::string>{"abc", "", "de", "f"}));
  EXPECT_EQ(list.Size(), 6);
  // Eight bytes are compared although Size is 6: the two zero bytes after the last block must
  // still be there after insertions, and they are not counted in Size.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(list.Data()), 8), std::string("abcdef\0\0", 8));
  ExpectConsistent(list);

  // Insert takes Count itself as an index, so four blocks allow 0..4, while Delete further down
  // stops at Count - 1.
  EXPECT_EQ(RangeMessage([&] { list.Insert(5, Item<TypeParam>(a)); }),
            "5 is not within the valid range of 0..4");
  EXPECT_EQ(RangeMessage([&] { list.Insert(-1, Item<TypeParam>(a)); }),
            "-1 is not within the valid range of 0..4");

  list.Delete(0);
  // The first deletion moved the others down, leaving "", "de", "f", so index 2 is now "f".
  list.Delete(2);
  EXPECT_EQ(Blocks(list), (std::vector<std::string>{"", "de"}));
  EXPECT_EQ(list.Size(), 2);
  ExpectConsistent(list);
  EXPECT_EQ(RangeMessage([&] { list.Delete(2); }), "2 is not within the valid range of 0..1");
  // GetOffset accepts one index more than there are blocks, since the last offset is the end of
  // the last block: two blocks have offsets 0..2.
  EXPECT_EQ(RangeMessage([&] { list.GetOffset(3); }), "3 is not within the valid range of 0..2");
  list.Clear();
  EXPECT_EQ(list.Count(), 0);
  ExpectConsistent(list);
}

// The source of each insertion is a block of the same list, whose bytes the insertion itself
// shifts or moves to a larger buffer. The list has to cope with that, or the new block would hold
// the wrong bytes.
TYPED_TEST(BlockList, InsertsAndPutsItsOwnBlocks)
{
  TypeParam list;
  list.Add(Item<TypeParam>("0123456789"));
  list.Add(Item<TypeParam>("xy"));
  // Even steps copy the last block and odd steps the one before it. From "0123456789", "xy", step
  // 0 puts "xy" in front and step 1 puts "0123456789" before that. The last step, 49, is odd, so
  // even indexes end up with the digits.
  for (int i = 0; i < 50; ++i) list.Insert(0, list.GetItem(list.Count() - 1 - (i % 2)));
  for (int32_t i = 0; i < list.Count() - 2; ++i)
    EXPECT_EQ(BlockText(list, i), i % 2 == 0 ? "0123456789" : "xy") << i;
  // The replaced block has 10 bytes and its source 2, so the source's own position changes during
  // the Put.
  list.Put(0, list.GetItem(1));
  EXPECT_EQ(BlockText(list, 0), "xy");
  ExpectConsistent(list);
}

TYPED_TEST(BlockList, EventsComeInPairsAroundEachChange)
{
  TypeParam list;
  EventLog log;
  log.Watch(list);
  list.Clear();  // fires also on an empty list
  list.Add(Item<TypeParam>("a"));
  list.Put(0, Item<TypeParam>("b"));
  list.Delete(0);
  // The number is the Count at the time of the event. Put fires two pairs, going 1 to 2 and back
  // to 1, because it counts as an insertion followed by a deletion; a handler sees one block too
  // many in between.
  EXPECT_EQ(log.Events, (std::vector<std::string>{"change 0", "changed 0", "change 0", "changed 1",
                                                  "change 1", "changed 2", "change 2", "changed 1",
                                                  "change 1", "changed 0"}));
  log.Events.clear();
  // Errors are raised before anything fires or changes.
  EXPECT_THROW(list.Delete(0), ERangeError);
  EXPECT_THROW(list.Put(0, Item<TypeParam>("a")), ERangeError);
  try {
    auto negative = Item<TypeParam>("");
    negative.Size = -1;
    list.Add(negative);
    FAIL();
  } catch (const ERangeError& e) {
    EXPECT_EQ(e.Message(), "Illegal data size -1");
  }
  EXPECT_TRUE(log.Events.empty());
  EXPECT_EQ(list.Count(), 0);
}

// OnChange runs before the list is touched: a handler still reads a block it was handed before,
// also when the insertion makes the buffer grow.
TYPED_TEST(BlockList, OnChangeFindsTheBlocksWhereTheyWere)
{
  const std::string big(4096, 'x');
  // At 0 the large block goes in front and "abc" has to move; at 1 it is appended and "abc" keeps
  // its offset. Either way "abc" ends up at 1 - at.
  for (int32_t at : {0, 1}) {
    TypeParam list;
    list.Add(Item<TypeParam>("abc"));
    const auto held = list.GetItem(0);
    const uint8_t* const buffer = list.Data();
    bool moved = false;
    std::string seen;
    list.OnChange = [&](TObject*) {
      moved = list.Data() != buffer;
      seen.assign(reinterpret_cast<const char*>(held.Data), static_cast<size_t>(held.Size));
    };
    list.Insert(at, Item<TypeParam>(big));
    // The handler refers to moved and seen, which are destroyed before the list, so it is detached
    // once the insertion is over.
    list.OnChange = nullptr;
    EXPECT_FALSE(moved) << at;
    EXPECT_EQ(seen, "abc") << at;
    EXPECT_EQ(BlockText(list, at), big);
    EXPECT_EQ(BlockText(list, 1 - at), "abc");
  }
}

TYPED_TEST(BlockList, WithoutOverlappingEqualBlocksAreRefusedOrRemoved)
{
  TypeParam list;
  for (const char* s : {"P", "Q", "P", "R", "Q"}) list.Add(Item<TypeParam>(s));
  EXPECT_TRUE(list.HasOverlapping());
  EventLog log;
  log.Watch(list);
  // The copies at indexes 2 and 4 go and the first of each kind stays in its order.
  list.SetAllowOverlapping(false);  // removes the later copies inside one pair of events
  EXPECT_EQ(Blocks(list), (std::vector<std::string>{"P", "Q", "R"}));
  EXPECT_EQ(log.Events, (std::vector<std::string>{"change 5", "changed 3"}));
  EXPECT_FALSE(list.HasOverlapping());

  log.Events.clear();
  EXPECT_EQ(list.Add(Item<TypeParam>("P")), 2);  // refused: Count - 1, not the equal block's index
  list.Insert(0, Item<TypeParam>("Q"));
  EXPECT_EQ(list.Count(), 3);
  EXPECT_TRUE(log.Events.empty());
  EXPECT_EQ(list.IndexOf(Item<TypeParam>("R")), 2);
  EXPECT_EQ(list.IndexOf(Item<TypeParam>("S")), -1);

  // Still notifying afterwards.
  list.Add(Item<TypeParam>("S"));
  EXPECT_EQ(log.Events.size(), 2u);
}

// Equal blocks are found wherever they stand: same size and same bytes, never a prefix or bytes
// that differ only in their top bit.
TYPED_TEST(BlockList, HasOverlappingFindsAnyTwoEqualBlocks)
{
  struct Row {
    std::vector<std::string> Blocks;
    bool Equal;
  };
  const Row rows[] = {
      {{}, false},
      {{"a"}, false},
      {{"a", "ab", "b", ""}, false},
      {{"", "x", ""}, true},
      {{"ab", "a", "b", "ab"}, true},
      {{Hex("80 41"), Hex("00 41"), Hex("7F 41"), Hex("FF 41")}, false},
      {{"abc", "abd", "abe", "abd", "abf"}, true},
  };
  for (const Row& r : rows) {
    TypeParam list;
    for (const std::string& b : r.Blocks) list.Add(Item<TypeParam>(b));
    EXPECT_EQ(list.HasOverlapping(), r.Equal) << ::testing::PrintToString(r.Blocks);
  }
  // Many blocks of a few sizes over a small alphabet, where equal blocks are sometimes there.
  std::mt19937 rng(5);
  // The fixed seed makes every run build the same lists. Blocks have 0 to 3 letters out of three,
  // which gives 1 + 3 + 9 + 27 = 40 possible values for 2 to 61 blocks, so both answers are likely
  // to occur. The set is the independent check: it is smaller than the list exactly when two
  // blocks are equal.
  for (int n = 0; n < 200; ++n) {
    TypeParam list;
    std::set<std::string> distinct;
    for (int k = 0, count = 2 + static_cast<int>(rng() % 60); k < count; ++k) {
      std::string b(rng() % 4, 'a');
      for (char& c : b) c = static_cast<char>('a' + rng() % 3);
      list.Add(Item<TypeParam>(b));
      distinct.insert(b);
    }
    ASSERT_EQ(list.HasOverlapping(), distinct.size() < static_cast<size_t>(list.Count())) << n;
  }
}

TYPED_TEST(BlockList, RemoveOverlappingAndRemoveEmpty)
{
  TypeParam list;
  EventLog log;
  for (const char* s : {"P", "Q", "P", "R", "Q"}) list.Add(Item<TypeParam>(s));
  log.Watch(list);
  EXPECT_EQ(list.RemoveOverlapping(), 2);
  EXPECT_EQ(Blocks(list), (std::vector<std::string>{"P", "Q", "R"}));
  EXPECT_EQ(list.RemoveEmpty(), 0);  // nothing to remove still fires one pair
  // One pair from RemoveOverlapping and one from the RemoveEmpty that found nothing.
  EXPECT_EQ(log.Events.size(), 4u);
  list.Insert(1, Item<TypeParam>(""));
  list.Add(Item<TypeParam>(""));
  log.Events.clear();
  EXPECT_EQ(list.RemoveEmpty(), 2);
  EXPECT_EQ(log.Events, (std::vector<std::string>{"change 5", "changed 3"}));

  TypeParam empty;
  log.Events.clear();
  log.Watch(empty);
  // With no blocks at all, neither call fires, unlike Clear, which notifies on an empty list too.
  EXPECT_EQ(empty.RemoveEmpty(), 0);
  EXPECT_EQ(empty.RemoveOverlapping(), 0);
  EXPECT_TRUE(log.Events.empty());
}

TYPED_TEST(BlockList, CompareBlocksOrdersUnsignedBytesThenSizes)
{
  struct Row {
    const char *X, *Y;
    int Sign;
  };
  const Row rows[] = {{"ab", "abc", -1}, {"b", "abc", 1}, {"\x80", "\x7F", 1}, {"", "", 0}, {"ab", "ab", 0}};
  for (const Row& r : rows) {
    const std::string x = r.X, y = r.Y;
    const int32_t c = TypeParam::CompareBlocks(Item<TypeParam>(x), Item<TypeParam>(y));
    // Only the sign is compared here; the size of the difference is not part of what this table
    // checks.
    EXPECT_EQ((c > 0) - (c < 0), r.Sign) << r.X << " " << r.Y;
  }
  EXPECT_EQ(TypeParam::CompareBlocks(Item<TypeParam>(std::string("ab")), Item<TypeParam>(std::string("abc"))), -1);
  EXPECT_EQ(TypeParam::CompareBlocks(Item<TypeParam>(std::string("b")), Item<TypeParam>(std::string("abc"))), 1);
  // Two null pointers compare equal whatever their sizes say.
  EXPECT_EQ(TypeParam::CompareBlocks(TDataBlock{nullptr, 5}, TDataBlock{nullptr, 0}), 0);
  const std::string same = "xyz";
  // When the common bytes are equal the result is the difference of the sizes, here 3 - 1 = 2.
  EXPECT_EQ(TypeParam::CompareBlocks(TDataBlock{U(same), 3}, TDataBlock{U(same), 1}), 2);
}

TYPED_TEST(BlockList, GetCopyHandsOutAnOwnedCopyWithTwoZeroBytes)
{
  TypeParam list;
  list.Add(Item<TypeParam>("hello"));
  typename TypeParam::ItemType copy;
  // The caller owns the copied bytes and has to release them with FreeMem.
  list.GetCopy(0, copy);
  ASSERT_NE(copy.Data, list.Data());
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(copy.Data), 7), std::string("hello\0\0", 7));
  EXPECT_EQ(copy.Size, 5);
  FreeMem(copy.Data);
  EXPECT_THROW(list.GetCopy(1, copy), ERangeError);
}

TYPED_TEST(BlockList, SetOffsetKeepsOffsetsAscending)
{
  TypeParam list;
  list.Add(Item<TypeParam>("abc"));
  list.Add(Item<TypeParam>("de"));
  list.Add(Item<TypeParam>("f"));  // offsets 0 3 5 6
  // The offsets become 0 1 5 6: moving a boundary hands bytes from one block to its neighbour, and
  // neither the bytes nor Size change.
  list.SetOffset(1, 1);
  EXPECT_EQ(BlockText(list, 0), "a");
  EXPECT_EQ(BlockText(list, 1), "bcde");
  // The offsets are now 0 5 5 6, which leaves block 1 empty; equal neighbours are allowed.
  list.SetOffset(1, 5);
  EXPECT_EQ(BlockText(list, 1), "");
  EXPECT_EQ(RangeMessage([&] { list.SetOffset(4, 0); }), "4 is not within the valid range of 0..3");
  EXPECT_EQ(RangeMessage([&] { list.SetOffset(1, 7); }), "7 is not within the valid range of 0..6");
  // The index is checked first, then the value against 0..Size, and then against the neighbouring
  // offsets, here 5 and 6.
  EXPECT_EQ(RangeMessage([&] { list.SetOffset(2, 4); }), "4 is not within the valid range of 5..6");
  // The first offset is pinned to 0 and the last to Size, so that the blocks always cover the
  // whole buffer.
  EXPECT_EQ(RangeMessage([&] { list.SetOffset(0, 1); }), "1 is not within the valid range of 0..0");
  EXPECT_EQ(RangeMessage([&] { list.SetOffset(3, 5); }), "5 is not within the valid range of 6..6");
  ExpectConsistent(list);
}

TYPED_TEST(BlockList, RefusesToGrowPastThirtyTwoBitSizes)
{
  TypeParam list;
  list.Add(Item<TypeParam>("0123456789"));
  EventLog log;
  log.Watch(list);
  const std::string small = "x";
  typename TypeParam::ItemType huge = Item<TypeParam>(small);
  // 2147483642 more bytes on top of the 10 stored would exceed the largest 32-bit size,
  // 2147483647.
  huge.Size = std::numeric_limits<int32_t>::max() - 5;  // never read: refused before anything happens
  EXPECT_THROW(list.Add(huge), std::bad_alloc);
  EXPECT_THROW(list.Insert(0, huge), std::bad_alloc);
  EXPECT_EQ(list.Count(), 1);
  EXPECT_EQ(list.Size(), 10);
  EXPECT_TRUE(log.Events.empty());
  ExpectConsistent(list);
}

TEST(InfoList, TagsTravelWithTheirBlocks)
{
  TInfoList list;
  EXPECT_FALSE(list.BlockOption());
  list.Add({U("a"), 1, "0"});
  list.Add({U("b"), 1, "1"});
  // The order is now a, c, b with the tags 0, 2, 1, so a tag that stayed behind at its old index
  // would show.
  list.Insert(1, {U("c"), 1, "2"});
  EXPECT_EQ(list.GetItem(0).Tag, "0");
  EXPECT_EQ(list.GetItem(1).Tag, "2");
  EXPECT_EQ(list.GetItem(2).Tag, "1");
  list.Delete(0);
  EXPECT_EQ(list.GetItem(0).Tag, "2");
  list.Put(0, {U("d"), 1, "3"});
  EXPECT_EQ(BlockText(list, 0), "d");
  EXPECT_EQ(list.GetItem(0).Tag, "3");
  TInfoBlock copy;
  list.GetCopy(1, copy);
  EXPECT_EQ(copy.Tag, "1");
  FreeMem(copy.Data);
  list.Clear();
  // A null pointer is accepted for a block of size 0.
  list.Add({nullptr, 0, ""});
  EXPECT_EQ(list.GetItem(0).Tag, "");
}

TEST(InfoList, TagsWithBinaryBytesAreHandedOutEscapedAndKeptRaw)
{
  TInfoList list;
  list.Add({U("a"), 1, "1"});
  list.Add({U("b"), 1, std::string("\x01", 1)});
  list.Add({U("c"), 1, "~x"});
  EXPECT_EQ(list.GetItem(0).Tag, "1");
  // GetItem writes the binary byte as text between tildes, while RawTag returns the single stored
  // byte. A tilde alone does not cause escaping, as the third tag shows.
  EXPECT_EQ(list.GetItem(1).Tag, "~01~");
  EXPECT_EQ(list.RawTag(1), std::string("\x01", 1));
  EXPECT_EQ(list.GetItem(2).Tag, "~x");  // no binary byte: as it was stored
}

TEST(InfoList, PutOfEqualDataWithoutOverlappingChangesOnlyTheTag)
{
  TInfoList list;
  list.Add({U("a"), 1, "0"});
  list.Add({U("b"), 1, "1"});
  list.SetAllowOverlapping(false);
  EventLog log;
  log.Watch(list);
  list.Put(0, {U("a"), 1, "new"});
  EXPECT_EQ(list.GetItem(0).Tag, "new");
  list.Put(0, {U("b"), 1, "other"});  // equals block 1: nothing changes
  EXPECT_EQ(BlockText(list, 0), "a");
  EXPECT_EQ(list.GetItem(0).Tag, "new");
  list.SetTag(1, "t");
  EXPECT_EQ(list.GetItem(1).Tag, "t");
  // Changing a tag, through Put with equal data or through SetTag, does not count as a change of
  // the list and fires no events.
  EXPECT_TRUE(log.Events.empty());
  EXPECT_EQ(RangeMessage([&] { list.SetTag(2, "x"); }), "2 is not within the valid range of 0..1");
}

TEST(InfoList, IsSpecialDataFollowsDataOption)
{
  TInfoList list;
  list.Add({U("AB\r\n"), 4, ""});
  list.Add({U("A\x81"), 2, ""});
  EXPECT_FALSE(list.IsSpecialData(0));
  EXPECT_TRUE(list.IsSpecialData(1));
  list.SetDataOption(true);
  // Block 0 has not changed: with DataOption set it is reported as special although its bytes
  // alone did not make it so. The index is still checked in this state.
  EXPECT_TRUE(list.IsSpecialData(0));
  EXPECT_EQ(RangeMessage([&] { list.IsSpecialData(2); }), "2 is not within the valid range of 0..1");
}
