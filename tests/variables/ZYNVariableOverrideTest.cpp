// Test overrides in fresh processes: each case sets the environment so that
// the decision made without the override differs from the overridden
// status, and shows what is answered while the override lives and after.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "ZYNTestFiles.h"
#include "ZYNVariablesCases.h"

namespace {

using namespace zynvariables;

// Builds the line the scenario is expected to print for an override command, such as "[override D
// HIGH 1]" for Override("D", "HIGH", 1). The status stands inside the brackets because it is an
// argument of the command, whereas Active() puts it after them, as an answer. CheckCase compares
// the whole output, so the spacing and the final newline count.
std::string Override(const std::string& iDico, const std::string& iVar,
                     int iStatus) {
  return "[override " + iDico + " " + iVar + " " + std::to_string(iStatus) +
         "]\n";
}
// These two commands take no argument, so their expected lines are constants. They stand ahead of
// the suites below, whose expected texts are built from them: within one source file, objects like
// these are initialised in the order of their definition.
const std::string kEndLatest = "[endlatest]\n";
// The order of ending shows only when overrides are nested. With HIGH overridden to 1 and then to
// 2, ending the earliest leaves 2 in force, and ending the latest then brings back the rule's 0.
// Ending the latest first would answer 1 in between.
const std::string kEndEarliest = "[endearliest]\n";

// Holds no state of its own: the whole test is in the Case parameter, and each case runs in its
// own process, so decisions and overrides cannot leak from one case to the next. Both the Scopes
// and the Accessors instantiations run through this one suite, their prefixes keeping the test
// names apart.
class VariableOverrideCase : public ::testing::TestWithParam<Case> {};
// The match is exact, so one trace line too many or too few fails the case. Ending by a signal
// fails it as well, and the exit status has to be 0 because no case here sets another.
TEST_P(VariableOverrideCase, WholeOutputAndStatus) { CheckCase(GetParam()); }

// Each command list is flat: a command word is followed by its own arguments, so "override", "D",
// "HIGH", "1" is one command, and a missing word would shift all that follow. Statuses are chosen
// so that a wrong source of the answer shows. In EarlierDecisionRestored LOW answers 1, then 0
// while overridden, then 1 again; as NO_LOW is set by then, a fresh decision would give 0, so the
// last 1 can only be the kept one. Labels become test names through CaseName, so they must be
// unique within an instantiation and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Scopes, VariableOverrideCase,
    ::testing::Values(
        // HIGH is inactive by the rules (level 4 above 3).
        Case{"UndecidedThenDecidedAnew",
             {},
             {"override", "D", "HIGH", "1", "active", "D", "HIGH", "afrvalue",
              "D", "HIGH", "caches", "D", "endlatest", "active", "D", "HIGH"},
             Override("D", "HIGH", 1) + Active("D", "HIGH", 1) +
                 "[afrvalue D HIGH] TRUE\n"
                 "[caches D] cached= globals= index=ok\n" +
                 kEndLatest + Active("D", "HIGH", 0)},
        // LOW was decided active; a new decision would now give 0.
        Case{"EarlierDecisionRestored",
             {},
             {"active", "D", "LOW", "setenv", "NO_LOW", "1", "override", "D",
              "LOW", "0", "active", "D", "LOW", "endlatest", "active", "D",
              "LOW", "caches", "D"},
             Active("D", "LOW", 1) + Override("D", "LOW", 0) +
                 Active("D", "LOW", 0) + kEndLatest + Active("D", "LOW", 1) +
                 "[caches D] cached=LOW:1 globals= index=ok\n"},
        // A reset made while the override lives forgets the decision it
        // hid: LOW is decided anew (now 0) once the override ends.
        Case{"ResetWhileOverriddenForgetsTheEarlierDecision",
             {},
             {"active", "D",         "LOW",    "setenv", "NO_LOW",
              "1",      "override",  "D",      "LOW",    "1",
              "reset",  "D",         "LOW",    "active", "D",
              "LOW",    "endlatest", "active", "D",      "LOW"},
             Active("D", "LOW", 1) + Override("D", "LOW", 1) +
                 "[reset D LOW] S_OK\n" + Active("D", "LOW", 1) + kEndLatest +
                 Active("D", "LOW", 0)},
        Case{"ResetAllWhileOverriddenForgetsTheEarlierDecision",
             {},
             {"active", "D", "LOW", "setenv", "NO_LOW", "1", "override", "D",
              "LOW", "1", "resetall", "D", "endlatest", "active", "D", "LOW",
              "caches", "D"},
             Active("D", "LOW", 1) + Override("D", "LOW", 1) +
                 "[resetall D] S_OK\n" + kEndLatest + Active("D", "LOW", 0) +
                 "[caches D] cached=LOW:0 globals= index=ok\n"},
        Case{"NestedLatestWinsEachRestoresThePrevious",
             {},
             {"override", "D", "HIGH", "1", "override", "D", "HIGH", "2",
              "active", "D", "HIGH", "endlatest", "active", "D", "HIGH",
              "endlatest", "active", "D", "HIGH"},
             Override("D", "HIGH", 1) + Override("D", "HIGH", 2) +
                 Active("D", "HIGH", 2) + kEndLatest + Active("D", "HIGH", 1) +
                 kEndLatest + Active("D", "HIGH", 0)},
        Case{"EarlierEndedFirstLeavesTheLatest",
             {},
             {"override", "D", "HIGH", "1", "override", "D", "HIGH", "2",
              "endearliest", "active", "D", "HIGH", "endlatest", "active", "D",
              "HIGH"},
             Override("D", "HIGH", 1) + Override("D", "HIGH", 2) +
                 kEndEarliest + Active("D", "HIGH", 2) + kEndLatest +
                 Active("D", "HIGH", 0)},
        Case{"OnlyItsVariableOfItsDictionary",
             {},
             {"override", "DFew", "X", "0", "override", "D", "HIGH", "1",
              "active", "DNulls", "X", "active", "D", "LOW", "active", "DFew",
              "X"},
             Override("DFew", "X", 0) + Override("D", "HIGH", 1) +
                 Active("DNulls", "X", 1) + Active("D", "LOW", 1) +
                 Active("DFew", "X", 0)},
        // Nothing is loaded for an override: the failing dictionary's
        // creation is counted only once the override is gone.
        Case{"DictionaryNotLoadedOrNotLoadable",
             {},
             {"override", "DFail", "X",      "1",     "override",  "D",
              "NOPE",     "1",     "active", "DFail", "X",         "active",
              "D",        "NOPE",  "count",  "DFail", "endlatest", "endlatest",
              "active",   "DFail", "X",      "count", "DFail"},
             Override("DFail", "X", 1) + Override("D", "NOPE", 1) +
                 Active("DFail", "X", 1) + Active("D", "NOPE", 1) +
                 "[count DFail] 0\n" + kEndLatest + kEndLatest +
                 "<unexpected \"\" \"!pDico\" 184 "
                 "\"ZYNEscVariablesManager::IsActive\" "
                 "\"ZYNEscSystemItf/ZYNEscSystemVariables.m/src/"
                 "ZYNEscVariablesManager\">\n" +
                 Active("DFail", "X", 0) + "[count DFail] 1\n"},
        // Under the harness an overridden answer is not a decision: no trace
        // and no countdown until the variable is decided.
        Case{"NoTraceUntilDecided",
             Harness({{"NO_LOW", "1"}}),
             {"override", "D", "LOW", "1", "active", "D", "LOW", "endlatest",
              "active", "D", "LOW"},
             Override("D", "LOW", 1) + Active("D", "LOW", 1) + kEndLatest +
                 "ZYNEscVariables : Variable                                  "
                 "    LOW DEACTIVATED in dico D : deactivation forced\n" +
                 Active("D", "LOW", 0)}),
    CaseName);

// What the accessors that read the decision say of an overridden variable.
INSTANTIATE_TEST_SUITE_P(
    Accessors, VariableOverrideCase,
    ::testing::Values(
        Case{"ExplainSaysOverride",
             {{"HIGH", "1"}},
             {"active",    "D",         "HIGH",    "override", "D",
              "HIGH",      "0",         "explain", "D",        "HIGH",
              "explain",   "DFail",     "X",       "override", "Missing",
              "V",         "3",         "explain", "Missing",  "V",
              "endlatest", "endlatest", "explain", "D",        "HIGH"},
             Active("D", "HIGH", 1) + Override("D", "HIGH", 0) +
                 "[explain D HIGH] S_OK status=0 reason=Override detail= "
                 "level=4/-1 current=3\n"
                 "[explain DFail X] E_FAIL\n" +
                 Override("Missing", "V", 3) +
                 "[explain Missing V] S_OK status=3 reason=Override detail= "
                 "level=0/-1 current=3\n" +
                 kEndLatest + kEndLatest +
                 "[explain D HIGH] S_OK status=1 reason=OwnSetting "
                 "detail=HIGH level=4/-1 current=3\n"},
        // The dump's data: the overridden status in place of the decision or
        // appended, and the overridden names.
        Case{"DumpDataMarked",
             {},
             {"pending",
              "DDump",
              "active",
              "DDump",
              "A",
              "active",
              "DDump",
              "B",
              "dumpoverrides",
              "override",
              "DDump",
              "A",
              "0",
              "override",
              "DDump",
              "C",
              "1",
              "override",
              "D",
              "LOW",
              "0",
              "dumpinfo",
              "dumpoverrides",
              "endlatest",
              "endlatest",
              "endlatest",
              "dumpinfo",
              "dumpoverrides"},
             "[pending DDump]\n" + Active("DDump", "A", 1) +
                 Active("DDump", "B", 0) + "[dumpoverrides] \n" +
                 Override("DDump", "A", 0) + Override("DDump", "C", 1) +
                 Override("D", "LOW", 0) +
                 "[dumpinfo] names=A,B,C status=0,0,1 globals= gstatus=\n"
                 "[dumpoverrides] C,A\n" +
                 kEndLatest + kEndLatest + kEndLatest +
                 "[dumpinfo] names=A,B status=1,0 globals= gstatus=\n"
                 "[dumpoverrides] \n"
                 "[dump created] names=A,B status=1,0 globals= gstatus=\n"}),
    CaseName);

using zyntest::ReadFile;

// An overridden answer never reaches the record; the decision made once the
// override is gone is stored as usual.
TEST(VariableOverrideRecord, CaptureStoresNoOverriddenValue) {
  // Both runs record into this one folder, so their order matters: the check that REC is absent
  // must come before the second run, which stores it.
  zyntest::TempDir dir;
  // RunScenario lays these settings over BaseEnv(), so the software level stays 3. The same map
  // serves both runs, which leaves the commands as the only difference between them.
  const zyntest::EnvChanges capture = {{"ZYN_RECORD_MODE", "capture"},
                                       {"ZYN_RECORD_DIR", dir.Path().string()},
                                       {"TSW_ODT_IN", ""}};
  // The value recorded for OTHER is the control: it proves that this run does write to the record.
  // Without it, REC would also be absent if nothing had been captured at all.
  const auto overridden =
      RunScenario(capture, {"override", "D", "REC", "0", "active", "D", "REC",
                            "record", "OTHER", "7"});
  // The record command gives two lines, the trace and the scenario's own, while the overridden ask
  // gives its answer alone, with no trace for REC.
  EXPECT_EQ(overridden.out,
            Override("D", "REC", 0) + Active("D", "REC", 0) +
                "ZYNEscVariables::GetRecordODTVersion variable OTHER version "
                "is 7\n[record OTHER] 7\n");
  EXPECT_EQ(overridden.exitStatus, 0) << overridden.err;
  const std::string stored = ReadFile(dir.Path() / "capture.ver");
  EXPECT_NE(stored.find("OTHER"), std::string::npos) << stored;
  // This is a plain search for the letters, not for a whole entry, so other names recorded by the
  // first run must not contain REC; OTHER does not.
  EXPECT_EQ(stored.find("REC"), std::string::npos) << stored;

  // The override ends before the first ask, so it never answers. The decision gives 1, the
  // opposite of the overridden 0, which tells the two apart.
  const auto decided = RunScenario(
      capture,
      {"override", "D", "REC", "0", "endlatest", "active", "D", "REC"});
  // Only the answer line is looked for here, so the other lines this run prints are left
  // unchecked.
  EXPECT_NE(decided.out.find("[active D REC] 1\n"), std::string::npos)
      << decided.out;
  // The file is read again because the earlier text dates from before this run.
  EXPECT_NE(ReadFile(dir.Path() / "capture.ver").find("REC"),
            std::string::npos);
}

}  // namespace
