// The sort check switch: setting, test override and outcome counters.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "ZYNCollecSortCheck.h"
#include "ZYNProcessRunner.h"

namespace {

using nvt::internal::ZYNCollecSortCheck;
using nvt::internal::ZYNCollecSortCheckCounts;
using nvt::internal::ZYNCollecSortCheckGetCounts;
using nvt::internal::ZYNCollecSortCheckOverride;
using nvt::internal::ZYNCollecSortCheckResetCounts;

// Runs the scenario program once, with the setting in its environment from the start and counters
// that no other test has touched. A nullopt setting means that the variable is absent.
zyntest::ProcessResult RunScenario(const std::vector<std::string>& iArgs,
                                   std::optional<std::string> iSetting) {
  zyntest::EnvChanges env = zyntest::CleanHarnessEnv();
  env["ZYN_COLLEC_SORT_CHECK"] = iSetting;
  std::vector<std::string> argv = {ZYN_COLLECTIONS_SCENARIO};
  argv.insert(argv.end(), iArgs.begin(), iArgs.end());
  return zyntest::RunProcess(argv, env);
}

TEST(ZYNCollecSortCheckProcessTest, OnOnlyWhenTheSettingIsOne) {
  struct Case {
    std::optional<std::string> setting;
    const char* answer;
  };
  // Only the exact text "1" turns the check on. "1 " and "11" would pass if the code compared just
  // the first character, and "1 " would also pass a lenient number parser.
  const Case cases[] = {
      {std::nullopt, "off"}, {"1", "on"},   {"0", "off"},  {"", "off"},
      {"yes", "off"},        {"1 ", "off"}, {"11", "off"}, {"true", "off"},
  };
  for (const Case& c : cases) {
    zyntest::ProcessResult result = RunScenario({"query"}, c.setting);
    std::string label = c.setting ? "\"" + *c.setting + "\"" : "unset";
    EXPECT_EQ(result.exitStatus, 0) << label;
    // The scenario asks with a null pointer, which counts as a query and records no outcome.
    EXPECT_EQ(result.out,
              std::string(c.answer) + "\nqueries=1 agreed=0 disagreed=0\n")
        << label;
    EXPECT_EQ(result.err, "") << label;
  }
}

TEST(ZYNCollecSortCheckProcessTest, DisagreementWritesOneLine) {
  // Reporting an outcome also returns the answer, hence the "on", but leaves the query count at 0.
  zyntest::ProcessResult result = RunScenario({"report", "disagreed"}, "1");
  EXPECT_EQ(result.exitStatus, 0);
  EXPECT_EQ(result.out, "on\nqueries=0 agreed=0 disagreed=1\n");
  EXPECT_EQ(result.err,
            "ZYNCollecSortCheck: qsort and the reference sort disagree\n");

  // Outcomes are counted even while the check is off, and agreement writes nothing to standard
  // error.
  result = RunScenario({"report", "agreed"}, std::nullopt);
  EXPECT_EQ(result.exitStatus, 0);
  EXPECT_EQ(result.out, "off\nqueries=0 agreed=1 disagreed=0\n");
  EXPECT_EQ(result.err, "");
}

// Override and counters are shared by the whole process, so each test starts from zero counts and
// removes its override afterwards. Otherwise results would depend on the order of the tests.
class ZYNCollecSortCheckTest : public ::testing::Test {
 protected:
  void SetUp() override { ZYNCollecSortCheckResetCounts(); }
  void TearDown() override {
    ZYNCollecSortCheckOverride(-1);
    ZYNCollecSortCheckResetCounts();
  }
};

TEST_F(ZYNCollecSortCheckTest, OverrideComesBeforeTheSetting) {
  ZYNCollecSortCheckOverride(1);
  EXPECT_TRUE(ZYNCollecSortCheck(nullptr));
  ZYNCollecSortCheckOverride(0);
  EXPECT_FALSE(ZYNCollecSortCheck(nullptr));
  // Back to the setting: the same answer as a fresh query without override.
  ZYNCollecSortCheckOverride(-1);
  // The environment of the test run decides this answer, so it is not fixed to true or false, only
  // compared with the answer under override 7.
  bool bBySetting = ZYNCollecSortCheck(nullptr);
  ZYNCollecSortCheckOverride(7);  // any other value also means the setting
  EXPECT_EQ(ZYNCollecSortCheck(nullptr), bBySetting);
}

TEST_F(ZYNCollecSortCheckTest, CountsQueriesAndOutcomes) {
  ZYNCollecSortCheckOverride(1);
  bool bAgreed = true;
  ZYNCollecSortCheck(nullptr);
  ZYNCollecSortCheck(nullptr);
  ZYNCollecSortCheck(nullptr);
  // A non-null pointer records an outcome instead of a query and still returns the answer. The
  // three null calls and two outcome calls thus give 3 queries and 2 agreements.
  EXPECT_TRUE(ZYNCollecSortCheck(&bAgreed));
  ZYNCollecSortCheck(&bAgreed);
  ZYNCollecSortCheckCounts counts = ZYNCollecSortCheckGetCounts();
  EXPECT_EQ(counts._iQueries, 3);
  EXPECT_EQ(counts._iAgreed, 2);
  EXPECT_EQ(counts._iDisagreed, 0);

  ZYNCollecSortCheckResetCounts();
  counts = ZYNCollecSortCheckGetCounts();
  // One sum checks all three counters, as none of them can go below zero by counting.
  EXPECT_EQ(counts._iQueries + counts._iAgreed + counts._iDisagreed, 0);
}

}  // namespace
