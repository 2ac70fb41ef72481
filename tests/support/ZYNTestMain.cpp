// Test main shared by every suite: besides running the tests, it fails the
// run when any test leaves platform objects alive. The cases of a suite see
// only the components they register or point to: the components folder of
// the build is off unless a case turns it back on (fresh processes started
// with CleanHarnessEnv() have it).
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include "ZYNBaseUnknown.h"

namespace {

class LiveObjectListener : public ::testing::EmptyTestEventListener {
 public:
  void OnTestStart(const ::testing::TestInfo&) override {
    m_iAtStart = ZYNGetLiveObjectCount();
  }
  void OnTestEnd(const ::testing::TestInfo& iInfo) override {
    long now = ZYNGetLiveObjectCount();
    if (now != m_iAtStart) {
      std::fprintf(stderr,
                   "[ LEAK ] %s.%s: %ld platform objects alive, %ld before\n",
                   iInfo.test_suite_name(), iInfo.name(), now, m_iAtStart);
      ++m_iFaults;
    }
  }
  int Faults() const { return m_iFaults; }

 private:
  long m_iAtStart = 0;
  int m_iFaults = 0;
};

}  // namespace

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  setenv("ZYN_NO_DEFAULT_COMPONENTS", "1", 1);
  auto* listener = new LiveObjectListener;
  ::testing::UnitTest::GetInstance()->listeners().Append(listener);
  int rc = RUN_ALL_TESTS();
  if (listener->Faults() != 0) rc = 1;
  return rc;
}
