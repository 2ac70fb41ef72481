// Many threads at once on the first use of one interface's meta class, in a
// fresh process where nothing created it yet. Built with ThreadSanitizer by
// the tsan preset, the scenario also fails on a data race.
#include <gtest/gtest.h>

#include "ZYNProcessRunner.h"

namespace {

TEST(ZYNInterfacesThreads, MetaClassIsCreatedOnceForRacingThreads) {
  zyntest::EnvChanges env = zyntest::CleanHarnessEnv();
  env["ZYN_SOFTWARE_LEVEL"] = "3";
  // Several rounds: each is a new process with a new race.
  for (int iRound = 0; iRound < 5; ++iRound) {
    SCOPED_TRACE(iRound);
    const zyntest::ProcessResult result =
        zyntest::RunProcess({ZYN_INTERFACES_SCENARIO, "race"}, env);
    ASSERT_EQ(result.exitStatus, 0) << result.err;
    EXPECT_EQ(result.out,
              "creations before 0\n"
              "creations 1\n"
              "every thread got the same meta class 1\n"
              "name ZYNIEscSubject\n");
    EXPECT_EQ(result.err, "");
  }
}

}  // namespace
