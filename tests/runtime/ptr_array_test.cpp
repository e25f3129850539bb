/*
 * Checks how TPtrArray stores, grows and refuses, using only its public calls. Of builds a small
 * array through Add and Items reads one back through Count and Get, so one comparison covers
 * count, order and values. Growth is observed through Capacity, which follows a fixed chain of
 * sizes under a limit of 10000. Calls with a bad index or size are expected to change nothing, so
 * those tests compare contents or sizes afterwards.
 */
#include "runtime/ptr_array.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Distinct pointers to put in arrays; the array never looks behind them.
int a, b, c, d;

std::vector<void*> Items(const TPtrArray& array) {
  std::vector<void*> items;
  for (int i = 0; i < array.Count(); ++i) items.push_back(array.Get(i));
  return items;
}

TPtrArray Of(std::initializer_list<void*> items) {
  TPtrArray array;
  for (void* item : items) array.Add(item);
  return array;
}

TEST(PtrArray, NewArrayHasSixtyFourEmptySlots) {
  TPtrArray array;
  EXPECT_EQ(array.Count(), 0);
  EXPECT_EQ(array.Capacity(), 64);
  EXPECT_EQ(array.Last(), nullptr);
  EXPECT_EQ(array.First(), nullptr);
  TPtrArray* made = TPtrArray::Create();
  EXPECT_EQ(made->Capacity(), 64);
  delete made;
}

// Growth adds 16 slots up to 272 and from there a quarter of the capacity, rounded down: 272 + 68
// = 340, 425 + 106 = 531. From 9628 the next step would give 9628 + 2407 = 12035, above the limit
// of 10000, so appending ends at 9628.
TEST(PtrArray, AppendsGrowAlongTheChainUntilTheLimitRefusesTheNextStep) {
  TPtrArray array;
  std::vector<int> chain = {64};
  for (int i = 0; i < 20000; ++i) {
    const int index = array.Add(&a);
    if (index < 0) break;
    ASSERT_EQ(index, i);
    if (array.Capacity() != chain.back()) chain.push_back(array.Capacity());
  }
  const std::vector<int> expected = {64,   80,   96,   112,  128,  144,  160,  176,  192,  208,
                                     224,  240,  256,  272,  340,  425,  531,  663,  828,  1035,
                                     1293, 1616, 2020, 2525, 3156, 3945, 4931, 6163, 7703, 9628};
  EXPECT_EQ(chain, expected);
  EXPECT_EQ(array.Count(), 9628);
  EXPECT_EQ(array.Add(&b), -1);
  // The unchanged count and the failed search show that the refused Insert neither stored &b nor
  // pushed another item out.
  array.Insert(0, &b);
  EXPECT_EQ(array.Count(), 9628);
  EXPECT_EQ(array.Capacity(), 9628);
  EXPECT_EQ(array.IndexOf(&b), -1);
}

TEST(PtrArray, AddOnAFullArrayOfSixtyFourGrowsToEighty) {
  TPtrArray array;
  for (int i = 0; i < 64; ++i) array.Add(&a);
  EXPECT_EQ(array.Capacity(), 64);
  EXPECT_EQ(array.Add(&b), 64);
  EXPECT_EQ(array.Capacity(), 80);
  EXPECT_EQ(array.Last(), &b);
}

TEST(PtrArray, ClearedArrayRegrowsFromSixteenAndJoinsTheChain) {
  TPtrArray array = Of({&a, &b});
  array.Clear();
  EXPECT_EQ(array.Count(), 0);
  EXPECT_EQ(array.Capacity(), 0);
  // Clear gives up the slots too, so growth restarts at 0 and adds 16 a step, meeting the sizes of
  // a new array at 64.
  EXPECT_EQ(array.Add(&c), 0);
  EXPECT_EQ(array.Capacity(), 16);
  std::vector<int> chain = {16};
  while (array.Capacity() < 100) {
    array.Add(&c);
    if (array.Capacity() != chain.back()) chain.push_back(array.Capacity());
  }
  EXPECT_EQ(chain, (std::vector<int>{16, 32, 48, 64, 80, 96, 112}));
}

TEST(PtrArray, IndexesOutsideTheItemsAreIgnored) {
  TPtrArray array = Of({&a, &b});
  EXPECT_EQ(array.Get(-1), nullptr);
  EXPECT_EQ(array.Get(2), nullptr);
  array.Set(2, &c);
  array.Set(-1, &c);
  array.RemoveAt(2);
  array.RemoveAt(-1);
  array.Swap(0, 2);
  array.Insert(3, &c);
  array.Insert(-1, &c);
  EXPECT_EQ(Items(array), (std::vector<void*>{&a, &b}));
  array.Set(1, &c);
  array.Swap(0, 1);
  array.Insert(2, &d);  // at the end is inside
  EXPECT_EQ(Items(array), (std::vector<void*>{&c, &a, &d}));
}

TEST(PtrArray, InsertAndRemoveShiftTheItemsBehind) {
  TPtrArray array = Of({&a, &c});
  array.Insert(1, &b);
  EXPECT_EQ(Items(array), (std::vector<void*>{&a, &b, &c}));
  array.RemoveAt(0);
  EXPECT_EQ(Items(array), (std::vector<void*>{&b, &c}));
  // The slot freed at the end keeps its old pointer; ExpandToCapacity shows it.
  const TPtrArray copy = array.ExpandToCapacity();
  EXPECT_EQ(copy.Get(2), &c);
  EXPECT_EQ(copy.Get(3), nullptr);
  EXPECT_EQ(copy.Count(), 64);
  EXPECT_EQ(copy.Capacity(), 80);
  EXPECT_EQ(array.Count(), 64);
}

TEST(PtrArray, MoveTakesOutAndInsertsSoTheTargetIsTheFinalIndex) {
  struct Case {
    int from, to;
    std::vector<void*> expected;
  };
  // Moving 0 to 2 first leaves {b, c} and then inserts a at 2. Target 3 has to be refused before
  // anything is taken out, because a removal followed by an ignored insert would lose the item.
  const Case cases[] = {
      {0, 2, {&b, &c, &a}}, {2, 0, {&c, &a, &b}}, {1, 1, {&a, &b, &c}}, {0, 3, {&a, &b, &c}}, {-1, 0, {&a, &b, &c}},
  };
  for (const auto& k : cases) {
    TPtrArray array = Of({&a, &b, &c});
    array.Move(k.from, k.to);
    EXPECT_EQ(Items(array), k.expected) << k.from << " -> " << k.to;
  }
}

TEST(PtrArray, RemoveNullsKeepsTheOrderOfTheRest) {
  TPtrArray array = Of({&a, nullptr, &b, nullptr});
  array.RemoveNulls();
  EXPECT_EQ(Items(array), (std::vector<void*>{&a, &b}));
}

TEST(PtrArray, IndexOfAndRemoveFindTheFirstEqualItem) {
  TPtrArray array = Of({&a, &b, &a});
  EXPECT_EQ(array.IndexOf(&a), 0);
  EXPECT_EQ(array.IndexOf(&d), -1);
  EXPECT_EQ(array.Remove(&a), 0);
  EXPECT_EQ(Items(array), (std::vector<void*>{&b, &a}));
  EXPECT_EQ(array.Remove(&d), -1);
}

TEST(PtrArray, SetCountAndSetCapacityKeepToTheirLimits) {
  TPtrArray array;
  array.SetCount(5);
  EXPECT_EQ(Items(array), std::vector<void*>(5, nullptr));
  EXPECT_EQ(array.Capacity(), 64);
  array.SetCount(10001);
  EXPECT_EQ(array.Count(), 5);
  array.SetCount(-1);
  EXPECT_EQ(array.Count(), 5);
  // A count above the capacity allocates exactly that many slots, 100, and not a size from the
  // growth chain.
  array.SetCount(100);
  EXPECT_EQ(array.Capacity(), 100);

  array.Set(0, &a);
  array.SetCapacity(99);  // below the count
  array.SetCapacity(10001);
  EXPECT_EQ(array.Capacity(), 100);
  array.SetCount(1);
  array.SetCapacity(1);
  EXPECT_EQ(array.Capacity(), 1);
  EXPECT_EQ(Items(array), std::vector<void*>{&a});
  array.SetCapacity(10000);
  EXPECT_EQ(array.Capacity(), 10000);
  EXPECT_EQ(array.Get(0), &a);
}

TEST(PtrArray, ExpandToCapacityOfAnEmptyClearedArrayDoesNotGrow) {
  TPtrArray array;
  array.Clear();
  const TPtrArray copy = array.ExpandToCapacity();
  EXPECT_EQ(copy.Count(), 0);
  EXPECT_EQ(copy.Capacity(), 0);
}

}  // namespace
