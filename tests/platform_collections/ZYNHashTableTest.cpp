// ZYNHashTable: insertion, duplicates, removal and growth under probing,
// checked against std::unordered_set.
#include <gtest/gtest.h>

#include <ostream>
#include <random>
#include <unordered_set>
#include <vector>

#include "ZYNHashTable.h"

namespace {

// Elements are ints seen through pointers; two pointers to equal values are
// equal elements.
int CompareValues(const void* ipA, const void* ipB) {
  // The result is 0 for equal and 1 for different, with no order between elements, so the table
  // can use it only as a test for equality.
  return *static_cast<const int*>(ipA) == *static_cast<const int*>(ipB) ? 0 : 1;
}
unsigned HashValue(const void* ipElem) {
  return static_cast<unsigned>(*static_cast<const int*>(ipElem));
}
// Every element in the same slot: every operation has to probe.
unsigned HashCollideAll(const void*) { return 0; }
// A few buckets, so that chains of collisions cross each other.
unsigned HashFewBuckets(const void* ipElem) {
  // The hash need not be a valid slot number: for -1 the remainder is -1, which becomes 4294967295
  // as unsigned. The table has to reduce it to its own range.
  return static_cast<unsigned>(*static_cast<const int*>(ipElem) % 7);
}

// A power of two has a single bit set: 8 & 7 is 0, while 6 & 5 is 4. The first condition excludes
// 0, which would pass the bit test.
bool IsPowerOfTwo(int iValue) {
  return iValue > 0 && (iValue & (iValue - 1)) == 0;
}

struct HashCase {
  const char* name;
  ZYNHashTable::HashFunction hash;
};

// googletest finds this function by argument lookup and prints the name of the case in its
// messages instead of the raw bytes of the struct.
void PrintTo(const HashCase& iCase, std::ostream* os) { *os << iCase.name; }

// Each TEST_P below runs once per hash function, so it must hold with spread-out hashes as well as
// when all elements collide.
class ZYNHashTableTest : public ::testing::TestWithParam<HashCase> {};

TEST_P(ZYNHashTableTest, InsertRefusesEqualElementsAndNull) {
  std::vector<int> values = {1, 2, 3, 4, 5};
  std::vector<int> sameValues = values;  // other addresses, equal values
  ZYNHashTable table(GetParam().hash, CompareValues, 5);
  // Insert gives nonzero when it adds the element and 0 when it refuses it, be it for an equal
  // element or for null.
  for (int& value : values) EXPECT_NE(table.Insert(&value), 0) << value;
  EXPECT_EQ(table.Size(), 5);
  for (int& value : sameValues) EXPECT_EQ(table.Insert(&value), 0) << value;
  EXPECT_EQ(table.Insert(nullptr), 0);
  EXPECT_EQ(table.Size(), 5);
  // Locate gives the stored element, not the probe.
  for (std::size_t i = 0; i < values.size(); ++i)
    EXPECT_EQ(table.Locate(&sameValues[i]), &values[i]);
  int absent = 6;
  EXPECT_EQ(table.Locate(&absent), nullptr);
  EXPECT_EQ(table.Locate(nullptr), nullptr);
}

TEST_P(ZYNHashTableTest, RemoveKeepsTheRestReachable) {
  std::vector<int> values(20);
  for (int i = 0; i < 20; ++i) values[static_cast<std::size_t>(i)] = i;
  // The hint of 4 is well below the 20 elements, so the removals work on a table that has already
  // grown.
  ZYNHashTable table(GetParam().hash, CompareValues, 4);
  for (int& value : values) ASSERT_NE(table.Insert(&value), 0);

  // Removing from the middle of a probe chain must not hide what follows.
  for (int i = 0; i < 20; i += 2)
    EXPECT_NE(table.Remove(&values[static_cast<std::size_t>(i)]), 0) << i;
  EXPECT_EQ(table.Size(), 10);
  for (int i = 0; i < 20; ++i) {
    void* pFound = table.Locate(&values[static_cast<std::size_t>(i)]);
    // The even values were removed, so only the odd ones may still be found.
    EXPECT_EQ(pFound, i % 2 ? &values[static_cast<std::size_t>(i)] : nullptr)
        << i;
  }
  int absent = 99;
  EXPECT_EQ(table.Remove(&absent), 0);
  EXPECT_EQ(table.Remove(&values[0]), 0);  // already removed
  EXPECT_EQ(table.Remove(nullptr), 0);

  // Removed elements come back; present ones stay single.
  EXPECT_NE(table.Insert(&values[0]), 0);
  EXPECT_EQ(table.Insert(&values[1]), 0);
  // Ten odd values were left and values[0] came back, which makes 11; the refused values[1] adds
  // nothing.
  EXPECT_EQ(table.Size(), 11);

  table.RemoveAll();
  EXPECT_EQ(table.Size(), 0);
  EXPECT_EQ(table.Locate(&values[1]), nullptr);
  EXPECT_NE(table.Insert(&values[1]), 0);
}

TEST_P(ZYNHashTableTest, GrowsAndKeepsEveryElement) {
  const int kCount = 500;
  // The table holds pointers into this vector, so it gets its full size at once; growing it later
  // would move the ints and leave the table with dangling pointers.
  std::vector<int> values(kCount);
  ZYNHashTable table(GetParam().hash, CompareValues, 0);
  for (int i = 0; i < kCount; ++i) {
    values[static_cast<std::size_t>(i)] = i;
    ASSERT_NE(table.Insert(&values[static_cast<std::size_t>(i)]), 0) << i;
    ASSERT_TRUE(IsPowerOfTwo(table.Capacity()));
    // At most half of the slots are in use, so a probe soon meets an empty slot. With 500 elements
    // the capacity must be at least 1000, and as a power of two at least 1024.
    ASSERT_LE(table.Size() * 2, table.Capacity());
  }
  EXPECT_EQ(table.Size(), kCount);
  for (int i = 0; i < kCount; ++i)
    EXPECT_EQ(table.Locate(&values[static_cast<std::size_t>(i)]),
              &values[static_cast<std::size_t>(i)]);
}

TEST_P(ZYNHashTableTest, RepeatedInsertAndRemoveDoesNotGrow) {
  // Removal markers must be recycled, or the probe would never meet an
  // empty slot again.
  std::vector<int> values(3000);
  ZYNHashTable table(GetParam().hash, CompareValues, 2);
  int iCapacity = table.Capacity();
  for (std::size_t i = 0; i < values.size(); ++i) {
    // Each round uses a new value, so with the plain value hash the removals are spread over the
    // slots and would fill the table with markers if these were not reused.
    values[i] = static_cast<int>(i);
    ASSERT_NE(table.Insert(&values[i]), 0);
    ASSERT_NE(table.Remove(&values[i]), 0);
  }
  EXPECT_EQ(table.Size(), 0);
  EXPECT_EQ(table.Capacity(), iCapacity);
  int absent = -1;
  // Looking for an absent element ends only at an empty slot or after a full round, so this is the
  // search that leftover markers would hurt most.
  EXPECT_EQ(table.Locate(&absent), nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    Hashes, ZYNHashTableTest,
    ::testing::Values(HashCase{"Value", HashValue},
                      HashCase{"CollideAll", HashCollideAll},
                      HashCase{"FewBuckets", HashFewBuckets}),
    [](const ::testing::TestParamInfo<HashCase>& iInfo) {
      // The returned name becomes the suffix of the test name, as in
      // GrowsAndKeepsEveryElement/CollideAll, so it must be unique and free of blanks and
      // punctuation.
      return std::string(iInfo.param.name);
    });

TEST(ZYNHashTableSizeTest, HintedSizeFitsWithoutGrowing) {
  for (int iHint : {-5, 0, 1, 7, 8, 100, 1000}) {
    ZYNHashTable table(HashValue, CompareValues, iHint);
    EXPECT_TRUE(IsPowerOfTwo(table.Capacity())) << iHint;
    // The hint counts elements, not slots: a hint of 100 needs at least 200 slots, hence 256 or
    // more. Negative and zero hints must still give a usable table.
    EXPECT_GE(table.Capacity(), 2 * iHint) << iHint;
    int iInitial = table.Capacity();
    // A negative hint is replaced by 0 before it becomes a size; cast directly, -5 would turn into
    // a huge number.
    std::vector<int> values(static_cast<std::size_t>(iHint > 0 ? iHint : 0));
    for (std::size_t i = 0; i < values.size(); ++i) {
      values[i] = static_cast<int>(i);
      table.Insert(&values[i]);
    }
    EXPECT_EQ(table.Capacity(), iInitial) << iHint;
  }
}

TEST(ZYNHashTableRandomTest, AgreesWithUnorderedSet) {
  // Keys 0..63 stored at fixed addresses; probes use other addresses with
  // equal values, so equality comes from the comparison, not the pointer.
  const int kKeys = 64;
  std::vector<int> stored(kKeys), probes(kKeys);
  for (int i = 0; i < kKeys; ++i)
    stored[static_cast<std::size_t>(i)] = probes[static_cast<std::size_t>(i)] =
        i;

  for (ZYNHashTable::HashFunction hash : {HashValue, HashFewBuckets}) {
    // The fixed seed makes a failure repeatable, so the step number in the message leads back to
    // the same operation. Both hash functions get the same sequence.
    std::mt19937 random(20240611u);
    std::uniform_int_distribution<int> pickKey(0, kKeys - 1);
    std::uniform_int_distribution<int> pickOp(0, 9);
    ZYNHashTable table(hash, CompareValues, 4);
    std::unordered_set<int> reference;
    for (int iStep = 0; iStep < 20000; ++iStep) {
      int iKey = pickKey(random);
      int* pStored = &stored[static_cast<std::size_t>(iKey)];
      int* pProbe = &probes[static_cast<std::size_t>(iKey)];
      // Of the ten values, 0 to 3 insert, 4 to 6 remove, 7 and 8 look up, and 9 may clear the
      // table. With 64 keys, repeated inserts and removals of absent keys are frequent.
      int iOp = pickOp(random);
      if (iOp < 4) {
        bool bAdded = reference.insert(iKey).second;
        ASSERT_EQ(table.Insert(pStored) != 0, bAdded) << "step " << iStep;
      } else if (iOp < 7) {
        bool bRemoved = reference.erase(iKey) != 0;
        ASSERT_EQ(table.Remove(pProbe) != 0, bRemoved) << "step " << iStep;
      } else if (iOp < 9) {
        // The lookup uses the probe's address but must give back the stored one, so returning the
        // argument would fail.
        void* pExpected = reference.count(iKey) ? pStored : nullptr;
        ASSERT_EQ(table.Locate(pProbe), pExpected) << "step " << iStep;
      } else if (iStep % 1000 == 9) {
        // Clearing needs both a 9 and a step ending in 009, so it is possible at 20 of the 20000
        // steps; more often would keep the table nearly empty.
        table.RemoveAll();
        reference.clear();
      }
      // Comparing the size after every step catches a wrong count at the operation that caused it.
      ASSERT_EQ(table.Size(), static_cast<int>(reference.size()))
          << "step " << iStep;
    }
  }
}

}  // namespace
