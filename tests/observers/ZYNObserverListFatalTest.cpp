// Bad positions and failed allocations stop the process with one line on
// standard error. The elements of the list are noisy: any reference taken
// or given back before the stop would show on standard error as well.
#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>

#include "ZYNCollecSortCheck.h"
#include "ZYNObserverListTestUtil.h"
#include "ZYNProcess.h"

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define ZYN_TEST_UNDER_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define ZYN_TEST_UNDER_SANITIZER 1
#endif
#endif

namespace zyntest {
namespace {

// The matcher compares the child's entire standard error with this text. One extra line, such as a
// noisy element reporting a reference, therefore fails the test.
std::string FatalLine(const std::string& iText) {
  return "ZYN FATAL ERROR: " + iText +
         " (ZYNEscSystemItf/ZYNEscSystemItf.m/src/ZYNListValZYNIEscObserver:"
         "12)\n";
}

// These texts are matched character by character, spacing included, so a reworded condition in the
// list has to be reworded here as well.
const char kAccess[] = "iPos > 0 && iPos <= _Size";
const char kInsert[] = "iPos >= 1 && iPos <= _Size+1";
const char kSwap[] =
    "iPos1 > 0 && iPos1 <= _Size && iPos2 > 0 && iPos2 <= _Size";

#ifndef ZYN_TEST_UNDER_SANITIZER
// Caps the address space a little above what the process uses, then runs
// iThen (in a death-test child).
void LimitAddressSpaceThen(const std::function<void()>& iThen,
                           rlim_t iHeadroom = 64u << 20) {
  // The first number in statm is the total program size in pages. If it can't be read, the count
  // stays 0 and the limit below is the headroom alone.
  long iPages = 0;
  if (FILE* pStat = std::fopen("/proc/self/statm", "r")) {
    if (std::fscanf(pStat, "%ld", &iPages) != 1) iPages = 0;
    std::fclose(pStat);
  }
  // With 10000 pages in use and the default headroom, this gives 40960000 + 67108864 = 108068864
  // bytes.
  rlim_t iLimit = static_cast<rlim_t>(iPages) * 4096 + iHeadroom;
  rlimit limit{iLimit, iLimit};
  setrlimit(RLIMIT_AS, &limit);
  iThen();
}
#endif

class ObserverListFatalTest : public LiveObjectTest {
 protected:
  // Three elements, then everything noisy.
  void Prepare() {
    // The list is filled while the elements are still quiet, so the references taken here print
    // nothing. The handle h is not in the list but is made noisy too, because the calls receive it
    // as their argument.
    Fill(m_List, {&a, &b, &c});
    for (ZYNIEscObserver_var* p : {&a, &b, &c, &h})
      AsTestObserver(*p)->SetNoisy(true);
  }
  ZYNIEscObserver_var a = MakeObserver(1);
  ZYNIEscObserver_var b = MakeObserver(2);
  ZYNIEscObserver_var c = MakeObserver(3);
  ZYNIEscObserver_var h = MakeObserver(4);
  ObserverList m_List;
};

// With three elements, access accepts 1 to 3 and insertion 1 to 4; the position cases sit just
// outside those ranges. InsertAfter(p) is held to the insertion rule for p + 1, so -1 is refused
// as 0 and 4 as 5.
TEST_F(ObserverListFatalTest, BadPositionsStopBeforeAnyChange) {
  struct Case {
    const char* _Name;
    std::function<void(ObserverList&, const ZYNIEscObserver_var&)> _Call;
    const char* _Text;
  };
  const Case cases[] = {
      {"[0]", [](ObserverList& l, auto&) { (void)l[0]; }, kAccess},
      {"[Size+1]", [](ObserverList& l, auto&) { (void)l[4]; }, kAccess},
      {"const [Size+1]",
       [](ObserverList& l, auto&) {
         // The const reference selects the const operator[], which has to make the same check as
         // the other one.
         const ObserverList& cl = l;
         (void)cl[4];
       },
       kAccess},
      {"Replace(0)", [](ObserverList& l, auto& x) { l.Replace(0, x); },
       kAccess},
      {"Replace(Size+1)", [](ObserverList& l, auto& x) { l.Replace(4, x); },
       kAccess},
      {"RemovePosition(0)", [](ObserverList& l, auto&) { l.RemovePosition(0); },
       kAccess},
      {"RemovePosition(Size+1)",
       [](ObserverList& l, auto&) { l.RemovePosition(4); }, kAccess},
      {"InsertAt(0)", [](ObserverList& l, auto& x) { l.InsertAt(0, x); },
       kInsert},
      {"InsertAt(Size+2)", [](ObserverList& l, auto& x) { l.InsertAt(5, x); },
       kInsert},
      {"InsertAfter(-1)",
       [](ObserverList& l, auto& x) { l.InsertAfter(-1, x); }, kInsert},
      {"InsertAfter(Size+1)",
       [](ObserverList& l, auto& x) { l.InsertAfter(4, x); }, kInsert},
      {"Swap(1, Size+1)", [](ObserverList& l, auto&) { l.Swap(1, 4); }, kSwap},
      {"Swap(0, 1)", [](ObserverList& l, auto&) { l.Swap(0, 1); }, kSwap},
      {"Size(-1)", [](ObserverList& l, auto&) { l.Size(-1); }, "iCount >= 0"},
  };
  Prepare();
  for (const Case& test : cases) {
    SCOPED_TRACE(test._Name);
    // The call runs in a child process, so the parent's list still has its three elements when the
    // next case starts.
    EXPECT_EXIT(test._Call(m_List, h),
                ::testing::ExitedWithCode(ZYN_FATAL_EXIT_STATUS),
                ::testing::Eq(FatalLine(test._Text)));
  }
  // With a size of 0 even position 1 is out of range, since 1 <= 0 is false.
  ObserverList empty;
  EXPECT_EXIT((void)empty[1], ::testing::ExitedWithCode(ZYN_FATAL_EXIT_STATUS),
              ::testing::Eq(FatalLine(kAccess)));
  // The noise is switched off before the fixture's handles and list give back their references in
  // this process.
  for (ZYNIEscObserver_var* p : {&a, &b, &c, &h})
    AsTestObserver(*p)->SetNoisy(false);
}

// The first three ways ask for 200000000 slots, 1.6 GB at 8 bytes each, against a headroom of 64
// MiB, so a single request is enough to fail.
TEST_F(ObserverListFatalTest, FailedAllocationStops) {
#ifdef ZYN_TEST_UNDER_SANITIZER
  GTEST_SKIP() << "an address-space limit breaks the sanitizer's own memory";
#else
  // In the child, through each way the list grows.
  const std::function<void()> grows[] = {
      [] { ObserverList(200000000); },
      [] {
        ObserverList list;
        list.Max(200000000);
      },
      [] {
        ObserverList list;
        list.Size(200000000);
      },
      [] {
        // Here the first block, 32 MB, fits under the limit and Size() fills it without
        // reallocating. Append then needs a doubled block of 64 MB while the old one is still
        // held, and that no longer fits in what is left of the headroom.
        ObserverList list(4000000);
        list.Size(4000000);
        list.Append(ZYNIEscObserver_var());
      },
  };
  for (const auto& grow : grows) {
    EXPECT_EXIT(LimitAddressSpaceThen(grow),
                ::testing::ExitedWithCode(ZYN_FATAL_EXIT_STATUS),
                ::testing::Eq(FatalLine("pBlock != NULL")));
  }
#endif
}

// With the sort check on and no memory for the copy, the list is left as it
// was and the check hears of no agreement.
TEST_F(ObserverListFatalTest, SortCheckWithoutMemoryLeavesTheListAsItWas) {
#ifdef ZYN_TEST_UNDER_SANITIZER
  GTEST_SKIP() << "an address-space limit breaks the sanitizer's own memory";
#else
  // The whole lambda runs in the child, so the lowered limit, the check override and the counts
  // vanish with it and don't reach other tests.
  auto sortUnderLimit = [this] {
    const int n = 3000000;  // 24 MB of slots; the limit leaves 8 MB
    // Positions 1, 2, 3 hold c, b, a, with keys 3, 2, 1, and the pattern repeats. The list is thus
    // far from sorted, and even a partial sort would show as a change.
    auto expectedAt = [this](int iPos) -> const ZYNIEscObserver_var& {
      return iPos % 3 == 1 ? c : (iPos % 3 == 2 ? b : a);
    };
    // The list's own block is allocated before the limit is set; only the copy made for the check
    // is meant to fail.
    ObserverList list(n);
    for (int i = 1; i <= n; ++i) list.Append(expectedAt(i));
    nvt::internal::ZYNCollecSortCheckOverride(1);
    nvt::internal::ZYNCollecSortCheckResetCounts();
    LimitAddressSpaceThen([&] { list.QuickSort(CompareByKey); }, 8u << 20);
    bool bUnchanged = true;
    for (int i = 1; i <= n && bUnchanged; ++i)
      bUnchanged = list[i].GetPointer() == expectedAt(i).GetPointer();
    nvt::internal::ZYNCollecSortCheckCounts counts =
        nvt::internal::ZYNCollecSortCheckGetCounts();
    // The object a sits at each third position, so its count must be 1 + 3000000 / 3 = 1000001,
    // our handle included. The failed copy counts as a disagreement. Leaving through _Exit reports
    // the verdict as the exit status, without running static destructors or exit handlers.
    std::_Exit(bUnchanged && counts._iQueries == 1 && counts._iDisagreed == 1 &&
                       counts._iAgreed == 0 && RefsOf(a) == 1u + n / 3
                   ? 0
                   : 1);
  };
  EXPECT_EXIT(sortUnderLimit(), ::testing::ExitedWithCode(0),
              ::testing::Eq("ZYNCollecSortCheck: qsort and the reference sort "
                            "disagree\n"));
#endif
}

}  // namespace
}  // namespace zyntest
