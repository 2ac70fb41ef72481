// zynesc coverage end to end: a campaign of runs of zynesc (plain,
// capture, replay, a same-named dictionary elsewhere, labelled runs, many
// runs appending to one log at once) read back as text, JSON Lines and an
// HTML page, against a baseline, and logs that cannot be read.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <ostream>
#include <regex>
#include <set>
#include <sstream>

#include "ZYNProcessRunner.h"
#include "ZYNTestFiles.h"

namespace {

namespace fs = std::filesystem;
using zyntest::ProcessResult;

using zyntest::ReadFile;

// Writes decision logs by running the zynesc binary as a child process, then runs its coverage
// command on them and compares exit status, standard output and standard error. SetUp lays down
// the dictionaries, Run appends one script's decisions to a log, and RunCampaign builds the four
// runs that the expected texts count. Tests then add logs of their own beside these. RunCampaign
// has to come before a command that uses LogWords, because it creates the logs named there. A
// change to a dictionary or to the campaign shifts the numbers in several expected texts at once.
class ZYNEscCoverageTool : public ::testing::Test {
 protected:
  void SetUp() override {
    m_A = m_Temp.Path() / "a";
    m_B = m_Temp.Path() / "b";
    m_Logs = m_Temp.Path() / "logs";
    fs::create_directories(m_A);
    fs::create_directories(m_B);
    // Creates m_Logs on the way. The subfolder is there so that a log one level down must be found
    // when coverage is given just the folder.
    fs::create_directories(m_Logs / "sub");
    // Each variable serves one case of the report: Lvl is decided by its level, High through the
    // global T_ALL, Rec by capture and replay, and Never is left out of the campaign's scripts.
    // The stream is a temporary, so the file is flushed and closed at the end of the statement,
    // before a child process reads it.
    std::ofstream(m_A / "T.json") << R"({"variables": [
        {"name": "Lvl", "level": 1},
        {"name": "High", "level": 2, "globals": ["T_ALL"]},
        {"name": "Rec", "recordInODT": true},
        {"name": "Never"}]})";
    // The campaign resets U but asks nothing of it, which gives a dictionary that is loaded with 0
    // of 1 variables asked.
    std::ofstream(m_A / "U.json") << R"({"variables": [{"name": "U1"}]})";
    // Another dictionary of the same name, in another folder.
    std::ofstream(m_B / "T.json") << R"({"variables": [
        {"name": "Lvl", "level": 5}, {"name": "OnlyB"}]})";
  }
  // zynesc with a clean environment over which iEnv applies.
  ProcessResult Zynesc(std::vector<std::string> iArgs,
                       const zyntest::EnvChanges& iEnv = {},
                       const std::string& iInput = {}) {
    // The order matters: the default dictionary path goes in first, so a caller's iEnv can replace
    // it, as the run on the other folder's T does.
    zyntest::EnvChanges env = zyntest::CleanHarnessEnv();
    env["ZYN_DICTIONARY_PATH"] = m_A.string();
    for (const auto& [name, value] : iEnv) env[name] = value;
    // iArgs is a copy, so the program name put in front does not reach the caller's words, which
    // tests extend and pass again.
    iArgs.insert(iArgs.begin(), ZYNESC);
    return zyntest::RunProcess(iArgs, env, iInput);
  }
  // One run of a script, its decisions appended to iLog.
  void Run(const fs::path& iLog, const std::string& iScript,
           zyntest::EnvChanges iEnv = {}) {
    // Set after the caller's changes, so iLog wins over a ZYN_DECISION_LOG in iEnv.
    iEnv["ZYN_DECISION_LOG"] = iLog.string();
    // The script goes to the child's standard input, which the argument "-" stands for.
    const ProcessResult result = Zynesc({"-"}, iEnv, iScript);
    // A failed ASSERT leaves this function but not the test that called it; the test goes on and
    // its later comparisons fail too. The child's standard error in the message shows the first
    // cause.
    ASSERT_EQ(result.exitStatus, 0) << result.err;
  }
  // A campaign of four runs into three logs: plain, a capture and a replay
  // under the harness, and one whose T is the other folder's.
  void RunCampaign() {
    // Lvl comes out active by its level and High inactive, since T_ALL is not set here. High gets
    // its active state from the capture run.
    Run(m_Logs / "plain.log",
        "is-active T Lvl\nis-active T High\nreset-all U\n");
    // Capture and replay share one record folder, so the replay finds what the capture wrote. Both
    // copy this base and add their own mode, label and settings.
    const zyntest::EnvChanges harness = {
        {"TSW_ODT_IN", ""}, {"ZYN_RECORD_DIR", m_Temp.Path().string()}};
    zyntest::EnvChanges capture = harness;
    capture["ZYN_RECORD_MODE"] = "capture";
    capture["T_ALL"] = "1";
    capture["ZYN_RUN_LABEL"] = "capture_test";
    // The capture has to run before the replay: Rec is reported as Recorded from this run and as
    // Replayed from the next.
    Run(m_Logs / "sub" / "odt.log", "is-active T Rec\nis-active T High\n",
        capture);
    zyntest::EnvChanges replay = harness;
    replay["ZYN_RECORD_MODE"] = "replay";
    // An empty value is enough to force Lvl off. This gives the reason ForcedOff and one of Lvl's
    // two inactive runs.
    replay["Lvl_Deactivated"] = "";
    replay["ZYN_RUN_LABEL"] = "replay_test";
    // Appends to the log the capture wrote, which is why odt.log counts 2 runs.
    Run(m_Logs / "sub" / "odt.log", "is-active T Rec\nis-active T Lvl\n",
        replay);
    // This log lies outside m_Logs and must be named on its own. Here Lvl has level 5 and is
    // inactive, and OnlyB joins the variables of T, because coverage merges dictionaries by name
    // and not by folder.
    Run(m_Temp.Path() / "b.log", "is-active T Lvl\nis-active T OnlyB\n",
        {{"ZYN_DICTIONARY_PATH", m_B.string()}});
  }
  std::vector<std::string> LogWords() const {
    // One folder and one file, which together make the 3 logs of the expected texts.
    return {"coverage", m_Logs.string(), (m_Temp.Path() / "b.log").string()};
  }
  // iText with the temporary folder written TMP and each run's time TIME.
  std::string Normalized(std::string iText) const {
    const std::string temp = m_Temp.Path().string();
    // The search resumes at the replacement itself. That ends, because TMP does not contain the
    // absolute path being looked for.
    for (std::size_t at = 0; (at = iText.find(temp, at)) != std::string::npos;)
      iText.replace(at, temp.size(), "TMP");
    // Static, so the expression is compiled once and not at each call.
    static const std::regex kTime(
        "[0-9]{4}-[0-9]{2}-[0-9]{2}T[0-9]{2}:[0-9]{2}:"
        "[0-9]{2}Z");
    return std::regex_replace(iText, kTime, "TIME");
  }
  // GoogleTest builds a new fixture object for each test, so logs and dictionaries of one test do
  // not reach another.
  zyntest::TempDir m_Temp;
  // m_A and m_B each hold a T.json with different variables; m_Logs is the folder handed to
  // coverage as a whole. They are empty paths until SetUp has run.
  fs::path m_A, m_B, m_Logs;
};

// Compare it with Normalized output. The 4 runs are 1 in plain.log, 2 in odt.log and 1 in b.log;
// the first and the last of these are the 2 plain ones.
const char kCampaignHead[] =
    "campaign: 4 runs in 3 logs, TIME to TIME, 2 plain, 0 harness, 1 "
    "capture, 1 replay\n"
    "log: TMP/logs/plain.log, 1 run\n"
    "log: TMP/logs/sub/odt.log, 2 runs\n"
    "log: TMP/b.log, 1 run\n";

// T has 5 variables: the four of m_A and OnlyB of m_B. Never is the one not asked, High and Lvl
// were seen in both states, and Rec and OnlyB in one. Lvl's three runs are plain (Level), replay
// (ForcedOff) and b.log (NotActive).
const char kCampaignText[] =
    "T: 4 of 5 asked, 2 of 5 in both states, 2 in one state only (OnlyB "
    "inactive, Rec active), 1 never asked (Never)\n"
    "U: 0 of 1 asked, 0 of 1 in both states, 0 in one state only, 1 never "
    "asked (U1)\n"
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
  // The names come last because --dictionaries takes the words after it as its list; the resize
  // below relies on this.
  words.insert(words.end(), {"--dictionaries", "T", "U"});
  const ProcessResult named = Zynesc(words);
  EXPECT_EQ(named.exitStatus, 0) << named.err;
  EXPECT_EQ(named.err, "");
  EXPECT_EQ(Normalized(named.out), std::string(kCampaignHead) + kCampaignText);
  // Every dictionary of the path, as the same names given.
  words.resize(words.size() - 2);
  // Dropping the last two words leaves a bare --dictionaries. The path is m_A, which holds just T
  // and U, so the output must be equal byte for byte.
  EXPECT_EQ(Zynesc(words).out, named.out);

  // Without the dictionaries' variables, nothing is said never asked.
  const ProcessResult bare = Zynesc(LogWords());
  EXPECT_EQ(bare.exitStatus, 0) << bare.err;
  // With the variables unknown, the asked count takes the place of the total: T says 2 of 4 where
  // it said 2 of 5 above, and U says 0 of 0.
  EXPECT_EQ(Normalized(bare.out),
            std::string(kCampaignHead) +
                "T: 4 asked, 2 of 4 in both states, 2 in one state only "
                "(OnlyB inactive, Rec active)\n"
                "U: 0 asked, 0 of 0 in both states, 0 in one state only\n"
                "T High: asked by 2 runs, active 1, inactive 1, reasons "
                "GlobalVariable NotActive\n"
                "T Lvl: asked by 3 runs, active 1, inactive 2, reasons "
                "ForcedOff Level NotActive\n"
                "T OnlyB: asked by 1 run, active 0, inactive 1, reasons "
                "NotActive\n"
                "T Rec: asked by 2 runs, active 2, inactive 0, reasons "
                "Recorded Replayed\n"
                "T: loaded by 4 runs, 4 asked, 2 in both states, 2 in one "
                "state only\n"
                "U: loaded by 1 run, 0 asked, 0 in both states, 0 in one "
                "state only\n"
                "4 runs in 3 logs\n");
}

// ZYN_RUN_LABEL goes into the run record when it is set and not empty, and
// only then; --by-label tells per variable the labels that saw each state.
TEST_F(ZYNEscCoverageTool, TellsTheLabelsOfTheRunsPerState) {
  RunCampaign();
  const fs::path log = m_Temp.Path() / "labels.log";
  Run(log, "is-active T Lvl\n", {{"ZYN_RUN_LABEL", "smoke test"}});
  // An empty label must count as none. This run therefore falls under "(no label)" in the report,
  // together with the unlabelled runs of the campaign.
  Run(log, "is-active T Lvl\n", {{"ZYN_RUN_LABEL", ""}});
  std::istringstream lines(ReadFile(log));
  std::string line;
  std::vector<nlohmann::json> runs;
  while (std::getline(lines, line)) {
    const nlohmann::json record = nlohmann::json::parse(line);
    // Decision and dictionary records share the log with the run records, so they are filtered
    // out. The order of appending is kept: runs[0] is the labelled run.
    if (record["record"] == "run") runs.push_back(record);
  }
  ASSERT_EQ(runs.size(), 2u);
  EXPECT_EQ(runs[0]["label"], "smoke test");
  EXPECT_FALSE(runs[1].contains("label")) << runs[1].dump();
  // The record stays as it was, the label added.
  EXPECT_EQ(runs[0].size(), runs[1].size() + 1);

  std::vector<std::string> words = LogWords();
  // The two runs of this log add to Lvl's campaign numbers: 3 + 2 = 5 runs and 1 + 2 = 3 active,
  // with 2 inactive as before.
  words.insert(words.end(), {log.string(), "--by-label"});
  const ProcessResult result = Zynesc(words);
  ASSERT_EQ(result.exitStatus, 0) << result.err;
  // Labels are separated by blanks, so the blank inside "smoke test" is shown as \x20. Rec has no
  // inactive runs, and its line leaves that state out.
  for (const char* expected :
       {"T Lvl: asked by 5 runs, active 3, inactive 2, reasons ForcedOff "
        "Level NotActive\n"
        "T Lvl labels: active smoke\\x20test (no label), inactive "
        "replay_test (no label)\n",
        "T Rec: asked by 2 runs, active 2, inactive 0, reasons Recorded "
        "Replayed\nT Rec labels: active capture_test replay_test\n"})
    EXPECT_NE(result.out.find(expected), std::string::npos)
        << expected << "\nin:\n"
        << result.out;
}

// A JSON object of the coverage's lines as the text says it.
std::string AsText(const nlohmann::json& iObject) {
  // Gives "1 run" but "0 runs" and "2 runs": just the count 1 goes without the s.
  const auto counted = [](const nlohmann::json& iCount, const char* isNoun) {
    return std::to_string(iCount.get<long long>()) + " " + isNoun +
           (iCount == 1 ? "" : "s");
  };
  // "both" and "never" have wordings of their own; the other states, active and inactive, become
  // "active only" and "inactive only".
  const auto state = [](const nlohmann::json& iState) -> std::string {
    if (iState == "both") return "both states";
    if (iState == "never") return "never asked";
    return iState.get<std::string>() + " only";
  };
  const auto text = [](const nlohmann::json& iText) {
    return iText.get<std::string>();
  };
  std::string said;
  // The kinds of line share keys, so the order of these tests decides. A line for one log also
  // carries "campaign" and is kept out here, or it would be read as the campaign's summary.
  if (iObject.contains("campaign") && !iObject.contains("log")) {
    const bool bBaseline = iObject["campaign"] == "baseline";
    said = std::string(bBaseline ? "baseline: " : "campaign: ") +
           counted(iObject["runs"], "run") + " in " +
           counted(iObject["logs"], "log");
    // Without a first time the span is left out altogether, as there is nothing to put on either
    // side of "to".
    if (!iObject["first"].is_null())
      said += ", " + text(iObject["first"]) + " to " + text(iObject["last"]);
    for (const char* kind : {"plain", "harness", "capture", "replay"})
      said += ", " + std::to_string(iObject[kind].get<int>()) + " " + kind;
    if (bBaseline)
      said += ", " + std::to_string(iObject["lost"].get<int>()) + " lost, " +
              std::to_string(iObject["new"].get<int>()) + " new";
  } else if (iObject.contains("log")) {
    said = std::string(iObject["campaign"] == "baseline" ? "baseline " : "") +
           "log: " + text(iObject["log"]) + ", " +
           counted(iObject["runs"], "run");
  } else if (iObject.contains("change")) {
    said = text(iObject["change"]) + " " + text(iObject["dictionary"]) + " " +
           text(iObject["variable"]) + ": " + state(iObject["before"]) +
           " before, " + state(iObject["now"]) + " now";
  } else if (iObject.contains("headline")) {
    // "variables" is null when the dictionary's own list was not asked for. Then the asked count
    // becomes the total: "4 asked, 2 of 4 in both states" against "4 of 5 asked, 2 of 5 in both
    // states".
    const bool bKnown = !iObject["variables"].is_null();
    const std::string of =
        " of " +
        std::to_string(
            (bKnown ? iObject["variables"] : iObject["asked"]).get<int>());
    said = text(iObject["headline"]) + ": " +
           std::to_string(iObject["asked"].get<int>()) + (bKnown ? of : "") +
           " asked, " + std::to_string(iObject["bothStates"].get<int>()) + of +
           " in both states, " +
           std::to_string(iObject["oneState"].get<int>()) +
           " in one state only";
    std::string names;
    // Entries are joined by commas because each is two words, a name and its state. The never
    // asked names below are single words and are joined by blanks.
    for (const auto& one : iObject["oneStateVariables"])
      names += (names.empty() ? "" : ", ") + text(one["variable"]) + " " +
               text(one["state"]);
    if (!names.empty()) said += " (" + names + ")";
    if (bKnown) {
      said += ", " + std::to_string(iObject["neverAsked"].get<int>()) +
              " never asked";
      names.clear();
      for (const auto& never : iObject["neverAskedVariables"])
        names += (names.empty() ? "" : " ") + text(never);
      if (!names.empty()) said += " (" + names + ")";
    }
  } else if (iObject.contains("labels")) {
    said = text(iObject["dictionary"]) + " " + text(iObject["variable"]) +
           " labels: ";
    std::string states;
    for (const char* kind : {"active", "inactive"}) {
      // A state without labels is skipped along with its comma, so the line may begin with
      // "inactive".
      if (iObject["labels"][kind].empty()) continue;
      states += std::string(states.empty() ? "" : ", ") + kind;
      // A null label stands for runs that had none. It is written in brackets, apart from the
      // names that were given.
      for (const auto& label : iObject["labels"][kind])
        states += label.is_null() ? " (no label)" : " " + text(label);
    }
    said += states;
  } else if (iObject.contains("variable") && iObject["asked"] == true) {
    said = text(iObject["dictionary"]) + " " + text(iObject["variable"]) +
           ": asked by " + counted(iObject["runs"], "run") + ", active " +
           std::to_string(iObject["active"].get<int>()) + ", inactive " +
           std::to_string(iObject["inactive"].get<int>()) + ", reasons";
    for (const auto& reason : iObject["reasons"]) said += " " + text(reason);
  } else if (iObject.contains("variable")) {
    said = text(iObject["dictionary"]) + " " + text(iObject["variable"]) +
           ": never asked";
  } else if (iObject.contains("dictionary")) {
    said =
        text(iObject["dictionary"]) + ": loaded by " +
        counted(iObject["loadedBy"], "run") + ", " +
        std::to_string(iObject["asked"].get<int>()) + " asked, " +
        std::to_string(iObject["bothStates"].get<int>()) + " in both states, " +
        std::to_string(iObject["oneState"].get<int>()) + " in one state only";
    if (!iObject["neverAsked"].is_null())
      said += ", " + std::to_string(iObject["neverAsked"].get<int>()) +
              " never asked";
  } else {
    // What remains is the closing total, which has runs and logs but none of the keys tested
    // above.
    said = counted(iObject["runs"], "run") + " in " +
           counted(iObject["logs"], "log");
  }
  return said;
}

// The JSON Lines say what the text says, line for line, with every kind of
// line (a baseline, labels, dictionaries known and not).
TEST_F(ZYNEscCoverageTool, JsonLinesMatchTheText) {
  RunCampaign();
  const fs::path old = m_Temp.Path() / "old.log";
  // Never is asked here but not in the campaign, and Lvl is active here but seen in both states
  // there. The comparison therefore has changes to report in both directions.
  Run(old, "is-active T Never\nis-active T Lvl\n");
  std::vector<std::string> words = LogWords();
  // Naming T alone leaves U's variables unknown, so both forms of the headline and of the
  // dictionary line occur in one report.
  words.insert(words.end(), {"--baseline", old.string(), "--by-label",
                             "--dictionaries", "T"});
  const ProcessResult text = Zynesc(words);
  ASSERT_EQ(text.exitStatus, 0) << text.err;
  // Goes right after "coverage"; the end of the list belongs to --dictionaries.
  words.insert(words.begin() + 1, "--json");
  const ProcessResult json = Zynesc(words);
  ASSERT_EQ(json.exitStatus, 0) << json.err;
  std::istringstream jsonLines(json.out);
  std::istringstream textLines(text.out);
  std::string jsonLine, textLine;
  std::set<std::string> kinds;
  while (std::getline(jsonLines, jsonLine)) {
    // Both outputs are read in step. A text that ends early stops the test here, and one with
    // lines left over is caught after the loop.
    ASSERT_TRUE(std::getline(textLines, textLine)) << jsonLine;
    const nlohmann::json object = nlohmann::json::parse(jsonLine);
    // The first key tells the kind of a line. ordered_json keeps the order of the input, whereas
    // nlohmann::json sorts its keys and would give the first by the alphabet.
    kinds.insert(nlohmann::ordered_json::parse(jsonLine).begin().key());
    EXPECT_EQ(AsText(object), textLine);
  }
  EXPECT_FALSE(std::getline(textLines, textLine)) << textLine;
  // Guards against a comparison that passes because some kind of line did not occur. Lines for
  // variables and for labels count under "dictionary", their first key.
  EXPECT_EQ(kinds, (std::set<std::string>{"campaign", "change", "dictionary",
                                          "headline", "log", "logs"}));
  // The program's --json before the command says the same.
  words.erase(words.begin() + 1);
  // The flag moves from behind the command to before it; the other words stay the same.
  words.insert(words.begin(), "--json");
  EXPECT_EQ(Zynesc(words).out, json.out);
}

// Against the last campaign: what was lost and what is new come first;
// status 1 with --fail-on-regression when anything was lost, said on one
// line.
TEST_F(ZYNEscCoverageTool, ComparesWithTheLastCampaign) {
  RunCampaign();
  const fs::path now = m_Temp.Path() / "now.log";
  // Never has no level, so it stays inactive at software level 3, while Lvl with level 1 is
  // active.
  Run(now, "is-active T Lvl\nis-active T Never\n",
      {{"ZYN_SOFTWARE_LEVEL", "3"}});
  // --baseline is given twice, and the two are added up into one baseline of 4 runs in 3 logs.
  const std::vector<std::string> words = {"coverage",
                                          "--baseline",
                                          m_Logs.string(),
                                          "--baseline",
                                          (m_Temp.Path() / "b.log").string(),
                                          now.string()};
  const ProcessResult result = Zynesc(words);
  EXPECT_EQ(result.exitStatus, 0) << result.err;
  EXPECT_EQ(result.err, "");
  // Losing one of two states counts as lost: Lvl is still asked but no longer seen inactive. With
  // High, OnlyB and Rec that makes 4 lost, and Never is the 1 new.
  const std::string expected =
      "campaign: 1 run in 1 log, TIME to TIME, 1 plain, 0 harness, 0 "
      "capture, 0 replay\n"
      "log: TMP/now.log, 1 run\n"
      "baseline: 4 runs in 3 logs, TIME to TIME, 2 plain, 0 harness, 1 "
      "capture, 1 replay, 4 lost, 1 new\n"
      "baseline log: TMP/logs/plain.log, 1 run\n"
      "baseline log: TMP/logs/sub/odt.log, 2 runs\n"
      "baseline log: TMP/b.log, 1 run\n"
      "lost T High: both states before, never asked now\n"
      "lost T Lvl: both states before, active only now\n"
      "lost T OnlyB: inactive only before, never asked now\n"
      "lost T Rec: active only before, never asked now\n"
      "new T Never: never asked before, inactive only now\n";
  // Compares the beginning only; the tables that follow the changes are left to other tests.
  EXPECT_EQ(Normalized(result.out).substr(0, expected.size()), expected);

  std::vector<std::string> failing = words;
  failing.push_back("--fail-on-regression");
  const ProcessResult failed = Zynesc(failing);
  EXPECT_EQ(failed.exitStatus, 1);
  // The option changes the status and standard error, not the report.
  EXPECT_EQ(failed.out, result.out);
  EXPECT_EQ(failed.err,
            "zynesc: coverage: 4 variables lost against the baseline "
            "(--fail-on-regression)\n");
  // Nothing lost: status 0.
  const ProcessResult same = Zynesc({"coverage", "--fail-on-regression",
                                     "--baseline", now.string(), now.string()});
  // A log compared with itself has the same states on both sides.
  EXPECT_EQ(same.exitStatus, 0) << same.err;

  const ProcessResult alone =
      Zynesc({"coverage", "--fail-on-regression", now.string()});
  // Status 2 stands for a wrong command line, apart from status 1 for a regression, so that a
  // calling script can tell them apart.
  EXPECT_EQ(alone.exitStatus, 2);
  EXPECT_EQ(alone.err,
            "zynesc: coverage: --fail-on-regression needs --baseline (usage: "
            "zynesc [--json] coverage [--json] [--html FILE] [--by-label] "
            "[--baseline OLD]... [--fail-on-regression] LOG... "
            "[--dictionaries [NAME...]])\n");
  const ProcessResult noOld = Zynesc({"coverage", now.string(), "--baseline"});
  EXPECT_EQ(noOld.exitStatus, 2);
  // rfind with position 0 tests for a prefix; the usage text after it is checked in full just
  // above.
  EXPECT_EQ(noOld.err.rfind("zynesc: coverage: --baseline takes a log or a "
                            "folder of logs (usage: ",
                            0),
            0u)
      << noOld.err;
}

// The page holds the headlines and the tables of the text, is well formed
// and needs nothing from elsewhere (checked by Python's own HTML parser).
TEST_F(ZYNEscCoverageTool, HtmlPageHoldsTheTablesOfTheText) {
  RunCampaign();
  const fs::path old = m_Temp.Path() / "old.log";
  Run(old, "is-active T Never\nis-active T Lvl\n");
  std::vector<std::string> words = LogWords();
  words.insert(words.end(),
               {"--baseline", old.string(), "--dictionaries", "T", "U"});
  const ProcessResult textResult = Zynesc(words);
  ASSERT_EQ(textResult.exitStatus, 0) << textResult.err;
  const fs::path page = m_Temp.Path() / "coverage.html";
  // The last three words are --dictionaries and its two names. The new option goes in front of
  // them, so the list of names stays whole at the end.
  words.insert(words.end() - 3, {"--html", page.string()});
  const ProcessResult html = Zynesc(words);
  ASSERT_EQ(html.exitStatus, 0) << html.err;
  // The report goes to the file, and nothing is left for standard output.
  EXPECT_EQ(html.out, "");
  const fs::path text = m_Temp.Path() / "coverage.txt";
  // The script gets the text report as a file to hold the page against. The temporary stream is
  // closed at the end of the statement, before the script starts.
  std::ofstream(text) << textResult.out;
  const ProcessResult check = zyntest::RunProcess(
      {"/usr/bin/python3", ZYN_SOURCE_DIR "/tests/tool/ZYNEscCoverageHtml.py",
       page.string(), text.string()});
  EXPECT_EQ(check.exitStatus, 0) << check.out << check.err;
  EXPECT_EQ(check.err, "");
}

// Names that could pass for others are shown escaped on the page: bytes
// that are not UTF-8, bidirectional controls, U+FEFF, control bytes and the
// backslash as \xHH; other characters as they are.
TEST(ZYNEscCoverageHtml, ShowsNamesThatCouldPassForOthersEscaped) {
  const std::string run = R"({"record":"run","pid":1})";
  // iVariable goes into the JSON as it is, so a caller must write its escapes. The four
  // backslashes in the source below are two in the log, which JSON reads as one.
  const auto decision = [](const std::string& iVariable) {
    return R"({"record":"decision","dictionary":"D","variable":")" + iVariable +
           R"(","status":1,"reason":"Level","override":false})";
  };
  zyntest::TempDir temp;
  const fs::path log = temp.Path() / "odd.log";
  // The log is written by hand, since a name is taken from the record and no dictionary is needed
  // to show it.
  std::ofstream(log) << run << "\n"
                     << decision("Adm\u202Enimda") << "\n"
                     << decision("\uFEFFLead") << "\n"
                     << decision("back\\\\slash") << "\n"
                     << decision("caf\u00e9 \u65e5") << "\n";
  const fs::path page = temp.Path() / "odd.html";
  zyntest::EnvChanges env = zyntest::CleanHarnessEnv();
  const ProcessResult result = zyntest::RunProcess(
      {ZYNESC, "coverage", "--html", page.string(), log.string()}, env);
  ASSERT_EQ(result.exitStatus, 0) << result.err;
  const std::string html = ReadFile(page);
  // A character to be escaped is shown byte by byte: U+202E is E2 80 AE in UTF-8 and becomes
  // \xE2\x80\xAE. The accented and the Japanese letter pass unchanged.
  for (const char* shown :
       {"<td class=\"name\" data-value=\"Adm\\xE2\\x80\\xAEnimda\">",
        "<td class=\"name\" data-value=\"\\xEF\\xBB\\xBFLead\">",
        "<td class=\"name\" data-value=\"back\\x5Cslash\">",
        "<td class=\"name\" data-value=\"caf\u00e9 \u65e5\">"})
    EXPECT_NE(html.find(shown), std::string::npos) << shown;
  // The raw characters must be absent from the whole page, not just from the cells looked up
  // above.
  EXPECT_EQ(html.find("\u202E"), std::string::npos);
  EXPECT_EQ(html.find("\uFEFF"), std::string::npos);
}

// Logs that cannot be read: one line naming the file (and the line), no
// report, status 2; a FIFO or a device is refused unread, so that nothing
// blocks or grows without end.
TEST_F(ZYNEscCoverageTool, LogsThatCannotBeReadAreNamed) {
  RunCampaign();
  const fs::path fifo = m_Temp.Path() / "fifo.log";
  // Nothing ever writes to this FIFO, so a plain blocking open for reading would hang the test.
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const fs::path longLine = m_Temp.Path() / "long.log";
  // The limit is 16 * 1024 * 1024 = 16777216 bytes, and the second line is one byte longer. A
  // valid run record comes first so that the line number in the message is put to the test.
  std::ofstream(longLine) << R"({"record":"run","pid":1})"
                          << "\n"
                          << std::string(16 * 1024 * 1024 + 1, 'x') << "\n";
  // fault is what follows the path in the message, including a line number where there is one.
  struct Case {
    std::string path;
    std::string fault;
  };
  // /proc/self/mem passes as a regular file and fails at the first read, as nothing is mapped at
  // address 0. It covers an error while reading, unlike the files refused beforehand.
  for (const Case& fault :
       {Case{fifo.string(), ": not a regular file"},
        Case{"/dev/zero", ": not a regular file"},
        Case{"/proc/self/mem", ": Input/output error"},
        Case{(m_Temp.Path() / "missing.log").string(),
             ": No such file or directory"},
        Case{longLine.string(),
             ", line 2: a line longer than 16777216 bytes"}}) {
    const ProcessResult result = Zynesc({"coverage", fault.path});
    EXPECT_EQ(result.exitStatus, 2) << fault.path;
    EXPECT_EQ(result.out, "") << fault.path;
    EXPECT_EQ(result.err, "zynesc: coverage: cannot read " + fault.path +
                              fault.fault + "\n");
  }
  // A dictionary of --dictionaries that cannot be created: status 1.
  const ProcessResult unknown =
      Zynesc({"coverage", m_Logs.string(), "--dictionaries", "Nope"});
  // The logs were readable here, so the status differs from the 2 of the cases above.
  EXPECT_EQ(unknown.exitStatus, 1);
  EXPECT_EQ(
      unknown.err.rfind("zynesc: coverage: dictionary \"Nope\" not found", 0),
      0u)
      << unknown.err;
  // A torn line glued to the next run's first one is no line cut short: the
  // log is refused at it, with the others named.
  const fs::path torn = m_Logs / "torn.log";
  const std::string plain = ReadFile(m_Logs / "plain.log");
  std::ofstream(torn) << plain << "{\"record\":\"dec"
                      << plain.substr(plain.find('\n') + 1);
  const fs::path missing = m_Temp.Path() / "missing.log";
  // torn.log is found through its folder and missing.log is named directly. Both are reported, so
  // reading does not stop at the first bad log.
  const ProcessResult result =
      Zynesc({"coverage", m_Logs.string(), missing.string()});
  EXPECT_EQ(result.exitStatus, 2);
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(result.err, "zynesc: coverage: cannot read " + torn.string() +
                            ", line 6: malformed JSON at byte 17\n"
                            "zynesc: coverage: cannot read " +
                            missing.string() + ": No such file or directory\n");
  // Output that cannot be written.
  const ProcessResult full = zyntest::RunProcess(
      {"/bin/sh", "-c",
       ZYNESC " coverage " + (m_Temp.Path() / "b.log").string() +
           " >/dev/full"});
  // Writes to /dev/full fail with "No space left on device". The shell is there for the
  // redirection, and its status is that of zynesc.
  EXPECT_EQ(full.exitStatus, 2);
  EXPECT_EQ(full.err,
            "zynesc: coverage: standard output cannot be written: No space "
            "left on device\n");
  const ProcessResult noLog = Zynesc({"coverage", "--json"});
  EXPECT_EQ(noLog.exitStatus, 2);
  EXPECT_EQ(noLog.err,
            "zynesc: coverage: no log given (usage: zynesc [--json] coverage "
            "[--json] [--html FILE] [--by-label] [--baseline OLD]... "
            "[--fail-on-regression] LOG... [--dictionaries [NAME...]])\n");
}

// A log cut short by a killed run is read but for its last line, counted
// on one line; status 0. A log whose lock a run holds is waited for
// (ZYN_DECISION_LOG_LOCK_WAIT_MS), then refused.
TEST_F(ZYNEscCoverageTool, ALogCutShortIsReadAndALockedOneWaitedFor) {
  RunCampaign();
  const fs::path torn = m_Temp.Path() / "torn.log";
  // The fragment has no newline and nothing after it, which sets it apart from the glued line that
  // is refused.
  std::ofstream(torn) << ReadFile(m_Logs / "plain.log") << "{\"record\":\"dec";
  const ProcessResult read = Zynesc({"coverage", torn.string()});
  EXPECT_EQ(read.exitStatus, 0) << read.err;
  EXPECT_EQ(read.err,
            "zynesc: coverage: 1 line skipped, cut short by a run that ended "
            "while appending (the first: " +
                torn.string() + ", line 6)\n");
  // Both logs hold the same run with the same times, so the reports can be compared without
  // Normalized. Only the file name differs: the 8 characters of torn.log are replaced by the
  // intact log's path.
  EXPECT_EQ(Zynesc({"coverage", (m_Logs / "plain.log").string()}).out, [&] {
    std::string out = read.out;
    out.replace(out.find("torn.log"), 8, "logs/plain.log");
    return out;
  }());

  const fs::path log = m_Logs / "plain.log";
  // flock works on a descriptor open for reading too. O_CLOEXEC keeps the descriptor out of the
  // child, so the lock stays with this process until the close below.
  const int fd = ::open(log.c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::flock(fd, LOCK_EX), 0);
  // A wait of 300 ms keeps the test short, and the same number must come back in the message.
  const ProcessResult locked = Zynesc(
      {"coverage", log.string()}, {{"ZYN_DECISION_LOG_LOCK_WAIT_MS", "300"}});
  ::close(fd);
  EXPECT_EQ(locked.exitStatus, 2);
  EXPECT_EQ(locked.out, "");
  EXPECT_EQ(locked.err, "zynesc: coverage: cannot read " + log.string() +
                            ": locked by a run appending to it for more "
                            "than 300 ms (ZYN_DECISION_LOG_LOCK_WAIT_MS)\n");
}

// Many runs appending to one log at once: every run's records whole and
// together, none lost. Each run decides a dictionary of its own, of long
// names, so that its lines span many pages. Coverage read meanwhile sees
// whole runs only.
TEST_F(ZYNEscCoverageTool, RunsAppendingAtOnceNeitherTearNorInterleave) {
  constexpr int kRuns = 16;
  constexpr int kVariables = 300;
  std::string script;
  for (int iRun = 0; iRun < kRuns; ++iRun) {
    std::string json = "{\"variables\": [";
    // The padding makes each name over 100 characters, so 300 of them come to more than 30000
    // bytes a run. The levels go round 0, 1 and 2.
    for (int i = 0; i < kVariables; ++i)
      json += std::string(i ? "," : "") + "{\"name\": \"Var" +
              std::to_string(i) + std::string(100, 'x') +
              "\", \"level\": " + std::to_string(i % 3) + "}";
    std::ofstream(m_A / ("P" + std::to_string(iRun) + ".json")) << json << "]}";
    // Each run goes to the background, so that the shell starts them without waiting. The list
    // command decides the whole dictionary, which gives 300 asked variables a run.
    script += "echo list P" + std::to_string(iRun) + " | " ZYNESC +
              std::string(" >/dev/null &\n");
  }
  const fs::path log = m_Temp.Path() / "shared.log";
  // Creates the log empty, because the first read may come before a run has appended and a missing
  // log is an error.
  std::ofstream{log};
  // Reads while the runs append, and one after they all ended.
  constexpr int kReads = 12;
  const auto readFile = [&](int iRead) {
    return m_Temp.Path() / ("read" + std::to_string(iRead));
  };
  std::string reads;
  // The loop includes kReads, so there are 13 reads. The last one follows the shell's wait and
  // sees the finished log; a read that fails ends the script with status 9.
  for (int iRead = 0; iRead <= kReads; ++iRead)
    reads += std::string(iRead == kReads ? "wait\n" : "") +
             ZYNESC " coverage " + log.string() + " >" +
             readFile(iRead).string() + " || exit 9\n";
  zyntest::EnvChanges env = zyntest::CleanHarnessEnv();
  env["ZYN_DICTIONARY_PATH"] = m_A.string();
  env["ZYN_DECISION_LOG"] = log.string();
  const ProcessResult all =
      zyntest::RunProcess({"/bin/sh", "-c", script + reads}, env);
  ASSERT_EQ(all.exitStatus, 0) << all.err;
  EXPECT_EQ(all.err, "");
  // Matches just the "loaded by" line of each dictionary, which has both numbers needed to
  // recognise a whole run.
  const std::regex kSummary(
      "P[0-9]+: loaded by ([0-9]+) runs?, ([0-9]+) asked.*");
  for (int iRead = 0; iRead <= kReads; ++iRead) {
    std::istringstream read(ReadFile(readFile(iRead)));
    int nSummaries = 0;
    for (std::string line; std::getline(read, line);) {
      std::smatch match;
      if (!std::regex_match(line, match, kSummary)) continue;
      ++nSummaries;
      // A run is either absent or complete, so each line must give "1 300". A smaller second
      // number would mean that a read saw part of a run.
      EXPECT_EQ(match[1].str() + " " + match[2].str(),
                "1 " + std::to_string(kVariables))
          << line;
    }
    // The earlier reads may find any number of runs from none to 16, so the number is fixed for
    // the last read alone.
    if (iRead == kReads) {
      EXPECT_EQ(nSummaries, kRuns);
    }
  }

  std::istringstream lines(ReadFile(log));
  std::string line, runDictionary;
  std::set<std::string> dictionaries;
  int nRuns = 0, nRecords = 0;
  while (std::getline(lines, line)) {
    const nlohmann::json record = nlohmann::json::parse(line);
    // A run record starts a new group; clearing the name makes the next record set the dictionary
    // that the rest of the group must have.
    if (record["record"] == "run") {
      ++nRuns;
      runDictionary.clear();
      continue;
    }
    ++nRecords;
    const std::string dictionary = record["dictionary"];
    if (runDictionary.empty()) {
      runDictionary = dictionary;
      // The insertion fails when a dictionary heads a second group, which would mean its run was
      // split or written twice.
      EXPECT_TRUE(dictionaries.insert(dictionary).second) << dictionary;
    }
    EXPECT_EQ(dictionary, runDictionary) << "line of another run: " << line;
  }
  EXPECT_EQ(nRuns, kRuns);
  // Each run writes one record beside its 300 decisions: 16 * 301 = 4816 in all, run records not
  // counted.
  EXPECT_EQ(nRecords, kRuns * (kVariables + 1));
}

// A run of zynesc that cannot append says so and ends with status 1.
TEST_F(ZYNEscCoverageTool, ARunThatCannotAppendEndsWithStatus1) {
  // The folder "none" is not created, so opening the log fails.
  const std::string unwritable = (m_Temp.Path() / "none" / "x.log").string();
  const ProcessResult result =
      Zynesc({"is-active", "T", "Lvl"}, {{"ZYN_DECISION_LOG", unwritable}});
  // The answer is still printed; the failure to append shows in standard error and in the status.
  EXPECT_EQ(result.out, "=> 1\n");
  EXPECT_EQ(result.err,
            "ZYN_DECISION_LOG: cannot write " + unwritable +
                ": No such file or directory\n"
                "zynesc: status 1: the run could not be appended to the "
                "decision log (ZYN_DECISION_LOG)\n");
  EXPECT_EQ(result.exitStatus, 1);
}

}  // namespace
