// The shared mode, in fresh processes: how a program chooses it, and many
// threads at once under the harness with a capture, then its replay; each
// answer checked, every trace and record line whole and printed once per
// decision, the capture's record and the campaign log once per name.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "ZYNTestFiles.h"
#include "ZYNVariablesCases.h"

namespace {

using namespace zynvariables;

// ShareAcrossThreads asked twice, under each value of the setting.
struct ChoiceCase {
  const char* label;
  std::optional<std::string> setting;
  std::string out;
  std::string err;
};

void PrintTo(const ChoiceCase& iCase, std::ostream* os) { *os << iCase.label; }

class VariablesSharedChoice : public ::testing::TestWithParam<ChoiceCase> {};

TEST_P(VariablesSharedChoice, SaysWhetherItSwitched) {
  const auto result = RunScenario(
      {{"ZYN_VARIABLES_THREADS", GetParam().setting}}, {"share", "share"});
  EXPECT_EQ(result.out, GetParam().out);
  EXPECT_EQ(result.err, GetParam().err);
  EXPECT_EQ(result.exitStatus, 0);
}

const std::string kSwitched = "[share] S_OK\n[share] S_FALSE\n";
const std::string kShared = "[share] S_FALSE\n[share] S_FALSE\n";

std::string Refused(const std::string& iShown) {
  return "ZYNEscVariables: ZYN_VARIABLES_THREADS is " + iShown +
         "; expected \"shared\": the variables system is used by one thread "
         "at a time\n";
}

INSTANTIATE_TEST_SUITE_P(
    Settings, VariablesSharedChoice,
    ::testing::Values(ChoiceCase{"Absent", std::nullopt, kSwitched, ""},
                      ChoiceCase{"Empty", "", kSwitched, ""},
                      ChoiceCase{"Shared", "shared", kShared, ""},
                      ChoiceCase{"OtherCase", "Shared", kSwitched,
                                 Refused("\"Shared\"")},
                      ChoiceCase{"Other", "one", kSwitched, Refused("\"one\"")},
                      ChoiceCase{"ControlBytes", "sh\"a\nred", kSwitched,
                                 Refused("\"sh\\\"a\\x0Ared\"")}),
    [](const ::testing::TestParamInfo<ChoiceCase>& iInfo) {
      return std::string(iInfo.param.label);
    });

// The shared mode answers as the default one: decisions, overrides, the
// dump, threads taking turns.
TEST(VariablesShared, AnswersAsTheDefaultMode) {
  const std::vector<std::string> commands = {
      "pending", "DDump", "active",   "DDump",    "A",     "override", "DDump",
      "B",       "1",     "inthread", "afrvalue", "DDump", "B"};
  const std::vector<std::string> rest = {"explain", "D", "LOW", "launchdump"};
  std::vector<std::string> all = commands;
  all.insert(all.end(), rest.begin(), rest.end());
  const auto byDefault = RunScenario(kHarness, all);
  const auto shared =
      RunScenario(Harness({{"ZYN_VARIABLES_THREADS", "shared"}}), all);
  EXPECT_EQ(shared.out, byDefault.out);
  EXPECT_EQ(shared.err, byDefault.err);
  EXPECT_EQ(shared.exitStatus, 0);
  EXPECT_EQ(byDefault.exitStatus, 0);
}

// What a stress run printed, line by line.
struct StressOutput {
  std::map<std::string, int> decisionTraces;  // "DICO VAR"
  std::map<std::string, int> globalTraces;    // "GLOBAL DICO"
  std::map<std::string, int> versionLines;    // "VAR VALUE"
  std::map<std::string, int> expectedTraces;  // [traces DICO VAR N]
  std::set<std::string> seen;                 // the [seen ...] lines
  std::vector<std::string> others;            // anything else
};

StressOutput ReadStressOutput(const std::string& iOut) {
  static const std::regex decision(
      "ZYNEscVariables : Variable +(\\S+) +(ACTIVATED|DEACTIVATED) in dico "
      "(\\S+) : (activation forced by environnement \\(current level\\)|"
      "not activated, value not set in this env|activation forced by global "
      "variable)( STATUS HAS BEEN CHANGED BECAUSE OF capture.ver FILE "
      "VALUE)?");
  static const std::regex global(
      "ZYNEscVariables : Global Variable +(\\S+) +(ACTIVATED|DEACTIVATED) in "
      "Dico +(\\S+)");
  static const std::regex version(
      "ZYNEscVariables::GetRecordODTVersion variable (\\S+) version is "
      "(-?[0-9]+)");
  static const std::regex traces("\\[traces (\\S+ \\S+) ([0-9]+)\\]");
  StressOutput output;
  std::istringstream lines(iOut);
  std::string line;
  std::smatch match;
  while (std::getline(lines, line)) {
    if (std::regex_match(line, match, decision))
      ++output.decisionTraces[match[3].str() + " " + match[1].str()];
    else if (std::regex_match(line, match, global))
      ++output.globalTraces[match[1].str() + " " + match[3].str()];
    else if (std::regex_match(line, match, version))
      ++output.versionLines[match[1].str() + " " + match[2].str()];
    else if (std::regex_match(line, match, traces))
      output.expectedTraces[match[1].str()] = std::stoi(match[2].str());
    else if (line.rfind("[seen ", 0) == 0)
      output.seen.insert(line);
    else
      output.others.push_back(line);
  }
  return output;
}

// What a stress run must have printed, whatever the interleaving.
void CheckStressOutput(const StressOutput& iOutput,
                       const std::vector<std::string>& iOthers) {
  EXPECT_EQ(iOutput.others, iOthers);
  for (const auto& [key, count] : iOutput.expectedTraces) {
    const auto it = iOutput.decisionTraces.find(key);
    EXPECT_EQ(it == iOutput.decisionTraces.end() ? 0 : it->second, count)
        << key;
  }
  EXPECT_FALSE(iOutput.expectedTraces.empty());
  // Each global variable read once per dictionary, each recorded version
  // fetched once per process (the capture stores 1, the replay reads it).
  EXPECT_FALSE(iOutput.globalTraces.empty());
  for (const auto& [key, count] : iOutput.globalTraces)
    EXPECT_EQ(count, 1) << key;
  EXPECT_FALSE(iOutput.versionLines.empty());
  for (const auto& [key, count] : iOutput.versionLines) {
    EXPECT_EQ(count, 1) << key;
    EXPECT_EQ(key.substr(key.size() - 2), " 1") << key;
  }
}

std::vector<std::string> CreatedOnce() {
  std::vector<std::string> lines;
  for (const char* dico : {"SReset", "SAll", "SOver"})
    lines.push_back(std::string("[created ") + dico + " 1]");
  for (int k = 0; k < 8; ++k)
    lines.push_back("[created SLoad" + std::to_string(k) + " 1]");
  return lines;
}

using zyntest::ReadFile;

// The record names each recorded variable asked once; the campaign log
// names each decision kept once, with the status its rules give (kind 1 of
// each four inactive), and each override made once.
void CheckRecordAndLog(const std::filesystem::path& iFolder,
                       const StressOutput& iOutput) {
  std::set<std::string> recorded;
  for (const auto& [key, count] : iOutput.versionLines)
    recorded.insert(key.substr(0, key.find(' ')));
  std::string expectedRecord = "ZYNRecord capture.ver 2\n";
  for (const std::string& name : recorded) expectedRecord += name + " 1\n";
  EXPECT_EQ(ReadFile(iFolder / "capture.ver"), expectedRecord);

  static const std::regex decision(
      "\\{\"record\":\"decision\",\"dictionary\":\"(\\w+)\",\"variable\":\""
      "\\w+_V([0-9]+)\",\"status\":([0-9]+),\"reason\":\"\\w+\",\"override\":"
      "(true|false)\\}");
  std::istringstream lines(ReadFile(iFolder / "decisions.jsonl"));
  std::string line;
  std::set<std::string> once;
  int nDecisions = 0;
  std::smatch match;
  while (std::getline(lines, line)) {
    if (line.find("\"record\":\"decision\"") == std::string::npos) continue;
    ASSERT_TRUE(std::regex_match(line, match, decision)) << line;
    EXPECT_TRUE(once.insert(line).second) << line;
    const int iStatus = std::stoi(match[3].str());
    if (match[4].str() == "true")
      EXPECT_EQ(iStatus, 7) << line;
    else
      EXPECT_EQ(iStatus, std::stoi(match[2].str()) % 4 == 1 ? 0 : 1) << line;
    ++nDecisions;
  }
  EXPECT_GT(nDecisions, 0);
}

zyntest::EnvChanges OverBase(const zyntest::EnvChanges& iEnv) {
  zyntest::EnvChanges env = BaseEnv();
  for (const auto& [name, value] : iEnv) env[name] = value;
  return env;
}

TEST(VariablesSharedStress, ManyThreadsCaptureThenReplay) {
  const zyntest::TempDir folder;
  zyntest::EnvChanges env = Harness({});
  env["ZYN_RECORD_MODE"] = "capture";
  env["ZYN_RECORD_DIR"] = folder.Path().string();
  env["ZYN_DECISION_LOG"] = (folder.Path() / "decisions.jsonl").string();
  env["ZYN_VARIABLES_THREADS"] = "shared";
  const zyntest::ProcessResult capture = zyntest::RunProcess(
      {ZYN_VARIABLES_STRESS, "14", "3000", "11"}, OverBase(env));
  ASSERT_EQ(capture.exitStatus, 0) << capture.err;
  EXPECT_EQ(capture.err, "");
  const StressOutput captured = ReadStressOutput(capture.out);
  CheckStressOutput(captured, CreatedOnce());
  CheckRecordAndLog(folder.Path(), captured);

  // The replay, shared by the call this time: the same statuses seen for
  // the same variables.
  env["ZYN_RECORD_MODE"] = "replay";
  env["ZYN_DECISION_LOG"] = std::nullopt;
  env["ZYN_VARIABLES_THREADS"] = std::nullopt;
  const zyntest::ProcessResult replay = zyntest::RunProcess(
      {ZYN_VARIABLES_STRESS, "14", "3000", "11", "call"}, OverBase(env));
  ASSERT_EQ(replay.exitStatus, 0) << replay.err;
  EXPECT_EQ(replay.err, "");
  const StressOutput replayed = ReadStressOutput(replay.out);
  std::vector<std::string> others = {"[share] S_OK"};
  for (const std::string& line : CreatedOnce()) others.push_back(line);
  CheckStressOutput(replayed, others);
  EXPECT_EQ(replayed.seen, captured.seen);
  EXPECT_FALSE(captured.seen.empty());
}

}  // namespace
