// Searches, counting, removal by value, null and duplicate removal and
// intersection: elements are the same when their objects answer the same
// implementation pointer.
#include <string>

#include "ZYNObserverListTestUtil.h"

namespace zyntest {
namespace {

// Two kinds of sameness are set up here: a and a2 are separate objects answering one shared
// identity, while mute is a real object whose null answer puts it on a par with an empty handle.
// Implementation queries are counted per object, so tests can check how often a search asks as
// well as what it finds.
class ObserverListSearchTest : public LiveObjectTest {
 protected:
  // Members are destroyed in reverse order of declaration, so the identity handle goes before a
  // and a2. Their identity is taken back here, while it still exists.
  void TearDown() override {
    for (ZYNIEscObserver_var* p : {&a, &a2, &b, &c, &d, &mute})
      AsTestObserver(*p)->SetIdentity(nullptr);
    LiveObjectTest::TearDown();
  }
  // The empty handle is left out because it has no object whose count could be reset.
  void ResetQueries() {
    for (ZYNIEscObserver_var* p : {&a, &a2, &b, &c, &d, &mute})
      AsTestObserver(*p)->ResetImplementationQueries();
  }
  static int Queries(const ZYNIEscObserver_var& iHandle) {
    return AsTestObserver(iHandle)->ImplementationQueries();
  }

  ZYNIEscObserver_var a = MakeObserver(1);
  ZYNIEscObserver_var b = MakeObserver(2);
  ZYNIEscObserver_var c = MakeObserver(3);
  ZYNIEscObserver_var d = MakeObserver(4);
  // A second object that answers a's identity.
  ZYNIEscObserver_var a2 = MakeObserver(1);
  // An object that answers nothing: its implementation pointer is null.
  ZYNIEscObserver_var mute = MakeObserver(0);
  ZYNIEscObserver_var null;
  ZYNBaseUnknown_var identity = MakeIdentity();

  void SetUp() override {
    LiveObjectTest::SetUp();
    AsTestObserver(a)->SetIdentity(identity.GetPointer());
    AsTestObserver(a2)->SetIdentity(identity.GetPointer());
    AsTestObserver(mute)->SetAnswersNothing(true);
  }
};

// Positions start at 1, the start position is itself searched, and 0 means not found. With a, b, a
// in the list, a search for a from 1 gives 1, while from 2 or from 3 it gives 3.
TEST_F(ObserverListSearchTest, LocateHonoursTheStartPosition) {
  ObserverList list;
  EXPECT_EQ(list.Locate(a, 1), 0);
  Fill(list, {&a, &b});
  ResetQueries();
  // The list has two elements, so a start at 3 must return before even the argument is queried.
  EXPECT_EQ(list.Locate(c, 3), 0);
  EXPECT_EQ(Queries(c), 0) << "start beyond the end asks nothing";
  EXPECT_EQ(list.Locate(b), 2);
  list.Append(a);
  EXPECT_EQ(list.Locate(a, 1), 1);
  EXPECT_EQ(list.Locate(a, 2), 3);
  EXPECT_EQ(list.Locate(a, 3), 3);
  EXPECT_EQ(list.Locate(d, 1), 0);
}

TEST_F(ObserverListSearchTest, EachLookQueriesTheElementAgain) {
  ObserverList list;
  Fill(list, {&b, &c, &b, &d});
  ResetQueries();
  EXPECT_EQ(list.NbOccur(b), 2);
  EXPECT_EQ(Queries(b), 1 + 2);  // the argument once, each element once
  EXPECT_EQ(Queries(c), 1);
  EXPECT_EQ(Queries(d), 1);
  EXPECT_EQ(list.NbOccur(b), 2);
  // The counts were not reset between the two calls, so c goes from 1 to 2. An implementation
  // pointer remembered from the first call would leave it at 1.
  EXPECT_EQ(Queries(c), 2);
  ResetQueries();
  // The search asks c once as the argument, b at position 1, then c again at position 2, where it
  // stops. The elements behind the match, d among them, are not asked.
  EXPECT_EQ(list.Locate(c, 1), 2);
  EXPECT_EQ(Queries(b), 1);
  EXPECT_EQ(Queries(c), 2);
  EXPECT_EQ(Queries(d), 0);
}

TEST_F(ObserverListSearchTest, SharedIdentityMakesDifferentObjectsTheSame) {
  ObserverList list;
  Fill(list, {&b, &a, &c, &a});
  // The object a2 is not in the list; it is found through a, at position 2, which answers the same
  // identity.
  EXPECT_EQ(list.Locate(a2, 1), 2);
  EXPECT_EQ(list.NbOccur(a2), 2);
  EXPECT_EQ(list.RemoveValue(a2), 2);
  EXPECT_EQ(PointersOf(list), PointersOf({&b, &c, &a}));

  ObserverList others;
  Fill(others, {&a2, &a2});
  list.Append(a2);
  // The list is now b, c, a, a2. The first a2 of the other list takes out a and the second takes
  // out a2, so both go although only one of them is the very object asked for.
  EXPECT_EQ(list.Remove(others), 2);
  EXPECT_EQ(PointersOf(list), PointersOf({&b, &c}));

  ObserverList twins;
  Fill(twins, {&a, &b, &a2});
  EXPECT_EQ(twins.RemoveDuplicates(), 1);
  EXPECT_EQ(PointersOf(twins), PointersOf({&a, &b}));

  ObserverList first;
  Fill(first, {&a2, &c});
  ObserverList second;
  Fill(second, {&d, &a});
  ObserverList result;
  ObserverList::Intersection(first, second, result);
  // The result holds a2, the element of the first list, and not the a of the second list that it
  // matched.
  EXPECT_EQ(PointersOf(result), PointersOf({&a2}));
}

TEST_F(ObserverListSearchTest, NullsAndObjectsAnsweringNothingAreNull) {
  ObserverList list;
  Fill(list, {&a, &null, &b, &null});
  EXPECT_EQ(list.NbOccur(null), 2);
  EXPECT_EQ(list.Locate(null, 1), 2);
  EXPECT_EQ(list.Locate(null, 3), 4);
  EXPECT_EQ(list.RemoveNulls(), 2);
  EXPECT_EQ(PointersOf(list), PointersOf({&a, &b}));
  EXPECT_EQ(list.RemoveNulls(), 0);

  // The list becomes a, mute, b. The handle at position 2 is not null, but its implementation
  // pointer is, so the searches and RemoveNulls treat it as a null.
  list.InsertAt(2, mute);
  EXPECT_EQ(list.NbOccur(null), 1);
  EXPECT_EQ(list.Locate(mute, 1), 2);
  list.Append(null);
  EXPECT_EQ(list.NbOccur(mute), 2);
  EXPECT_EQ(list.RemoveNulls(), 2);
  EXPECT_EQ(PointersOf(list), PointersOf({&a, &b}));
  // Only our own handle is left, so removing a mute element has given back its reference.
  EXPECT_EQ(RefsOf(mute), 1u);
}

TEST_F(ObserverListSearchTest, RemoveValueRemovesTheFirstOccurrenceOnly) {
  ObserverList list;
  Fill(list, {&a, &b, &c, &b});
  EXPECT_EQ(list.RemoveValue(b), 2);
  EXPECT_EQ(PointersOf(list), PointersOf({&a, &c, &b}));
  // One reference is ours and the other belongs to the occurrence that stayed in the list.
  EXPECT_EQ(RefsOf(b), 2u);
  EXPECT_EQ(list.RemoveValue(d), 0);
  EXPECT_EQ(PointersOf(list), PointersOf({&a, &c, &b}));
}

TEST_F(ObserverListSearchTest, RemoveTakesOneOccurrencePerElement) {
  ObserverList list;
  Fill(list, {&a, &b, &c, &b});
  ObserverList other;
  Fill(other, {&b, &b, &d});
  // Each b of the other list takes out one b, and d finds no match, so three elements asked for
  // give a result of 2.
  EXPECT_EQ(list.Remove(other), 2);
  EXPECT_EQ(PointersOf(list), PointersOf({&a, &c}));
  EXPECT_EQ(RefsOf(b), 3u);  // ours and other's two

  ObserverList four;
  Fill(four, {&a, &b, &c, &d});
  // The list of elements to remove is the very list being emptied. All four must still go, after
  // which the list is back on its built-in buffer with a capacity of 1.
  EXPECT_EQ(four.Remove(four), 4);
  EXPECT_EQ(four.Size(), 0);
  EXPECT_EQ(CapacityOf(four), 1);
  EXPECT_TRUE(UsesBuiltInBuffer(four));
}

TEST_F(ObserverListSearchTest, RemoveDuplicatesKeepsFirstOccurrencesInOrder) {
  ObserverList list;
  Fill(list, {&a, &b, &a, &null, &b, &null, &c});
  int capacity = CapacityOf(list);
  // The second a and the second b go. Both nulls stay, since nulls are not duplicates of each
  // other, and the freed slots at the end must be null.
  EXPECT_EQ(list.RemoveDuplicates(), 2);
  EXPECT_EQ(PointersOf(list), PointersOf({&a, &b, &null, &null, &c}));
  EXPECT_EQ(CapacityOf(list), capacity);
  EXPECT_TRUE(TailIsNull(list));
  EXPECT_EQ(RefsOf(a), 2u);
  EXPECT_EQ(RefsOf(b), 2u);
  EXPECT_EQ(list.RemoveDuplicates(), 0);

  ObserverList mutes;
  Fill(mutes, {&mute, &mute, &null});
  EXPECT_EQ(mutes.RemoveDuplicates(), 0);  // null pointers never repeat
  EXPECT_EQ(mutes.Size(), 3);

  ObserverList one;
  one.Append(a);
  EXPECT_EQ(one.RemoveDuplicates(), 0);
  ObserverList empty;
  EXPECT_EQ(empty.RemoveDuplicates(), 0);
}

TEST_F(ObserverListSearchTest, RemoveDuplicatesHandsTheRemovedOnesOver) {
  ObserverList list;
  Fill(list, {&a, &b, &a, &null, &b, &null, &c});
  ObserverList removed;
  removed.Append(d);  // not cleared first
  // The removed elements are appended in the order in which they stood, a then b, behind the d
  // that was already there.
  list.RemoveDuplicates(removed);
  EXPECT_EQ(PointersOf(list), PointersOf({&a, &b, &null, &null, &c}));
  EXPECT_EQ(PointersOf(removed), PointersOf({&d, &a, &b}));
  EXPECT_EQ(RefsOf(a), 3u);  // ours, the list's and the output's
  EXPECT_EQ(RefsOf(b), 3u);

  // Into itself: the removed elements go behind the survivors.
  ObserverList self;
  Fill(self, {&a, &b, &a, &c, &b});
  self.RemoveDuplicates(self);
  EXPECT_EQ(PointersOf(self), PointersOf({&a, &b, &c, &a, &b}));
  // The five are our handle, one in list, one in removed and two in self.
  EXPECT_EQ(RefsOf(a), 5u);
}

TEST_F(ObserverListSearchTest, IntersectionAppendsFromTheLastPositionDown) {
  ObserverList abc;
  Fill(abc, {&a, &b, &c});
  ObserverList cad;
  Fill(cad, {&c, &a, &d});
  ObserverList result;
  result.Append(d);  // never cleared
  // The first list is walked from its end: c is found in the second list, b is not, a is. That
  // gives c, a behind the d already present.
  ObserverList::Intersection(abc, cad, result);
  EXPECT_EQ(PointersOf(result), PointersOf({&d, &c, &a}));

  ObserverList self;
  ObserverList x;
  Fill(x, {&b, &null, &b});
  ObserverList::Intersection(x, x, self);
  EXPECT_EQ(PointersOf(self), PointersOf({&b, &null, &b}));

  ObserverList empty;
  ObserverList none;
  ObserverList::Intersection(empty, abc, none);
  ObserverList::Intersection(abc, empty, none);
  EXPECT_EQ(none.Size(), 0);

  ObserverList twice;
  Fill(twice, {&a, &b, &a});
  ObserverList justA;
  justA.Append(a);
  ObserverList out;
  // One a in the second list is enough for both occurrences in the first; a match does not use up
  // the element it met.
  ObserverList::Intersection(twice, justA, out);
  EXPECT_EQ(PointersOf(out), PointersOf({&a, &a}));

  // A null element meets any element with a null implementation pointer.
  ObserverList withNull;
  Fill(withNull, {&null, &c});
  ObserverList withMute;
  Fill(withMute, {&mute});
  ObserverList nulls;
  ObserverList::Intersection(withNull, withMute, nulls);
  EXPECT_EQ(PointersOf(nulls), PointersOf({&null}));
}

TEST_F(ObserverListSearchTest, IntersectionQueriesEachElementOnce) {
  ObserverList first;
  Fill(first, {&b, &c, &d});
  ObserverList second;
  Fill(second, {&d, &b});
  ResetQueries();
  ObserverList result;
  // The lists form six pairs, yet b and d are asked twice only because each stands in both lists,
  // and c once. Asking again for each pair would query c twice.
  ObserverList::Intersection(first, second, result);
  EXPECT_EQ(PointersOf(result), PointersOf({&d, &b}));
  EXPECT_EQ(Queries(b), 2);
  EXPECT_EQ(Queries(c), 1);
  EXPECT_EQ(Queries(d), 2);
}

TEST_F(ObserverListSearchTest, IntersectionIntoEitherOperand) {
  ObserverList first;
  Fill(first, {&a, &b, &c});
  ObserverList second;
  Fill(second, {&c, &a});
  // The output is also an operand, so the walk must keep to the three elements the list held at
  // the start and not meet those it appends.
  ObserverList::Intersection(first, second, first);
  EXPECT_EQ(PointersOf(first), PointersOf({&a, &b, &c, &c, &a}));
  // The first list is now a, b, c, c, a. Walked from its end against c, a, it yields a, c, c, a,
  // which go behind the two elements of the second list.
  ObserverList::Intersection(first, second, second);
  EXPECT_EQ(PointersOf(second), PointersOf({&c, &a, &a, &c, &c, &a}));
}

}  // namespace
}  // namespace zyntest
