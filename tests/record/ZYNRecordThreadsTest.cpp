// The record service from many threads at once, in a fresh process: every
// store of every thread reaches the record, each line whole and once.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "ZYNProcessRunner.h"
#include "ZYNTestFiles.h"

namespace {

TEST(ZYNRecordThreads, StoresOfThreadsAtOnceAllReachTheRecord) {
  const zyntest::TempDir folder;
  zyntest::EnvChanges env = zyntest::CleanHarnessEnv();
  env["ZYN_RECORD_MODE"] = "capture";
  env["ZYN_RECORD_DIR"] = folder.Path().string();
  env["ZYN_RECORD_SYNC"] = "end";
  const zyntest::ProcessResult result =
      zyntest::RunProcess({ZYN_RECORD_SCENARIO, "together", "8", "50"}, env);
  EXPECT_EQ(result.exitStatus, 0) << result.err;
  EXPECT_EQ(result.out, "together 400\n");
  EXPECT_EQ(result.err, "");
  std::ifstream file(folder.Path() / "capture.ver");
  std::ostringstream text;
  text << file.rdbuf();
  // The sorted form: each name once, in byte order.
  std::set<std::string> lines;
  for (int t = 0; t < 8; ++t)
    for (int k = 1; k <= 50; ++k)
      lines.insert("T" + std::to_string(t) + "_" + std::to_string(k) + " " +
                   std::to_string(k) + "\n");
  std::string expected = "ZYNRecord capture.ver 2\n";
  for (const std::string& line : lines) expected += line;
  EXPECT_EQ(text.str(), expected);
}

}  // namespace
