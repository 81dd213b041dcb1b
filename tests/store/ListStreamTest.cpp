// The block lists' stream format, files, split loading, Assign and the string and list forms.
#include <gtest/gtest.h>

#include <limits>

#include <unistd.h>

#include "ListHelpers.h"
#include "tests/Fifo.h"
#include "tests/TempFolder.h"

namespace {

// Gives the four bytes of V, lowest first, the order the images hold their numbers in. The cast to
// unsigned comes before the shift so that a negative V is shifted as its bit pattern: -1 gives FF
// FF FF FF.
std::string Int32(int32_t V)
{
  std::string s;
  for (int i = 0; i < 4; ++i) s += static_cast<char>((static_cast<uint32_t>(V) >> (8 * i)) & 0xFF);
  return s;
}

// Builds by hand the image a list should write, so that the tests do not lean on SaveToStream for
// what they expect. The name ends in a zero byte; Header holds the block count, the size of the
// data and then count + 1 offsets. Blocks "AB" and "C" give {2, 3, 0, 2, 3} followed by "ABC".
std::string Image(const std::string& Name, const std::vector<int32_t>& Header, const std::string& Bytes)
{
  std::string s = Name + std::string(1, '\0');
  for (int32_t v : Header) s += Int32(v);
  return s + Bytes;
}

std::string Saved(const TDataList& List)
{
  TMemoryStream m;
  List.SaveToStream(m);
  return std::string(reinterpret_cast<const char*>(m.Memory()), static_cast<size_t>(m.Size()));
}
std::string Saved(const TInfoList& List)
{
  TMemoryStream m;
  List.SaveToStream(m);
  return std::string(reinterpret_cast<const char*>(m.Memory()), static_cast<size_t>(m.Size()));
}

// Refills M and rewinds it, since writing leaves the position at the end and a load would find
// nothing there. M itself is returned, so the call can stand as an argument and the test can still
// ask M for its position after the load.
TMemoryStream& StreamOf(TMemoryStream& M, const std::string& Bytes)
{
  M.Clear();
  M.WriteBuffer(Bytes.data(), N(Bytes));
  M.SetPosition(0);
  return M;
}

// Reads the tags through RawTag, so control bytes and tildes are compared as they are stored.
std::vector<std::string> Tags(const TInfoList& List)
{
  std::vector<std::string> out;
  for (int32_t i = 0; i < List.Count(); ++i) out.push_back(List.RawTag(i));
  return out;
}

// A stream that claims more bytes than exist, to show refusals before anything is read.
class THugeStream : public TStream {
 public:
  explicit THugeStream(int64_t Size) : FSize(Size) {}
  // Throwing here tells the two outcomes apart: a load that refuses the stream by its size ends in
  // its own error, and one that gets as far as reading ends in EReadError.
  int32_t Read(void*, int32_t) override { throw EReadError("not to be read"); }
  int32_t Write(const void*, int32_t) override { return 0; }
  int64_t Seek(int64_t Offset, TSeekOrigin Origin) override
  {
    // Seeking to the end answers with the claimed size, so code that measures the stream by
    // seeking sees FSize bytes although there are none.
    FPosition = Origin == TSeekOrigin::soEnd ? FSize + Offset : Origin == TSeekOrigin::soCurrent ? FPosition + Offset : Offset;
    return FPosition;
  }

 private:
  int64_t FSize, FPosition = 0;
};

// A list whose insertions fail from the second on.
class TFailingList : public TDataList {
 public:
  void Insert(int32_t Index, const TDataBlock& I) override
  {
    // Only the call that brings the counter to 2 throws. A third call goes through to the base
    // class again, so a test can go on using the list after the failure.
    if (++FInserts == 2) throw ERangeError("failed");
    TDataList::Insert(Index, I);
  }

 private:
  int FInserts = 0;
};

// A list whose image cannot be written whole.
class TUnwritableList : public TDataList {
 public:
  void SaveToStream(TStream& Stream) const override
  {
    // Part of the image is already written when the error comes, so a save that wrote straight
    // into the target would have damaged it by then.
    Stream.WriteBuffer("TDataList", 9);
    throw EWriteError("Stream write error");
  }
};

using ListFiles = TempFolder;

}  // namespace

TEST(ListStream, ImagesAreWrittenByteForByte)
{
  TDataList empty;
  // An empty list still writes one offset, the 0 at which its data ends: 10 bytes of name and
  // three numbers of 4 bytes make 22, the shortest image there is.
  EXPECT_EQ(Saved(empty), Image("TDataList", {0, 0, 0}, ""));
  EXPECT_EQ(Saved(empty).size(), 22u);
  TInfoList emptyInfo;
  // A list with tags writes two images in a row: its blocks under its own name, then its tags as
  // the blocks of a TDataList image.
  EXPECT_EQ(Saved(emptyInfo), Image("TInfoList", {0, 0, 0}, "") + Image("TDataList", {0, 0, 0}, ""));

  TDataList data;
  // The temporary string lives to the end of the whole statement, so the record's pointer is valid
  // while Add runs. A record kept in a variable here would be left pointing at freed bytes.
  data.Add(Item<TDataList>("AB"));
  data.Add(Item<TDataList>("C"));
  EXPECT_EQ(Saved(data), Image("TDataList", {2, 3, 0, 2, 3}, "ABC"));
  EXPECT_EQ(Saved(data).size(), 33u);

  TInfoList info;
  info.Add({U("AB"), 2, "0"});
  info.Add({U("C"), 1, "1"});
  EXPECT_EQ(Saved(info), Image("TInfoList", {2, 3, 0, 2, 3}, "ABC") + Image("TDataList", {2, 2, 0, 1, 2}, "01"));
}

TEST(ListStream, ImagesLoadBack)
{
  TMemoryStream m;
  TDataList data;
  EventLog log;
  log.Watch(data);
  // The image takes 10 + 5 * 4 + 3 = 33 bytes. The load must stop there and leave "rest" unread,
  // because another image can follow in the same stream, as the tags do in a TInfoList.
  const std::string image = Image("TDataList", {2, 3, 0, 2, 3}, "ABC") + "rest";
  EXPECT_TRUE(data.LoadFromStream(StreamOf(m, image)));
  EXPECT_EQ(Blocks(data), (std::vector<std::string>{"AB", "C"}));
  EXPECT_EQ(m.Position(), 33);
  EXPECT_EQ(log.Events, (std::vector<std::string>{"change 0", "changed 2"}));
  ExpectConsistent(data);

  TInfoList info;
  // The first tag is four bytes long and holds a control byte and a tilde; it has to come back
  // unchanged. The literal is split where the second tag begins.
  const std::string tagged = Image("TInfoList", {2, 3, 0, 2, 3}, "ABC") + Image("TDataList", {2, 5, 0, 4, 5}, "t\x01~x" "1");
  EXPECT_TRUE(info.LoadFromStream(StreamOf(m, tagged)));
  EXPECT_EQ(Blocks(info), (std::vector<std::string>{"AB", "C"}));
  EXPECT_EQ(Tags(info), (std::vector<std::string>{"t\x01~x", "1"}));

  // Tags are fitted to the blocks: cut, or padded with empty tags.
  EXPECT_TRUE(info.LoadFromStream(StreamOf(m, Image("TInfoList", {2, 3, 0, 2, 3}, "ABC") +
                                                   Image("TDataList", {3, 3, 0, 1, 2, 3}, "xyz"))));
  EXPECT_EQ(Tags(info), (std::vector<std::string>{"x", "y"}));
  EXPECT_TRUE(info.LoadFromStream(StreamOf(m, Image("TInfoList", {2, 3, 0, 2, 3}, "ABC") +
                                                   Image("TDataList", {1, 1, 0, 1}, "x"))));
  EXPECT_EQ(Tags(info), (std::vector<std::string>{"x", ""}));
}

TEST(ListStream, MalformedImagesLeaveTheListAsItWas)
{
  struct Row {
    const char* What;
    std::string Image;
    int64_t Position;  // where the stream stands afterwards
  };
  // The positions show which check refused the image: 10 is after the name, 18 after count and
  // size, 26 or 30 after two or three offsets. In each row of the last group the other conditions
  // hold, so a single check is tested: offsets 0, 3, 2 do end at the size 2 and fail only for
  // their order. The overflow rows must stop at 18, before the huge numbers are used to read
  // anything.
  const Row rows[] = {
      {"wrong name", Image("TDataLisx", {0, 0, 0}, ""), 10},
      {"negative count", Image("TDataList", {-1, 0, 0}, ""), 18},
      {"negative size", Image("TDataList", {0, -1, 0}, ""), 18},
      {"too short for its data", Image("TDataList", {1, 5, 0, 5}, "abcd"), 18},
      {"count that overflows 32 bits", Image("TDataList", {0x7FFFFFFF, 0, 0}, ""), 18},
      {"size that overflows 32 bits", Image("TDataList", {0, 0x7FFFFFFF, 0}, ""), 18},
      {"first offset not 0", Image("TDataList", {1, 1, 1, 1}, "a"), 26},
      {"decreasing offsets", Image("TDataList", {2, 2, 0, 3, 2}, "abc"), 30},
      {"last offset not the size", Image("TDataList", {1, 2, 0, 1}, "ab"), 26},
  };
  TMemoryStream m;
  for (const Row& r : rows) {
    TDataList list;
    list.Add(Item<TDataList>("keep"));
    EventLog log;
    log.Watch(list);
    EXPECT_FALSE(list.LoadFromStream(StreamOf(m, r.Image))) << r.What;
    EXPECT_EQ(Blocks(list), (std::vector<std::string>{"keep"})) << r.What;
    // A refused image still fires both events, although the blocks are the same before and after.
    EXPECT_EQ(log.Events.size(), 2u) << r.What;
    EXPECT_EQ(m.Position(), r.Position) << r.What;
  }

  // Fewer than 22 bytes are not examined and fire nothing.
  TDataList list;
  EventLog log;
  log.Watch(list);
  EXPECT_FALSE(list.LoadFromStream(StreamOf(m, Image("TDataList", {0, 0, 0}, "").substr(0, 21))));
  EXPECT_TRUE(log.Events.empty());
  EXPECT_EQ(m.Position(), 0);
}

TEST(ListStream, AFailedTagPartLeavesBlocksAndTagsAsTheyWere)
{
  TInfoList info;
  info.Add({U("old"), 3, "old tag"});
  TMemoryStream m;
  // This part is valid by itself, so the new block may not replace the old one until the tags have
  // been read too. The first tag image has a wrong name; the second has offsets that end at 2 with
  // a size of 1.
  const std::string data = Image("TInfoList", {1, 3, 0, 3}, "new");
  for (const std::string& tags : {Image("TDataLisx", {1, 1, 0, 1}, "t"), Image("TDataList", {1, 1, 0, 2}, "tt")}) {
    EXPECT_FALSE(info.LoadFromStream(StreamOf(m, data + tags)));
    EXPECT_EQ(Blocks(info), (std::vector<std::string>{"old"}));
    EXPECT_EQ(Tags(info), (std::vector<std::string>{"old tag"}));
  }
  // A TInfoList image needs room for at least an empty tag list.
  EXPECT_FALSE(info.LoadFromStream(StreamOf(m, Image("TInfoList", {0, 0, 0}, "") + std::string(21, '\0'))));
  EXPECT_EQ(Blocks(info), (std::vector<std::string>{"old"}));
}

TEST(ListStream, EqualBlocksComingInTurnAllowOverlappingOn)
{
  TDataList list;
  list.SetAllowOverlapping(false);
  TMemoryStream m;
  EXPECT_TRUE(list.LoadFromStream(StreamOf(m, Image("TDataList", {2, 2, 0, 1, 2}, "aa"))));
  EXPECT_EQ(Blocks(list), (std::vector<std::string>{"a", "a"}));
  EXPECT_TRUE(list.AllowOverlapping());

  // Blocks that differ come in with the setting kept, and so do equal ones far apart.
  TDataList other;
  other.SetAllowOverlapping(false);
  // The blocks are "ab", "ba", "cd" and "dc": equal in length and partly in letters, but no two
  // are the same, so the setting stays off.
  EXPECT_TRUE(other.LoadFromStream(StreamOf(m, Image("TDataList", {4, 8, 0, 2, 4, 6, 8}, "abbacddc"))));
  EXPECT_FALSE(other.AllowOverlapping());
  // The first and the fourth block are both "ab" with two others between them. The load keeps both
  // and the setting ends up on, so equal blocks are noticed even when they are not neighbours.
  EXPECT_TRUE(other.LoadFromStream(StreamOf(m, Image("TDataList", {4, 8, 0, 2, 4, 6, 8}, "abbacdab"))));
  EXPECT_EQ(Blocks(other), (std::vector<std::string>{"ab", "ba", "cd", "ab"}));
  EXPECT_TRUE(other.AllowOverlapping());
}

TEST_F(ListFiles, FilesAreSavedBesideAndLoaded)
{
  TInfoList info;
  info.Add({U("AB"), 2, "0"});
  info.Add({U("C"), 1, "1"});
  info.SaveToFile(Path("list"));
  EXPECT_EQ(Read(Path("list")), Saved(info));
  TInfoList back;
  EXPECT_TRUE(back.LoadFromFile(Path("list")));
  EXPECT_EQ(Blocks(back), (std::vector<std::string>{"AB", "C"}));
  EXPECT_EQ(Tags(back), (std::vector<std::string>{"0", "1"}));

  info.SaveDataToFile(Path("doc"));
  EXPECT_EQ(Read(Path("doc")), "ABC");
  info.SaveItemToFile(1, Path("item"));
  EXPECT_EQ(Read(Path("item")), "C");
  // The index is tested before the file is touched.
  EXPECT_EQ(RangeMessage([&] { info.SaveItemToFile(2, Path("doc")); }), "2 is not within the valid range of 0..1");
  EXPECT_EQ(Read(Path("doc")), "ABC");
  // Only list, doc and item are there, so no save has left a helper file beside its target.
  EXPECT_EQ(Entries(), 3u);

  EXPECT_THROW(back.LoadFromFile(Path("missing")), EFOpenError);
  EXPECT_THROW(info.SaveToFile(Path("no/such")), EFCreateError);
  EXPECT_EQ(Blocks(back), (std::vector<std::string>{"AB", "C"}));
}

TEST_F(ListFiles, ASaveThatFailsLeavesTheOldFileWhole)
{
  Write(Path("list"), "the old file");
  TUnwritableList list;
  // The error must reach the caller, the old content must survive, and the single entry shows that
  // the half-written image is gone from the folder.
  EXPECT_THROW(list.SaveToFile(Path("list")), EWriteError);
  EXPECT_EQ(Read(Path("list")), "the old file");
  EXPECT_EQ(Entries(), 1u);
}

TEST_F(ListFiles, FileAndStringFormsMakeBlocks)
{
  Write(Path("f"), "file bytes");
  Write(Path("empty"), "");
  TInfoList info;
  EXPECT_EQ(info.AddFile(Path("f"), "t"), 0);
  // An empty file is not an error: it becomes a block of length 0 with a tag of its own.
  info.InsertFile(0, Path("empty"), "e");
  EXPECT_EQ(Blocks(info), (std::vector<std::string>{"", "file bytes"}));
  EXPECT_EQ(Tags(info), (std::vector<std::string>{"e", "t"}));
  info.PutFile(0, Path("f"), "p");
  EXPECT_EQ(BlockText(info, 0), "file bytes");
  EXPECT_EQ(RangeMessage([&] { info.PutFile(2, Path("f"), ""); }), "2 is not within the valid range of 0..1");
  EXPECT_THROW(info.AddFile(Path("missing"), ""), EFOpenError);
  EXPECT_EQ(info.Count(), 2);

  TDataList data;
  // The setting decides how the string forms read their text. When it is on, "~41~" stands for the
  // one byte 41 hex, which is "A"; when it is off, the same text is four plain bytes. IndexOfStr
  // follows the setting too, which is why the same search finds index 1 and later index 0.
  data.SetBinaryOperation(true);
  EXPECT_EQ(data.AddStr("~41~"), 0);
  data.SetBinaryOperation(false);
  EXPECT_EQ(data.AddStr("~41~"), 1);
  EXPECT_EQ(data.AddStr(""), 2);
  EXPECT_EQ(Blocks(data), (std::vector<std::string>{"A", "~41~", ""}));
  EXPECT_EQ(data.IndexOfStr("~41~"), 1);
  data.SetBinaryOperation(true);
  EXPECT_EQ(data.IndexOfStr("~41~"), 0);
  data.InsertStr(0, "x");
  EXPECT_EQ(BlockText(data, 0), "x");
  // The list holds four blocks by now, and the range for inserting includes 4, the place after the
  // last one. For replacing, as with PutFile above, the range ends at the last block.
  EXPECT_EQ(RangeMessage([&] { data.InsertStr(9, "x"); }), "9 is not within the valid range of 0..4");
}

TEST_F(ListFiles, ListFormsAddAndRemoveOtherLists)
{
  TInfoList a, b;
  a.Add({U("P"), 1, "p"});
  a.Add({U("Q"), 1, std::string("\x01", 1)});
  b.Add({U("Q"), 1, "b"});
  EXPECT_EQ(b.AddList(a), 2);
  EXPECT_EQ(Blocks(b), (std::vector<std::string>{"Q", "P", "Q"}));
  EXPECT_EQ(Tags(b), (std::vector<std::string>{"b", "p", std::string("\x01", 1)}));  // raw, not escaped
  // Three blocks go although a holds two: both "Q" blocks match, including the one tagged "b", so
  // blocks are matched by their bytes and not by their tags.
  EXPECT_EQ(b.RemoveList(a), 3);
  EXPECT_EQ(b.Count(), 0);

  // The source grows while it is being read, so the loop must not run to a count that moves along
  // with it. The result is 2 and the list ends at P, Q, P, Q.
  EXPECT_EQ(a.AddList(a), 2);  // a list added to itself doubles
  EXPECT_EQ(a.Count(), 4);
  a.SetAllowOverlapping(false);
  // With overlapping off, every block offered is already in the list, so nothing is added.
  EXPECT_EQ(a.AddList(a), 0);
  EXPECT_EQ(a.RemoveList(a), 2);  // removed from itself it empties
  EXPECT_EQ(a.Count(), 0);

  a.Add({U("P"), 1, ""});
  a.SaveToFile(Path("list"));
  Write(Path("junk"), "not a list file at all");
  TInfoList c;
  EventLog log;
  log.Watch(c);
  // A file that opens but holds no list image gives 0 and no exception, and both events still
  // fire. Only a file that cannot be opened throws.
  EXPECT_EQ(c.AddListFile(Path("junk")), 0);
  EXPECT_EQ(log.Events.size(), 2u);
  EXPECT_EQ(c.AddListFile(Path("list")), 1);
  EXPECT_EQ(c.RemoveListFile(Path("list")), 1);
  EXPECT_THROW(c.AddListFile(Path("missing")), EFOpenError);
}

TEST(ListForms, NotifyingResumesWhenAnErrorLeavesThemEarly)
{
  TDataList source;
  source.Add(Item<TDataList>("a"));
  source.Add(Item<TDataList>("b"));
  TFailingList target;
  EventLog log;
  log.Watch(target);
  // The second insertion throws in the middle of the run, after OnChange has fired. OnChanged does
  // not follow.
  EXPECT_THROW(target.AddList(source), ERangeError);
  EXPECT_EQ(log.Events, (std::vector<std::string>{"change 0"}));
  // This change must fire its own pair of events, 1 + 2 = 3. If the failed AddList had left
  // notifying held back, the log would stay at one entry.
  target.Add(Item<TDataList>("c"));
  EXPECT_EQ(log.Events.size(), 3u);
}


TEST(Assign, CopiesBlocksTagsAndTwoSettings)
{
  TInfoList source;
  source.Add({U("a"), 1, "t"});
  source.Add({U("b"), 1, std::string("\x01", 1)});
  source.SetBinaryOperation(true);
  source.SetDataOption(true);
  source.SetTagStr("source");
  TInfoList list;
  list.Add({U("old"), 3, ""});
  EventLog log;
  log.Watch(list);
  list.Assign(source);
  EXPECT_EQ(Blocks(list), (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(Tags(list), Tags(source));
  EXPECT_TRUE(list.BinaryOperation());
  // The data option and the tag string were set in the source but stay with it; the list keeps its
  // own values.
  EXPECT_FALSE(list.DataOption());
  EXPECT_EQ(list.TagStr(), "");
  // The whole assignment counts as one change: a single pair of events, though two blocks are
  // copied.
  EXPECT_EQ(log.Events, (std::vector<std::string>{"change 1", "changed 2"}));
  ExpectConsistent(list);

  list.Assign(list);  // a list assigned to itself stays as it is
  EXPECT_EQ(Blocks(list), (std::vector<std::string>{"a", "b"}));

  // A source of another class: the conversion error, after OnChange only; notifying goes on.
  TDataList other;
  log.Events.clear();
  EXPECT_THROW(list.Assign(other), EConvertError);
  EXPECT_EQ(log.Events, (std::vector<std::string>{"change 2"}));
  EXPECT_EQ(list.Count(), 2);
  list.Delete(0);
  EXPECT_EQ(log.Events.size(), 3u);
}

TEST(SplitLoad, CutsIntoBlocksOfTheReadSize)
{
  TMemoryStream m;
  TInfoList list;
  const std::string bytes(3000, 'x');
  // A count of -1 sets no limit on the blocks: 3000 bytes give 1024 + 1024 + 952. Each block is
  // tagged with its number, counted from 0.
  list.SplitLoadFromStream(StreamOf(m, bytes), -1, 1024);
  EXPECT_EQ(Blocks(list), (std::vector<std::string>{std::string(1024, 'x'), std::string(1024, 'x'), std::string(952, 'x')}));
  EXPECT_EQ(Tags(list), (std::vector<std::string>{"0", "1", "2"}));

  // A positive count is a maximum, so the last 952 bytes are not loaded.
  list.SplitLoadFromStream(StreamOf(m, bytes), 2, 1024);
  EXPECT_EQ(list.Size(), 2048);
  std::string big(300000, 'y');
  // A count of 0 takes the whole stream as one block, however far it exceeds the read size.
  list.SplitLoadFromStream(StreamOf(m, big), 0, 1024);
  EXPECT_EQ(Blocks(list), (std::vector<std::string>{big}));

  EventLog log;
  log.Watch(list);
  // An empty stream is a valid load that empties the list, so it fires both events, unlike a load
  // with parameters out of range.
  list.SplitLoadFromStream(StreamOf(m, ""), -1, 1024);
  EXPECT_EQ(list.Count(), 0);
  EXPECT_EQ(log.Events, (std::vector<std::string>{"change 1", "changed 0"}));
}

TEST(SplitLoad, NeverCutsAfterACarriageReturnOrALeadByte)
{
  TMemoryStream m;
  TInfoList list;
  // A carriage return at the cut: the first block takes the byte after it; an empty block with
  // its tag ends the list.
  std::string cr(1025, 'x');
  cr[1023] = '\r';
  list.SplitLoadFromStream(StreamOf(m, cr), -1, 1024);
  EXPECT_EQ(Blocks(list), (std::vector<std::string>{cr, ""}));
  EXPECT_EQ(Tags(list), (std::vector<std::string>{"0", "1"}));

  std::string lead(2000, 'x');
  lead[1023] = '\x82';
  // The lead byte at 1023 is the last one before the cut, so the first block takes one byte more,
  // to 1025, and the character stays whole.
  list.SplitLoadFromStream(StreamOf(m, lead), -1, 1024);
  EXPECT_EQ(list.GetOffset(1), 1025);
  // 81 81 at 1022-1023: the second 81 is the second byte of a character, and the cut stays.
  std::string trail(2000, 'x');
  trail[1022] = '\x81';
  trail[1023] = '\x81';
  list.SplitLoadFromStream(StreamOf(m, trail), -1, 1024);
  EXPECT_EQ(list.GetOffset(1), 1024);
  // With two blocks at most, a 3000-byte stream gives 2049 bytes when the first cut moves.
  std::string two(3000, 'x');
  two[1023] = '\r';
  list.SplitLoadFromStream(StreamOf(m, two), 2, 1024);
  // The first block has 1025 bytes and the second the usual 1024, counted from the moved cut.
  EXPECT_EQ(list.Size(), 2049);
}

TEST(SplitLoad, BlocksThatStopBeforeTheEndEndAtACharacterBoundary)
{
  TMemoryStream m;
  TInfoList list;
  // The last block cannot take an extra byte as earlier blocks do, so it gives its lead byte up
  // instead: 2047. This is done only for a lead byte with something after it. A complete pair, a
  // carriage return or a lone lead byte at the very end of the stream leaves 2048. In the last
  // case the first block ends at 1025, the second would end at 2049 with a lead byte at 2048, and
  // so stops at 2048.
  const struct {
    const char* Name;
    std::string Bytes;
    int32_t Loaded;  // the last block's lead byte stays in the stream's rest
  } cases[] = {
      {"lead byte at the last cut", std::string(2047, 'x') + "\x88\x9f" + std::string(951, 'x'), 2047},
      {"second byte of a pair at the last cut", std::string(2046, 'x') + "\x81\x81" + std::string(952, 'x'), 2048},
      {"carriage return at the last cut", std::string(2047, 'x') + "\r\n" + std::string(951, 'x'), 2048},
      {"a lone lead byte ends the stream", std::string(2047, 'x') + "\x88", 2048},
      {"the first cut moves, the last stops short", std::string(1023, 'x') + "\x88\x9f" + std::string(1023, 'x') + "\x88\x9f", 2048},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    TMemoryStream& stream = StreamOf(m, c.Bytes);
    list.SplitLoadFromStream(stream, 2, 1024);
    ASSERT_EQ(list.Count(), 2);
    EXPECT_EQ(list.Size(), c.Loaded);
    // The stream must stand right after the loaded bytes, so that a caller who reads on starts
    // with the lead byte left out and loses nothing.
    EXPECT_EQ(stream.Position(), c.Loaded);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(list.Data()), static_cast<size_t>(list.Size())),
              c.Bytes.substr(0, static_cast<size_t>(c.Loaded)));
  }
}

TEST(SplitLoad, ParametersOutsideTheirRangesDoNothing)
{
  TMemoryStream m;
  TDataList list;
  list.Add(Item<TDataList>("keep"));
  EventLog log;
  log.Watch(list);
  // Each pair is a count and a read size, with one of them out of range: sizes below 1024 or above
  // 262144, counts below -1 or above 1024.
  const std::pair<int32_t, int32_t> bad[] = {{-1, 1000}, {-1, 1023}, {-1, 262144 + 1024}, {-2, 1024}, {1025, 1024}};
  for (auto [count, size] : bad) list.SplitLoadFromStream(StreamOf(m, "abc"), count, size);
  EXPECT_EQ(Blocks(list), (std::vector<std::string>{"keep"}));
  EXPECT_TRUE(log.Events.empty());
  // Both upper limits are themselves allowed. The count is only a maximum, so three bytes make one
  // block.
  list.SplitLoadFromStream(StreamOf(m, "abc"), 1024, 262144);
  EXPECT_EQ(Blocks(list), (std::vector<std::string>{"abc"}));
}

TEST(SplitLoad, RefusesStreamsTheListCannotHoldBeforeAnythingChanges)
{
  TInfoList list;
  list.Add({U("keep"), 4, "k"});
  EventLog log;
  log.Watch(list);
  // The 64-bit operand is needed: 3 << 30 is 3221225472, more than a 32-bit int holds, and so also
  // more than the list's 32-bit size can express.
  const int64_t huge = int64_t{3} << 30;
  for (int32_t count : {-1, 0}) {
    THugeStream s(huge);
    EXPECT_THROW(list.SplitLoadFromStream(s, count, 1024), std::bad_alloc) << count;
  }
  EXPECT_EQ(Blocks(list), (std::vector<std::string>{"keep"}));
  EXPECT_TRUE(log.Events.empty());
  // 1024 blocks of at most 256 KiB fit.
  THugeStream fits(huge);
  // At most 1024 * 262144 = 268435456 bytes would be loaded, which a list can hold. What counts is
  // the amount to be loaded, not the length of the stream.
  EXPECT_THROW(list.SplitLoadFromStream(fits, 1024, 262144), EReadError);  // reaches the reading
}

TEST(SplitLoad, EqualBlocksAreLeftOutWithoutOverlapping)
{
  TMemoryStream m;
  TInfoList list;
  list.SetAllowOverlapping(false);
  list.SplitLoadFromStream(StreamOf(m, std::string(1024, 'a') + std::string(1024, 'a') + "b"), -1, 1024);
  EXPECT_EQ(list.Count(), 2);
  // The second block equals the first and is left out, but its number is used up: the tags count
  // the pieces cut from the stream, not the blocks kept.
  EXPECT_EQ(Tags(list), (std::vector<std::string>{"0", "2"}));
}

TEST_F(ListFiles, SplitLoadFromFileOpensTheFileFirst)
{
  TDataList list;
  // The count -2 alone would make the load do nothing, so the exception shows that the file is
  // opened before the parameters are tested.
  EXPECT_THROW(list.SplitLoadFromFile(Path("missing"), -2, 1024), EFOpenError);
  Write(Path("f"), std::string(1500, 'z'));
  list.SplitLoadFromFile(Path("f"), -1, 1024);
  EXPECT_EQ(list.Count(), 2);
}

TEST_F(ListFiles, OnlyRegularFilesAreLoaded)
{
  TFifo fifo(Path("fifo"));
  ASSERT_TRUE(fifo.Made());
  // The device is reached through a link, so the test of the file's kind has to look at what the
  // link names. Reading /dev/zero never comes to an end, and opening a FIFO for reading normally
  // waits for a writer, so either one could hang a load that did not refuse it.
  ASSERT_EQ(::symlink("/dev/zero", Path("zero").c_str()), 0);
  TInfoList list;
  list.Add({U("kept"), 4, "0"});
  for (const std::string& path : {Path("fifo"), Path("zero")}) {
    EXPECT_THROW(list.LoadFromFile(path), EFOpenError) << path;
    EXPECT_THROW(list.SplitLoadFromFile(path, -1, 1024), EFOpenError) << path;
    EXPECT_THROW(list.InsertFile(0, path, "1"), EFOpenError) << path;
    EXPECT_THROW(list.PutFile(0, path, "1"), EFOpenError) << path;
  }
  EXPECT_EQ(Blocks(list), (std::vector<std::string>{"kept"}));
  // A link to a list file loads what it names.
  list.SaveToFile(Path("list"));
  ASSERT_EQ(::symlink(Path("list").c_str(), Path("link").c_str()), 0);
  TInfoList back;
  EXPECT_TRUE(back.LoadFromFile(Path("link")));
  EXPECT_EQ(Blocks(back), (std::vector<std::string>{"kept"}));
}
