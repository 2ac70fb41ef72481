// Activation variables in fresh processes: what the library decides at load,
// the activation rules, the texts it prints and the stops it makes. Each
// case runs the scenario program with its own environment and compares the
// whole standard output and the exit status.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "ZYNProcessRunner.h"
#include "ZYNVariablesCases.h"

namespace {

using namespace zynvariables;
using zyntest::EnvChanges;

// The string is quoted in every expected report: the unexpected conditions, the fatal stops and
// the check text of the ReachesZeroOnce case. If the path in the platform's reports changes, this
// is the one place to follow it.
const std::string kUnitPath =
    "ZYNEscSystemItf/ZYNEscSystemVariables.m/src/ZYNEscVariablesManager";

// This reason says what the rules found, not what the final status is. It stands next to ACTIVATED
// when recording forces a variable on, or when a recorded value replaces the status.
const char* const kNotSet = "not activated, value not set in this env";
// A variable's own value counts only when it is not empty: HIGH=x gives this reason, while HIGH
// set to an empty string still gives kNotSet.
const char* const kOwn = "activated, value set in this env";
// For a global, being set is enough: G1 with an empty value activates GLOB. This differs from a
// variable's own value, so the two cases must not be merged.
const char* const kGlobal = "activation forced by global variable";
// The spelling belongs to the expected output, which is compared character by character. The
// reason also stays in the line when a replayed 0 has turned a level-activated variable off, as
// for R0.
const char* const kLevel = "activation forced by environnement (current level)";
// Both ways of deactivating, the _Deactivated suffix and the NO_ prefix, give this one reason,
// even with an empty value. It appears only if something activated the variable first; otherwise
// the trace keeps kNotSet.
const char* const kForced = "deactivation forced";
// The leading space is needed because Trace appends this directly to the reason. It is expected
// both in the capture run that stores the value and in the replay run that reads it.
const char* const kChanged =
    " STATUS HAS BEEN CHANGED BECAUSE OF capture.ver FILE VALUE";
// It opens the messages printed when recording is stopped by a deactivation or a forbidden
// variable. Being a plain pointer, it cannot be added to a literal unless one side is a
// std::string.
const char* const kBanner =
    "=======================ERROR=======================\n";
// This comes in the middle of a trace, between the head and the reason, when the countdown reaches
// exactly zero. D starts at 2: L1 leaves 1, L2 leaves 0 and prints it, L3 leaves -1, and L1
// decided again after its reset leaves -2, with no second message.
const char* const kTooMany =
    "=============ZYNEscVariables ERROR : This ODT is deactivating too many "
    "variables! Re-record-it\n";

// The printf widths do the column alignment. The three values are passed as C strings, so a format
// may use up to three conversions and each must be a %s; another kind would be undefined
// behaviour.
std::string Format(const char* iFormat, const std::string& iA,
                   const std::string& iB, const std::string& iC) {
  // A trace head for dictionary D takes 89 characters, so the names used here fit easily. A longer
  // text would be cut by snprintf at 511 characters instead of overrunning the array, and the
  // comparison would then fail.
  char buffer[512];
  std::snprintf(buffer, sizeof buffer, iFormat, iA.c_str(), iB.c_str(),
                iC.c_str());
  // The return builds a std::string from the local array, so the caller gets its own copy and no
  // pointer to the array outlives the call.
  return buffer;
}

// The fixed-width part of a decision trace.
std::string TraceHead(const std::string& iVar, bool iActive,
                      const std::string& iDico = "D") {
  // Names are right-aligned: LOW gets 37 blanks in front to fill 40 columns, and ACTIVATED gets
  // two to fill 11, which DEACTIVATED fills exactly. A name longer than 40 would not be cut, it
  // would push the rest of the line to the right.
  return Format("ZYNEscVariables : Variable %40s %11s in dico %s", iVar,
                iActive ? "ACTIVATED" : "DEACTIVATED", iDico);
}
// Builds the complete line: head, separator, reason, optional change notice, newline. The head is
// a separate function because the ReachesZeroOnce case has to put other output between it and the
// reason.
std::string Trace(const std::string& iVar, bool iActive, const char* iReason,
                  const std::string& iDico = "D", bool iChanged = false) {
  // The parentheses around the conditional are required, because + binds tighter than ?: and the
  // whole concatenation would otherwise be taken as the condition.
  return TraceHead(iVar, iActive, iDico) + " : " + iReason +
         (iChanged ? kChanged : "") + "\n";
}
// Globals are read from last to first and reading stops at the first one set, so the order of
// these lines matters: with G1 and G2 both set only G2 is traced, with only G1 set G2 comes first
// as DEACTIVATED. Each result is kept per dictionary, so a variable decided again after a reset
// prints no new line for its global.
std::string GlobalTrace(const std::string& iName, bool iActive,
                        const std::string& iDico = "D") {
  // The 33 columns make up for the seven extra characters of "Global " in front of the name, so
  // the status column lines up with the one in TraceHead: 15 + 33 equals 8 + 40. Here the
  // dictionary name is padded too, D getting 14 blanks.
  return Format("ZYNEscVariables : Global Variable %33s %11s in Dico %15s\n",
                iName, iActive ? "ACTIVATED" : "DEACTIVATED", iDico);
}
// The value is the one kept for the name, not the one asked for. After "record X 5", asking with 7
// still gives 5 and prints no second line, and in a replay a name that was not captured gives 0
// whatever the default. The line is expected only under the harness.
std::string RecordTrace(const std::string& iName, int iValue) {
  return "ZYNEscVariables::GetRecordODTVersion variable " + iName +
         " version is " + std::to_string(iValue) + "\n";
}
// What the scenario prints for the platform's reports.
std::string Unexpected(const std::string& iCondition, int iLine,
                       const std::string& iFunction) {
  // The first quoted field is an empty text, followed by the failed condition as written in the
  // source, its line and its function. Condition and line are compared literally, so a change to
  // either in the reports has to be followed in each case that names it.
  return "<unexpected \"\" \"" + iCondition + "\" " + std::to_string(iLine) +
         " \"" + iFunction + "\" \"" + kUnitPath + "\">\n";
}
// Three conditions are expected here, in this order of testing: "!pDico" at 184 when the
// dictionary cannot be loaded, "iVarLocationInDico <= 0" at 193 when the name is not found, and
// "!pInfo" at 196 when the empty name finds D's null record. The process goes on after each of
// them and the answer is 0.
std::string InIsActive(const std::string& iCondition, int iLine) {
  return Unexpected(iCondition, iLine, "ZYNEscVariablesManager::IsActive");
}
// The text is FALSE for stops made while loading a dictionary or deciding a variable, and
// _iMovraLevel for the level test at load time. The expected output ends with this line, and each
// case that uses it also gives 3 as its last value.
std::string Fatal(int iLine, const std::string& iText = "FALSE") {
  return "<fatal \"" + iText + "\" \"" + kUnitPath + "\" " +
         std::to_string(iLine) + ">\n";
}
// The line in the message and the one passed to the Fatal that follows are the same: 155 for a
// forbidden variable, 163 for a _Deactivated name, 164 for a NO_ name. iName is the full name,
// with its suffix or prefix. The stop at 281 and 282 has another wording and two different lines,
// so its case writes the text out itself.
std::string RecordEnvMessage(int iLine, const std::string& iName) {
  // The conversion to std::string starts the concatenation, since two character pointers cannot be
  // added. The wording is compared exactly, spelling and the blanks around the line break
  // included.
  return std::string(kBanner) + "ZYNEscVariables line " +
         std::to_string(iLine) + " \n You must remove from the shell the " +
         iName + " variable before recoring this ODT anew\n";
}
// Expected when a recording finds a variable inactive by the rules, with or without the harness,
// and ahead of the variable's trace. EQ, already active by level, does not give it, and neither
// does ZERO, which stays inactive even while recording. With only-GA set for the dictionary the
// forcing is skipped, so the line is absent there too.
std::string ForcedTrue(const std::string& iVar) {
  return "ZYNEscVariables line 292 \n As the ODT is being recorded, status of "
         "variable " +
         iVar + " has been forced to TRUE\n";
}
// The level is the one in force after the simulation. From 3.2, "fd" raises only the sub-level,
// giving 3 here and sub=3 in the report, while another value, even an empty one, gives 4 and sets
// the sub-level to 0. No newline ends the text, so what is printed next follows on the same line.
std::string Simulation(int iLevel) {
  return "ZYNEscVariablesData ZYNESCVARIABLE_SIMULNEXTLEVEL USED : CODE WILL "
         "BE RAN AS IF IN " +
         std::to_string(iLevel) + " LEVEL!";
}
// Used when the number to raise is already 2147483647, the largest 32-bit signed integer, whose
// next value would overflow. iValue is that number and iLevel the level that stays in force:
// 3.2147483647 with "fd" gives SUB-LEVEL, 2147483647 and 3. One below the bound, 2147483646 is
// still raised. Unlike Simulation, this text ends with a newline.
std::string SimulationRefused(const std::string& iWhat, int iValue,
                              int iLevel) {
  return "ZYNEscVariablesData ZYNESCVARIABLE_SIMULNEXTLEVEL REFUSED : " +
         iWhat + " " + std::to_string(iValue) +
         " HAS NO NEXT ONE, CODE WILL BE RAN IN " + std::to_string(iLevel) +
         " LEVEL\n";
}
// The names are in record order, and the trailing comma comes from a last entry with an empty
// name, the one that looking up "" in D finds. A std::string is needed because expected texts add
// this to a literal on its left. Adding or moving a record in D means changing this list.
const std::string kDNames =
    "LOW,EQ,EQSUB,HIGH,ZERO,NEG,GLOB,GLOBLVL,REC,R0,R2,R256,L1,L2,L3,";

// The fixture holds nothing, as a case carries its environment, commands, expected output and
// status in the parameter. CaseName supplies the test names, which GoogleTest requires to be
// unique within a suite and free of spaces and punctuation.
class VariablesCase : public ::testing::TestWithParam<Case> {};
// The commands of one case run in order in a single process, so state builds up along the list. A
// setenv reaches only decisions made after it: in CachedDecisionIgnoresLaterEnvironment HIGH is
// decided as 0, then set to 1, and asked again still gives the cached 0. A reset in between is
// what lets a variable be decided anew. Reordering commands therefore changes what a case tests.
TEST_P(VariablesCase, WholeOutputAndStatus) { CheckCase(GetParam()); }

// ---------------------------------------------------------------------------
// Load time: level, harness flags, level simulation.

INSTANTIATE_TEST_SUITE_P(
    LoadTime, VariablesCase,
    ::testing::Values(
        Case{"LevelAndSubLevel",
             {{"ZYN_SOFTWARE_LEVEL", "3.2"}},
             {"levels"},
             "[levels] level=3 sub=2 odt=0 capture=0\n"},
        Case{"EmptyFlagsCount",
             {{"TSW_ODT_IN", ""}, {"ZYNRECORDCAPTURE", ""}},
             {"levels"},
             "[levels] level=3 sub=0 odt=1 capture=1\n"},
        Case{"SimulationFdRaisesSubLevel",
             Harness({{"ZYN_SOFTWARE_LEVEL", "3.2"},
                      {"ZYNESCVARIABLE_SIMULNEXTLEVEL", "fd"}}),
             {"levels"},
             Simulation(3) + "[levels] level=3 sub=3 odt=1 capture=0\n"},
        Case{"SimulationOtherRaisesLevel",
             Harness({{"ZYN_SOFTWARE_LEVEL", "3.2"},
                      {"ZYNESCVARIABLE_SIMULNEXTLEVEL", "next"}}),
             {"levels"},
             Simulation(4) + "[levels] level=4 sub=0 odt=1 capture=0\n"},
        Case{"SimulationEmptyRaisesLevel",
             Harness({{"ZYN_SOFTWARE_LEVEL", "3.2"},
                      {"ZYNESCVARIABLE_SIMULNEXTLEVEL", ""}}),
             {"levels"},
             Simulation(4) + "[levels] level=4 sub=0 odt=1 capture=0\n"},
        Case{"SimulationNeedsHarness",
             {{"ZYN_SOFTWARE_LEVEL", "3.2"},
              {"ZYNESCVARIABLE_SIMULNEXTLEVEL", "next"}},
             {"levels"},
             "[levels] level=3 sub=2 odt=0 capture=0\n"},
        Case{"LevelZeroStops",
             {{"ZYN_SOFTWARE_LEVEL", "0"}},
             {"levels"},
             Fatal(488, "_iMovraLevel"),
             3},
        Case{"LevelZeroRaisedBySimulation",
             Harness({{"ZYN_SOFTWARE_LEVEL", "0"},
                      {"ZYNESCVARIABLE_SIMULNEXTLEVEL", "x"}}),
             {"levels"},
             Simulation(1) + "[levels] level=1 sub=0 odt=1 capture=0\n"},
        Case{"LevelZeroNotRaisedByFd",
             Harness({{"ZYN_SOFTWARE_LEVEL", "0"},
                      {"ZYNESCVARIABLE_SIMULNEXTLEVEL", "fd"}}),
             {"levels"},
             Simulation(0) + Fatal(488, "_iMovraLevel"),
             3},
        Case{"FailedLevelQueryStopsWhateverTheSimulation",
             Harness({{"ZYN_SOFTWARE_LEVEL", "high"},
                      {"ZYNESCVARIABLE_SIMULNEXTLEVEL", "x"}}),
             {"levels"},
             Fatal(488, "_iMovraLevel"),
             3},
        Case{"SimulationRefusedAtTheLargestLevel",
             Harness({{"ZYN_SOFTWARE_LEVEL", "2147483647.2"},
                      {"ZYNESCVARIABLE_SIMULNEXTLEVEL", "next"}}),
             {"levels", "active", "D", "HIGH"},
             SimulationRefused("LEVEL", 2147483647, 2147483647) +
                 "[levels] level=2147483647 sub=2 odt=1 capture=0\n" +
                 Trace("HIGH", true, kLevel) + Active("D", "HIGH", 1)},
        Case{"SimulationRefusedAtTheLargestSubLevel",
             Harness({{"ZYN_SOFTWARE_LEVEL", "3.2147483647"},
                      {"ZYNESCVARIABLE_SIMULNEXTLEVEL", "fd"}}),
             {"levels"},
             SimulationRefused("SUB-LEVEL", 2147483647, 3) +
                 "[levels] level=3 sub=2147483647 odt=1 capture=0\n"},
        Case{"SimulationJustBelowTheBounds",
             Harness({{"ZYN_SOFTWARE_LEVEL", "2147483646.2147483646"},
                      {"ZYNESCVARIABLE_SIMULNEXTLEVEL", "fd"}}),
             {"levels"},
             Simulation(2147483646) +
                 "[levels] level=2147483646 sub=2147483647 odt=1 capture=0\n"},
        Case{"SimulatedLevelDecides",
             Harness({{"ZYNESCVARIABLE_SIMULNEXTLEVEL", "x"}}),
             {"active", "D", "HIGH"},
             Simulation(4) + Trace("HIGH", true, kLevel) +
                 Active("D", "HIGH", 1)}),
    CaseName);

// ---------------------------------------------------------------------------
// The decision rules, in their order.

INSTANTIATE_TEST_SUITE_P(
    Decision, VariablesCase,
    ::testing::Values(
        Case{"LevelBelowAndEqualActivate",
             {},
             {"active", "D", "LOW", "active", "D", "EQ"},
             Active("D", "LOW", 1) + Active("D", "EQ", 1)},
        Case{"LevelAboveDoesNot",
             {},
             {"active", "D", "HIGH"},
             Active("D", "HIGH", 0)},
        Case{"PositiveSubLevelNeedsHarness",
             {},
             {"active", "D", "EQSUB"},
             Active("D", "EQSUB", 0)},
        Case{"PositiveSubLevelUnderHarness",
             kHarness,
             {"active", "D", "EQSUB"},
             Trace("EQSUB", true, kLevel) + Active("D", "EQSUB", 1)},
        Case{"LevelZeroOrBelowNeverByLevel",
             {{"ZYN_SOFTWARE_LEVEL", "9"}},
             {"active", "D", "ZERO", "active", "D", "NEG", "active", "D",
              "HIGH"},
             Active("D", "ZERO", 0) + Active("D", "NEG", 0) +
                 Active("D", "HIGH", 1)},
        Case{"InactiveTrace",
             kHarness,
             {"active", "D", "HIGH"},
             Trace("HIGH", false, kNotSet) + Active("D", "HIGH", 0)},
        Case{"OwnValueActivates",
             Harness({{"HIGH", "x"}}),
             {"active", "D", "HIGH"},
             Trace("HIGH", true, kOwn) + Active("D", "HIGH", 1)},
        Case{"OwnEmptyValueDoesNot",
             Harness({{"HIGH", ""}}),
             {"active", "D", "HIGH"},
             Trace("HIGH", false, kNotSet) + Active("D", "HIGH", 0)},
        Case{"GlobalsUnsetAreAllRead",
             kHarness,
             {"active", "D", "GLOB"},
             GlobalTrace("G2", false) + GlobalTrace("G1", false) +
                 Trace("GLOB", false, kNotSet) + Active("D", "GLOB", 0)},
        Case{"GlobalEmptyValueActivates",
             Harness({{"G1", ""}}),
             {"active", "D", "GLOB"},
             GlobalTrace("G2", false) + GlobalTrace("G1", true) +
                 Trace("GLOB", true, kGlobal) + Active("D", "GLOB", 1)},
        Case{"GlobalsLastToFirstStopAtFirstSet",
             Harness({{"G1", "1"}, {"G2", "1"}}),
             {"active", "D", "GLOB", "caches", "D"},
             GlobalTrace("G2", true) + Trace("GLOB", true, kGlobal) +
                 Active("D", "GLOB", 1) +
                 "[caches D] cached=GLOB:1 globals=G2:1 index=ok\n"},
        Case{"GlobalEvaluatedOncePerDictionary",
             Harness({{"GL", "1"}}),
             {"active", "D", "GLOBLVL", "reset", "D", "GLOBLVL", "active", "D",
              "GLOBLVL"},
             GlobalTrace("GL", true) + Trace("GLOBLVL", true, kGlobal) +
                 Active("D", "GLOBLVL", 1) + "[reset D GLOBLVL] S_OK\n" +
                 Trace("GLOBLVL", true, kGlobal) + Active("D", "GLOBLVL", 1)},
        Case{"DeactivatedEmptyValue",
             Harness({{"LOW_Deactivated", ""}}),
             {"active", "D", "LOW"},
             Trace("LOW", false, kForced) + Active("D", "LOW", 0)},
        Case{"NoPrefixDeactivates",
             {{"NO_LOW", "1"}},
             {"active", "D", "LOW"},
             Active("D", "LOW", 0)},
        Case{"DeactivationOfOwnValue",
             {{"HIGH", "1"}, {"NO_HIGH", "1"}},
             {"active", "D", "HIGH"},
             Active("D", "HIGH", 0)},
        Case{"DeactivationOfGlobal",
             Harness({{"G1", "1"}, {"GLOB_Deactivated", "1"}}),
             {"active", "D", "GLOB"},
             GlobalTrace("G2", false) + GlobalTrace("G1", true) +
                 Trace("GLOB", false, kForced) + Active("D", "GLOB", 0)},
        Case{"DeactivationIgnoredWhenNothingActivated",
             Harness({{"HIGH_Deactivated", "1"}, {"NO_HIGH", "1"}}),
             {"active", "D", "HIGH"},
             Trace("HIGH", false, kNotSet) + Active("D", "HIGH", 0)},
        Case{"OnlyGALevelAloneDecides",
             {{"ZYNEscOnlyGAD", ""},
              {"LOW_Deactivated", "1"},
              {"GL", "1"},
              {"HIGH", "1"},
              {"G1", "1"}},
             {"active", "D", "LOW", "active", "D", "GLOBLVL", "active", "D",
              "HIGH", "active", "D", "GLOB", "dico", "D"},
             Active("D", "LOW", 1) + Active("D", "GLOBLVL", 0) +
                 Active("D", "HIGH", 0) + Active("D", "GLOB", 1) +
                 "[dico D] names=" + kDNames + " limit=2 onlyga=1\n"},
        Case{"OnlyGAWhileRecordingSkipsRecordingRules",
             Harness({{"ZYNEscOnlyGAD", "1"}, {"ZYNRECORDCAPTURE", ""}}),
             {"active", "D", "HIGH", "active", "D", "LOW"},
             Trace("HIGH", false, kNotSet) + Active("D", "HIGH", 0) +
                 Trace("LOW", true, kLevel) + Active("D", "LOW", 1)},
        Case{"OnlyGAOffByDefault",
             {},
             {"dico", "D"},
             "[dico D] names=" + kDNames + " limit=2 onlyga=0\n"},
        Case{"RecordingForcesLevelVariable",
             {{"ZYNRECORDCAPTURE", "1"}},
             {"active", "D", "HIGH", "active", "D", "ZERO"},
             ForcedTrue("HIGH") + Active("D", "HIGH", 1) +
                 Active("D", "ZERO", 0)},
        Case{"RecordingForcedTraceKeepsReason",
             Harness({{"ZYNRECORDCAPTURE", ""}}),
             {"active", "D", "HIGH"},
             ForcedTrue("HIGH") + Trace("HIGH", true, kNotSet) +
                 Active("D", "HIGH", 1)},
        Case{"CachedDecisionIgnoresLaterEnvironment",
             kHarness,
             {"active", "D", "HIGH", "setenv", "HIGH", "1", "active", "D",
              "HIGH"},
             Trace("HIGH", false, kNotSet) + Active("D", "HIGH", 0) +
                 Active("D", "HIGH", 0)},
        Case{"FirstRecordOfARepeatedNameDecides",
             {},
             {"active", "DDup", "A", "active", "DDup", "B", "dico", "DDup"},
             Active("DDup", "A", 0) + Active("DDup", "B", 1) +
                 "[dico DDup] names=A,B,A,D,B limit=0 onlyga=0\n"}),
    CaseName);

// ---------------------------------------------------------------------------
// The countdown of forced deactivations.

INSTANTIATE_TEST_SUITE_P(
    Countdown, VariablesCase,
    ::testing::Values(
        Case{"ReachesZeroOnce",
             Harness({{"L1_Deactivated", ""},
                      {"L2_Deactivated", ""},
                      {"NO_L3", ""}}),
             {"active", "D", "L1", "active", "D", "L2", "active", "D", "L3",
              "reset", "D", "L1", "active", "D", "L1", "dico", "D"},
             Trace("L1", false, kForced) + Active("D", "L1", 0) +
                 TraceHead("L2", false) + kTooMany +
                 "<check \"pDico->_iDeactivationLimit != 0\" \"" + kUnitPath +
                 "\" 319>\n : " + kForced + "\n" + Active("D", "L2", 0) +
                 Trace("L3", false, kForced) + Active("D", "L3", 0) +
                 "[reset D L1] S_OK\n" + Trace("L1", false, kForced) +
                 Active("D", "L1", 0) + "[dico D] names=" + kDNames +
                 " limit=-2 onlyga=0\n"},
        Case{"StartAtZeroNeverReachesZero",
             Harness({{"NO_Y1", ""}, {"NO_Y2", ""}}),
             {"active", "DNoLimit", "Y1", "active", "DNoLimit", "Y2"},
             Trace("Y1", false, kForced, "DNoLimit") +
                 Active("DNoLimit", "Y1", 0) +
                 Trace("Y2", false, kForced, "DNoLimit") +
                 Active("DNoLimit", "Y2", 0)},
        Case{"StopsAtTheSmallestLimit",
             Harness({{"NO_M1", ""}, {"NO_M2", ""}}),
             {"active", "DMinLimit", "M1", "active", "DMinLimit", "M2", "dico",
              "DMinLimit"},
             Trace("M1", false, kForced, "DMinLimit") +
                 Active("DMinLimit", "M1", 0) +
                 Trace("M2", false, kForced, "DMinLimit") +
                 Active("DMinLimit", "M2", 0) +
                 "[dico DMinLimit] names=M1,M2 limit=-2147483648 onlyga=0\n"},
        Case{"NotCountedWithoutHarness",
             {{"L1_Deactivated", ""}, {"L2_Deactivated", ""}},
             {"active", "D", "L1", "active", "D", "L2", "dico", "D"},
             Active("D", "L1", 0) + Active("D", "L2", 0) +
                 "[dico D] names=" + kDNames + " limit=2 onlyga=0\n"}),
    CaseName);

// ---------------------------------------------------------------------------
// Lookups that fail, dictionaries that cannot be loaded, caching.

INSTANTIATE_TEST_SUITE_P(
    Lookup, VariablesCase,
    ::testing::Values(
        Case{"UnknownVariableReportedEveryCall",
             {},
             {"active", "D", "NOPE", "active", "D", "NOPE", "caches", "D"},
             "Variable NOPE not found in dico D" +
                 InIsActive("iVarLocationInDico <= 0", 193) +
                 Active("D", "NOPE", 0) + "Variable NOPE not found in dico D" +
                 InIsActive("iVarLocationInDico <= 0", 193) +
                 Active("D", "NOPE", 0) +
                 "[caches D] cached= globals= index=ok\n"},
        Case{"EmptyNameFindsNullRecord",
             {},
             {"active", "D", "", "active", "DFew", ""},
             InIsActive("!pInfo", 196) + Active("D", "", 0) +
                 "Variable  not found in dico DFew" +
                 InIsActive("iVarLocationInDico <= 0", 193) +
                 Active("DFew", "", 0)},
        Case{"FailingDictionaryRetriedEveryCall",
             {},
             {"active", "DFail", "X", "active", "DFail", "X", "count", "DFail"},
             InIsActive("!pDico", 184) + Active("DFail", "X", 0) +
                 InIsActive("!pDico", 184) + Active("DFail", "X", 0) +
                 "[count DFail] 2\n"},
        Case{"UnknownDictionary",
             {},
             {"active", "Nowhere", "X", "dico", "Nowhere"},
             InIsActive("!pDico", 184) + Active("Nowhere", "X", 0) +
                 "[dico Nowhere] null\n"},
        Case{"LoadedDictionaryCreatedOnce",
             {},
             {"active", "D", "LOW", "active", "D", "EQ", "reset", "D", "LOW",
              "resetall", "D", "afrvalue", "D", "HIGH", "count", "D"},
             Active("D", "LOW", 1) + Active("D", "EQ", 1) +
                 "[reset D LOW] S_OK\n[resetall D] S_OK\n"
                 "[afrvalue D HIGH] FALSE\n[count D] 1\n"},
        Case{
            "ValueAccessors",
            {},
            {"afrvalue", "D", "LOW", "afrvalue", "D", "NOPE", "afrname", "",
             "afrname", "LOW"},
            "[afrvalue D LOW] TRUE\nVariable NOPE not found in dico D" +
                InIsActive("iVarLocationInDico <= 0", 193) +
                "[afrvalue D NOPE] FALSE\n[afrname ] $\n[afrname LOW] $LOW\n"}),
    CaseName);

// ---------------------------------------------------------------------------
// Checks at dictionary load and decisions that stop the process.

INSTANTIATE_TEST_SUITE_P(
    FatalStops, VariablesCase,
    ::testing::Values(
        Case{"OnlyGABannedOnReplay",
             Harness({{"ZYNEscOnlyGAD", ""}}),
             {"active", "D", "LOW"},
             "Environnement Variable ZYNEscOnlyGAD Is not allowed on replay" +
                 Fatal(128),
             3},
        Case{"DuplicateNamesUnderHarness",
             kHarness,
             {"active", "DDup", "B"},
             "Variable A In dico DDup is present two times" + Fatal(148),
             3},
        Case{"FirstRepeatingNameNotFirstRepeatedName",
             kHarness,
             {"active", "DDupLate", "B"},
             "Variable A In dico DDupLate is present two times" + Fatal(148),
             3},
        Case{"TwoNullRecordsUnderHarness",
             kHarness,
             {"active", "DNulls", "X"},
             "Variable  In dico DNulls is present two times" + Fatal(148),
             3},
        Case{"ResetLoadsWithItsChecks",
             kHarness,
             {"reset", "DDup", "A"},
             "Variable A In dico DDup is present two times" + Fatal(148),
             3},
        Case{"ForbiddenWhileRecordingLastReported",
             {{"ZYNRECORDCAPTURE", ""}, {"FORBID_A", ""}, {"FORBID_B", "1"}},
             {"active", "D", "LOW"},
             RecordEnvMessage(155, "FORBID_B") + Fatal(155),
             3},
        Case{"DeactivatedWhileRecordingLastReported",
             {{"ZYNRECORDCAPTURE", ""},
              {"L1_Deactivated", ""},
              {"L3_Deactivated", ""}},
             {"active", "D", "LOW"},
             RecordEnvMessage(163, "L3_Deactivated") + Fatal(163),
             3},
        Case{"NoPrefixWhileRecording",
             {{"ZYNRECORDCAPTURE", ""}, {"NO_LOW", ""}},
             {"active", "D", "LOW"},
             RecordEnvMessage(164, "NO_LOW") + Fatal(164),
             3},
        Case{
            "DeactivatedTestedBeforeNoPrefix",
            {{"ZYNRECORDCAPTURE", ""}, {"LOW_Deactivated", ""}, {"NO_LOW", ""}},
            {"active", "D", "LOW"},
            RecordEnvMessage(163, "LOW_Deactivated") + Fatal(163),
            3},
        Case{"ForcedDeactivationWhileRecording",
             {{"ZYNRECORDCAPTURE", ""}},
             {"active", "D", "EQ", "setenv", "LOW_Deactivated", "1", "active",
              "D", "LOW"},
             Active("D", "EQ", 1) + kBanner +
                 "ZYNEscVariables line 281 \n You must remove from the shell "
                 "the LOW variable deactivation before recoring this ODT "
                 "anew\n" +
                 Fatal(282),
             3}),
    CaseName);

// ---------------------------------------------------------------------------
// Resets.

INSTANTIATE_TEST_SUITE_P(
    Resets, VariablesCase,
    ::testing::Values(
        Case{"EmptyNames",
             {},
             {"reset", "", "", "reset", "D", "", "reset", "", "V", "resetall",
              ""},
             Unexpected("isVarName == \"\"", 406,
                        "ZYNEscVariablesManager::ResetVariable") +
                 "[reset  ] E_INVALIDARG\n" +
                 Unexpected("isVarName == \"\"", 406,
                            "ZYNEscVariablesManager::ResetVariable") +
                 "[reset D ] E_INVALIDARG\n" +
                 Unexpected("isDicoName == \"\"", 407,
                            "ZYNEscVariablesManager::ResetVariable") +
                 "[reset  V] E_INVALIDARG\n" +
                 Unexpected("isDicoName == \"\"", 425,
                            "ZYNEscVariablesManager::ResetAllVariables") +
                 "[resetall ] E_INVALIDARG\n"},
        Case{
            "DictionaryCannotBeLoaded",
            {},
            {"reset", "DFail", "V", "resetall", "DFail"},
            Unexpected("!pDico", 410, "ZYNEscVariablesManager::ResetVariable") +
                "[reset DFail V] E_FAIL\n" +
                Unexpected("!pDico", 428,
                           "ZYNEscVariablesManager::ResetAllVariables") +
                "[resetall DFail] E_FAIL\n"},
        Case{"NothingDecidedYet",
             {},
             {"reset", "D", "LOW", "count", "D", "reset", "D", "NOPE",
              "resetall", "D"},
             "[reset D LOW] S_FALSE\n[count D] 1\n[reset D NOPE] S_FALSE\n"
             "[resetall D] S_FALSE\n"},
        Case{"ResetVariableIsDecidedAnew",
             kHarness,
             {"active", "D", "LOW", "reset", "D", "LOW", "setenv",
              "LOW_Deactivated", "", "active", "D", "LOW"},
             Trace("LOW", true, kLevel) + Active("D", "LOW", 1) +
                 "[reset D LOW] S_OK\n" + Trace("LOW", false, kForced) +
                 Active("D", "LOW", 0)},
        Case{"ResetAllTwice",
             {},
             {"active", "D", "LOW", "active", "D", "HIGH", "resetall", "D",
              "resetall", "D", "caches", "D"},
             Active("D", "LOW", 1) + Active("D", "HIGH", 0) +
                 "[resetall D] S_OK\n[resetall D] S_FALSE\n"
                 "[caches D] cached= globals= index=ok\n"},
        Case{"GlobalCacheSurvivesReset",
             {},
             {"active", "D", "GLOB", "setenv", "G1", "1", "resetall", "D",
              "active", "D", "GLOB", "caches", "D"},
             Active("D", "GLOB", 0) + "[resetall D] S_OK\n" +
                 Active("D", "GLOB", 0) +
                 "[caches D] cached=GLOB:0 globals=G2:0,G1:0 index=ok\n"},
        Case{"ResetShiftsLaterPositions",
             {},
             {"active", "D",    "LOW",   "active", "D",   "HIGH",   "active",
              "D",      "EQ",   "reset", "D",      "LOW", "caches", "D",
              "setenv", "HIGH", "1",     "active", "D",   "HIGH",   "active",
              "D",      "EQ",   "reset", "D",      "EQ",  "caches", "D"},
             Active("D", "LOW", 1) + Active("D", "HIGH", 0) +
                 Active("D", "EQ", 1) + "[reset D LOW] S_OK\n" +
                 "[caches D] cached=HIGH:0,EQ:1 globals= index=ok\n" +
                 Active("D", "HIGH", 0) + Active("D", "EQ", 1) +
                 "[reset D EQ] S_OK\n" +
                 "[caches D] cached=HIGH:0 globals= index=ok\n"}),
    CaseName);

// ---------------------------------------------------------------------------
// Recorded versions without a record service.

INSTANTIATE_TEST_SUITE_P(
    RecordedVersions, VariablesCase,
    ::testing::Values(
        Case{"FirstDefaultKept",
             kHarness,
             {"record", "X", "5", "record", "X", "7"},
             RecordTrace("X", 5) + "[record X] 5\n[record X] 5\n"},
        Case{"NullNameIsEmptyName",
             kHarness,
             {"recordnull", "3", "record", "", "9"},
             RecordTrace("", 3) + "[record (null)] 3\n[record ] 3\n"},
        Case{"NoTraceWithoutHarness",
             {},
             {"record", "X", "5"},
             "[record X] 5\n"},
        Case{"RecordFlagNeedsAService",
             kHarness,
             {"active", "D", "REC"},
             Trace("REC", false, kNotSet) + Active("D", "REC", 0)}),
    CaseName);

// ---------------------------------------------------------------------------
// The end-of-run dump.

const std::string kUntouched = "names=untouched status=-7 globals= gstatus=";

// The dump lists only variables already decided, and status follows names position by position:
// A,B,C with 1,0,1. It is created once, by whichever comes first of launchdump, dumponexit, the
// destruction of the pending object and the end of the process. After that, or when nothing is
// pending or the dictionary cannot be loaded, dumpinfo is expected to leave its outputs as they
// were, which is what kUntouched shows.
INSTANTIATE_TEST_SUITE_P(
    Dump, VariablesCase,
    ::testing::Values(
        Case{"CreatedOnceAtExit",
             {{"ESC_DUMP_VAR_REPORT_AT_END", "DDump"}, {"GC", "1"}},
             {"active", "DDump", "A", "active", "DDump", "B", "active", "DDump",
              "C"},
             Active("DDump", "A", 1) + Active("DDump", "B", 0) +
                 Active("DDump", "C", 1) +
                 "[dump created] names=A,B,C status=1,0,1 globals=GC "
                 "gstatus=1\n"},
        Case{"LaunchedTwiceCreatedOnce",
             {{"ESC_DUMP_VAR_REPORT_AT_END", "DDump"}},
             {"active", "DDump", "A", "launchdump", "launchdump", "dumpinfo"},
             Active("DDump", "A", 1) +
                 "[dump created] names=A status=1 globals= gstatus=\n"
                 "[launchdump]\n[launchdump]\n[dumpinfo] " +
                 kUntouched + "\n"},
        Case{"ExitCallbackCalledEarly",
             {{"ESC_DUMP_VAR_REPORT_AT_END", "DDump"}},
             {"active", "DDump", "A", "dumponexit", "dumponexit"},
             Active("DDump", "A", 1) +
                 "[dump created] names=A status=1 globals= gstatus=\n"
                 "[dumponexit] 1\n[dumponexit] 1\n"},
        Case{"ExitCallbackWithNothingPending",
             {},
             {"dumponexit", "dumpinfo"},
             "[dumponexit] 1\n[dumpinfo] " + kUntouched + "\n"},
        // The setting renamed at run time: the later dictionary replaces the
        // pending dump, and the first pending name is not leaked (the
        // sanitizer build's leak check fails the run otherwise).
        Case{"RenamedAtRunTimeLaterReplaces",
             {{"ESC_DUMP_VAR_REPORT_AT_END", "DDump"}},
             {"active", "DDump", "A", "setenv", "ESC_DUMP_VAR_REPORT_AT_END",
              "D", "active", "D", "LOW"},
             Active("DDump", "A", 1) + Active("D", "LOW", 1) +
                 "[dump created] names=LOW status=1 globals= gstatus=\n"},
        Case{"OtherDictionaryNamed",
             {{"ESC_DUMP_VAR_REPORT_AT_END", "Other"}},
             {"active", "DDump", "A", "dumpinfo"},
             Active("DDump", "A", 1) + "[dumpinfo] " + kUntouched + "\n"},
        Case{"PendingAtDestruction",
             {},
             {"active", "DDump", "A", "pending", "DDump"},
             Active("DDump", "A", 1) +
                 "[pending DDump]\n"
                 "[dump created] names=A status=1 globals= gstatus=\n"},
        Case{"DumpedDictionaryCannotBeLoaded",
             {},
             {"pending", "DFail", "dumpinfo"},
             "[pending DFail]\n" +
                 Unexpected("!pDico", 541, "ZYNEscVariablesData::GetDumpInfo") +
                 "[dumpinfo] " + kUntouched + "\n" +
                 Unexpected("!pDico", 541, "ZYNEscVariablesData::GetDumpInfo") +
                 "[dump created] " + kUntouched + "\n"}),
    CaseName);

// The trace helper against a line written out in full.
TEST(VariablesTrace, FixedWidthLayout) {
  // The harness environment is needed, as the same decision without it prints only the answer. The
  // scenario is run directly so that the expected text uses neither Trace nor Active.
  const auto result = RunScenario(kHarness, {"active", "D", "LOW"});
  // Before LOW there is one separating blank and 37 of padding, and before ACTIVATED one
  // separating blank and two of padding. A width changed both in the library and in TraceHead
  // would still be caught here.
  EXPECT_EQ(result.out,
            "ZYNEscVariables : Variable                                      "
            "LOW   ACTIVATED in dico D : activation forced by environnement "
            "(current level)\n[active D LOW] 1\n");
  EXPECT_EQ(result.exitStatus, 0);
}

// ---------------------------------------------------------------------------
// Record and replay through the platform's record service: a capture run
// writes capture.ver, a replay run of the same folder reads it back.

class VariablesRecordReplay : public ::testing::Test {
 protected:
  // GoogleTest builds a new fixture for each test, so each one gets its own folder and no
  // capture.ver is carried over from another test or an earlier run.
  void SetUp() override {
    // This has to be a writable array and not a pointer to a literal, because mkdtemp replaces the
    // six X characters in place.
    char pattern[] = "/tmp/zyn_variables_XXXXXX";
    // On failure the assertion leaves SetUp with m_Dir still empty, and GoogleTest then skips the
    // test body, so no scenario runs with an empty record folder.
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    // The copy is made after mkdtemp, when the array holds the real folder name, and it outlives
    // the local array.
    m_Dir = pattern;
  }
  // GoogleTest also calls this after a failed test, so the folder and the captured file go away in
  // either case. A test must finish its replay before returning.
  void TearDown() override { std::filesystem::remove_all(m_Dir); }
  // Builds the environment of one run. A capture and its replay have to be started from the same
  // test, since both take the folder from m_Dir and the replay finds its values only there.
  EnvChanges Mode(const char* iMode, bool iHarness) const {
    EnvChanges env = {{"ZYN_RECORD_MODE", iMode}, {"ZYN_RECORD_DIR", m_Dir}};
    // An empty value is enough, because the harness flag counts as soon as the variable is set. It
    // turns on the traces and lets the record flag of a variable such as REC take effect; without
    // it the entry is simply not added.
    if (iHarness) env["TSW_ODT_IN"] = "";
    return env;
  }
  // Stays empty until SetUp has created the folder. The fixture owns the folder and TearDown
  // deletes it with its contents.
  std::string m_Dir;
};

// REC is inactive by the rules, yet capturing it stores 1 and makes it active. Without a record
// service the same variable stays at 0, as the RecordFlagNeedsAService case expects, so the
// difference comes from the service alone.
TEST_F(VariablesRecordReplay, CaptureStoresOneThenReplayReadsIt) {
  // This run has to come first and be complete before the replay starts, because the replay takes
  // its value from the file written here.
  auto capture = RunScenario(Mode("capture", true), {"active", "D", "REC"});
  // The version is asked for before the decision is traced, hence the order of the two lines. The
  // trace joins an inactive reason with an ACTIVATED status, and the change notice accounts for
  // the mismatch.
  EXPECT_EQ(capture.out, RecordTrace("REC", 1) +
                             Trace("REC", true, kNotSet, "D", true) +
                             Active("D", "REC", 1));
  // Streaming the error text of the process into the assertion shows why it stopped when the
  // status is wrong.
  EXPECT_EQ(capture.exitStatus, 0) << capture.err;

  // This is a new process with empty caches, so the decision made during the capture has to come
  // back through the folder.
  auto replay = RunScenario(Mode("replay", true), {"active", "D", "REC"});
  // The text is the same as in the capture, since the stored 1 is read back. The next test stores
  // 0, 2 and 256 to tell replayed values apart from what the rules would give.
  EXPECT_EQ(replay.out, RecordTrace("REC", 1) +
                            Trace("REC", true, kNotSet, "D", true) +
                            Active("D", "REC", 1));
  EXPECT_EQ(replay.exitStatus, 0) << replay.err;
}

// The three values cover the distinct outcomes: 0 turns an active variable off, 2 is handed back
// as 2 and not reduced to 1, and 256 comes back as 1. The last one matters because the low byte of
// 256 is zero, so keeping only that byte would make the variable inactive.
TEST_F(VariablesRecordReplay, ReplayedValueReplacesTheStatus) {
  // The values are stored through the record command, which needs no dictionary, under the names
  // that D's variables use. The harness is off, so no version traces mix with the three answers.
  auto capture = RunScenario(
      Mode("capture", false),
      {"record", "R0", "0", "record", "R2", "2", "record", "R256", "256"});
  // An assertion and not an expectation, because the replay below means nothing unless these three
  // values were captured.
  ASSERT_EQ(capture.out, "[record R0] 0\n[record R2] 2\n[record R256] 256\n");

  // R0 is active by level, replayed 0; R2 and R256 are inactive by the
  // rules. A recorded multiple of 256 stays active.
  auto replay =
      RunScenario(Mode("replay", true),
                  {"active", "D", "R0", "active", "D", "R2", "active", "D",
                   "R256", "record", "NEVER", "5", "caches", "D"});
  // For R0 the line reads DEACTIVATED with the level reason: the reason comes from the rules and
  // the status from the file. NEVER was not captured, so the replay gives 0 and not the default 5.
  // The last line shows that the cache keeps the replaced values 0, 2 and 1, which later calls
  // would return.
  EXPECT_EQ(replay.out,
            RecordTrace("R0", 0) + Trace("R0", false, kLevel, "D", true) +
                Active("D", "R0", 0) + RecordTrace("R2", 2) +
                Trace("R2", true, kNotSet, "D", true) + Active("D", "R2", 2) +
                RecordTrace("R256", 256) +
                Trace("R256", true, kNotSet, "D", true) +
                Active("D", "R256", 1) + RecordTrace("NEVER", 0) +
                "[record NEVER] 0\n"
                "[caches D] cached=R0:0,R2:2,R256:1 globals= index=ok\n");
  EXPECT_EQ(replay.exitStatus, 0) << replay.err;
}

// The counterpart of the first test: the service is in capture mode, but without the harness the
// record flag of REC has no effect and the rules alone decide.
TEST_F(VariablesRecordReplay, RecordFlagIgnoredWithoutHarness) {
  auto capture = RunScenario(Mode("capture", false), {"active", "D", "REC"});
  // Neither a version line nor a decision trace is expected, because both are printed only under
  // the harness.
  EXPECT_EQ(capture.out, Active("D", "REC", 0));
  // The folder exists from SetUp, so the missing file shows that nothing was captured, which the
  // output alone could not prove.
  EXPECT_FALSE(std::filesystem::exists(m_Dir + "/capture.ver"));
}

}  // namespace

namespace {

// The end-of-run callback is registered only for the dictionary to dump,
// and the library's exit table hands its registration back to the platform.
TEST(VariablesExitCallback, RegisteredOnlyForTheDumpedDictionary) {
  // This test does not use the record fixture, so it creates its own folder and removes it at the
  // end.
  char pattern[] = "/tmp/zyn_variables_log_XXXXXX";
  ASSERT_NE(::mkdtemp(pattern), nullptr);
  // Built only after mkdtemp has filled in the pattern; earlier it would hold the X characters and
  // name a folder that does not exist.
  const std::string log = std::string(pattern) + "/calls.log";
  // Returns the exit-callback lines of the latest run, in order, and deletes the log. Each run
  // must therefore be followed by a single call, as a second one would find no file and return an
  // empty text.
  auto readExitCalls = [&]() {
    std::string text;
    std::FILE* pFile = std::fopen(log.c_str(), "r");
    // A log that was not written counts as no calls, which is also a valid result for the run that
    // names another dictionary.
    if (!pFile) return text;
    // A log line longer than 255 characters would arrive in several pieces, and only pieces that
    // begin with the prefix are kept.
    char buffer[256];
    // Searching backwards from position 0 can match only at the start, so the test below is a
    // prefix test. fgets keeps the newline, which is why the expected text contains one after each
    // call.
    while (std::fgets(buffer, sizeof buffer, pFile))
      if (std::string(buffer).rfind("exit_callback::", 0) == 0) text += buffer;
    std::fclose(pFile);
    // Without this the calls of the first run could still be in the log when the second is read.
    std::remove(log.c_str());
    return text;
  };

  // DDump is used but the setting names another dictionary, so loading DDump must not register
  // anything.
  auto other = RunScenario(
      {{"ESC_DUMP_VAR_REPORT_AT_END", "Other"}, {"ZYN_PLATFORM_CALL_LOG", log}},
      {"active", "DDump", "A"});
  EXPECT_EQ(other.out, Active("DDump", "A", 1));
  // Checked in addition to the output, because a callback registered with nothing to dump would
  // print nothing and go unnoticed there.
  EXPECT_EQ(readExitCalls(), "");

  // Two dictionaries are loaded and only one is named, so a registration made for each loaded
  // dictionary would show up as a second line in the log.
  auto dumped = RunScenario(
      {{"ESC_DUMP_VAR_REPORT_AT_END", "DDump"}, {"ZYN_PLATFORM_CALL_LOG", log}},
      {"active", "DDump", "A", "active", "D", "LOW"});
  // The dump comes after both answers because it is made at exit. It lists A and not LOW, which
  // belongs to the other dictionary.
  EXPECT_EQ(dumped.out, Active("DDump", "A", 1) + Active("D", "LOW", 1) +
                            "[dump created] names=A status=1 globals= "
                            "gstatus=\n");
  // Exactly one registration followed by one call: the comparison covers the whole filtered text,
  // so a repeated or reversed entry fails.
  EXPECT_EQ(readExitCalls(),
            "exit_callback::do_register\nexit_callback::call\n");
  // mkdtemp has changed the array in place, so it names the real folder. The expectations above do
  // not leave the function when they fail, so this line is still reached.
  std::filesystem::remove_all(pattern);
}

}  // namespace
