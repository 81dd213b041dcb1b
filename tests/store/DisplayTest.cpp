// The display getters and setters over -1..Count, and reordering.
#include <gtest/gtest.h>

#include <limits>
#include <random>

#include "ListHelpers.h"

namespace {

// The strings are passed by pointer because each record holds just a pointer and a size into the
// caller's bytes; by value, the initializer list would hold copies.
void AddBlocks(TInfoList& List, std::initializer_list<const std::string*> Blocks)
{
  for (const std::string* s : Blocks) List.Add({U(*s), N(*s), ""});
}

// Reads RawTag, so tags with control bytes are compared as they are stored.
std::vector<std::string> RawTags(const TInfoList& List)
{
  std::vector<std::string> out;
  for (int32_t i = 0; i < List.Count(); ++i) out.push_back(List.RawTag(i));
  return out;
}

// The order that the reordering's quick sort gives, run as written: every exchange moves the
// blocks themselves through Exchange.
void ReferenceQuickSort(TInfoList& List, int32_t L, int32_t R, bool Ascending)
{
  // Looks the blocks up by index at each call, so a result reflects the exchanges made so far.
  // Descending order is the negated comparison, which leaves equal blocks equal.
  auto compare = [&](int32_t I, int32_t J) {
    const int32_t c = TInfoList::CompareBlocks(List.GetItem(I), List.GetItem(J));
    return Ascending ? c : -c;
  };
  int32_t i;
  do {
    i = L;
    // The pivot is an index, not a copy of a block. The sum is formed unsigned so that two large
    // indexes cannot overflow: L = 0 and R = 5 give p = 2.
    int32_t j = R, p = static_cast<int32_t>((static_cast<uint32_t>(L) + static_cast<uint32_t>(R)) >> 1);
    do {
      while (compare(i, p) < 0) ++i;
      while (compare(j, p) > 0) --j;
      if (i <= j) {
        // This also runs when i == j. If the exchange moves the pivot block, p has to follow it to
        // its new place, or the next comparisons would be made against a different block.
        List.Exchange(i, j);
        if (p == i)
          p = j;
        else if (p == j)
          p = i;
        // Both indexes step inward even after an exchange of equal blocks; otherwise the inner
        // loop would stay on them for good.
        ++i;
        --j;
      }
    } while (i <= j);
    // The left part is sorted by recursion, the right part by another round of the outer loop with
    // L moved up to i.
    if (L < j) ReferenceQuickSort(List, L, j, Ascending);
    L = i;
  } while (i < R);
}

}  // namespace

TEST(Getters, RangeIsMinusOneToCount)
{
  TInfoList list;
  const std::string a = "a", b = "b", c = "c";
  AddBlocks(list, {&a, &b, &c});
  // With three blocks, -1 stands for the stream image and 3 for the whole document, so -2 and 4
  // are the nearest indexes outside the range on either side.
  for (int32_t bad : {-2, 4}) {
    const std::string message = std::to_string(bad) + " is not within the valid range of -1..3";
    EXPECT_EQ(RangeMessage([&] { list.GetText(bad); }), message);
    EXPECT_EQ(RangeMessage([&] { list.GetCrystal(bad); }), message);
    EXPECT_EQ(RangeMessage([&] { list.GetBinary(bad); }), message);
    EXPECT_EQ(RangeMessage([&] { list.GetDump(bad); }), message);
  }
  // The setters have no such extra indexes: 3 and -1, which the getters accept, are refused
  // because they name no block to replace.
  EXPECT_EQ(RangeMessage([&] { list.PutText(3, "x"); }), "3 is not within the valid range of 0..2");
  EXPECT_EQ(RangeMessage([&] { list.PutText(-1, "x", false); }), "-1 is not within the valid range of 0..2");
  EXPECT_EQ(RangeMessage([&] { list.PutDump(3, "x"); }), "3 is not within the valid range of 0..2");
  // Without blocks Count is 0, so the whole document at index 0 can still be asked for, and 1 is
  // the first index refused.
  TDataList data;
  EXPECT_EQ(RangeMessage([&] { data.GetText(1); }), "1 is not within the valid range of -1..0");
}

TEST(Getters, TheEmptyDocumentAndItsStreamImage)
{
  TInfoList list;
  // One block without bytes: index 0 is that block and index 1 is the whole document, which is
  // just as empty. Both dumps show the address alone.
  list.AddStr("", "");
  EXPECT_EQ(list.GetText(0), "");
  EXPECT_EQ(list.GetCrystal(0), "");
  EXPECT_EQ(list.GetBinary(0), "");
  EXPECT_EQ(list.GetDump(0), "00000000       ");
  EXPECT_EQ(list.GetDump(1), "00000000       ");

  TInfoList empty;
  // The image is the list's own part followed by that of its tags. Each part has a 9-byte name, a
  // zero byte and three 4-byte zeros, so 13 zero bytes follow either name; in the second part they
  // appear as one run of 26 hex digits.
  EXPECT_EQ(empty.GetText(-1),
            "TInfoList~00~~00000000~~00000000~~00000000~TDataList~" + std::string(26, '0') + "~");
  EXPECT_EQ(empty.GetCrystal(-1), "TInfoListTDataList");
  EXPECT_EQ(empty.GetBinary(-1), "TInfoList" + std::string(13, '.') + "TDataList" + std::string(13, '.'));
  // A full row has 76 characters and then CR LF, 78 in all. The first row holds 16 bytes: the 9 of
  // the name and 7 of the 13 zeros.
  EXPECT_EQ(empty.GetDump(-1).substr(0, 78),
            "00000000  54 49 6E 66 6F 4C 69 73-74 00 00 00 00 00 00 00  TInfoList....... \r\n");
  TDataList data;
  EXPECT_EQ(data.GetText(-1), "TDataList~00~~00000000~~00000000~~00000000~");
}

TEST(Getters, CountIsTheWholeDocument)
{
  TInfoList list;
  // The temporary string lives until the end of the statement, so the record's pointer is valid
  // while Add runs.
  list.Add({U(std::string(1, '\0')), 1, ""});
  list.Add({U("abc"), 3, ""});
  // Index 2 equals Count and joins both blocks into the bytes 00 61 62 63. The text view escapes
  // the zero byte, the binary view shows a dot for it, and the crystal view drops it.
  EXPECT_EQ(list.GetText(2), "~00~abc");
  EXPECT_EQ(list.GetBinary(2), ".abc");
  EXPECT_EQ(list.GetCrystal(2), "abc");
  EXPECT_EQ(list.GetDump(2), "00000000  00 61 62 63" + std::string(38, ' ') + ".abc" + std::string(13, ' '));
  // Here an index outside the blocks raises no range error but asks about the whole document. That
  // is true while the zero byte is there, and false at the end of the test, when only "abc" is
  // left.
  EXPECT_TRUE(list.IsBinaryData(2 + 3));
  EXPECT_TRUE(list.IsBinaryData(-5));
  EXPECT_TRUE(list.IsBinaryData(0));
  EXPECT_FALSE(list.IsBinaryData(1));
  list.Delete(0);
  EXPECT_FALSE(list.IsBinaryData(list.Count() + 3));
}

TEST(Getters, DumpAddressesFollowBlockOption)
{
  const std::string five = "12345", seven = "abcdefg", none;
  TInfoList list;
  AddBlocks(list, {&five, &seven, &none});
  // With the option on, addresses count from the start of the document. The blocks of 5, 7 and 0
  // bytes start at 0, 5 and 12, so the last one shows 0000000C, and the second leaves the first
  // five columns of its row blank. With it off, addresses start at 0 in the block itself.
  list.SetBlockOption(true);
  EXPECT_EQ(list.GetDump(2), "0000000C       ");
  EXPECT_EQ(list.GetDump(1), "00000000                 61 62 63-64 65 66 67" + std::string(14, ' ') +
                                 "     abcdefg" + std::string(5, ' '));
  list.SetBlockOption(false);
  EXPECT_EQ(list.GetDump(1).substr(0, 12), "00000000  61");
  EXPECT_EQ(list.GetDump(2), "00000000       ");

  const std::string bytes(32, 'x');
  TInfoList two;
  two.Add({U(bytes), 32, ""});
  const std::string dump = two.GetDump(0);
  // Two full rows with CR LF between them but none at the end: 76 + 2 + 76 = 154.
  EXPECT_EQ(dump.size(), 154u);
  EXPECT_EQ(dump.substr(76, 2), "\r\n");
}

TEST(Setters, PutTextDecodesWhileBinaryOperationIsOn)
{
  TInfoList list;
  list.Add({U("x"), 1, "0"});
  list.SetBinaryOperation(true);
  // The text is parsed as an escape for the byte 41, which is "A". Once the setting is off, the
  // same text is stored as its four characters.
  EXPECT_TRUE(list.PutText(0, "~41~"));
  EXPECT_EQ(BlockText(list, 0), "A");
  EXPECT_EQ(list.RawTag(0), "");  // the parsed block carries an empty tag
  EXPECT_FALSE(list.PutText(0, "~4~"));  // malformed: stored as it stands, and reported
  EXPECT_EQ(BlockText(list, 0), "~4~");
  list.SetBinaryOperation(false);
  EXPECT_TRUE(list.PutText(0, "~41~"));
  EXPECT_EQ(BlockText(list, 0), "~41~");

  TDataList data;
  data.Add(Item<TDataList>("x"));
  data.SetBinaryOperation(true);
  data.PutText(0, "~41~");
  EXPECT_EQ(BlockText(data, 0), "A");
}

// The text view's form decodes exactly the blocks it showed escaped.
TEST(Setters, PutTextAsShownDecodesOnlyEscapedBlocks)
{
  TInfoList list;
  list.Add({U("x"), 1, ""});
  // The third argument decides in place of this setting, which is therefore set to the opposite in
  // both halves of the test.
  list.SetBinaryOperation(true);
  for (const std::string plain : {"~~", "~41~", "a~b"}) {
    EXPECT_TRUE(list.PutText(0, plain, false));
    EXPECT_EQ(BlockText(list, 0), plain);
  }
  list.SetBinaryOperation(false);
  // ~00~ is a zero byte and ~~ a tilde, so three bytes are stored. The expected string needs its
  // length given, since a plain C string would end at the zero.
  EXPECT_TRUE(list.PutText(0, "a~00~~~", true));
  EXPECT_EQ(BlockText(list, 0), std::string("a\0~", 3));
  // A broken escape is refused: nothing is stored, nothing fires.
  EventLog log;
  log.Watch(list);
  // This differs from the form with two arguments, which stores malformed text as it stands and
  // still returns false.
  EXPECT_FALSE(list.PutText(0, "a~0~", true));
  EXPECT_EQ(BlockText(list, 0), std::string("a\0~", 3));
  EXPECT_TRUE(log.Events.empty());

  // What the getter shows comes back through it.
  const std::string block = Hex("41 00 7E 81 7E 0D 0A");
  // The block mixes a zero byte, a real tilde, a line break and the pair 81 7E, whose second byte
  // equals a tilde but must not be taken for one.
  list.Put(0, {U(block), N(block), ""});
  EXPECT_TRUE(list.PutText(0, list.GetText(0), list.IsSpecialData(0)));
  EXPECT_EQ(BlockText(list, 0), block);
}

TEST(Setters, PutDumpStoresWhatItReadAndTellsWhetherItReadAll)
{
  TInfoList list;
  list.Add({U("x"), 1, "tag"});
  // "4G" is no hex pair, so reading stops after 41. What was read is stored all the same and the
  // tag is emptied; the result tells that something was left over.
  EXPECT_FALSE(list.PutDump(0, "00000000  41 4G 43  "));
  EXPECT_EQ(BlockText(list, 0), "A");
  EXPECT_EQ(list.RawTag(0), "");
  const std::string bytes = "0123456789abcdefXYZ";
  list.Put(0, {U(bytes), N(bytes), ""});
  // 19 bytes make two rows, so reading back has to get past the character column, the row break
  // and the second address.
  EXPECT_TRUE(list.PutDump(0, list.GetDump(0)));
  EXPECT_EQ(BlockText(list, 0), bytes);
  // One space behind the address deleted: the address takes in the pairs, and the character
  // column's "AB" is read as the one pair there is.
  list.Put(0, {U("AB"), 2, ""});
  EXPECT_FALSE(list.PutDump(0, list.GetDump(0).erase(9, 1)));
  EXPECT_EQ(BlockText(list, 0), Hex("AB"));
}

TEST(Setters, DuplicateRulesOfPutApply)
{
  TInfoList list;
  list.Add({U("A"), 1, "a"});
  list.Add({U("B"), 1, "b"});
  list.SetAllowOverlapping(false);
  EventLog log;
  log.Watch(list);
  list.PutText(0, "A");  // its own bytes: only the tag changes, to empty
  EXPECT_EQ(list.RawTag(0), "");
  list.PutText(0, "B");  // another block's bytes: nothing changes
  EXPECT_EQ(BlockText(list, 0), "A");
  // Neither the change of the tag alone nor the refused duplicate fires an event.
  EXPECT_TRUE(log.Events.empty());
}


TEST(Reorder, MoveAndExchangeKeepEveryBlockWithItsTag)
{
  auto make = [](TInfoList& List) {
    // The control byte in each tag would show up escaped if a move carried the read-back form
    // along. Overlapping is off so that the moves also have to cope with the duplicate rule.
    for (const char* n : {"P", "Q", "R", "S"}) List.Add({U(n), 1, std::string(n) + "\x01"});
    List.SetAllowOverlapping(false);
  };
  auto order = [](const TInfoList& L) {
    std::string s;
    for (int32_t i = 0; i < L.Count(); ++i) {
      s += BlockText(L, i);
      EXPECT_EQ(L.RawTag(i), BlockText(L, i) + "\x01");  // raw, never the escaped read-back
    }
    return s;
  };
  TInfoList a;
  make(a);
  // The second index is where the block stands after the move, not a gap in the old order: P ends
  // up at index 2 of QRPS.
  a.Move(0, 2);
  EXPECT_EQ(order(a), "QRPS");
  TInfoList b;
  make(b);
  b.Move(3, 1);
  EXPECT_EQ(order(b), "PSQR");
  TInfoList c;
  make(c);
  // Equal indexes return at once, even outside the range, where any other move raises an error.
  c.Move(5, 5);
  c.Move(0, 3);
  EXPECT_EQ(order(c), "QRSP");
  // A target behind the source is reported as the position after it, so 4 becomes 5 in a range of
  // 0..4. A source is reported as it is, against 0..3.
  EXPECT_EQ(RangeMessage([&] { c.Move(0, 4); }), "5 is not within the valid range of 0..4");
  EXPECT_EQ(RangeMessage([&] { c.Move(4, 0); }), "4 is not within the valid range of 0..3");
  // The extreme indexes are refused before any index is formed from them.
  constexpr int32_t top = std::numeric_limits<int32_t>::max(), bottom = std::numeric_limits<int32_t>::min();
  EventLog refused;
  refused.Watch(c);
  // One more than the largest 32-bit index is reported as 2147483648, so it has to be formed in a
  // wider type. A target before the source is reported unchanged.
  EXPECT_EQ(RangeMessage([&] { c.Move(0, top); }), "2147483648 is not within the valid range of 0..4");
  EXPECT_EQ(RangeMessage([&] { c.Move(0, bottom); }), "-2147483648 is not within the valid range of 0..4");
  EXPECT_EQ(RangeMessage([&] { c.Move(top, 0); }), "2147483647 is not within the valid range of 0..3");
  // Both indexes are bad here, and the message names the source, which is tested first.
  EXPECT_EQ(RangeMessage([&] { c.Move(bottom, top); }), "-2147483648 is not within the valid range of 0..3");
  EXPECT_EQ(RangeMessage([&] { c.Exchange(1, top); }), "2147483648 is not within the valid range of 0..4");
  EXPECT_EQ(RangeMessage([&] { c.Exchange(top, bottom); }), "2147483647 is not within the valid range of 0..3");
  EXPECT_EQ(order(c), "QRSP");
  EXPECT_TRUE(refused.Events.empty());

  TInfoList d;
  make(d);
  EventLog log;
  log.Watch(d);
  d.Exchange(0, 3);
  EXPECT_EQ(order(d), "SQRP");
  // A move fires four events. Blocks that are not neighbours need two moves to change places,
  // neighbours need one.
  EXPECT_EQ(log.Events.size(), 8u);  // two moves
  log.Events.clear();
  d.Exchange(1, 2);
  EXPECT_EQ(order(d), "SRQP");
  EXPECT_EQ(log.Events.size(), 4u);  // one move
  // The larger index may come first.
  d.Exchange(3, 0);
  EXPECT_EQ(order(d), "PRQS");
  EXPECT_THROW(d.Exchange(0, 4), ERangeError);
  EXPECT_EQ(order(d), "PRQS");
}

TEST(Reorder, SortOrdersByBlockBytes)
{
  TDataList list;
  // The blocks start in descending order, so the ascending sort has to move them all. A block that
  // is the beginning of another sorts before it.
  for (const char* s : {"b", "ab", "a", ""}) list.Add(Item<TDataList>(s));
  list.SetAllowOverlapping(false);
  EventLog log;
  log.Watch(list);
  list.Sort(true);
  EXPECT_EQ(Blocks(list), (std::vector<std::string>{"", "a", "ab", "b"}));
  list.Sort(false);
  EXPECT_EQ(Blocks(list), (std::vector<std::string>{"b", "ab", "a", ""}));
  // A sort fires one pair of events, however many blocks change places.
  EXPECT_EQ(log.Events, (std::vector<std::string>{"change 4", "changed 4", "change 4", "changed 4"}));
  ExpectConsistent(list);

  TDataList one;
  one.Add(Item<TDataList>("x"));
  log.Events.clear();
  log.Watch(one);
  one.Sort(true);
  // A single block has nothing to sort, yet the pair of events still fires.
  EXPECT_EQ(log.Events.size(), 2u);
}

// The sort over block numbers leaves exactly the order of the quick sort that exchanges the
// blocks themselves, equal blocks with different tags included.
TEST(Reorder, SortGivesTheOrderOfTheExchangingQuickSort)
{
  std::mt19937 rng(5);
  for (int round = 0; round < 300; ++round) {
    TInfoList list;
    const int n = static_cast<int>(rng() % 40);
    for (int i = 0; i < n; ++i) {
      // Zero to two copies of one of three letters give at most 1 + 3 + 3 = 7 different blocks, so
      // longer lists are full of equal ones.
      const std::string data(rng() % 3, static_cast<char>('a' + rng() % 3));
      // The number in the tag tells equal blocks apart; the control byte in each fifth tag shows
      // whether tags are carried raw.
      list.Add({U(data), N(data), std::to_string(i) + (i % 5 == 0 ? std::string("\x02", 1) : "")});
    }
    TInfoList reference;
    reference.Assign(list);
    const bool ascending = round % 2 == 0;
    list.Sort(ascending);
    // For an empty list R would be -1 and p would be (0 + 0xFFFFFFFF) >> 1 = 0x7FFFFFFF, which
    // names no block.
    if (reference.Count() > 1) ReferenceQuickSort(reference, 0, reference.Count() - 1, ascending);
    ASSERT_EQ(Blocks(list), Blocks(reference)) << round;
    // Equal blocks look alike in the check above; their tags reveal whether they ended up in the
    // same order too.
    ASSERT_EQ(RawTags(list), RawTags(reference)) << round;
    ExpectConsistent(list);
  }
}
