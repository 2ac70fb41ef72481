// The object model under concurrent use: meta classes created once,
// reference counts and the component registry.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "ZYNComponentRegistry.h"
#include "ZYNLiveObjects.h"
#include "ZYNMetaClass.h"
#include "ZYNTestComponents.h"

namespace {

// Divisible by the 4 names of the registry test, so each name there is shared by exactly four
// threads.
constexpr int kThreads = 16;

// Starts every thread's work at the same moment.
template <class Work>
void RunTogether(Work iWork) {
  // The threads wait on this flag, so the time taken to start them does not spread their work out
  // and hide collisions.
  std::atomic<bool> bGo{false};
  std::vector<std::thread> threads;
  for (int i = 0; i < kThreads; ++i)
    threads.emplace_back([&, i] {
      while (!bGo.load()) std::this_thread::yield();
      iWork(i);
    });
  bGo = true;
  // Joining before return keeps the captured references valid for the threads and lets callers
  // read the results without a lock.
  for (auto& t : threads) t.join();
}

class ZYNObjectModelThreadsTest : public zyntest::LiveObjectTest {};

TEST_F(ZYNObjectModelThreadsTest, MetaClassesAreCreatedOnce) {
  // Two slots per thread, so no element is written by two of them: thread 3 fills 6 and 7.
  std::vector<ZYNMetaClass*> seen(kThreads * 2);
  RunTogether([&](int i) {
    seen[2 * i] = zyntest::ZYNITestBeta::MetaObject();
    seen[2 * i + 1] = ZYNBaseUnknown::MetaObject();
  });
  for (int i = 0; i < kThreads; ++i) {
    EXPECT_EQ(seen[2 * i], seen[0]);
    EXPECT_EQ(seen[2 * i + 1], seen[1]);
  }
  EXPECT_TRUE(seen[0]->IsComplete());
  EXPECT_EQ(nvt::internal::MetaObjectCreationCount("ZYNITestBeta"), 1);
  EXPECT_EQ(nvt::internal::MetaObjectCreationCount("ZYNBaseUnknown"), 1);
}

TEST_F(ZYNObjectModelThreadsTest, HandlesShareOneCountAcrossThreads) {
  auto* pComponent = new zyntest::ZYNETestAlphaBeta;
  zyntest::ZYNITestAlpha_var hShared(pComponent);
  RunTogether([&](int) {
    for (int n = 0; n < 1000; ++n) {
      // Each round adds two references and drops them again at the end of the body. A lost update
      // among the 16 times 1000 rounds would show in the final count.
      zyntest::ZYNITestAlpha_var hCopy(hShared);
      zyntest::ZYNITestBeta_var hBeta(hCopy);
      EXPECT_EQ(hBeta->Beta(), 2);
    }
  });
  // The creator's reference and that of hShared, which goes when the test returns.
  EXPECT_EQ(pComponent->ReferenceCount(), 2u);
  pComponent->Release();
}

TEST_F(ZYNObjectModelThreadsTest, RegistryServesWhileFactoriesChange) {
  zyntest::ScopedComponentFactory stable(
      "ZYNTestStable", &ZYNCreateComponent<zyntest::ZYNETestAlphaBeta>);
  std::atomic<int> iFailures{0};
  RunTogether([&](int i) {
    // Threads 1, 5, 9 and 13 all use "ZYNTestChanging1", so they register and unregister the same
    // name against each other.
    std::string own = "ZYNTestChanging" + std::to_string(i % 4);
    for (int n = 0; n < 200; ++n) {
      ZYNRegisterComponentFactory(
          own.c_str(), &ZYNCreateComponent<zyntest::ZYNETestAlphaBeta>);
      void* pItf = nullptr;
      // This factory stays registered throughout, so any failure counts, whatever the other names
      // are going through.
      if (FAILED(ZYNInstantiateComponent("ZYNTestStable",
                                         zyntest::IID_ZYNITestAlpha, &pItf)))
        ++iFailures;
      if (pItf) static_cast<ZYNBaseUnknown*>(pItf)->Release();
      pItf = nullptr;
      // May fail without harm: another thread with the same name can unregister it between the two
      // calls. A component that is created must still be released.
      if (SUCCEEDED(ZYNInstantiateComponent(own.c_str(), CLSID_ZYNBaseUnknown,
                                            &pItf)))
        static_cast<ZYNBaseUnknown*>(pItf)->Release();
      ZYNUnregisterComponentFactory(own.c_str());
    }
  });
  EXPECT_EQ(iFailures.load(), 0);
}

}  // namespace
