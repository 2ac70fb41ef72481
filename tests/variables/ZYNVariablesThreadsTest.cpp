// One thread at a time in the variables system's default mode, in fresh
// processes: a second thread entering while another is inside stops the
// process, naming both entry points and how to choose the shared mode;
// threads taking turns pass.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "ZYNVariablesCases.h"

namespace {

using namespace zynvariables;

struct SecondThreadCase {
  const char* label;
  std::vector<std::string> command;
  std::string entry;
};

void PrintTo(const SecondThreadCase& iCase, std::ostream* os) {
  *os << iCase.label;
}

class VariablesSecondThread
    : public ::testing::TestWithParam<SecondThreadCase> {};

// The first thread is inside IsActive, loading a dictionary whose creation
// runs the command in a second thread and waits for it.
TEST_P(VariablesSecondThread, StopsNamingBothEntryPoints) {
  std::vector<std::string> commands = {"whileinside"};
  commands.insert(commands.end(), GetParam().command.begin(),
                  GetParam().command.end());
  const auto result = RunScenario({}, commands);
  const std::regex expected(
      "<fatal \"" + GetParam().entry +
      " called by a second thread while another thread is inside "
      "ZYNEscVariablesManager::IsActive: the variables system is used by one "
      "thread at a time; for threads at once, call "
      "ZYNEscVariablesManager::ShareAcrossThreads\\(\\) first or set "
      "ZYN_VARIABLES_THREADS=shared\" "
      "\"ZYNEscSystemItf/ZYNEscSystemVariables.m/src/ZYNEscOneThreadCheck\" "
      "[0-9]+>\n");
  EXPECT_TRUE(std::regex_match(result.out, expected)) << result.out;
  EXPECT_EQ(result.signal, 0);
  EXPECT_EQ(result.exitStatus, 3) << result.err;
}

INSTANTIATE_TEST_SUITE_P(
    EntryPoints, VariablesSecondThread,
    ::testing::Values(
        SecondThreadCase{"IsActive",
                         {"active", "D", "LOW"},
                         "ZYNEscVariablesManager::IsActive"},
        SecondThreadCase{"ResetAllVariables",
                         {"resetall", "D"},
                         "ZYNEscVariablesManager::ResetAllVariables"},
        SecondThreadCase{"GetRecordODTVersion",
                         {"record", "R", "1"},
                         "ZYNEscVariablesManager::GetRecordODTVersion"},
        SecondThreadCase{"GetDecisionInfo",
                         {"explain", "D", "LOW"},
                         "ZYNEscVariablesManager::GetDecisionInfo"},
        SecondThreadCase{"GetVariableNames",
                         {"names", "D"},
                         "ZYNEscVariablesManager::GetVariableNames"},
        SecondThreadCase{"Override",
                         {"override", "D", "LOW", "0"},
                         "ZYNEscVariableOverride::ZYNEscVariableOverride"},
        SecondThreadCase{
            "GetDumpInfo", {"dumpinfo"}, "ZYNEscVariablesData::GetDumpInfo"}),
    [](const ::testing::TestParamInfo<SecondThreadCase>& iInfo) {
      return std::string(iInfo.param.label);
    });

// Threads that take turns share the system: what one decided, the other
// finds cached; calls nested in one thread (a value accessor over IsActive,
// the dump component reading the dump's data) pass.
TEST(VariablesThreadsTakingTurns, Pass) {
  CheckCase(Case{
      "TakingTurns",
      {},
      {"pending", "DDump", "active", "DDump", "A", "inthread", "active",
       "DDump", "B", "afrvalue", "DDump", "A", "launchdump"},
      "[pending DDump]\n" + Active("DDump", "A", 1) + Active("DDump", "B", 0) +
          "[afrvalue DDump A] TRUE\n"
          "[dump created] names=A,B status=1,0 globals= "
          "gstatus=\n[launchdump]\n[inthread done]\n"});
}

}  // namespace
