// zynesc coverage: the reading of decision logs in process (every fault of
// a line), and end to end a campaign of runs of zynesc (plain, capture,
// replay, a same-named dictionary elsewhere, many runs appending to one log
// at once) read back as text, JSON Lines and an HTML page.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <ostream>
#include <set>
#include <sstream>

#include "ZYNEscCoverage.h"
#include "ZYNEscCoverageLines.h"
#include "ZYNProcessRunner.h"
#include "ZYNTestFiles.h"

namespace {

namespace fs = std::filesystem;
using zyntest::ProcessResult;

const char kRun[] = R"({"record":"run","pid":1})";

std::string ReadFile(const fs::path& iPath) {
  std::ifstream in(iPath);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

struct FaultCase {
  const char* label;
  std::string log;
  int line;
  const char* fault;
};

void PrintTo(const FaultCase& iCase, std::ostream* os) { *os << iCase.label; }

class CoverageFaults : public ::testing::TestWithParam<FaultCase> {};

// The line and the words of the first fault; the records before it count.
TEST_P(CoverageFaults, NameTheLineAndTheFault) {
  const FaultCase& fault = GetParam();
  ZYNEscCoverage coverage;
  int iLine = 0;
  std::string text;
  EXPECT_FALSE(coverage.ReadLog(fault.log, iLine, text));
  EXPECT_EQ(iLine, fault.line);
  EXPECT_EQ(text, fault.fault);
}

const std::string kDecision =
    R"({"record":"decision","dictionary":"D","variable":"V","status":1,"reason":"Level","override":false})";

INSTANTIATE_TEST_SUITE_P(
    Lines, CoverageFaults,
    ::testing::Values(
        FaultCase{"TornLine",
                  std::string(kRun) + "\n" + kDecision + "\n" +
                      kDecision.substr(0, 40) + "\n",
                  3, "malformed JSON at byte 41"},
        FaultCase{"NumberOutOfRange",
                  std::string(kRun) + "\n" + R"({"record":"run","pid":1E8888})",
                  2, "malformed JSON: a number out of range"},
        FaultCase{"NotAnObject", std::string(kRun) + "\n[1]\n", 2,
                  "not a JSON object"},
        FaultCase{"NoKind", "{\"pid\":1}\n", 1, "missing key \"record\""},
        FaultCase{"DecisionBeforeRun", kDecision + "\n", 1,
                  "a decision record before any run record"},
        FaultCase{"DictionaryBeforeRun",
                  R"({"record":"dictionary","dictionary":"D"})", 1,
                  "a dictionary record before any run record"},
        FaultCase{
            "StatusAsText",
            std::string(kRun) + "\n\n" +
                R"({"record":"decision","dictionary":"D","variable":"V","status":"1","reason":"Level","override":false})",
            3, "key \"status\": expected an integer"},
        FaultCase{
            "NoOverride",
            std::string(kRun) + "\n" +
                R"({"record":"decision","dictionary":"D","variable":"V","status":1,"reason":"Level"})",
            2, "missing key \"override\""}),
    [](const auto& iInfo) { return std::string(iInfo.param.label); });

// Empty lines and records of a kind this reader does not know are passed
// over; a decision counts for its run once, whatever its records.
TEST(Coverage, CountsRunsOnceAndPassesOverOtherKinds) {
  ZYNEscCoverage coverage;
  int iLine = 0;
  std::string fault;
  const std::string log = std::string(kRun) + "\n\n" +
                          R"({"record":"later","x":1})" + "\n" + kDecision +
                          "\n" + kDecision + "\n" + kRun + "\n" + kDecision;
  ASSERT_TRUE(coverage.ReadLog(log, iLine, fault)) << iLine << fault;
  EXPECT_EQ(ZYNEscCoverageTextLines(coverage.Report()),
            (std::vector<std::string>{
                "D V: asked by 2 runs, active 3, inactive 0, reasons Level",
                "D: loaded by 0 runs, 1 asked, 0 in both states, 1 in one "
                "state only",
                "2 runs in 1 log"}));
}

class ZYNEscCoverageTool : public ::testing::Test {
 protected:
  void SetUp() override {
    m_A = m_Temp.Path() / "a";
    m_B = m_Temp.Path() / "b";
    m_Logs = m_Temp.Path() / "logs";
    fs::create_directories(m_A);
    fs::create_directories(m_B);
    fs::create_directories(m_Logs / "sub");
    std::ofstream(m_A / "T.json") << R"({"variables": [
        {"name": "Lvl", "level": 1},
        {"name": "High", "level": 2, "globals": ["T_ALL"]},
        {"name": "Rec", "recordInODT": true},
        {"name": "Never"}]})";
    std::ofstream(m_A / "U.json") << R"({"variables": [{"name": "U1"}]})";
    // Another dictionary of the same name, in another folder.
    std::ofstream(m_B / "T.json") << R"({"variables": [
        {"name": "Lvl", "level": 5}, {"name": "OnlyB"}]})";
  }
  // zynesc with a clean environment over which iEnv applies.
  ProcessResult Zynesc(std::vector<std::string> iArgs,
                       const zyntest::EnvChanges& iEnv = {},
                       const std::string& iInput = {}) {
    zyntest::EnvChanges env = zyntest::CleanHarnessEnv();
    env["ZYN_DICTIONARY_PATH"] = m_A.string();
    for (const auto& [name, value] : iEnv) env[name] = value;
    iArgs.insert(iArgs.begin(), ZYNESC);
    return zyntest::RunProcess(iArgs, env, iInput);
  }
  // One run of a script, its decisions appended to iLog.
  void Run(const fs::path& iLog, const std::string& iScript,
           zyntest::EnvChanges iEnv = {}) {
    iEnv["ZYN_DECISION_LOG"] = iLog.string();
    const ProcessResult result = Zynesc({"-"}, iEnv, iScript);
    ASSERT_EQ(result.exitStatus, 0) << result.err;
  }
  // A campaign of four runs into three logs: plain, a capture and a replay
  // under the harness, and one whose T is the other folder's.
  void RunCampaign() {
    Run(m_Logs / "plain.log",
        "is-active T Lvl\nis-active T High\nreset-all U\n");
    const zyntest::EnvChanges harness = {
        {"TSW_ODT_IN", ""}, {"ZYN_RECORD_DIR", m_Temp.Path().string()}};
    zyntest::EnvChanges capture = harness;
    capture["ZYN_RECORD_MODE"] = "capture";
    capture["T_ALL"] = "1";
    Run(m_Logs / "sub" / "odt.log", "is-active T Rec\nis-active T High\n",
        capture);
    zyntest::EnvChanges replay = harness;
    replay["ZYN_RECORD_MODE"] = "replay";
    replay["Lvl_Deactivated"] = "";
    Run(m_Logs / "sub" / "odt.log", "is-active T Rec\nis-active T Lvl\n",
        replay);
    Run(m_Temp.Path() / "b.log", "is-active T Lvl\nis-active T OnlyB\n",
        {{"ZYN_DICTIONARY_PATH", m_B.string()}});
  }
  std::vector<std::string> LogWords() const {
    return {"coverage", m_Logs.string(), (m_Temp.Path() / "b.log").string()};
  }
  zyntest::TempDir m_Temp;
  fs::path m_A, m_B, m_Logs;
};

const char kCampaignText[] =
    "T High: asked by 2 runs, active 1, inactive 1, reasons GlobalVariable "
    "NotActive\n"
    "T Lvl: asked by 3 runs, active 1, inactive 2, reasons ForcedOff Level "
    "NotActive\n"
    "T OnlyB: asked by 1 run, active 0, inactive 1, reasons NotActive\n"
    "T Rec: asked by 2 runs, active 2, inactive 0, reasons Recorded Replayed\n"
    "T Never: never asked\n"
    "T: loaded by 4 runs, 4 asked, 2 in both states, 2 in one state only, 1 "
    "never asked\n"
    "U U1: never asked\n"
    "U: loaded by 1 run, 0 asked, 0 in both states, 0 in one state only, 1 "
    "never asked\n"
    "4 runs in 3 logs\n";

TEST_F(ZYNEscCoverageTool, TellsWhatACampaignAskedAndWhatItNeverDid) {
  RunCampaign();
  std::vector<std::string> words = LogWords();
  words.insert(words.end(), {"--dictionaries", "T", "U"});
  const ProcessResult named = Zynesc(words);
  EXPECT_EQ(named.exitStatus, 0) << named.err;
  EXPECT_EQ(named.err, "");
  EXPECT_EQ(named.out, kCampaignText);
  // Every dictionary of the path, as the same names given.
  words.resize(words.size() - 2);
  EXPECT_EQ(Zynesc(words).out, kCampaignText);

  // Without the dictionaries' variables, nothing is said never asked.
  const ProcessResult bare = Zynesc(LogWords());
  EXPECT_EQ(bare.exitStatus, 0) << bare.err;
  EXPECT_EQ(bare.out,
            "T High: asked by 2 runs, active 1, inactive 1, reasons "
            "GlobalVariable NotActive\n"
            "T Lvl: asked by 3 runs, active 1, inactive 2, reasons ForcedOff "
            "Level NotActive\n"
            "T OnlyB: asked by 1 run, active 0, inactive 1, reasons "
            "NotActive\n"
            "T Rec: asked by 2 runs, active 2, inactive 0, reasons Recorded "
            "Replayed\n"
            "T: loaded by 4 runs, 4 asked, 2 in both states, 2 in one state "
            "only\n"
            "U: loaded by 1 run, 0 asked, 0 in both states, 0 in one state "
            "only\n"
            "4 runs in 3 logs\n");
}

// The JSON Lines say what the text says, line for line.
TEST_F(ZYNEscCoverageTool, JsonLinesMatchTheText) {
  RunCampaign();
  std::vector<std::string> words = LogWords();
  words.insert(words.begin() + 1, "--json");
  words.insert(words.end(), {"--dictionaries", "T", "U"});
  const ProcessResult json = Zynesc(words);
  ASSERT_EQ(json.exitStatus, 0) << json.err;
  std::istringstream jsonLines(json.out);
  std::istringstream textLines(kCampaignText);
  std::string jsonLine, textLine;
  while (std::getline(jsonLines, jsonLine)) {
    ASSERT_TRUE(std::getline(textLines, textLine)) << jsonLine;
    const nlohmann::json object = nlohmann::json::parse(jsonLine);
    std::string said;
    if (object.contains("variable") && object["asked"] == true) {
      said = object["dictionary"].get<std::string>() + " " +
             object["variable"].get<std::string>() + ": asked by " +
             std::to_string(object["runs"].get<int>()) + " run" +
             (object["runs"] == 1 ? "" : "s") + ", active " +
             std::to_string(object["active"].get<int>()) + ", inactive " +
             std::to_string(object["inactive"].get<int>()) + ", reasons";
      for (const auto& reason : object["reasons"])
        said += " " + reason.get<std::string>();
    } else if (object.contains("variable")) {
      said = object["dictionary"].get<std::string>() + " " +
             object["variable"].get<std::string>() + ": never asked";
    } else if (object.contains("dictionary")) {
      said = object["dictionary"].get<std::string>() + ": loaded by " +
             std::to_string(object["loadedBy"].get<int>()) + " run" +
             (object["loadedBy"] == 1 ? "" : "s") + ", " +
             std::to_string(object["asked"].get<int>()) + " asked, " +
             std::to_string(object["bothStates"].get<int>()) +
             " in both states, " +
             std::to_string(object["oneState"].get<int>()) +
             " in one state only, " +
             std::to_string(object["neverAsked"].get<int>()) + " never asked";
    } else {
      said = std::to_string(object["runs"].get<int>()) + " runs in " +
             std::to_string(object["logs"].get<int>()) + " logs";
    }
    EXPECT_EQ(said, textLine);
  }
  EXPECT_FALSE(std::getline(textLines, textLine)) << textLine;
  // The program's --json before the command says the same.
  words.erase(words.begin() + 1);
  words.insert(words.begin(), "--json");
  EXPECT_EQ(Zynesc(words).out, json.out);
}

// The page holds the tables of the text, is well formed and needs nothing
// from elsewhere (checked by Python's own HTML parser).
TEST_F(ZYNEscCoverageTool, HtmlPageHoldsTheTablesOfTheText) {
  RunCampaign();
  std::vector<std::string> words = LogWords();
  const fs::path page = m_Temp.Path() / "coverage.html";
  words.insert(words.end(),
               {"--html", page.string(), "--dictionaries", "T", "U"});
  const ProcessResult html = Zynesc(words);
  ASSERT_EQ(html.exitStatus, 0) << html.err;
  EXPECT_EQ(html.out, "");
  const fs::path text = m_Temp.Path() / "coverage.txt";
  std::ofstream(text) << kCampaignText;
  const ProcessResult check = zyntest::RunProcess(
      {"/usr/bin/python3", ZYN_SOURCE_DIR "/tests/tool/ZYNEscCoverageHtml.py",
       page.string(), text.string()});
  EXPECT_EQ(check.exitStatus, 0) << check.out << check.err;
  EXPECT_EQ(check.err, "");
}

// A log that cannot be read or parsed: one line per log at fault, naming
// the file and the line; nothing on standard output; status 2.
TEST_F(ZYNEscCoverageTool, MalformedLogsAreNamedWithTheirLine) {
  RunCampaign();
  // A dictionary of --dictionaries that cannot be created: status 1.
  const ProcessResult unknown =
      Zynesc({"coverage", m_Logs.string(), "--dictionaries", "Nope"});
  EXPECT_EQ(unknown.exitStatus, 1);
  EXPECT_EQ(
      unknown.err.rfind("zynesc: coverage: dictionary \"Nope\" not found", 0),
      0u)
      << unknown.err;
  const fs::path torn = m_Logs / "torn.log";
  std::ofstream(torn) << ReadFile(m_Logs / "plain.log") << "{\"record\":\"dec";
  const fs::path missing = m_Temp.Path() / "missing.log";
  const ProcessResult result =
      Zynesc({"coverage", m_Logs.string(), missing.string()});
  EXPECT_EQ(result.exitStatus, 2);
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(result.err, "zynesc: coverage: cannot read " + torn.string() +
                            ", line 6: malformed JSON at byte 15\n"
                            "zynesc: coverage: cannot read " +
                            missing.string() + ": No such file or directory\n");
  // Output that cannot be written.
  const ProcessResult full = zyntest::RunProcess(
      {"/bin/sh", "-c",
       ZYNESC " coverage " + (m_Temp.Path() / "b.log").string() +
           " >/dev/full"});
  EXPECT_EQ(full.exitStatus, 2);
  EXPECT_EQ(full.err,
            "zynesc: coverage: standard output cannot be written: No space "
            "left on device\n");
  const ProcessResult noLog = Zynesc({"coverage", "--json"});
  EXPECT_EQ(noLog.exitStatus, 2);
  EXPECT_EQ(noLog.err,
            "zynesc: coverage: no log given (usage: zynesc [--json] coverage "
            "[--json] [--html FILE] LOG... [--dictionaries [NAME...]])\n");
}

// Many runs appending to one log at once: every run's records whole and
// together, none lost. Each run decides a dictionary of its own, of long
// names, so that its lines span many pages.
TEST_F(ZYNEscCoverageTool, RunsAppendingAtOnceNeitherTearNorInterleave) {
  constexpr int kRuns = 16;
  constexpr int kVariables = 300;
  std::string script;
  for (int iRun = 0; iRun < kRuns; ++iRun) {
    std::string json = "{\"variables\": [";
    for (int i = 0; i < kVariables; ++i)
      json += std::string(i ? "," : "") + "{\"name\": \"Var" +
              std::to_string(i) + std::string(100, 'x') +
              "\", \"level\": " + std::to_string(i % 3) + "}";
    std::ofstream(m_A / ("P" + std::to_string(iRun) + ".json")) << json << "]}";
    script += "echo list P" + std::to_string(iRun) + " | " ZYNESC +
              std::string(" >/dev/null &\n");
  }
  const fs::path log = m_Temp.Path() / "shared.log";
  zyntest::EnvChanges env = zyntest::CleanHarnessEnv();
  env["ZYN_DICTIONARY_PATH"] = m_A.string();
  env["ZYN_DECISION_LOG"] = log.string();
  const ProcessResult all =
      zyntest::RunProcess({"/bin/sh", "-c", script + "wait\n"}, env);
  ASSERT_EQ(all.exitStatus, 0) << all.err;
  EXPECT_EQ(all.err, "");

  std::istringstream lines(ReadFile(log));
  std::string line, runDictionary;
  std::set<std::string> dictionaries;
  int nRuns = 0, nRecords = 0;
  while (std::getline(lines, line)) {
    const nlohmann::json record = nlohmann::json::parse(line);
    if (record["record"] == "run") {
      ++nRuns;
      runDictionary.clear();
      continue;
    }
    ++nRecords;
    const std::string dictionary = record["dictionary"];
    if (runDictionary.empty()) {
      runDictionary = dictionary;
      EXPECT_TRUE(dictionaries.insert(dictionary).second) << dictionary;
    }
    EXPECT_EQ(dictionary, runDictionary) << "line of another run: " << line;
  }
  EXPECT_EQ(nRuns, kRuns);
  EXPECT_EQ(nRecords, kRuns * (kVariables + 1));
}

// A run of zynesc that cannot append says so and ends with status 1.
TEST_F(ZYNEscCoverageTool, ARunThatCannotAppendEndsWithStatus1) {
  const std::string unwritable = (m_Temp.Path() / "none" / "x.log").string();
  const ProcessResult result =
      Zynesc({"is-active", "T", "Lvl"}, {{"ZYN_DECISION_LOG", unwritable}});
  EXPECT_EQ(result.out, "=> 1\n");
  EXPECT_EQ(result.err,
            "ZYN_DECISION_LOG: cannot write " + unwritable +
                ": No such file or directory\n"
                "zynesc: status 1: the run could not be appended to the "
                "decision log (ZYN_DECISION_LOG)\n");
  EXPECT_EQ(result.exitStatus, 1);
}

}  // namespace
