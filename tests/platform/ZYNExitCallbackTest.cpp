// End-of-run callbacks: order, once only, and the installer protocol.
#include <gtest/gtest.h>

#include <string>

#include "ZYNExitCallback.h"
#include "ZYNProcessRunner.h"

namespace {

namespace cb = nvt::internal::v1::exit_callback;

// Callbacks append their digit here, so one string comparison checks the order, the number of runs
// and that nothing ran twice.
std::string g_Ran;
int g_iInstallerCalls = 0;

// The digit matches the order value the tests register it with. The callbacks return 1, so the
// totals expected from cb::call equal the number that ran.
int CallbackOrder1(int) {
  g_Ran += "1";
  return 1;
}
int CallbackOrder3(int) {
  g_Ran += "3";
  return 1;
}
int CallbackOrder5(int) {
  g_Ran += "5";
  return 1;
}
int CountingInstaller() {
  ++g_iInstallerCalls;
  return 0;
}
// Counts before it fails, so a test can tell an installer that failed from one that was never
// reached.
int FailingInstaller() {
  ++g_iInstallerCalls;
  return -1;
}

class ZYNExitCallbackTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_Ran.clear();
    g_iInstallerCalls = 0;
  }
};

TEST_F(ZYNExitCallbackTest, CallRunsInOrderOnceAndClearsTheHandle) {
  int* hModule = nullptr;
  // Registered as 5, 1, 3, so neither registration order ("513") nor its reverse ("315") can pass
  // for the expected "135".
  EXPECT_EQ(cb::do_register(&CallbackOrder5, 5, &CountingInstaller, hModule),
            0);
  ASSERT_NE(hModule, nullptr);
  int* hFirst = hModule;
  EXPECT_EQ(cb::do_register(&CallbackOrder1, 1, &CountingInstaller, hModule),
            0);
  EXPECT_EQ(cb::do_register(&CallbackOrder3, 3, &CountingInstaller, hModule),
            0);
  EXPECT_EQ(hModule, hFirst);
  EXPECT_EQ(g_iInstallerCalls, 1) << "the installer runs once per handle";
  EXPECT_EQ(g_Ran, "");

  EXPECT_EQ(cb::call(hModule), 3);
  EXPECT_EQ(g_Ran, "135");
  EXPECT_EQ(hModule, nullptr);
  EXPECT_EQ(cb::call(hModule), 0);
  // cb::call nulled hModule but cannot reach this copy, so it has to notice that the old value no
  // longer stands for a registration and return 0.
  int* hStale = hFirst;
  EXPECT_EQ(cb::call(hStale), 0);
  EXPECT_EQ(g_Ran, "135");
}

TEST_F(ZYNExitCallbackTest, HandlesAreIndependentAndRegistrationsAllKept) {
  int* hA = nullptr;
  int* hB = nullptr;
  cb::do_register(&CallbackOrder3, 3, &CountingInstaller, hA);
  // Same function and same order value again: the two entries are not merged, so call returns 2
  // and appends "33".
  cb::do_register(&CallbackOrder3, 3, &CountingInstaller, hA);
  cb::do_register(&CallbackOrder1, 1, &CountingInstaller, hB);
  EXPECT_NE(hA, hB);
  EXPECT_EQ(g_iInstallerCalls, 2);
  EXPECT_EQ(cb::call(hA), 2);
  EXPECT_EQ(g_Ran, "33");
  EXPECT_EQ(cb::call(hB), 1);
  EXPECT_EQ(g_Ran, "331");

  // After call, the same variable starts a new registration.
  cb::do_register(&CallbackOrder5, 5, &CountingInstaller, hA);
  EXPECT_NE(hA, nullptr);
  EXPECT_EQ(g_iInstallerCalls, 3);
  EXPECT_EQ(cb::call(hA), 1);
  EXPECT_EQ(g_Ran, "3315");
}

TEST_F(ZYNExitCallbackTest, RefusesWhatItCannotRun) {
  int* hModule = nullptr;
  EXPECT_EQ(cb::do_register(nullptr, 1, &CountingInstaller, hModule), -1);
  EXPECT_EQ(hModule, nullptr);
  int iNotAHandle = 0;
  // Non-null, but never handed out by do_register. A non-null handle otherwise means "add to this
  // registration", so it has to be checked, not trusted.
  int* hForeign = &iNotAHandle;
  EXPECT_EQ(cb::do_register(&CallbackOrder1, 1, &CountingInstaller, hForeign),
            -1);
  EXPECT_EQ(cb::call(hForeign), 0);
  // Both refusals above come before the installer is reached.
  EXPECT_EQ(g_iInstallerCalls, 0);

  // A failed installer is reported; the callback stays registered.
  EXPECT_EQ(cb::do_register(&CallbackOrder3, 3, &FailingInstaller, hModule),
            -1);
  EXPECT_EQ(g_iInstallerCalls, 1);
  EXPECT_EQ(cb::call(hModule), 1);
  EXPECT_EQ(g_Ran, "3");
}

TEST(ZYNExitCallbackEndTest, PendingCallbacksRunWhenThePlatformEnds) {
  // Run in a child process, because the last callback runs as that process ends, when no test body
  // could still check it.
  zyntest::ProcessResult result = zyntest::RunProcess(
      {ZYN_PLATFORM_SCENARIO, "exit-end"}, zyntest::CleanHarnessEnv());
  EXPECT_EQ(result.exitStatus, 0);
  EXPECT_EQ(result.err, "");
  // The module's exit table hands its handle back before the platform's own
  // end runs what remains.
  EXPECT_EQ(result.out,
            "installer A\n"
            "register A5: 0\n"
            "register A1: 0\n"
            "register B: -1\n"
            "main ends\n"
            "A2 order 1\n"
            "A1 order 5\n"
            "exit table A: 2 ran, handle cleared\n"
            "B order 2\n");
}

}  // namespace
