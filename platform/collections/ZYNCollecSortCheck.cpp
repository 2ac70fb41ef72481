// The sort check switch and its outcome counters.
#include "ZYNCollecSortCheck.h"

#include <atomic>
#include <cstring>

#include "ZYNPlatformReport.h"
#include "ZYNProcess.h"

namespace {

// -1: follow the setting; 0 or 1: forced by a test.
std::atomic<int> g_iOverride{-1};
std::atomic<int> g_iQueries{0};
std::atomic<int> g_iAgreed{0};
std::atomic<int> g_iDisagreed{0};

// The setting is read at every query, so a change of the environment takes
// effect at the next sort.
bool IsCheckOn() {
  int iOverride = g_iOverride.load(std::memory_order_relaxed);
  if (iOverride >= 0) return iOverride != 0;
  const char* pValue = ZYNGetEnv("ZYN_COLLEC_SORT_CHECK");
  return pValue && std::strcmp(pValue, "1") == 0;
}

}  // namespace

namespace nvt::internal {

bool ZYNCollecSortCheck(const bool* ipAgreed) {
  if (!ipAgreed) {
    g_iQueries.fetch_add(1, std::memory_order_relaxed);
  } else if (*ipAgreed) {
    g_iAgreed.fetch_add(1, std::memory_order_relaxed);
  } else {
    g_iDisagreed.fetch_add(1, std::memory_order_relaxed);
    zyn::platform::WriteErrorLine(
        "ZYNCollecSortCheck: qsort and the reference sort disagree");
  }
  return IsCheckOn();
}

void ZYNCollecSortCheckOverride(int iState) {
  g_iOverride.store(iState == 0 || iState == 1 ? iState : -1,
                    std::memory_order_relaxed);
}

ZYNCollecSortCheckCounts ZYNCollecSortCheckGetCounts() {
  return {g_iQueries.load(std::memory_order_relaxed),
          g_iAgreed.load(std::memory_order_relaxed),
          g_iDisagreed.load(std::memory_order_relaxed)};
}

void ZYNCollecSortCheckResetCounts() {
  g_iQueries.store(0, std::memory_order_relaxed);
  g_iAgreed.store(0, std::memory_order_relaxed);
  g_iDisagreed.store(0, std::memory_order_relaxed);
}

}  // namespace nvt::internal
