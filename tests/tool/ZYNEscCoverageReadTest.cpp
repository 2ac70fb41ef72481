// zynesc coverage in process: the reading of decision logs (every fault of
// a line, the lines cut short by a run that ended while appending), the
// campaign's runs by kind and label, the comparison with a baseline, and
// counts past 16 bits.
#include <gtest/gtest.h>

#include <ostream>

#include "ZYNEscCoverage.h"
#include "ZYNEscCoverageBaseline.h"
#include "ZYNEscCoverageLines.h"

namespace {

// The shortest run record used here. With neither a harness nor a label key, it is reported as a
// plain run. Being a char array, it has to be wrapped in std::string before another literal can be
// added to it.
const char kRun[] = R"({"record":"run","pid":1})";

// A whole record on one line, status 1 meaning active. The tests cut prefixes from it to imitate a
// torn line: the first 40 bytes end inside the key "variable", the first 20 just before the comma
// after "decision".
const std::string kDecision =
    R"({"record":"decision","dictionary":"D","variable":"V","status":1,"reason":"Level","override":false})";

// Both texts are pasted in without JSON escaping, so they must not contain quotes, backslashes or
// control characters.
std::string Decision(const std::string& iVariable, int iStatus,
                     const std::string& iReason = "Level") {
  return R"({"record":"decision","dictionary":"D","variable":")" + iVariable +
         R"(","status":)" + std::to_string(iStatus) + R"(,"reason":")" +
         iReason + R"(","override":false})";
}

// One faulty log and what ReadLog must say of it. The label becomes part of the test's name, so it
// has to be unique within the suite and made of letters, digits or underscores. Lines count from
// 1, blank ones included.
struct FaultCase {
  const char* label;
  std::string log;
  int line;
  const char* fault;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// FaultCase. Without it a failure would print the struct's raw bytes.
void PrintTo(const FaultCase& iCase, std::ostream* os) { *os << iCase.label; }

// Empty on purpose: it only ties the parameter type to the suite.
class CoverageFaults : public ::testing::TestWithParam<FaultCase> {};

// The line and the words of the first fault; the records before it count.
TEST_P(CoverageFaults, NameTheLineAndTheFault) {
  const FaultCase& fault = GetParam();
  ZYNEscCoverage coverage;
  std::int64_t iLine = 0;
  std::string text;
  // On a fault ReadLog returns false and reports through its two output arguments, the line number
  // and the text.
  EXPECT_FALSE(coverage.ReadLog(fault.log, iLine, text));
  EXPECT_EQ(iLine, fault.line);
  EXPECT_EQ(text, fault.fault);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, CoverageFaults,
    ::testing::Values(
        // A torn line is a fault unless a run record or the log's end
        // follows it.
        FaultCase{"TornLineBeforeADecision",
                  std::string(kRun) + "\n" + kDecision.substr(0, 40) + "\n\n" +
                      kDecision + "\n",
                  2, "malformed JSON at byte 41"},
        FaultCase{"TwoTornLines",
                  std::string(kRun) + "\n" + kDecision.substr(0, 40) + "\n" +
                      kDecision.substr(0, 30) + "\n" + kRun + "\n",
                  2, "malformed JSON at byte 41"},
        FaultCase{"TornLineBeforeAMalformedRun",
                  std::string(kRun) + "\n" + kDecision.substr(0, 40) + "\n" +
                      R"({"record":"run","label":7})" + "\n",
                  3, "key \"label\": expected a string"},
        FaultCase{"NumberOutOfRange",
                  std::string(kRun) + "\n" +
                      R"({"record":"run","pid":1E8888})" + "\n" + kDecision,
                  2, "malformed JSON: a number out of range"},
        FaultCase{"NotAnObject", std::string(kRun) + "\n[1]\n" + kDecision, 2,
                  "not a JSON object"},
        FaultCase{"NoKind", "{\"pid\":1}\n", 1, "missing key \"record\""},
        FaultCase{"DecisionBeforeRun", kDecision + "\n", 1,
                  "a decision record before any run record"},
        FaultCase{"DictionaryBeforeRun",
                  R"({"record":"dictionary","dictionary":"D"})", 1,
                  "a dictionary record before any run record"},
        FaultCase{"LabelNotText", R"({"record":"run","label":7})", 1,
                  "key \"label\": expected a string"},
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

// A log that must be read to its end in spite of torn lines, with the counts expected afterwards.
// Every case has at least one such line, so there is a first one to locate.
struct SkipCase {
  const char* label;
  std::string log;
  std::int64_t runs;
  std::int64_t decisions;  // of D V
  std::int64_t firstSkippedLine;
  std::int64_t skipped;
};

void PrintTo(const SkipCase& iCase, std::ostream* os) { *os << iCase.label; }

// A suite of its own, since a fixture has a single parameter type.
class CoverageSkips : public ::testing::TestWithParam<SkipCase> {};

// A line that is no whole JSON object, cut short by a run that ended while
// appending it, is passed over and counted when the log ends after it or a
// whole run record follows it; everything else is read.
TEST_P(CoverageSkips, PassOverALineCutShortAndCountIt) {
  const SkipCase& skip = GetParam();
  ZYNEscCoverage coverage;
  std::int64_t iLine = 0;
  std::string fault;
  // The log's name is passed so that the report can say where the first skipped line was. A
  // failure ends the test here, because the counts of a log read only in part would mean nothing.
  ASSERT_TRUE(coverage.ReadLog(skip.log, iLine, fault, "a.log"))
      << iLine << ": " << fault;
  const ZYNEscCoverageReport report = coverage.Report();
  EXPECT_EQ(report._nRuns, skip.runs);
  // Guards the indexing on the next line: the decisions all belong to D, so one dictionary is
  // expected.
  ASSERT_EQ(report._Dictionaries.size(), 1u);
  EXPECT_EQ(report._Dictionaries[0]._Asked[0].second._nActive, skip.decisions);
  EXPECT_EQ(report._Campaign._nSkippedLines, skip.skipped);
  EXPECT_EQ(report._Campaign._FirstSkippedLog, "a.log");
  // The position stays that of the first skipped line, even when more are skipped after it.
  EXPECT_EQ(report._Campaign._iFirstSkippedLine, skip.firstSkippedLine);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, CoverageSkips,
    ::testing::Values(SkipCase{"LastLineWithoutItsEnd",
                               std::string(kRun) + "\n" + kDecision + "\n" +
                                   kDecision.substr(0, 50),
                               1, 1, 3, 1},
                      SkipCase{"LastLineThenBlankLines",
                               std::string(kRun) + "\n" + kDecision + "\n" +
                                   kDecision.substr(0, 50) + "\n\n\n",
                               1, 1, 3, 1},
                      SkipCase{"BeforeARunRecord",
                               std::string(kRun) + "\n" +
                                   kDecision.substr(0, 20) + "\n" + kRun +
                                   "\n" + kDecision + "\n" + kDecision,
                               2, 2, 2, 1},
                      SkipCase{"ARunRecordCutShort",
                               std::string(kRun) + "\n" + kDecision + "\n" +
                                   std::string(kRun).substr(0, 10) + "\n" +
                                   kRun + "\n" + kDecision + "\n" + "[1]",
                               2, 2, 3, 2}),
    [](const auto& iInfo) { return std::string(iInfo.param.label); });

// Empty lines and records of a kind this reader does not know are passed
// over; a decision counts for its run once, whatever its records.
TEST(Coverage, CountsRunsOnceAndPassesOverOtherKinds) {
  ZYNEscCoverage coverage;
  std::int64_t iLine = 0;
  std::string fault;
  // The first run holds an empty line, a record of another kind and the same decision twice; the
  // second run holds it once. V is thus asked by 2 runs but active 3 times: runs are counted once
  // each, records one by one.
  const std::string log = std::string(kRun) + "\n\n" +
                          R"({"record":"later","x":1})" + "\n" + kDecision +
                          "\n" + kDecision + "\n" + kRun + "\n" + kDecision;
  ASSERT_TRUE(coverage.ReadLog(log, iLine, fault, "one.log")) << iLine << fault;
  EXPECT_EQ(ZYNEscCoverageTextLines(coverage.Report()),
            (std::vector<std::string>{
                "campaign: 2 runs in 1 log, 2 plain, 0 harness, 0 capture, 0 "
                "replay",
                "log: one.log, 2 runs",
                "D: 1 asked, 0 of 1 in both states, 1 in one state only (V "
                "active)",
                "D V: asked by 2 runs, active 3, inactive 0, reasons Level",
                "D: loaded by 0 runs, 1 asked, 0 in both states, 1 in one "
                "state only",
                "2 runs in 1 log"}));
}

// Fields go in without braces, as key and value pairs separated by commas. There must be at least
// one, since the text before them already ends in a comma.
std::string RunRecord(const std::string& iFields) {
  return R"({"record":"run","pid":1,)" + iFields + "}";
}

// The runs by kind, the first and last time, the labels of the runs that
// saw each state; the dictionaries with the most gaps first.
TEST(Coverage, TellsTheCampaignsRunsByKindAndLabel) {
  // Five runs, deliberately out of time order: the campaign spans the earliest to the latest time,
  // and runs without a time do not affect it. The kinds come from several keys: harness false is
  // plain, harness true with a null recordMode is harness, and both recordMode "capture" and
  // recordCapture true count as capture. That makes 1 plain, 1 harness, 2 capture and 1 replay.
  const std::string log =
      RunRecord(
          R"("time":"2026-12-02T10:00:00Z","harness":false,"label":"checkout")") +
      "\n" + Decision("V", 1) + "\n" + Decision("W", 1) + "\n" +
      RunRecord(
          R"("time":"2026-12-01T09:00:00Z","harness":true,"recordMode":null)") +
      "\n" + Decision("V", 0) + "\n" +
      RunRecord(
          R"("time":"2026-12-03T08:00:00Z","harness":true,"recordMode":"capture","label":"a b")") +
      "\n" + Decision("V", 0) + "\n" +
      RunRecord(R"("harness":true,"recordMode":"replay","label":"checkout")") +
      "\n" + Decision("V", 1) + "\n" +
      RunRecord(R"("harness":true,"recordCapture":true)") + "\n" +
      R"({"record":"decision","dictionary":"E","variable":"X","status":1,"reason":"Level","override":false})" +
      "\n" +
      R"({"record":"decision","dictionary":"E","variable":"X","status":0,"reason":"NotActive","override":false})" +
      "\n";
  ZYNEscCoverage coverage;
  std::int64_t iLine = 0;
  std::string fault;
  ASSERT_TRUE(coverage.ReadLog(log, iLine, fault, "c.log")) << fault;
  // Only a dictionary whose full list of variables is known can have variables never asked. E gets
  // Y and Z that way, which gives it two gaps against one for D, so its summary comes first. D has
  // no list and is reported by what was asked.
  coverage.SetDictionaryVariables("E", {"X", "Y", "Z"});
  // The true adds the lines of labels. V was active in two runs labelled checkout, shown once, and
  // inactive in one run labelled "a b", with its space escaped, and in one without a label.
  EXPECT_EQ(
      ZYNEscCoverageTextLines(coverage.Report(), {true}),
      (std::vector<std::string>{
          "campaign: 5 runs in 1 log, 2026-12-01T09:00:00Z to "
          "2026-12-03T08:00:00Z, 1 plain, 1 harness, 2 capture, 1 replay",
          "log: c.log, 5 runs",
          "E: 1 of 3 asked, 1 of 3 in both states, 0 in one state only, 2 "
          "never asked (Y Z)",
          "D: 2 asked, 1 of 2 in both states, 1 in one state only (W active)",
          "D V: asked by 4 runs, active 2, inactive 2, reasons Level",
          "D V labels: active checkout, inactive a\\x20b (no label)",
          "D W: asked by 1 run, active 1, inactive 0, reasons Level",
          "D W labels: active checkout",
          "D: loaded by 0 runs, 2 asked, 1 in both states, 1 in one state "
          "only",
          "E X: asked by 1 run, active 1, inactive 1, reasons Level NotActive",
          "E X labels: active (no label), inactive (no label)",
          "E Y: never asked", "E Z: never asked",
          "E: loaded by 0 runs, 1 asked, 1 in both states, 0 in one state "
          "only, 2 never asked",
          "5 runs in 1 log"}));
}

// Against a baseline: lost from both states to one and from asked to never
// asked, new from never asked to asked and from one state to both; the same
// state, or one state for the other, is no change.
TEST(Coverage, ComparesWithABaseline) {
  // Every log gets a fresh coverage, so nothing carries over from one campaign to the other. The
  // check is an EXPECT because ASSERT can't be used in a function that returns a value.
  const auto read = [](const std::string& iLog) {
    ZYNEscCoverage coverage;
    std::int64_t iLine = 0;
    std::string fault;
    EXPECT_TRUE(coverage.ReadLog(iLog, iLine, fault, "x.log")) << fault;
    return coverage.Report();
  };
  const std::string run = std::string(kRun) + "\n";
  const ZYNEscCoverageReport before =
      read(run + Decision("BothToOne", 1) + "\n" + Decision("BothToOne", 0) +
           "\n" + Decision("AskedToNever", 0) + "\n" +
           Decision("OneToBoth", 1) + "\n" + Decision("Same", 1) + "\n" +
           Decision("Same", 0) + "\n" + Decision("Swapped", 1) + "\n");
  // Not const, because the comparison stores its result in this report. Swapped goes from active
  // only to inactive only, which still is one state, so it counts as neither lost nor new.
  ZYNEscCoverageReport now =
      read(run + Decision("BothToOne", 0) + "\n" + Decision("NeverToAsked", 1) +
           "\n" + Decision("OneToBoth", 1) + "\n" + Decision("OneToBoth", 0) +
           "\n" + Decision("Same", 1) + "\n" + Decision("Same", 0) + "\n" +
           Decision("Swapped", 0) + "\n");
  ZYNEscCompareWithBaseline(before, now);
  // The baseline part is there only after a comparison, so its presence is asserted before it is
  // dereferenced.
  ASSERT_TRUE(now._Baseline);
  EXPECT_EQ(now._Baseline->_nLost, 2);
  EXPECT_EQ(now._Baseline->_nNew, 2);
  const std::vector<std::string> lines = ZYNEscCoverageTextLines(now);
  // The first two lines are the campaign and the log of the current report. The six taken here are
  // the baseline's own summary and log, then the two losses and the two gains.
  EXPECT_EQ(std::vector<std::string>(lines.begin() + 2, lines.begin() + 8),
            (std::vector<std::string>{
                "baseline: 1 run in 1 log, 1 plain, 0 harness, 0 capture, 0 "
                "replay, 2 lost, 2 new",
                "baseline log: x.log, 1 run",
                "lost D AskedToNever: inactive only before, never asked now",
                "lost D BothToOne: both states before, inactive only now",
                "new D NeverToAsked: never asked before, active only now",
                "new D OneToBoth: active only before, both states now"}));
}

// More reason texts than 16 bits can number: each variable keeps its own.
TEST(Coverage, KeepsEveryReasonPastSixteenBits) {
  // More than the 65536 values 16 bits can hold: a 16-bit number would wrap, and reason 65536
  // would be taken for reason 0.
  constexpr int kReasons = 70000;
  std::string log = std::string(kRun) + "\n";
  for (int i = 0; i < kReasons; ++i)
    log += Decision("V" + std::to_string(i), 1, "R" + std::to_string(i)) + "\n";
  ZYNEscCoverage coverage;
  std::int64_t iLine = 0;
  std::string fault;
  ASSERT_TRUE(coverage.ReadLog(log, iLine, fault)) << fault;
  const ZYNEscCoverageReport report = coverage.Report();
  ASSERT_EQ(report._Dictionaries[0]._Asked.size(),
            static_cast<std::size_t>(kReasons));
  // Each variable carries the number of its own reason, "V123" going with "R123", so the check
  // does not depend on the order of the report. ASSERT stops at the first mismatch instead of
  // printing thousands.
  for (const auto& [variable, counts] : report._Dictionaries[0]._Asked)
    ASSERT_EQ(counts._Reasons,
              std::vector<std::string>{"R" + variable.substr(1)})
        << variable;
}

}  // namespace
