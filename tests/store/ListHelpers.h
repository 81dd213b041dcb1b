// The block lists' common test helpers.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "TestBytes.h"
#include "store/InfoList.h"

// A block record over the bytes of S (which must outlive it), with an empty tag.
template <class L>
typename L::ItemType Item(const std::string& S)
{
  typename L::ItemType item{};
  item.Data = U(S);
  item.Size = N(S);
  return item;
}

// Records the events of a list with what the list held when each fired.
struct EventLog {
  std::vector<std::string> Events;
  template <class L>
  void Watch(L& List)
  {
    List.OnChange = [this, &List](TObject* Sender) {
      EXPECT_EQ(Sender, static_cast<TObject*>(&List));
      Events.push_back("change " + std::to_string(List.Count()));
    };
    List.OnChanged = [this, &List](TObject*) { Events.push_back("changed " + std::to_string(List.Count())); };
  }
};

template <class L>
std::string BlockText(const L& List, int32_t Index)
{
  auto item = List.GetItem(Index);
  return std::string(reinterpret_cast<const char*>(item.Data), static_cast<size_t>(item.Size));
}

template <class L>
std::vector<std::string> Blocks(const L& List)
{
  std::vector<std::string> out;
  for (int32_t i = 0; i < List.Count(); ++i) out.push_back(BlockText(List, i));
  return out;
}

// The list's invariants: offsets from 0 to Size, never decreasing, and a buffer that ends in two
// zero bytes right after Size bytes.
template <class L>
void ExpectConsistent(const L& List)
{
  EXPECT_EQ(List.GetOffset(0), 0);
  EXPECT_EQ(List.GetOffset(List.Count()), List.Size());
  for (int32_t i = 0; i < List.Count(); ++i) EXPECT_LE(List.GetOffset(i), List.GetOffset(i + 1));
  EXPECT_EQ(List.Data()[List.Size()], 0);
  EXPECT_EQ(List.Data()[List.Size() + 1], 0);
}

inline std::string RangeMessage(const std::function<void()>& Action)
{
  try {
    Action();
  } catch (const ERangeError& e) {
    return e.Message();
  }
  return "no error";
}
