// Storage, growth, copies and the element operations of the observer list,
// with the reference traffic they cause, and arguments that designate an
// element of the list itself.
#include <functional>
#include <string>

#include "ZYNObserverListTestUtil.h"

namespace zyntest {
namespace {

class ObserverListStorageTest : public LiveObjectTest {
 protected:
  ZYNIEscObserver_var a = MakeObserver(1);
  ZYNIEscObserver_var b = MakeObserver(2);
  ZYNIEscObserver_var c = MakeObserver(3);
  ZYNIEscObserver_var d = MakeObserver(4);
  ZYNIEscObserver_var e = MakeObserver(5);
};

// Three appends grow the capacity 1, 2, 4. The elements have then left the built-in buffer, so its
// slot must be null and must not keep a stale pointer to a.
TEST_F(ObserverListStorageTest, FieldsSitInTheirDeclaredOrder) {
  ObserverList list;
  Fill(list, {&a, &b, &c});
  ObserverListFields fields = FieldsOf(list);
  EXPECT_EQ(fields._Size, 3);
  EXPECT_EQ(fields._Capacity, 4);
  EXPECT_EQ(fields._Storage, static_cast<void*>(list.Storage()));
  EXPECT_EQ(fields._SmallBuffer[0], nullptr);
}

TEST_F(ObserverListStorageTest, DefaultListUsesTheBuiltInBuffer) {
  ObserverList list;
  EXPECT_EQ(list.Size(), 0);
  EXPECT_EQ(CapacityOf(list), 1);
  EXPECT_TRUE(UsesBuiltInBuffer(list));
  // Asking for no more than the present capacity changes nothing; in particular it does not move
  // the list off its built-in buffer.
  list.Max(1);
  list.Max(0);
  EXPECT_EQ(CapacityOf(list), 1);
  EXPECT_TRUE(UsesBuiltInBuffer(list));
}

TEST_F(ObserverListStorageTest, CountConstructorsSizeTheStorageExactly) {
  struct Case {
    const char* _Name;
    std::function<ObserverList*()> _Make;
    int _iCapacity;
  };
  // Counts of 1 or less, negative ones included, stay on the built-in buffer of one slot. Larger
  // counts get exactly that many slots, and the second argument, here 9 or 0, has no effect on
  // them.
  const Case cases[] = {
      {"(0)", [] { return new ObserverList(0); }, 1},
      {"(1)", [] { return new ObserverList(1); }, 1},
      {"(-3)", [] { return new ObserverList(-3); }, 1},
      {"(5)", [] { return new ObserverList(5); }, 5},
      {"(5, 9)", [] { return new ObserverList(5, 9); }, 5},
      {"(2, 0)", [] { return new ObserverList(2, 0); }, 2},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test._Name);
    ObserverList* pList = test._Make();
    EXPECT_EQ(pList->Size(), 0);
    EXPECT_EQ(CapacityOf(*pList), test._iCapacity);
    EXPECT_EQ(UsesBuiltInBuffer(*pList), test._iCapacity == 1);
    EXPECT_TRUE(TailIsNull(*pList));
    delete pList;
  }
}

TEST_F(ObserverListStorageTest, GrowthByOneDoublesThenRemoveAllChoosesStorage) {
  ObserverList list;
  const ZYNIEscObserver_var* handles[] = {&a, &b, &c, &d, &e};
  // The capacity after each append: a full list doubles, so the third append goes from 2 to 4 and
  // the fifth from 4 to 8.
  const int capacities[] = {1, 2, 4, 4, 8};
  for (int i = 0; i < 5; ++i) {
    list.Append(*handles[i]);
    EXPECT_EQ(CapacityOf(list), capacities[i]) << "after append " << i + 1;
    EXPECT_TRUE(TailIsNull(list));
  }
  EXPECT_EQ(PointersOf(list), PointersOf({&a, &b, &c, &d, &e}));
  EXPECT_EQ(RefsOf(a), 2u);

  // A copy is sized by the number of elements, 5, and not by the source's capacity of 8.
  ObserverList kept(list);
  kept.RemoveAll(ZYNCollec::KeepAllocatedMemory);
  EXPECT_EQ(kept.Size(), 0);
  EXPECT_EQ(CapacityOf(kept), 5);  // the copy was sized to 5

  list.RemoveAll(ZYNCollec::KeepAllocatedMemory);
  EXPECT_EQ(list.Size(), 0);
  // Keeping the memory leaves the eight slots in place, but the references are given back all the
  // same and the slots set to null.
  EXPECT_EQ(CapacityOf(list), 8);
  EXPECT_TRUE(TailIsNull(list));
  EXPECT_EQ(RefsOf(a), 1u);

  Fill(list, {&a, &b});
  // This mode also gives up the block, so the list returns to its built-in buffer, which must hold
  // no trace of former elements.
  list.RemoveAll(ZYNCollec::ReleaseAllocatedMemory);
  EXPECT_EQ(CapacityOf(list), 1);
  EXPECT_TRUE(UsesBuiltInBuffer(list));
  EXPECT_TRUE(TailIsNull(list));
  EXPECT_EQ(RefsOf(a), 1u);
  EXPECT_EQ(RefsOf(b), 1u);
  // Back on the buffer, the list grows as a new one does.
  Fill(list, {&c, &d});
  EXPECT_EQ(CapacityOf(list), 2);
  EXPECT_EQ(PointersOf(list), PointersOf({&c, &d}));
}

TEST_F(ObserverListStorageTest, CopyConstructionSizesToTheSource) {
  ObserverList one(8);
  one.Append(a);
  ObserverList copyOfOne(one);
  // The source has room for eight but holds one element, and one element fits in the copy's
  // built-in buffer.
  EXPECT_EQ(CapacityOf(copyOfOne), 1);
  EXPECT_TRUE(UsesBuiltInBuffer(copyOfOne));
  EXPECT_EQ(PointersOf(copyOfOne), PointersOf({&a}));

  ObserverList three(8);
  Fill(three, {&a, &b, &a});
  ObserverList copyOfThree(three);
  EXPECT_EQ(CapacityOf(copyOfThree), 3);
  EXPECT_EQ(PointersOf(copyOfThree), PointersOf({&a, &b, &a}));
  // Our handle, one in one, one in copyOfOne, two in three and two in copyOfThree: 7 in all.
  EXPECT_EQ(RefsOf(a), 1u + 1 + 1 + 2 + 2);

  ObserverList empty;
  ObserverList copyOfEmpty(empty);
  EXPECT_EQ(copyOfEmpty.Size(), 0);
  EXPECT_TRUE(UsesBuiltInBuffer(copyOfEmpty));
}

TEST_F(ObserverListStorageTest, AssignmentKeepsLargeEnoughStorage) {
  ObserverList source;
  Fill(source, {&a, &b, &c});

  ObserverList big(8);
  Fill(big, {&d, &e});
  // Three elements fit in the eight slots, so the block is reused. The old d and e must give back
  // their references, and the slots behind the third element must be null.
  big = source;
  EXPECT_EQ(CapacityOf(big), 8);
  EXPECT_EQ(PointersOf(big), PointersOf({&a, &b, &c}));
  EXPECT_TRUE(TailIsNull(big));
  EXPECT_EQ(RefsOf(d), 1u);
  EXPECT_EQ(RefsOf(e), 1u);

  ObserverList small(2);
  Fill(small, {&d, &e});
  small = source;
  // Two slots are too few for three elements, and the new block gets exactly three slots, not the
  // four that doubling would give.
  EXPECT_EQ(CapacityOf(small), 3);
  EXPECT_EQ(PointersOf(small), PointersOf({&a, &b, &c}));

  ObserverList onBuffer;
  onBuffer.Append(d);
  onBuffer = source;
  EXPECT_EQ(CapacityOf(onBuffer), 3);
  EXPECT_EQ(RefsOf(d), 1u);

  ObserverList& self = source;
  // Assigning a list to itself must not release the elements before they are copied; the order and
  // the counts have to come out unchanged.
  source = self;
  EXPECT_EQ(PointersOf(source), PointersOf({&a, &b, &c}));
  // The four besides our own are in source, big, small and onBuffer.
  EXPECT_EQ(RefsOf(a), 1u + 4);

  ObserverList empty;
  // An empty source empties the target and gives back its references, while the block of four
  // slots is kept.
  source = empty;
  EXPECT_EQ(source.Size(), 0);
  EXPECT_EQ(CapacityOf(source), 4);
  EXPECT_EQ(RefsOf(a), 1u + 3);
}

TEST_F(ObserverListStorageTest, InsertionPlacesAndGrows) {
  ObserverList list;
  Fill(list, {&a, &b});
  list.InsertAt(3, c);  // Size() + 1 appends
  EXPECT_EQ(PointersOf(list), PointersOf({&a, &b, &c}));
  list.InsertAfter(0, d);  // at the front
  EXPECT_EQ(PointersOf(list), PointersOf({&d, &a, &b, &c}));
  EXPECT_EQ(CapacityOf(list), 4);
  list.InsertAt(1, e);  // full: doubles
  EXPECT_EQ(CapacityOf(list), 8);
  EXPECT_EQ(PointersOf(list), PointersOf({&e, &d, &a, &b, &c}));
  list.InsertAfter(5, a);  // Size() appends
  // This inserts b in front of the third element: e, d, a, b, c, a becomes e, d, b, a, b, c, a.
  list.InsertAt(3, b);
  EXPECT_EQ(PointersOf(list), PointersOf({&e, &d, &b, &a, &b, &c, &a}));
  EXPECT_TRUE(TailIsNull(list));
  // Two places in the list and our own handle make 3, and the same holds for b.
  EXPECT_EQ(RefsOf(a), 3u);
  EXPECT_EQ(RefsOf(b), 3u);

  // Full on the built-in buffer, inserting in front of the only element.
  ObserverList single;
  single.Append(a);
  single.InsertAt(1, b);
  EXPECT_EQ(CapacityOf(single), 2);
  EXPECT_EQ(PointersOf(single), PointersOf({&b, &a}));
}

TEST_F(ObserverListStorageTest, ReplaceSwapAndRemovePositionMoveReferences) {
  ObserverList list;
  Fill(list, {&a, &b, &c, &d});
  // The slot gives back its reference to b and takes one to e, so b is left with our handle alone.
  list.Replace(2, e);
  EXPECT_EQ(RefsOf(b), 1u);
  EXPECT_EQ(RefsOf(e), 2u);
  // Swapping exchanges the two elements without a net change in references. Swapping a position
  // with itself is allowed and leaves the element where it is.
  list.Swap(1, 4);
  list.Swap(3, 3);
  EXPECT_EQ(PointersOf(list), PointersOf({&d, &e, &c, &a}));
  EXPECT_EQ(RefsOf(a), 2u);
  EXPECT_EQ(RefsOf(d), 2u);
  // The elements behind the removed one move down, the last slot becomes null and the capacity
  // stays at 4.
  list.RemovePosition(2);
  EXPECT_EQ(PointersOf(list), PointersOf({&d, &c, &a}));
  EXPECT_EQ(RefsOf(e), 1u);
  EXPECT_TRUE(TailIsNull(list));
  EXPECT_EQ(CapacityOf(list), 4);
  // The higher position goes first. Removing position 1 first would leave only two elements and
  // make position 3 invalid.
  list.RemovePosition(3);
  list.RemovePosition(1);
  EXPECT_EQ(PointersOf(list), PointersOf({&c}));
  ZYNIEscObserver_var null;
  list.Replace(1, null);
  EXPECT_EQ(RefsOf(c), 1u);
  EXPECT_EQ(list[1].GetPointer(), nullptr);
}

TEST_F(ObserverListStorageTest, SizeGrowsWithFillAndShrinksWithRelease) {
  ObserverList nulls;
  // Growing through Size() allocates exactly the count asked for, 5 and not 8, and without a fill
  // value the new elements are null.
  nulls.Size(5);
  EXPECT_EQ(nulls.Size(), 5);
  EXPECT_EQ(CapacityOf(nulls), 5);
  EXPECT_EQ(PointersOf(nulls), std::vector<ZYNBaseUnknown*>(5, nullptr));

  ObserverList copies;
  // The fill value is passed by address, and each new element takes its own reference: five plus
  // our handle make 6.
  copies.Size(5, &a);
  EXPECT_EQ(PointersOf(copies), PointersOf({&a, &a, &a, &a, &a}));
  EXPECT_EQ(RefsOf(a), 6u);
  copies.Size(5, &b);  // same count: nothing
  EXPECT_EQ(RefsOf(b), 1u);

  ObserverList four;
  Fill(four, {&a, &b, &c, &d});
  // Shrinking gives back the references of the cut elements and sets their slots to null, but
  // keeps the block.
  four.Size(2);
  EXPECT_EQ(PointersOf(four), PointersOf({&a, &b}));
  EXPECT_EQ(RefsOf(c), 1u);
  EXPECT_EQ(RefsOf(d), 1u);
  EXPECT_EQ(CapacityOf(four), 4);
  EXPECT_TRUE(TailIsNull(four));
  four.Size(3, &e);  // room enough: no reallocation
  EXPECT_EQ(CapacityOf(four), 4);
  EXPECT_EQ(PointersOf(four), PointersOf({&a, &b, &e}));
}

TEST_F(ObserverListStorageTest, MaxReservesExactlyAndKeepsElements) {
  ObserverList list;
  list.Append(a);
  // Max() changes the capacity alone, to exactly 6, and the size stays at 1. A smaller value later
  // does not shrink the block.
  list.Max(6);
  EXPECT_EQ(CapacityOf(list), 6);
  EXPECT_EQ(PointersOf(list), PointersOf({&a}));
  EXPECT_TRUE(TailIsNull(list));
  list.Max(3);
  EXPECT_EQ(CapacityOf(list), 6);
  EXPECT_EQ(RefsOf(a), 2u);
}

TEST_F(ObserverListStorageTest, AppendingAListCopiesItsElements) {
  ObserverList list;
  Fill(list, {&a, &b, &c});
  // Source and target are one list, so the number of elements to copy must be fixed before the
  // list starts to grow, and the elements must survive the move to the new block. The new capacity
  // is the 3 + 3 needed, where doubling would give 8.
  list.Append(list);
  EXPECT_EQ(PointersOf(list), PointersOf({&a, &b, &c, &a, &b, &c}));
  EXPECT_EQ(CapacityOf(list), 6);
  EXPECT_EQ(RefsOf(a), 3u);

  ObserverList other;
  Fill(other, {&d, &e});
  ObserverList target(10);
  target.Append(a);
  target.Append(other);
  // The three elements fit in the ten slots reserved, so the block stays as it is.
  EXPECT_EQ(CapacityOf(target), 10);
  EXPECT_EQ(PointersOf(target), PointersOf({&a, &d, &e}));
  ObserverList empty;
  target.Append(empty);
  EXPECT_EQ(target.Size(), 3);

  ObserverList one;
  one.Append(a);
  one.Append(one);  // from the built-in buffer to a block of two
  EXPECT_EQ(PointersOf(one), PointersOf({&a, &a}));
  EXPECT_EQ(CapacityOf(one), 2);
}

TEST_F(ObserverListStorageTest, ComparisonFollowsHandleEquality) {
  ObserverList x;
  ObserverList y;
  EXPECT_TRUE(x == y);  // two empty lists
  EXPECT_FALSE(x != y);
  Fill(x, {&a, &b});
  EXPECT_TRUE(x == x);
  EXPECT_EQ(x != y, 1);
  Fill(y, {&a});
  EXPECT_EQ(x != y, 1);  // sizes differ
  y.Append(c);
  // The sizes are equal now, so the result depends on the elements: b and c differ at position 2.
  EXPECT_EQ(x == y, 0);
  y.Replace(2, b);
  EXPECT_EQ(x == y, 1);

  // Two objects that share an identity are the same component for the
  // platform too; an object answering nothing equals no other one.
  ZYNIEscObserver_var twin = MakeObserver(1);
  ZYNBaseUnknown_var identity = MakeIdentity();
  AsTestObserver(a)->SetIdentity(identity.GetPointer());
  AsTestObserver(twin)->SetIdentity(identity.GetPointer());
  y.Replace(1, twin);
  // The platform's own comparison sets the expected answer, and the next line fixes it to 1, so
  // the test can't pass just because both changed together.
  EXPECT_EQ(x == y, ZYNComCmp(a, twin) ? 1 : 0);
  EXPECT_EQ(x == y, 1);
  ZYNIEscObserver_var mute1 = MakeObserver(7);
  ZYNIEscObserver_var mute2 = MakeObserver(8);
  AsTestObserver(mute1)->SetAnswersNothing(true);
  AsTestObserver(mute2)->SetAnswersNothing(true);
  x.Replace(1, mute1);
  y.Replace(1, mute2);
  // Both objects answer a null implementation pointer. The searches treat such elements as the
  // same null, but list equality follows the handles, for which two different mute objects are not
  // equal.
  EXPECT_EQ(x == y, ZYNComCmp(mute1, mute2) ? 1 : 0);
  EXPECT_EQ(x == y, 0);
  // The identity handle was declared after twin, so it is destroyed first; both objects drop their
  // identity while it is still there.
  AsTestObserver(a)->SetIdentity(nullptr);
  AsTestObserver(twin)->SetIdentity(nullptr);
}

TEST_F(ObserverListStorageTest, DestructionReleasesEveryElement) {
  long before = ZYNGetLiveObjectCount();
  {
    ObserverList list;
    list.Append(MakeObserver(10));
    list.Append(MakeObserver(11));
    list.Append(ZYNIEscObserver_var());
    // Only the two observers count, as the empty handle brings no object. Their temporary handles
    // are gone, so the list holds the sole references, and its destructor must bring the count
    // back to the start.
    EXPECT_EQ(ZYNGetLiveObjectCount(), before + 2);
    EXPECT_EQ(RefsOf(list[1]), 1u);
  }
  EXPECT_EQ(ZYNGetLiveObjectCount(), before);
}

// ---- Arguments that designate an element of the list itself ----
//
// In each case the list holds the only references, so that an element
// given back too early would be destroyed (and caught by the sanitizer or
// the live-object count).

class ObserverListAliasTest : public LiveObjectTest {
 protected:
  // A list of n fresh observers, keys 1 to n, owned by the list alone.
  static void MakeOwned(ObserverList& oList, int n) {
    // No handle outlives the statement, so an element released once too often is destroyed at
    // once.
    for (int i = 1; i <= n; ++i) oList.Append(MakeObserver(i));
  }
  static std::vector<int> KeysOf(const ObserverList& iList) {
    std::vector<int> keys;
    for (int i = 1; i <= iList.Size(); ++i) {
      TestObserver* p = AsTestObserver(iList[i]);
      // A null reads as 0, which can't be mistaken for an element because the keys start at 1.
      keys.push_back(p ? p->Key() : 0);
    }
    return keys;
  }
  // Every object is referenced exactly as often as it occurs.
  static void ExpectRefsMatchOccurrences(const ObserverList& iList) {
    // This works because no handle outside the list refers to the elements: an object standing at
    // two positions must have a count of exactly 2.
    for (int i = 1; i <= iList.Size(); ++i) {
      int occurrences = 0;
      for (int j = 1; j <= iList.Size(); ++j)
        occurrences += iList[j].GetPointer() == iList[i].GetPointer();
      EXPECT_EQ(RefsOf(iList[i]), static_cast<unsigned long>(occurrences))
          << "position " << i;
    }
  }
};

TEST_F(ObserverListAliasTest, AppendOfAnElementOnAFullList) {
  for (int n : {1, 2, 4}) {
    SCOPED_TRACE(n);
    ObserverList list;
    MakeOwned(list, n);
    // The sizes 1, 2 and 4 are just those at which a doubling list is full. If the growth rule
    // changed, the append below would no longer reallocate and the test would lose its point.
    ASSERT_EQ(list.Size(), CapacityOf(list));
    // The argument refers to a slot in the old storage. The element has to be secured before that
    // storage is given up, or the new last element would come from a slot that no longer holds it.
    list.Append(list[1]);
    std::vector<int> expected;
    for (int i = 1; i <= n; ++i) expected.push_back(i);
    expected.push_back(1);
    EXPECT_EQ(KeysOf(list), expected);
    EXPECT_EQ(CapacityOf(list), 2 * n);
    EXPECT_TRUE(UsesBuiltInBuffer(list) == false);
    ExpectRefsMatchOccurrences(list);
  }
}

TEST_F(ObserverListAliasTest, InsertAtOfAnElementWithAndWithoutRoom) {
  // Every insertion point and every source position, on a full list (3 of
  // 4: room; 4 of 4: full).
  for (int n : {3, 4}) {
    for (int iPos = 1; iPos <= n + 1; ++iPos) {
      for (int k = 1; k <= n; ++k) {
        SCOPED_TRACE(testing::Message() << "n=" << n << " InsertAt(" << iPos
                                        << ", list[" << k << "])");
        // Four slots leave room for one more when n is 3 and force a new block when n is 4, so
        // both ways of inserting are covered.
        ObserverList list(4);
        MakeOwned(list, n);
        // Even with room, the shift moves the element the argument refers to. For n = 3, iPos = 1
        // and k = 2, slot 2 holds key 1 after the shift. The result must be 2, 1, 2, 3, so the
        // argument has to be read before anything moves.
        list.InsertAt(iPos, list[k]);
        std::vector<int> expected;
        for (int i = 1; i <= n; ++i) expected.push_back(i);
        // Positions count from 1 and iterators from 0, hence the iPos - 1.
        expected.insert(expected.begin() + (iPos - 1), k);
        EXPECT_EQ(KeysOf(list), expected);
        ExpectRefsMatchOccurrences(list);
        EXPECT_TRUE(TailIsNull(list));
      }
    }
  }
  ObserverList one;
  MakeOwned(one, 1);
  // The argument lies in the built-in buffer inside the list object, and the insertion moves the
  // elements from there to a new block.
  one.InsertAfter(0, one[1]);
  EXPECT_EQ(KeysOf(one), (std::vector<int>{1, 1}));
  ExpectRefsMatchOccurrences(one);
}

TEST_F(ObserverListAliasTest, ReplaceOfAnElementByItselfOrAnother) {
  ObserverList list;
  MakeOwned(list, 3);
  long before = ZYNGetLiveObjectCount();
  // The new reference must be taken before the old one is given back. In the other order the count
  // would fall to 0 and the object would be destroyed while it is being put back.
  list.Replace(2, list[2]);
  EXPECT_EQ(KeysOf(list), (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(ZYNGetLiveObjectCount(), before);
  ExpectRefsMatchOccurrences(list);
  list.Replace(1, list[3]);
  EXPECT_EQ(KeysOf(list), (std::vector<int>{3, 2, 3}));
  // The object with key 1 lost its only reference, so one object fewer is alive, while the object
  // with key 3 now occurs twice.
  EXPECT_EQ(ZYNGetLiveObjectCount(), before - 1);
  ExpectRefsMatchOccurrences(list);

  // The only reference of the object is the element being replaced.
  ObserverList single;
  single.Append(MakeObserver(9));
  // This is a reference to the slot itself and not a second handle, so it adds nothing to the
  // object's count.
  ZYNIEscObserver_var& onlyHandle = single[1];
  single.Replace(1, onlyHandle);
  EXPECT_EQ(KeysOf(single), (std::vector<int>{9}));
  EXPECT_EQ(RefsOf(single[1]), 1u);
}

TEST_F(ObserverListAliasTest, SizeFilledFromAnElementWhileReallocating) {
  for (int n : {1, 2, 3}) {
    for (int k = 1; k <= n; ++k) {
      SCOPED_TRACE(testing::Message() << "n=" << n << " k=" << k);
      ObserverList list;
      MakeOwned(list, n);
      // The new size exceeds the capacity each time: 5 against 1, 6 against 2 and 7 against 4. The
      // fill value lies in the old block, and it must be read correctly for all four new slots
      // although that block is being replaced.
      list.Size(n + 4, &list[k]);
      std::vector<int> expected;
      for (int i = 1; i <= n; ++i) expected.push_back(i);
      expected.insert(expected.end(), 4, k);
      EXPECT_EQ(KeysOf(list), expected);
      EXPECT_EQ(CapacityOf(list), n + 4);
      ExpectRefsMatchOccurrences(list);
    }
  }
}

TEST_F(ObserverListAliasTest, AppendOfItselfAndRemoveOfItself) {
  ObserverList list;
  MakeOwned(list, 3);
  list.Append(list);
  EXPECT_EQ(KeysOf(list), (std::vector<int>{1, 2, 3, 1, 2, 3}));
  ExpectRefsMatchOccurrences(list);
  // Three objects stand at six positions here, so six removals destroy only three objects.
  long before = ZYNGetLiveObjectCount();
  // The argument shrinks along with the list, so the elements to remove can't be read from it one
  // by one as the removal goes on.
  EXPECT_EQ(list.Remove(list), 6);
  EXPECT_EQ(list.Size(), 0);
  EXPECT_EQ(CapacityOf(list), 1);
  EXPECT_TRUE(UsesBuiltInBuffer(list));
  EXPECT_EQ(ZYNGetLiveObjectCount(), before - 3);
}

TEST_F(ObserverListAliasTest, RemoveValueAndRemovePositionOfAnElement) {
  ObserverList list;
  MakeOwned(list, 3);
  list.Append(list[2]);
  // The list is 1, 2, 3, 2 and the argument is its last element, but the first match, position 2,
  // is removed. The elements behind it move down, leaving 1, 3, 2.
  EXPECT_EQ(list.RemoveValue(list[4]), 2);
  EXPECT_EQ(KeysOf(list), (std::vector<int>{1, 3, 2}));
  ExpectRefsMatchOccurrences(list);
  // Here the argument is the very element removed and holds the last reference to its object. The
  // position must be found before that reference is given back.
  EXPECT_EQ(list.RemoveValue(list[1]), 1);
  EXPECT_EQ(KeysOf(list), (std::vector<int>{3, 2}));
}

}  // namespace
}  // namespace zyntest
