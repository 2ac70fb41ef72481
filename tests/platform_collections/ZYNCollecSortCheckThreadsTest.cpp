// The sort check counters under concurrent callers.
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "ZYNCollecSortCheck.h"

namespace {

TEST(ZYNCollecSortCheckThreadsTest, NoCountIsLost) {
  using namespace nvt::internal;
  // The override makes the answer independent of the environment; it is set before the threads
  // start and removed after they have been joined.
  ZYNCollecSortCheckOverride(1);
  ZYNCollecSortCheckResetCounts();
  const int kThreads = 4;
  const int kCalls = 2000;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([] {
      bool bAgreed = true;
      for (int i = 0; i < kCalls; ++i) {
        ZYNCollecSortCheck(nullptr);
        ZYNCollecSortCheck(&bAgreed);
      }
    });
  }
  // The counts are final only after every thread has been joined.
  for (std::thread& thread : threads) thread.join();
  ZYNCollecSortCheckCounts counts = ZYNCollecSortCheckGetCounts();
  // Four threads make 2000 calls of each kind, so both counters must reach 8000; an increment lost
  // between threads would leave a lower number.
  EXPECT_EQ(counts._iQueries, kThreads * kCalls);
  EXPECT_EQ(counts._iAgreed, kThreads * kCalls);
  EXPECT_EQ(counts._iDisagreed, 0);
  ZYNCollecSortCheckOverride(-1);
  ZYNCollecSortCheckResetCounts();
}

}  // namespace
