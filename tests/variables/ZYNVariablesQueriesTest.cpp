// Activation variables in fresh processes: the reason kept with each
// decision and the names of a loaded dictionary, neither of which decides
// or prints anything.
#include <gtest/gtest.h>

#include <string>

#include "ZYNTestFiles.h"
#include "ZYNVariablesCases.h"

namespace {

using namespace zynvariables;

// What the scenario prints for "explain D V" when the call fills the info.
std::string Explain(const std::string& iVar, int iStatus,
                    const std::string& iReason, const std::string& iDetail,
                    const std::string& iLevels, int iCurrent = 3) {
  // Explain("EQ", 1, "Level", "", "3/-1") gives "[explain D EQ] S_OK status=1 reason=Level detail=
  // level=3/-1 current=3". An empty detail still leaves the space before "level=". iLevels is the
  // level and the sub-level already joined by a slash, where -1 is the sub-level of a variable
  // declared without one. The text must match ExplainText in the scenario character for character,
  // because the whole output is compared.
  return "[explain D " + iVar + "] S_OK status=" + std::to_string(iStatus) +
         " reason=" + iReason + " detail=" + iDetail + " level=" + iLevels +
         " current=" + std::to_string(iCurrent) + "\n";
}
// Builds the line for a dictionary other than D, or for a call that did not answer S_OK: the
// scenario adds the fields only after S_OK, so S_FALSE, E_INVALIDARG and E_FAIL end the line. The
// DManyGlobals case passes the code and the fields together in iCode, since Explain always writes
// D.
std::string ExplainCode(const std::string& iDico, const std::string& iVar,
                        const std::string& iCode) {
  // An empty name keeps its separating space: an empty variable gives "[explain D ] E_INVALIDARG",
  // and an empty dictionary gives two spaces before LOW.
  return "[explain " + iDico + " " + iVar + "] " + iCode + "\n";
}

// Adds nothing to the base class; it gives the Reasons, Codes, Names and Loaded tables one shared
// test body. Case names have to differ only within one table: DictionaryThatCannotLoad stands in
// both Codes and Names, and the table's prefix keeps the two tests apart.
class VariablesReasonCase : public ::testing::TestWithParam<Case> {};
TEST_P(VariablesReasonCase, WholeOutputAndStatus) { CheckCase(GetParam()); }

// Each rule that decides, decided outside the harness so that the only
// output is the scenario's own.
INSTANTIATE_TEST_SUITE_P(
    Reasons, VariablesReasonCase,
    ::testing::Values(
        Case{"NoRuleActivates",
             {},
             {"active", "D", "HIGH", "explain", "D", "HIGH"},
             Active("D", "HIGH", 0) +
                 Explain("HIGH", 0, "NotActive", "", "4/-1")},
        Case{"LevelActivates",
             {{"ZYN_SOFTWARE_LEVEL", "3.2"}},
             {"active", "D", "EQ", "explain", "D", "EQ"},
             Active("D", "EQ", 1) + Explain("EQ", 1, "Level", "", "3/-1")},
        Case{"PositiveSubLevelReported",
             {},
             {"active", "D", "EQSUB", "explain", "D", "EQSUB"},
             Active("D", "EQSUB", 0) +
                 Explain("EQSUB", 0, "NotActive", "", "3/2")},
        Case{"OwnSettingNamed",
             {{"HIGH", "on"}},
             {"active", "D", "HIGH", "explain", "D", "HIGH"},
             Active("D", "HIGH", 1) +
                 Explain("HIGH", 1, "OwnSetting", "HIGH", "4/-1")},
        Case{"GlobalThatDecidedNamed",
             {{"G1", "1"}, {"G2", "1"}},
             {"active", "D", "GLOB", "explain", "D", "GLOB"},
             Active("D", "GLOB", 1) +
                 Explain("GLOB", 1, "GlobalVariable", "G2", "0/-1")},
        // The 16th of 20 global variables decides (the list is asked from
        // its end); decided again after a reset, it still names the 16th.
        Case{"GlobalFarDownItsListNamed",
             {{"GM3", "1"}, {"GM16", "1"}},
             {"active", "DManyGlobals", "MANYGLOB", "active", "DManyGlobals",
              "OTHER", "explain", "DManyGlobals", "MANYGLOB", "reset",
              "DManyGlobals", "MANYGLOB", "active", "DManyGlobals", "MANYGLOB",
              "explain", "DManyGlobals", "MANYGLOB"},
             Active("DManyGlobals", "MANYGLOB", 1) +
                 Active("DManyGlobals", "OTHER", 1) +
                 ExplainCode("DManyGlobals", "MANYGLOB",
                             "S_OK status=1 reason=GlobalVariable detail=GM16 "
                             "level=0/-1 current=3") +
                 "[reset DManyGlobals MANYGLOB] S_OK\n" +
                 Active("DManyGlobals", "MANYGLOB", 1) +
                 ExplainCode("DManyGlobals", "MANYGLOB",
                             "S_OK status=1 reason=GlobalVariable detail=GM16 "
                             "level=0/-1 current=3")},
        Case{"OtherGlobalNamed",
             {{"G1", "1"}},
             {"active", "D", "GLOB", "explain", "D", "GLOB"},
             Active("D", "GLOB", 1) +
                 Explain("GLOB", 1, "GlobalVariable", "G1", "0/-1")},
        Case{"ForcedOffByDeactivated",
             {{"LOW_Deactivated", ""}, {"NO_LOW", "1"}},
             {"active", "D", "LOW", "explain", "D", "LOW"},
             Active("D", "LOW", 0) +
                 Explain("LOW", 0, "ForcedOff", "LOW_Deactivated", "1/-1")},
        Case{"ForcedOffByNo",
             {{"NO_LOW", "1"}},
             {"active", "D", "LOW", "explain", "D", "LOW"},
             Active("D", "LOW", 0) +
                 Explain("LOW", 0, "ForcedOff", "NO_LOW", "1/-1")},
        Case{"DeactivationWithoutActivationIsNotActive",
             {{"NO_HIGH", "1"}},
             {"active", "D", "HIGH", "explain", "D", "HIGH"},
             Active("D", "HIGH", 0) +
                 Explain("HIGH", 0, "NotActive", "", "4/-1")},
        Case{"OnlyGADecidesBothWays",
             {{"ZYNEscOnlyGAD", ""}, {"HIGH", "1"}},
             {"active", "D", "LOW", "active", "D", "HIGH", "explain", "D",
              "LOW", "explain", "D", "HIGH"},
             Active("D", "LOW", 1) + Active("D", "HIGH", 0) +
                 Explain("LOW", 1, "OnlyGA", "ZYNEscOnlyGAD", "1/-1") +
                 Explain("HIGH", 0, "OnlyGA", "ZYNEscOnlyGAD", "4/-1")},
        Case{"LevelVariableForcedWhileRecording",
             {{"ZYNRECORDCAPTURE", "1"}},
             {"active", "D", "HIGH", "explain", "D", "HIGH"},
             "ZYNEscVariables line 292 \n As the ODT is being recorded, "
             "status of variable HIGH has been forced to TRUE\n" +
                 Active("D", "HIGH", 1) +
                 Explain("HIGH", 1, "RecordingLevel", "", "4/-1")}),
    CaseName);

// The answers without a decision, and what becomes of a decision's reason
// when it is reset or decided again.
INSTANTIATE_TEST_SUITE_P(
    Codes, VariablesReasonCase,
    ::testing::Values(
        Case{"UndecidedLoadsButDecidesNothing",
             {},
             {"explain", "D", "LOW", "count", "D", "caches", "D"},
             ExplainCode("D", "LOW", "S_FALSE") +
                 "[count D] 1\n[caches D] cached= globals= index=ok\n"},
        Case{"UnknownVariableOrEmptyNames",
             {},
             {"explain", "D", "NOPE", "explain", "D", "", "explain", "", "LOW",
              "explain", "DNulls", ""},
             ExplainCode("D", "NOPE", "E_INVALIDARG") +
                 ExplainCode("D", "", "E_INVALIDARG") +
                 ExplainCode("", "LOW", "E_INVALIDARG") +
                 ExplainCode("DNulls", "", "E_INVALIDARG")},
        Case{"DictionaryThatCannotLoad",
             {},
             {"explain", "DFail", "X", "explain", "Missing", "X"},
             ExplainCode("DFail", "X", "E_FAIL") +
                 ExplainCode("Missing", "X", "E_FAIL")},
        Case{"ResetForgetsTheReason",
             {{"HIGH", "1"}},
             {"active", "D", "HIGH", "reset", "D", "HIGH", "explain", "D",
              "HIGH", "unsetenv", "HIGH", "active", "D", "HIGH", "explain", "D",
              "HIGH"},
             Active("D", "HIGH", 1) + "[reset D HIGH] S_OK\n" +
                 ExplainCode("D", "HIGH", "S_FALSE") + Active("D", "HIGH", 0) +
                 Explain("HIGH", 0, "NotActive", "", "4/-1")},
        Case{"ReasonsStayWithTheirNamesAcrossAReset",
             {{"HIGH", "1"}, {"G1", "1"}},
             {"active",   "D", "LOW",     "active",  "D",   "HIGH",
              "active",   "D", "GLOB",    "reset",   "D",   "LOW",
              "explain",  "D", "HIGH",    "explain", "D",   "GLOB",
              "resetall", "D", "explain", "D",       "GLOB"},
             Active("D", "LOW", 1) + Active("D", "HIGH", 1) +
                 Active("D", "GLOB", 1) + "[reset D LOW] S_OK\n" +
                 Explain("HIGH", 1, "OwnSetting", "HIGH", "4/-1") +
                 Explain("GLOB", 1, "GlobalVariable", "G1", "0/-1") +
                 "[resetall D] S_OK\n" + ExplainCode("D", "GLOB", "S_FALSE")},
        Case{"SimulatedLevelIsTheCurrentOne",
             Harness({{"ZYNESCVARIABLE_SIMULNEXTLEVEL", "x"}}),
             {"active", "D", "HIGH", "explain", "D", "HIGH"},
             "ZYNEscVariablesData ZYNESCVARIABLE_SIMULNEXTLEVEL USED : CODE "
             "WILL BE RAN AS IF IN 4 LEVEL!"
             "ZYNEscVariables : Variable                                     "
             "HIGH   ACTIVATED in dico D : activation forced by environnement "
             "(current level)\n" +
                 Active("D", "HIGH", 1) +
                 Explain("HIGH", 1, "Level", "", "4/-1", 4)}),
    CaseName);

// The names of the dictionary held, null records skipped, repeats kept.
INSTANTIATE_TEST_SUITE_P(
    Names, VariablesReasonCase,
    ::testing::Values(
        Case{"InTheDictionarysOrder",
             {},
             {"names", "DNulls", "names", "DDup", "count", "DDup"},
             "[names DNulls] S_OK X\n[names DDup] S_OK A,B,A,D,B\n"
             "[count DDup] 1\n"},
        Case{"NullRecordsSkipped",
             {},
             {"names", "D"},
             "[names D] S_OK LOW,EQ,EQSUB,HIGH,ZERO,NEG,GLOB,GLOBLVL,REC,R0,"
             "R2,R256,L1,L2,L3\n"},
        Case{"DictionaryThatCannotLoad",
             {},
             {"names", "DFail", "names", ""},
             "[names DFail] E_FAIL \n[names ] E_FAIL \n"}),
    CaseName);

// Whether a loaded dictionary holds a variable, without loading anything.
INSTANTIATE_TEST_SUITE_P(
    Loaded, VariablesReasonCase,
    ::testing::Values(
        Case{"NothingIsLoadedByTheQuestion",
             {},
             {"loaded", "D", "LOW", "loaded", "D", "LOW"},
             "[loaded D LOW] E_FAIL\n[loaded D LOW] E_FAIL\n"},
        Case{"HeldMissingEmptyOrNull",
             {},
             {"names", "D", "names", "DNulls", "loaded", "D", "LOW", "loaded",
              "D", "NOPE", "loaded", "D", "", "loaded", "DNulls", "X"},
             "[names D] S_OK LOW,EQ,EQSUB,HIGH,ZERO,NEG,GLOB,GLOBLVL,REC,R0,"
             "R2,R256,L1,L2,L3\n[names DNulls] S_OK X\n[loaded D LOW] S_OK\n"
             "[loaded D NOPE] S_FALSE\n[loaded D ] S_FALSE\n"
             "[loaded DNulls X] S_OK\n"},
        Case{"ADictionaryThatFailedIsNotLoaded",
             {},
             {"names", "DFail", "loaded", "DFail", "X", "loaded", "", "X"},
             "[names DFail] E_FAIL \n[loaded DFail X] E_FAIL\n"
             "[loaded  X] E_FAIL\n"}),
    CaseName);

// A status that the record changed is reported as recorded or replayed.
TEST(VariablesReasonRecord, CaptureThenReplay) {
  // Has to outlive both runs, since the second process reads back what the first one stored under
  // this path.
  zyntest::TempDir dir;
  // This test calls RunScenario itself instead of going through a Case, because its second run
  // depends on what the first leaves on disk. Both runs therefore need the same directory, whose
  // path is known only at run time.
  const zyntest::EnvChanges capture = {{"ZYN_RECORD_MODE", "capture"},
                                       {"ZYN_RECORD_DIR", dir.Path().string()},
                                       {"TSW_ODT_IN", ""}};
  // The order of the commands matters. "record R0 0" comes first, so that a 0 is already stored
  // for R0 when "active D R0" decides it. Each explain follows the active of the same variable,
  // because explaining an undecided variable gives S_FALSE and no fields. REC has no stored value
  // beforehand, so it shows the other path through capture.
  const auto captured = RunScenario(
      capture, {"record", "R0", "0", "active", "D", "REC", "explain", "D",
                "REC", "active", "D", "R0", "explain", "D", "R0"});
  // REC is declared with level 0 and no sub-level, hence 0/-1. The text runs from the opening
  // bracket to the line end, so an unexpected detail or an extra field would make the search fail.
  const std::string kCaptured =
      "[explain D REC] S_OK status=1 reason=Recorded detail= level=0/-1 "
      "current=3\n";
  // Searches for the line instead of comparing the whole output, so other text printed during
  // capture does not matter. EXPECT lets the later checks run after a failure, and the streamed
  // output then shows what was really printed.
  EXPECT_NE(captured.out.find(kCaptured), std::string::npos) << captured.out;
  // R0's stored 0 was read back in capture: its level gave 1, the record 0.
  EXPECT_NE(captured.out.find("[explain D R0] S_OK status=0 reason=Recorded"),
            std::string::npos)
      << captured.out;
  // The scenario returns 2 for a malformed command line and 4 when objects are still alive at its
  // end, so 0 also shows that each command was accepted and the object count came back to zero.
  // Its message for either failure goes to standard error, which is why err is printed here.
  EXPECT_EQ(captured.exitStatus, 0) << captured.err;

  // A copy, because capture is const; it carries over the directory and TSW_ODT_IN unchanged.
  zyntest::EnvChanges replay = capture;
  // Overwrites the value under the existing key, so the mode is the only setting that differs
  // between the two runs.
  replay["ZYN_RECORD_MODE"] = "replay";
  // This is a new process and no record command is given, so the 0 expected for R0 can come only
  // from what the capture run stored. LOW is asked as a comparison: it has the same level 1 as R0
  // but is declared without the record flag.
  const auto replayed =
      RunScenario(replay, {"active", "D", "R0", "explain", "D", "R0", "active",
                           "D", "LOW", "explain", "D", "LOW"});
  // The status is 0 although level 1 under current level 3 gives 1 for LOW just below. The
  // declared level is still reported beside the replayed status, not replaced by it.
  EXPECT_NE(replayed.out.find("[explain D R0] S_OK status=0 reason=Replayed "
                              "detail= level=1/-1 current=3\n"),
            std::string::npos)
      << replayed.out;
  // Replay leaves a variable without the record flag to the ordinary rules: LOW is at level 1, the
  // current level is 3, so it is active by its level.
  EXPECT_NE(replayed.out.find("[explain D LOW] S_OK status=1 reason=Level"),
            std::string::npos)
      << replayed.out;
  // Checked separately for the second process: live objects are counted after the last command, so
  // the expected lines could all be printed and the run still end with 4.
  EXPECT_EQ(replayed.exitStatus, 0) << replayed.err;
}

}  // namespace
