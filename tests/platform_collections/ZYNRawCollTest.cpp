// ZYNRawCollint, ZYNRawCollPV and its iterator: 1-based positions, search,
// removal and storage handling.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ZYNCollectionsTestUtil.h"
#include "ZYNRawColl.h"

namespace {

// Exercises the integer list, the pointer list and the pointer list's iterator, which share the
// same 1-based position rules. Values reads an integer list back through the const index operator
// so that whole contents can be compared. The pointer tests use stack variables and null entries
// to show that the list stores bare addresses and that null is an ordinary element. Positions
// outside a list end the process, so they are checked in child processes against a stop line built
// from the unit name below.
const char kUnit[] = "platform/collections/ZYNRawColl";

std::vector<int> Values(const ZYNRawCollint& iList) {
  std::vector<int> out;
  for (int i = 1; i <= iList.Size(); ++i) out.push_back(iList[i]);
  return out;
}

TEST(ZYNRawCollintTest, StartsEmptyWhateverTheSizeHint) {
  // The hint concerns capacity only: 16 must give room for at least 16 elements while Size() stays
  // 0, and a negative hint must be accepted.
  for (int iHint : {0, 1, 16, -3}) {
    ZYNRawCollint list(iHint);
    EXPECT_EQ(list.Size(), 0) << iHint;
    EXPECT_GE(list.Capacity(), iHint) << iHint;
  }
}

TEST(ZYNRawCollintTest, PositionsLocateAndRemoval) {
  ZYNRawCollint list(0);
  EXPECT_EQ(list.Append(7), 1);
  list.Append(8);
  list.Append(7);
  list.Append(9);
  list[2] = 5;
  EXPECT_EQ(Values(list), (std::vector<int>{7, 5, 7, 9}));
  EXPECT_EQ(list.Locate(7), 1);
  // The list is 7, 5, 7, 9: starting at 2 skips the first 7 and finds the one at 3.
  EXPECT_EQ(list.Locate(7, 2), 3);
  EXPECT_EQ(list.Locate(7, 4), 0);
  // A start below 1 searches from the first element instead of stopping the process.
  EXPECT_EQ(list.Locate(9, 0), 4);
  EXPECT_EQ(list.Locate(42), 0);

  list.RemovePosition(1);
  EXPECT_EQ(Values(list), (std::vector<int>{5, 7, 9}));

  ZYNRawCollint copy(0);
  copy = list;
  EXPECT_TRUE(copy == list);
  // Changing the copy must not reach the list it was assigned from, whose first element stays 5.
  copy[1] = 0;
  EXPECT_EQ(list[1], 5);
}

TEST(ZYNRawCollintTest, RemoveAllReleasesOrKeepsTheStorage) {
  ZYNRawCollint list(0);
  for (int i = 0; i < 50; ++i) list.Append(i);
  int iCapacity = list.Capacity();
  list.RemoveAll(ZYNCollec::KeepAllocatedMemory);
  EXPECT_EQ(list.Size(), 0);
  EXPECT_EQ(list.Capacity(), iCapacity);
  list.Append(1);
  list.RemoveAll(ZYNCollec::ReleaseAllocatedMemory);
  EXPECT_EQ(list.Size(), 0);
  EXPECT_EQ(list.Capacity(), 0);
}

TEST(ZYNRawCollPVTest, HoldsPointersWithoutOwningThem) {
  // Stack objects: deleting them through the list would crash under the
  // sanitizers.
  int a = 1, b = 2, c = 3;
  {
    ZYNRawCollPV list(0);
    list.Append(&a);
    list.Append(&b);
    // A null pointer takes up a position and can be searched for like other values.
    list.Append(nullptr);
    list.Append(&a);
    EXPECT_EQ(list.Size(), 4);
    EXPECT_EQ(list[2], &b);
    EXPECT_EQ(list.Locate(&a, 2), 4);
    EXPECT_EQ(list.Locate(nullptr), 3);
    EXPECT_EQ(list.Locate(&c), 0);
    list[3] = &c;
    // The list was a, b, c, a after the assignment to position 3; removing the first leaves b, c,
    // a.
    list.RemovePosition(1);
    EXPECT_EQ(list[1], &b);
    EXPECT_EQ(list[2], &c);
    // Copied before the list is cleared, so the copy must still report three elements afterwards.
    ZYNRawCollPV copy(list);
    list.RemoveAll(ZYNCollec::KeepAllocatedMemory);
    EXPECT_EQ(list.Size(), 0);
    EXPECT_EQ(copy.Size(), 3);
    copy.RemoveAll(ZYNCollec::ReleaseAllocatedMemory);
    EXPECT_EQ(copy.Capacity(), 0);
    // Leaves the address of a live stack variable in the list when it is destroyed at the end of
    // this block.
    list.Append(&a);
  }
  EXPECT_EQ(a + b + c, 6);
}

TEST(ZYNRawCollPVIteratorTest, WalksEveryElementInOrder) {
  int a = 1, b = 2;
  ZYNRawCollPV list(0);
  list.Append(&a);
  list.Append(nullptr);
  list.Append(&b);

  std::vector<void*> seen;
  // The second argument picks the starting point: true for the first element, false for the end.
  ZYNRawCollPVIterator it(list, true);
  ZYNRawCollPVIterator end(list, false);
  // The loop ends by comparing with the end iterator, since a null from Current() may be a stored
  // element.
  for (; it != end; it.MoveNext()) {
    ASSERT_TRUE(it.IsValid());
    seen.push_back(it.Current());
  }
  EXPECT_EQ(seen, (std::vector<void*>{&a, nullptr, &b}));
  EXPECT_FALSE(it.IsValid());
  // Past the end Current() gives null as well, so only IsValid() tells that apart from a stored
  // null.
  EXPECT_EQ(it.Current(), nullptr);
  EXPECT_FALSE(it.MoveNext());  // stays at the end
  EXPECT_TRUE(it == end);

  ZYNRawCollPVIterator second(list, true);
  // MoveNext() reports whether it landed on an element: true for the null at 2 and for position 3,
  // then false on leaving the last one.
  EXPECT_TRUE(second.MoveNext());
  EXPECT_EQ(second.Current(), nullptr);
  EXPECT_TRUE(second.MoveNext());
  EXPECT_FALSE(second.MoveNext());
}

TEST(ZYNRawCollPVIteratorTest, EmptyListStartsAtTheEnd) {
  ZYNRawCollPV list(0);
  ZYNRawCollPVIterator it(list, true);
  // With nothing to visit, the start and the end are the same position, so a loop like the one
  // above runs zero times.
  EXPECT_TRUE(it == ZYNRawCollPVIterator(list, false));
  EXPECT_FALSE(it.IsValid());
  EXPECT_EQ(it.Current(), nullptr);
  EXPECT_FALSE(it.MoveNext());
  // Iterators of different lists differ even at the same position.
  ZYNRawCollPV other(0);
  EXPECT_TRUE(it != ZYNRawCollPVIterator(other, true));
}

using ZYNRawCollDeathTest = ::testing::Test;

TEST_F(ZYNRawCollDeathTest, OutOfRangePositionStopsTheProcess) {
  const std::string line =
      zyntest::ExactRegex(zyntest::PositionStopLine(kUnit));
  auto exited = ::testing::ExitedWithCode(ZYN_FATAL_EXIT_STATUS);
  EXPECT_EXIT(
      {
        ZYNRawCollint list(0);
        list[1];
      },
      exited, line);
  EXPECT_EXIT(
      {
        ZYNRawCollint list(0);
        list.Append(1);
        const ZYNRawCollint& constList = list;
        constList[0];
      },
      exited, line);
  EXPECT_EXIT(
      {
        ZYNRawCollint list(0);
        list.Append(1);
        list.RemovePosition(2);
      },
      exited, line);
  // The stored null makes position 1 valid, so it is position 2 that stops the process.
  EXPECT_EXIT(
      {
        ZYNRawCollPV list(0);
        list.Append(nullptr);
        list[2];
      },
      exited, line);
  EXPECT_EXIT(
      {
        ZYNRawCollPV list(0);
        list.RemovePosition(0);
      },
      exited, line);
}

}  // namespace
