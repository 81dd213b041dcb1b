// A list whose buffers cannot grow after OnChange has fired stays as it was. This program replaces
// the global allocation so that one chosen allocation fails; it runs apart from the other tests.
#include <gtest/gtest.h>

#include <cstdlib>
#include <new>

#include "ListHelpers.h"

namespace {

// Allocations left before the next one fails; -1: none fails.
int FailAfter = -1;

}  // namespace

void* operator new(std::size_t Size)
{
  if (FailAfter == 0) {
    FailAfter = -1;
    throw std::bad_alloc();
  }
  if (FailAfter > 0) --FailAfter;
  if (void* p = std::malloc(Size == 0 ? 1 : Size)) return p;
  throw std::bad_alloc();
}
void operator delete(void* P) noexcept { std::free(P); }
void operator delete(void* P, std::size_t) noexcept { std::free(P); }

namespace {

template <class L>
class GrowthFailure : public ::testing::Test {};
using ListTypes = ::testing::Types<TDataList, TInfoList>;
TYPED_TEST_SUITE(GrowthFailure, ListTypes);

// A block over the bytes of S, tagged with Tag in a list that has tags.
template <class L>
typename L::ItemType Tagged(const std::string& S, const std::string& Tag)
{
  typename L::ItemType item = Item<L>(S);
  if constexpr (requires { item.Tag; }) item.Tag = Tag;
  return item;
}

}  // namespace

// Each allocation after OnChange is made to fail in turn, until the insertion needs no more: the
// list stays as it was, OnChanged does not fire, and the list takes the next change.
TYPED_TEST(GrowthFailure, AnInsertionThatCannotGrowLeavesTheListAsItWas)
{
  const std::string big(4096, 'x');
  for (int failing = 0;; ++failing) {
    TypeParam list;
    list.Add(Tagged<TypeParam>("abc", "tag"));
    EventLog log;
    log.Watch(list);
    // Allocations fail only inside the list's work between the two events.
    auto change = std::move(list.OnChange), changed = std::move(list.OnChanged);
    list.OnChange = [&](TObject* Sender) {
      change(Sender);
      FailAfter = failing;
    };
    list.OnChanged = [&](TObject* Sender) {
      FailAfter = -1;
      changed(Sender);
    };
    bool failed = false;
    try {
      list.Add(Tagged<TypeParam>(big, "a tag too long for the tag list's room"));
    } catch (const std::bad_alloc&) {
      failed = true;
    }
    FailAfter = -1;
    if (!failed) {
      EXPECT_EQ(Blocks(list), (std::vector<std::string>{"abc", big}));
      EXPECT_EQ(log.Events, (std::vector<std::string>{"change 1", "changed 2"}));
      EXPECT_GT(failing, 0);  // the buffers grew after OnChange
      break;
    }
    EXPECT_EQ(log.Events, (std::vector<std::string>{"change 1"})) << failing;
    EXPECT_EQ(Blocks(list), (std::vector<std::string>{"abc"})) << failing;
    if constexpr (std::is_same_v<TypeParam, TInfoList>) {
      EXPECT_EQ(list.RawTag(0), "tag") << failing;
    }
    ExpectConsistent(list);
    list.OnChange = nullptr;
    list.OnChanged = nullptr;
    list.Add(Tagged<TypeParam>("d", "d"));  // the list still takes changes
    EXPECT_EQ(Blocks(list), (std::vector<std::string>{"abc", "d"})) << failing;
  }
}
