// The cases of the activation-variables suites: the scenario program run in
// a fresh process with a case's environment and commands, its whole standard
// output and exit status compared.
#pragma once

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "ZYNProcessRunner.h"

namespace zynvariables {

struct Case {
  const char* label;
  zyntest::EnvChanges env;
  std::vector<std::string> commands;
  std::string out;
  int exitStatus = 0;
};

inline void PrintTo(const Case& iCase, std::ostream* os) { *os << iCase.label; }

// Software level 3, no harness, no recording, unless a case says otherwise.
inline zyntest::EnvChanges BaseEnv() {
  zyntest::EnvChanges env = zyntest::CleanHarnessEnv();
  env["ZYN_SOFTWARE_LEVEL"] = "3";
  return env;
}

// The scenario program run with iEnv over BaseEnv().
inline zyntest::ProcessResult RunScenario(
    const zyntest::EnvChanges& iEnv,
    const std::vector<std::string>& iCommands) {
  zyntest::EnvChanges env = BaseEnv();
  for (const auto& [name, value] : iEnv) env[name] = value;
  std::vector<std::string> argv = {ZYN_VARIABLES_SCENARIO};
  argv.insert(argv.end(), iCommands.begin(), iCommands.end());
  return zyntest::RunProcess(argv, env);
}

inline void CheckCase(const Case& iCase) {
  const zyntest::ProcessResult result = RunScenario(iCase.env, iCase.commands);
  EXPECT_EQ(result.out, iCase.out);
  EXPECT_EQ(result.signal, 0);
  EXPECT_EQ(result.exitStatus, iCase.exitStatus) << result.err;
}

inline std::string CaseName(const ::testing::TestParamInfo<Case>& iInfo) {
  return iInfo.param.label;
}

inline const zyntest::EnvChanges kHarness = {{"TSW_ODT_IN", ""}};
// iEnv under the harness.
inline zyntest::EnvChanges Harness(zyntest::EnvChanges iEnv) {
  iEnv["TSW_ODT_IN"] = "";
  return iEnv;
}

// What the scenario prints for "active D V".
inline std::string Active(const std::string& iDico, const std::string& iVar,
                          int iStatus) {
  return "[active " + iDico + " " + iVar + "] " + std::to_string(iStatus) +
         "\n";
}

}  // namespace zynvariables
