// The campaign log (ZYN_DECISION_LOG), in fresh processes of the scenario
// program: the records a run appends at its end, what an override, a reset
// and a dictionary loaded but never asked give, and the runs that append
// nothing (killed, stopped) or cannot append.
#include <gtest/gtest.h>
#include <signal.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include "ZYNProcess.h"
#include "ZYNTestFiles.h"
#include "ZYNVariablesCases.h"

namespace {

using zynvariables::RunScenario;

using zyntest::ReadFile;

// The log with the process id and the time of each run record, which
// change from run to run, replaced by P and T.
std::string Stable(const std::string& iLog) {
  return std::regex_replace(
      iLog,
      std::regex(
          R"x("pid":[0-9]+,"time":"[0-9]{4}-[0-9]{2}-[0-9]{2}T[0-9]{2}:[0-9]{2}:[0-9]{2}Z")x"),
      "\"pid\":P,\"time\":\"T\"");
}

std::string RunRecord(const char* iHarness, const char* iMode, const char* iDir,
                      int iLevel) {
  return std::string(R"({"record":"run","pid":P,"time":"T",)") +
         R"("program":"zyn_variables_scenario","harness":)" + iHarness +
         R"(,"recordCapture":false,"recordMode":)" + iMode +
         R"(,"recordDir":)" + iDir + R"(,"level":)" + std::to_string(iLevel) +
         R"(,"subLevel":0})" + "\n";
}

std::string Decision(const char* iDico, const char* iVar, int iStatus,
                     const char* iReason, bool ibOverride = false) {
  return std::string(R"({"record":"decision","dictionary":")") + iDico +
         R"(","variable":")" + iVar + R"(","status":)" +
         std::to_string(iStatus) + R"(,"reason":")" + iReason +
         R"(","override":)" + (ibOverride ? "true" : "false") + "}\n";
}

std::string Dictionary(const char* iDico, int iVariables) {
  return std::string(R"({"record":"dictionary","dictionary":")") + iDico +
         R"(","variables":)" + std::to_string(iVariables) + "}\n";
}

class CampaignLog : public ::testing::Test {
 protected:
  zyntest::EnvChanges Env() const {
    return {{"ZYN_DECISION_LOG", m_Log.string()}};
  }
  zyntest::TempDir m_Temp;
  std::filesystem::path m_Log = m_Temp.Path() / "decisions.log";
};

// The decisions kept at the end, in the order they were taken: a reset one
// is gone, one decided again is there once; a dictionary loaded but never
// asked has its record alone; an override gives a record of its own, while
// the decision it hid stays the rules' one. Two runs append to one file.
TEST_F(CampaignLog, AppendsTheDecisionsKeptAtTheEndOfEachRun) {
  const auto first = RunScenario(
      Env(), {"active",   "D",    "LOW",      "active",   "D",    "HIGH",
              "active",   "D",    "EQ",       "reset",    "D",    "LOW",
              "active",   "D",    "ZERO",     "active",   "D",    "LOW",
              "resetall", "DFew", "override", "D",        "ZERO", "1",
              "active",   "D",    "ZERO",     "endlatest"});
  ASSERT_EQ(first.exitStatus, 0) << first.err;
  EXPECT_EQ(first.err, "");
  const auto second =
      RunScenario({{"ZYN_DECISION_LOG", m_Log.string()},
                   {"TSW_ODT_IN", ""},
                   {"ZYN_RECORD_MODE", "capture"},
                   {"ZYN_RECORD_DIR", m_Temp.Path().string()},
                   {"ZYN_SOFTWARE_LEVEL", "2"}},
                  {"active", "D", "REC", "override", "DNotLoaded", "X", "0"});
  ASSERT_EQ(second.exitStatus, 0) << second.err;

  const std::string dir = "\"" + m_Temp.Path().string() + "\"";
  EXPECT_EQ(Stable(ReadFile(m_Log)),
            RunRecord("false", "null", "null", 3) + Dictionary("D", 15) +
                Decision("D", "HIGH", 0, "NotActive") +
                Decision("D", "EQ", 1, "Level") +
                Decision("D", "ZERO", 0, "NotActive") +
                Decision("D", "LOW", 1, "Level") + Dictionary("DFew", 1) +
                Decision("D", "ZERO", 1, "Override", true) +
                RunRecord("true", "\"capture\"", dir.c_str(), 2) +
                Dictionary("D", 15) + Decision("D", "REC", 1, "Recorded") +
                Decision("DNotLoaded", "X", 0, "Override", true));
}

// Nothing is kept while the run lasts: a run killed, or stopped by the
// library, appends nothing; one that cannot write says so and leaves the
// file as it was.
TEST_F(CampaignLog, RunsThatDoNotEndAppendNothing) {
  const auto killed = RunScenario(Env(), {"active", "D", "LOW", "killself"});
  EXPECT_EQ(killed.signal, SIGKILL);
  const auto stopped = RunScenario({{"ZYN_DECISION_LOG", m_Log.string()},
                                    {"ZYNRECORDCAPTURE", ""},
                                    {"FORBID_A", ""}},
                                   {"active", "D", "LOW"});
  EXPECT_EQ(stopped.exitStatus, ZYN_FATAL_EXIT_STATUS);
  EXPECT_FALSE(std::filesystem::exists(m_Log));

  const std::string unwritable = (m_Temp.Path() / "missing" / "x").string();
  const auto failed =
      RunScenario({{"ZYN_DECISION_LOG", unwritable}}, {"active", "D", "LOW"});
  EXPECT_EQ(failed.exitStatus, 0);
  EXPECT_EQ(failed.err, "ZYN_DECISION_LOG: cannot write " + unwritable +
                            ": No such file or directory\n");
}

// Without the setting, or with it empty, nothing is written anywhere; a
// relative path is the current folder's when the library loads.
TEST_F(CampaignLog, OnlyWithTheSetting) {
  const std::filesystem::path before = std::filesystem::current_path();
  std::filesystem::current_path(m_Temp.Path());
  const auto empty =
      RunScenario({{"ZYN_DECISION_LOG", ""}}, {"active", "D", "LOW"});
  const auto relative = RunScenario({{"ZYN_DECISION_LOG", "relative.log"}},
                                    {"active", "D", "LOW"});
  std::filesystem::current_path(before);
  EXPECT_EQ(empty.exitStatus, 0);
  EXPECT_EQ(relative.exitStatus, 0);
  std::vector<std::string> files;
  for (const auto& entry : std::filesystem::directory_iterator(m_Temp.Path()))
    files.push_back(entry.path().filename().string());
  EXPECT_EQ(files, std::vector<std::string>{"relative.log"});
  EXPECT_EQ(Stable(ReadFile(m_Temp.Path() / "relative.log")),
            RunRecord("false", "null", "null", 3) + Dictionary("D", 15) +
                Decision("D", "LOW", 1, "Level"));
}

}  // namespace
