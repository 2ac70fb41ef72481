// The first creations of a process, racing from several threads, load the
// file-factory modules once and all find the component (a fresh process,
// so that nothing is loaded yet; the thread sanitizer build checks it).
#include <gtest/gtest.h>

#include "ZYNProcessRunner.h"
#include "ZYNTestFiles.h"

namespace {

TEST(ZYNComponentModulesThreadsTest, RacingFirstCreationsLoadTheModulesOnce) {
  zyntest::TempDir files;
  files.Write("Present.zynfile");
  zyntest::EnvChanges env = zyntest::CleanHarnessEnv();
  env["ZYN_COMPONENT_PATH"] = ZYN_TEST_FILE_FACTORY_DIR;
  env["ZYN_NO_DEFAULT_COMPONENTS"] = "1";
  env["ZYN_TEST_FILE_PATH"] = files.Path().string();
  zyntest::ProcessResult result = zyntest::RunProcess(
      {ZYN_PLATFORM_SCENARIO, "create-together", "Present"}, env);
  EXPECT_EQ(result.exitStatus, 0) << result.err;
  EXPECT_EQ(result.out, "Present created 4 times\n");
  EXPECT_EQ(result.err, "");
}

}  // namespace
