// Sorting: the introspective sort with the check off, the qsort comparison
// with the check on, and comparisons that misbehave.
#include <algorithm>
#include <cmath>
#include <random>
#include <stdexcept>
#include <vector>

#include "ZYNCollecSortCheck.h"
#include "ZYNObserverListTestUtil.h"

namespace zyntest {
namespace {

using nvt::internal::ZYNCollecSortCheckCounts;
using nvt::internal::ZYNCollecSortCheckGetCounts;
using nvt::internal::ZYNCollecSortCheckOverride;
using nvt::internal::ZYNCollecSortCheckResetCounts;

// The check's mode and counts are reached through free functions and so are shared by the tests.
// Each test therefore starts with the check off and the counts reset, and sets the override to -1
// when it ends.
class ObserverListSortTest : public LiveObjectTest {
 protected:
  void SetUp() override {
    LiveObjectTest::SetUp();
    ZYNCollecSortCheckOverride(0);
    ZYNCollecSortCheckResetCounts();
  }
  void TearDown() override {
    ZYNCollecSortCheckOverride(-1);
    LiveObjectTest::TearDown();
  }

  // A null is shown as -1, below the keys used in these tests, so a list with its nulls in front
  // also reads as ascending keys.
  static std::vector<int> KeysOf(const ObserverList& iList) {
    std::vector<int> keys;
    for (int i = 1; i <= iList.Size(); ++i)
      keys.push_back(iList[i] ? AsTestObserver(iList[i])->Key() : -1);
    return keys;
  }
  // Owned by the list alone; keys as given.
  static void FillKeys(ObserverList& oList, const std::vector<int>& iKeys) {
    // The temporary handle gives back its reference at the end of the statement. The list is then
    // the sole owner, and a count other than 1 after a sort shows a lost or extra reference.
    for (int key : iKeys) oList.Append(MakeObserver(key));
  }
};

TEST_F(ObserverListSortTest, SortsWithoutReferenceTraffic) {
  ZYNIEscObserver_var a = MakeObserver(1);
  ZYNIEscObserver_var b = MakeObserver(2);
  ZYNIEscObserver_var c = MakeObserver(3);
  ObserverList list;
  Fill(list, {&c, &a, &b});
  list.QuickSort(CompareByKey);
  EXPECT_EQ(PointersOf(list), PointersOf({&a, &b, &c}));
  // Our handle and the list account for the two references, so the sort must move elements without
  // leaving a reference taken or dropped.
  for (ZYNIEscObserver_var* p : {&a, &b, &c}) EXPECT_EQ(RefsOf(*p), 2u);
  // The check is asked once per sort even when it is off; only the verdict counts depend on a
  // comparison being made.
  EXPECT_EQ(ZYNCollecSortCheckGetCounts()._iQueries, 1);
}

TEST_F(ObserverListSortTest, ShortListsAskTheCheckOnceAndStayPut) {
  for (bool bCheck : {false, true}) {
    SCOPED_TRACE(bCheck ? "check on" : "check off");
    ZYNCollecSortCheckOverride(bCheck ? 1 : 0);
    ZYNCollecSortCheckResetCounts();
    ObserverList empty;
    empty.QuickSort(CompareByKey);
    ObserverList one;
    one.Append(MakeObserver(5));
    one.QuickSort(CompareByKey);
    EXPECT_EQ(KeysOf(one), (std::vector<int>{5}));
    ZYNCollecSortCheckCounts counts = ZYNCollecSortCheckGetCounts();
    // The two queries come from the empty list and the list of one. With nothing to compare,
    // neither sort gives a verdict, even with the check on.
    EXPECT_EQ(counts._iQueries, 2);
    EXPECT_EQ(counts._iAgreed + counts._iDisagreed, 0);
  }
}

TEST_F(ObserverListSortTest, SortsNullsAndShapesOfInput) {
  // The fixed seed gives the same inputs on each run, so a failure can be repeated.
  std::mt19937 rng(7);
  std::vector<std::vector<int>> inputs;
  for (int n : {2, 3, 15, 16, 17, 33, 100, 1000}) {
    std::vector<int> ascending(n), few(n), random(n);
    for (int i = 0; i < n; ++i) {
      ascending[i] = i;
      few[i] = static_cast<int>(rng() % 3);
      random[i] = static_cast<int>(rng() % 1000);
    }
    std::vector<int> descending(ascending.rbegin(), ascending.rend());
    std::vector<int> organ(n);
    // The keys rise to the middle and fall again: n = 5 gives 0, 1, 2, 1, 0.
    for (int i = 0; i < n; ++i) organ[i] = std::min(i, n - 1 - i);
    for (auto* v : {&ascending, &descending, &few, &random, &organ})
      inputs.push_back(*v);
  }
  for (const std::vector<int>& keys : inputs) {
    ObserverList list;
    FillKeys(list, keys);
    // The null goes in at the front, so each list holds one element more than keys, matched by the
    // -1 added to the expected keys.
    list.InsertAt(1, ZYNIEscObserver_var());  // a null sorts first
    list.QuickSort(CompareByKey);
    std::vector<int> expected = keys;
    expected.push_back(-1);
    std::sort(expected.begin(), expected.end());
    ASSERT_EQ(KeysOf(list), expected) << "n=" << keys.size();
    // Position 1 holds the null, which has no object to count references on, so the loop starts at
    // 2.
    for (int i = 2; i <= list.Size(); ++i) ASSERT_EQ(RefsOf(list[i]), 1u);
  }
}

// McIlroy's adversary: it settles values only as the sort compares them,
// always to the sort's disadvantage, which makes any quicksort quadratic.
// The heap sort fallback must keep the comparisons at O(n log n).
struct Adversary {
  // Indexed by key. An entry equal to _iGas is not settled yet; settled ones get 0, 1, 2 and so on
  // from _iSolid, all below _iGas.
  std::vector<int> _Values;
  int _iGas = 0;
  int _iSolid = 0;
  int _iCandidate = -1;
  long _iComparisons = 0;
};
// The comparison receives just the two handles, so its state has to be reached through a global.
Adversary* g_pAdversary = nullptr;

// Say the first call compares keys 0 and 1, both unsettled. There is no candidate, so key 1
// becomes 0, key 0 becomes the candidate and the answer is 4000 - 0, greater. If 0 then meets 2,
// the candidate 0 is settled at 1 and 2 takes its place, giving 1 - 4000, less. Settled values
// don't change, so the answers stay consistent with one final order.
int AdversaryCompare(ZYNIEscObserver_var* ipA, ZYNIEscObserver_var* ipB) {
  Adversary& adv = *g_pAdversary;
  ++adv._iComparisons;
  int x = AsTestObserver(*ipA)->Key();
  int y = AsTestObserver(*ipB)->Key();
  if (adv._Values[x] == adv._iGas && adv._Values[y] == adv._iGas)
    adv._Values[x == adv._iCandidate ? x : y] = adv._iSolid++;
  if (adv._Values[x] == adv._iGas)
    adv._iCandidate = x;
  else if (adv._Values[y] == adv._iGas)
    adv._iCandidate = y;
  return adv._Values[x] - adv._Values[y];
}

TEST_F(ObserverListSortTest, AdversarialInputStaysWithinNLogN) {
  const int n = 4000;
  Adversary adversary;
  adversary._iGas = n;
  adversary._Values.assign(n, n);
  g_pAdversary = &adversary;
  ObserverList list;
  for (int i = 0; i < n; ++i) list.Append(MakeObserver(i));
  list.QuickSort(AdversaryCompare);
  g_pAdversary = nullptr;
  // The order is judged by the values settled during the sort, as the keys say nothing about it.
  // Equal neighbours are allowed because entries may still be unsettled.
  for (int i = 2; i <= n; ++i)
    ASSERT_LE(adversary._Values[AsTestObserver(list[i - 1])->Key()],
              adversary._Values[AsTestObserver(list[i])->Key()]);
  // For n = 4000 the bound is about 383000 comparisons, while n * n is 16000000, so quadratic
  // behaviour would go well past it.
  double bound = 8.0 * n * std::log2(static_cast<double>(n));
  EXPECT_LT(static_cast<double>(adversary._iComparisons), bound);
}

// A comparison that raises an error, or answers at random, leaves every
// element in the list exactly once.
int g_iCallsLeft = 0;
std::mt19937* g_pRng = nullptr;

// This throws exactly when the counter reaches 0. If the sort ends before that, it simply behaves
// as CompareByKey.
int ThrowingCompare(ZYNIEscObserver_var* ipA, ZYNIEscObserver_var* ipB) {
  if (--g_iCallsLeft == 0) throw std::runtime_error("comparison failed");
  return CompareByKey(ipA, ipB);
}
// The answer is -1, 0 or 1 whatever the arguments, so it may contradict itself from one call to
// the next.
int RandomCompare(ZYNIEscObserver_var*, ZYNIEscObserver_var*) {
  return static_cast<int>((*g_pRng)() % 3) - 1;
}

TEST_F(ObserverListSortTest, MisbehavingComparisonsLoseNothing) {
  std::mt19937 rng(11);
  g_pRng = &rng;
  for (int round = 0; round < 60; ++round) {
    int n = 1 + static_cast<int>(rng() % 300);
    ObserverList list;
    std::vector<int> keys;
    for (int i = 0; i < n; ++i) keys.push_back(static_cast<int>(rng() % 50));
    FillKeys(list, keys);
    std::vector<ZYNBaseUnknown*> before = PointersOf(list);
    if (round % 2 == 0) {
      // The failing call lies between 1 and 4n + 1, so the error can come at the start, in the
      // middle or not at all. The empty handler accepts each of these outcomes.
      g_iCallsLeft = 1 + static_cast<int>(rng() % (4 * n + 1));
      try {
        list.QuickSort(ThrowingCompare);
      } catch (const std::runtime_error&) {
      }
    } else {
      list.QuickSort(RandomCompare);
    }
    std::vector<ZYNBaseUnknown*> after = PointersOf(list);
    // After such a sort the order means nothing. Sorting both pointer lists makes the comparison
    // check only that the same objects are there, each as often as before.
    std::sort(before.begin(), before.end());
    std::sort(after.begin(), after.end());
    ASSERT_EQ(after, before) << "round " << round;
    for (int i = 1; i <= n; ++i) ASSERT_EQ(RefsOf(list[i]), 1u);
  }
  g_pRng = nullptr;
}

TEST_F(ObserverListSortTest, CheckOnSortsWithQsortAndReportsAgreement) {
  ZYNCollecSortCheckOverride(1);
  ObserverList distinct;
  FillKeys(distinct, {5, 3, 9, 1, 7, 2, 8, 0, 6, 4});
  distinct.QuickSort(CompareByKey);
  EXPECT_EQ(KeysOf(distinct), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
  ZYNCollecSortCheckCounts counts = ZYNCollecSortCheckGetCounts();
  EXPECT_EQ(counts._iQueries, 1);
  EXPECT_EQ(counts._iAgreed, 1);
  EXPECT_EQ(counts._iDisagreed, 0);

  // Keys the comparison does not separate: one outcome is reported either
  // way, and the list holds qsort's order.
  ZYNCollecSortCheckResetCounts();
  ObserverList ties;
  FillKeys(ties, {2, 1, 2, 1, 2, 1, 2, 1});
  std::vector<ZYNBaseUnknown*> before = PointersOf(ties);
  std::vector<ZYNBaseUnknown*> qsorted = before;
  // This runs qsort on the same pointers in the same starting order, with the same comparison. Its
  // result is the exact order wanted from the list, including the order of equal keys.
  std::qsort(qsorted.data(), qsorted.size(), sizeof(void*),
             [](const void* ipA, const void* ipB) {
               // The qsort callback gets the address of a pointer slot and passes it on as the
               // address of a handle, which relies on a handle being laid out as a single pointer.
               return CompareByKey(
                   static_cast<ZYNIEscObserver_var*>(const_cast<void*>(ipA)),
                   static_cast<ZYNIEscObserver_var*>(const_cast<void*>(ipB)));
             });
  ties.QuickSort(CompareByKey);
  EXPECT_EQ(PointersOf(ties), qsorted);
  counts = ZYNCollecSortCheckGetCounts();
  // Two correct sorts may order equal keys differently, so either verdict is allowed, but there
  // must be exactly one.
  EXPECT_EQ(counts._iAgreed + counts._iDisagreed, 1);
  for (int i = 1; i <= ties.Size(); ++i) EXPECT_EQ(RefsOf(ties[i]), 1u);
}

}  // namespace
}  // namespace zyntest
