// ZYNListValZYNString: 1-based positions, search, removal, duplicates and
// storage handling.
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "ZYNCollectionsTestUtil.h"
#include "ZYNListValZYNString.h"

namespace {

// Exercises the 1-based string list through its public calls: appending, indexed access,
// searching, removing, dropping duplicates and clearing. MakeList builds the input through Append,
// and Texts reads it back through Size and the const index operator, so that whole contents can be
// compared as plain vectors. Positions outside the list end the process, so those cases run in
// child processes whose exit status and error output are matched. The string below is the unit
// name that the expected stop line is built from.
const char kUnit[] = "platform/collections/ZYNListValZYNString";

ZYNListValZYNString MakeList(std::initializer_list<const char*> iTexts) {
  ZYNListValZYNString list;
  for (const char* text : iTexts) list.Append(text);
  return list;
}

std::vector<std::string> Texts(const ZYNListValZYNString& iList) {
  std::vector<std::string> out;
  // The loop runs from 1 to Size() inclusive, because position 0 would stop the process.
  for (int i = 1; i <= iList.Size(); ++i)
    out.emplace_back(iList[i].ConvertToChar());
  return out;
}

TEST(ZYNListValZYNStringTest, PositionsCountFromOne) {
  ZYNListValZYNString list;
  EXPECT_EQ(list.Append("a"), 1);
  EXPECT_EQ(list.Append("b"), 2);
  EXPECT_TRUE(list[1] == "a");
  EXPECT_TRUE(list[2] == "b");
  // Writes through the reference that the non-const operator returns; the const overload must then
  // read the same element.
  list[2] = "c";
  const ZYNListValZYNString& constList = list;
  EXPECT_TRUE(constList[2] == "c");
}

TEST(ZYNListValZYNStringTest, CopyIsIndependent) {
  ZYNListValZYNString list = MakeList({"a", "b"});
  ZYNListValZYNString copy(list);
  // If the copy shared its storage with the list, "z" would show up in both.
  copy[1] = "z";
  EXPECT_TRUE(list[1] == "a");
  EXPECT_FALSE(copy == list);
  // The target already holds "z" and "b", so assignment has to replace its content, not add to it.
  copy = list;
  EXPECT_TRUE(copy == list);
}

using ZYNListValZYNStringDeathTest = ::testing::Test;

TEST_F(ZYNListValZYNStringDeathTest, OutOfRangePositionStopsTheProcess) {
  const std::string line =
      zyntest::ExactRegex(zyntest::PositionStopLine(kUnit));
  // EXPECT_EXIT demands this exit status as well as the matching line, so a child killed by a
  // signal fails the test.
  auto exited = ::testing::ExitedWithCode(ZYN_FATAL_EXIT_STATUS);
  EXPECT_EXIT(
      {
        ZYNListValZYNString list = MakeList({"a", "b"});
        list[0];
      },
      exited, line);
  // Position 3 is one past the last of two elements, read here through the const overload.
  EXPECT_EXIT(
      {
        const ZYNListValZYNString list = MakeList({"a", "b"});
        list[3];
      },
      exited, line);
  // An empty list has no valid position, not even 1.
  EXPECT_EXIT(
      {
        ZYNListValZYNString list;
        list[1];
      },
      exited, line);
  // Removal checks its position as indexing does: with one element, 2 is out of range.
  EXPECT_EXIT(
      {
        ZYNListValZYNString list = MakeList({"a"});
        list.RemovePosition(2);
      },
      exited, line);
  EXPECT_EXIT(
      {
        ZYNListValZYNString list = MakeList({"a"});
        list.RemovePosition(-1);
      },
      exited, line);
}

TEST(ZYNListValZYNStringTest, LocateFromAStartPosition) {
  ZYNListValZYNString list = MakeList({"a", "b", "a", "c"});
  struct Case {
    const char* value;
    int from;
    int expected;
  };
  // The result is a position in the whole list, not an offset from the start: "a" from 2 skips the
  // first one and gives 3. From 4 only "c" is left, so the result is 0. Unlike indexing, a start
  // outside the list is accepted: 5 finds nothing, while 0 and -7 search from position 1.
  const Case cases[] = {
      {"a", 1, 1}, {"a", 2, 3}, {"a", 3, 3}, {"a", 4, 0},  {"c", 1, 4},
      {"d", 1, 0}, {"a", 5, 0}, {"a", 0, 1}, {"b", -7, 2},
  };
  for (const Case& c : cases)
    EXPECT_EQ(list.Locate(c.value, c.from), c.expected)
        << c.value << " from " << c.from;
  EXPECT_EQ(list.Locate("a"), 1);
  EXPECT_EQ(ZYNListValZYNString().Locate("a", 1), 0);
}

TEST(ZYNListValZYNStringTest, RemovePositionMovesLaterElementsDown) {
  ZYNListValZYNString list = MakeList({"a", "b", "c"});
  list.RemovePosition(2);
  EXPECT_EQ(Texts(list), (std::vector<std::string>{"a", "c"}));
  // "c" has moved from position 3 to 2, so the same position now removes another element.
  list.RemovePosition(2);
  list.RemovePosition(1);
  EXPECT_EQ(list.Size(), 0);
}

TEST(ZYNListValZYNStringTest, RemoveValueRemovesTheFirstEqualOnly) {
  ZYNListValZYNString list = MakeList({"A", "B", "A"});
  EXPECT_EQ(list.RemoveValue("A"), 1);
  EXPECT_EQ(Texts(list), (std::vector<std::string>{"B", "A"}));
  EXPECT_EQ(list.RemoveValue("Z"), 0);
  EXPECT_EQ(Texts(list), (std::vector<std::string>{"B", "A"}));
  // The result is the position held before the removal: "A" is second in {"B", "A"}, so this gives
  // 2, and 0 would mean not found.
  EXPECT_EQ(list.RemoveValue("A"), 2);
  EXPECT_EQ(list.RemoveValue("A"), 0);
  EXPECT_EQ(Texts(list), (std::vector<std::string>{"B"}));
}

TEST(ZYNListValZYNStringTest, RemoveDuplicatesKeepsTheFirstOfEachInOrder) {
  struct Case {
    std::vector<std::string> input;
    std::vector<std::string> expected;
  };
  // Long texts live outside the string object: moving them must not
  // invalidate what the pass has already seen.
  const std::string longA(100, 'a');
  const std::string longB(100, 'b');
  // The survivors keep the order of their first occurrence: a b a c b c becomes a b c and reports
  // 3 removed. The empty text counts as a value like any other, so its later repeats go too.
  const Case cases[] = {
      {{}, {}},
      {{"a"}, {"a"}},
      {{"a", "a"}, {"a"}},
      {{"a", "b", "c"}, {"a", "b", "c"}},
      {{"a", "b", "a", "c", "b", "c"}, {"a", "b", "c"}},
      {{"b", "a", "a", "b"}, {"b", "a"}},
      {{"x", "x", "x", "x"}, {"x"}},
      {{"", "a", "", ""}, {"", "a"}},
      {{"a", "b", "c", "a", "d", "e", "b", "f"},
       {"a", "b", "c", "d", "e", "f"}},
      {{longA, "s", longB, longA, "s", longB, "t"}, {longA, "s", longB, "t"}},
  };
  for (const Case& c : cases) {
    ZYNListValZYNString list;
    for (const std::string& text : c.input) list.Append(ZYNString(text));
    int iRemoved = list.RemoveDuplicates();
    EXPECT_EQ(Texts(list), c.expected) << ::testing::PrintToString(c.input);
    EXPECT_EQ(iRemoved, static_cast<int>(c.input.size() - c.expected.size()))
        << ::testing::PrintToString(c.input);
  }
}

TEST(ZYNListValZYNStringTest, RemoveAllReleasesOrKeepsTheStorage) {
  ZYNListValZYNString list;
  for (int i = 0; i < 100; ++i) list.Append("text");
  int iCapacity = list.Capacity();
  ASSERT_GE(iCapacity, 100);

  list.RemoveAll(ZYNCollec::KeepAllocatedMemory);
  EXPECT_EQ(list.Size(), 0);
  EXPECT_EQ(list.Capacity(), iCapacity);

  // Puts an element back so that the releasing call starts from a list that is not empty.
  list.Append("again");
  list.RemoveAll(ZYNCollec::ReleaseAllocatedMemory);
  EXPECT_EQ(list.Size(), 0);
  EXPECT_EQ(list.Capacity(), 0);

  list.Append("b");
  list.RemoveAll();  // gives the storage back by default
  EXPECT_EQ(list.Capacity(), 0);
  // After its storage is released the list must be able to grow again, with positions starting at
  // 1.
  EXPECT_EQ(list.Append("c"), 1);
}

}  // namespace
