// The zynesc program end to end, in fresh processes: every command, the
// harness traces, capture then replay, usage errors and --help.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "ZYNProcessRunner.h"
#include "ZYNTestFiles.h"

namespace {

namespace fs = std::filesystem;
using zyntest::ProcessResult;

// The library's trace of one decision under the harness.
std::string Trace(const char* iVar, bool ibActive, const char* iDico,
                  const std::string& iReason) {
  // The buffer bounds the line: snprintf cuts text past 255 characters, and the closing line break
  // goes first. The longest reason used here, with the capture.ver text, gives about 170
  // characters.
  char buffer[256];
  // The column widths belong to the expected text. "Lvl" is right-aligned in 40 columns, so 37
  // blanks come before it, and "ACTIVATED" gets two more blanks to be as wide as "DEACTIVATED".
  std::snprintf(buffer, sizeof buffer,
                "ZYNEscVariables : Variable %40s %11s in dico %s : %s\n", iVar,
                ibActive ? "ACTIVATED" : "DEACTIVATED", iDico, iReason.c_str());
  return buffer;
}

// A decision made by a global variable prints this line first and the Trace line of the variable
// after it. The dictionary is padded too, so "T" follows 14 blanks, and "Dico" has a capital here.
std::string GlobalTrace(const char* iGlobal, bool ibActive, const char* iDico) {
  char buffer[256];
  std::snprintf(buffer, sizeof buffer,
                "ZYNEscVariables : Global Variable %33s %11s in Dico %15s\n",
                iGlobal, ibActive ? "ACTIVATED" : "DEACTIVATED", iDico);
  return buffer;
}

// iValue is the version handed back, not the default asked for: a replay of a recorded 5 prints 5
// even when the command passes 0. A variable with recordInODT prints this line as well, with its
// status as the value.
std::string VersionTrace(const char* iName, int iValue) {
  return "ZYNEscVariables::GetRecordODTVersion variable " + std::string(iName) +
         " version is " + std::to_string(iValue) + "\n";
}

// GoogleTest builds a new fixture for each test, so changes to m_Env do not reach other tests.
// Script and Args read m_Env when called: set the variables before the call that needs them.
class ZYNEscToolTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_Dir = m_Temp.Path();
    // The stream is a temporary, closed at the end of this statement, so the dictionary is
    // complete on disk before zynesc starts. With no settings Lvl and Rec are active, High is not,
    // and Own waits for its environment variable. The null entry yields no line in the output of
    // list.
    std::ofstream(m_Dir / "T.json") << R"({"deactivationLimit": 2,
      "variables": [
        {"name": "Lvl", "level": 1},
        {"name": "High", "level": 2, "globals": ["T_ALL"]},
        {"name": "Own"},
        null,
        {"name": "Rec", "level": 1, "recordInODT": true}]})";
    m_Env = zyntest::CleanHarnessEnv();
    m_Env["ZYN_DICTIONARY_PATH"] = m_Dir.string();
  }
  ProcessResult Script(const std::string& iScript) {
    return zyntest::RunProcess({ZYNESC, "-"}, m_Env, iScript);
  }
  // The vector is taken by value, so putting the program in front leaves the caller's table of
  // cases unchanged.
  ProcessResult Args(std::vector<std::string> iArgs) {
    iArgs.insert(iArgs.begin(), ZYNESC);
    return zyntest::RunProcess(iArgs, m_Env);
  }
  // This leaves TSW_ODT_IN alone: a test that expects the library's traces sets it itself. A
  // second call replaces the mode and keeps the folder, which is how a replay finds the record of
  // an earlier capture.
  void UseRecord(const char* iMode) {
    m_Env["ZYN_RECORD_MODE"] = iMode;
    m_Env["ZYN_RECORD_DIR"] = m_Dir.string();
  }
  std::string RecordFile() const { return (m_Dir / "capture.ver").string(); }
  zyntest::TempDir m_Temp;
  fs::path m_Dir;
  zyntest::EnvChanges m_Env;
};

TEST_F(ZYNEscToolTest, EveryCommandPrintsItsResult) {
  m_Env["Own"] = "on";
  // All lines run in one process and build on each other. The first reset of Lvl finds the
  // decision taken by is-active and gives S_OK, the second finds none and gives S_FALSE. reset-all
  // still finds High's decision the first time. The version of N stays 7 when 8 is offered later.
  ProcessResult result = Script(
      "is-active T Lvl\n"
      "is-active T High\n"
      "value T Lvl\n"
      "value T High\n"
      "name Lvl\n"
      "name \"\"\n"
      "reset T Lvl\n"
      "reset T Lvl\n"
      "reset T \"\"\n"
      "reset Missing Lvl\n"
      "reset-all T\n"
      "reset-all T\n"
      "reset-all \"\"\n"
      "record-version N 7\n"
      "record-version N 8\n"
      "launch-dump\n"
      "list T\n"
      "list Missing\n");
  // The empty names and the missing dictionary are reported; the run goes on.
  EXPECT_EQ(result.exitStatus, 1) << result.err;
  EXPECT_NE(result.err.find("zynesc: status 1: 2 dictionaries or variables "
                            "not found"),
            std::string::npos)
      << result.err;
  // An empty name gives E_INVALIDARG, an unknown dictionary gives E_FAIL from reset and "none"
  // from list. Own is 1 only because the test set it to "on".
  EXPECT_EQ(result.out,
            "=> 1\n=> 0\n=> TRUE\n=> FALSE\n=> $Lvl\n=> $\n"
            "=> S_OK\n=> S_FALSE\n=> E_INVALIDARG\n=> E_FAIL\n"
            "=> S_OK\n=> S_FALSE\n=> E_INVALIDARG\n"
            "=> 7\n=> 7\n=> done\n"
            "=> Lvl 1\n=> High 0\n=> Own 1\n=> Rec 1\n"
            "=> none\n");
}

TEST_F(ZYNEscToolTest, OneCommandFromTheArguments) {
  struct Case {
    std::vector<std::string> _Args;
    const char* _pOut;
  };
  // Each case has a process of its own, so no decision exists beforehand and reset-all gives
  // S_FALSE at once. "a b" stays one word, since arguments are not split again, and "-3" after the
  // command is read as a number, not as an option.
  const Case cases[] = {
      {{"is-active", "T", "Lvl"}, "=> 1\n"},
      {{"value", "T", "Own"}, "=> FALSE\n"},
      {{"name", "a b"}, "=> $a b\n"},
      {{"reset", "T", ""}, "=> E_INVALIDARG\n"},
      {{"reset-all", "T"}, "=> S_FALSE\n"},
      {{"record-version", "N", "-3"}, "=> -3\n"},
      {{"launch-dump"}, "=> done\n"},
      {{"list", "T"}, "=> Lvl 1\n=> High 0\n=> Own 0\n=> Rec 1\n"},
  };
  // The expected status depends on the last argument only: a new case with an empty name must have
  // it in last place, and no case may have an empty argument list.
  for (const Case& c : cases) {
    ProcessResult result = Args(c._Args);
    // The empty name is reported by the library as an unexpected error.
    const bool bEmptyName = c._Args.back().empty();
    EXPECT_EQ(result.exitStatus, bEmptyName ? 1 : 0) << c._Args[0];
    EXPECT_EQ(result.out, c._pOut) << c._Args[0];
  }
}

TEST_F(ZYNEscToolTest, StandardInputSkipsCommentsAndBlankLines) {
  // The command line ends in a carriage return and a line feed. The carriage return must not
  // become part of the word, or the result would differ from a bare "$".
  const char* kScript = "# a comment\n\n \t \nname \"\"\r\n  # indented\n";
  // With and without "-" zynesc reads standard input. The first element spells out its type
  // because the element type of the braced range is deduced from it.
  for (std::vector<std::string> argv :
       {std::vector<std::string>{ZYNESC}, {ZYNESC, "-"}}) {
    ProcessResult result = zyntest::RunProcess(argv, m_Env, kScript);
    EXPECT_EQ(result.exitStatus, 0);
    EXPECT_EQ(result.out, "=> $\n");
  }
  ProcessResult empty = zyntest::RunProcess({ZYNESC}, m_Env, "");
  EXPECT_EQ(empty.exitStatus, 0);
  EXPECT_EQ(empty.out, "");
}

TEST_F(ZYNEscToolTest, ResultsFollowTheLibraryTracesUnderTheHarness) {
  m_Env["TSW_ODT_IN"] = "1";
  // Both variables are set but empty, and both still take effect: T_ALL activates High and
  // Lvl_Deactivated turns Lvl off.
  m_Env["T_ALL"] = "";
  m_Env["Lvl_Deactivated"] = "";
  ProcessResult result =
      Script("list T\nrecord-version N 3\nis-active T Own\n");
  EXPECT_EQ(result.exitStatus, 0);
  // Each result comes after the traces of its own decision. The last "=> 0" has no trace before
  // it, because list had already decided Own and is-active reuses that decision.
  EXPECT_EQ(
      result.out,
      Trace("Lvl", false, "T", "deactivation forced") + "=> Lvl 0\n" +
          GlobalTrace("T_ALL", true, "T") +
          Trace("High", true, "T", "activation forced by global variable") +
          "=> High 1\n" +
          Trace("Own", false, "T", "not activated, value not set in this env") +
          "=> Own 0\n" +
          Trace("Rec", true, "T",
                "activation forced by environnement (current level)") +
          "=> Rec 1\n" + VersionTrace("N", 3) + "=> 3\n" + "=> 0\n");
}

TEST_F(ZYNEscToolTest, AReplayInAnotherProcessGivesBackTheCapture) {
  m_Env["TSW_ODT_IN"] = "1";
  UseRecord("capture");
  ProcessResult capture = Script("record-version Version 5\nis-active T Rec\n");
  EXPECT_EQ(capture.exitStatus, 0) << capture.err;
  EXPECT_EQ(capture.out,
            VersionTrace("Version", 5) + "=> 5\n" + VersionTrace("Rec", 1) +
                Trace("Rec", true, "T",
                      "activation forced by environnement (current level)") +
                "=> 1\n");
  // Script returns once zynesc has ended, so the record is finished when it is read. Rec stands
  // before Version in it although Version was recorded first.
  std::ifstream in(RecordFile());
  std::ostringstream text;
  text << in.rdbuf();
  EXPECT_EQ(text.str(), "ZYNRecord capture.ver 2\nRec 1\nVersion 5\n");

  // The replay takes the recorded values, whatever the rules say now.
  UseRecord("replay");
  // Both inputs now disagree with the record: the rules would give Rec 0, and the next script
  // offers 0 for Version. Results of 1 and 5 can therefore come only from the record.
  m_Env["Rec_Deactivated"] = "1";
  ProcessResult replay = Script("record-version Version 0\nis-active T Rec\n");
  EXPECT_EQ(replay.exitStatus, 0) << replay.err;
  // The trace shows the status given, ACTIVATED, next to the reason the rules found, "deactivation
  // forced", followed by the note that the record changed it.
  EXPECT_EQ(replay.out,
            VersionTrace("Version", 5) + "=> 5\n" + VersionTrace("Rec", 1) +
                Trace("Rec", true, "T",
                      "deactivation forced STATUS HAS BEEN CHANGED BECAUSE "
                      "OF capture.ver FILE VALUE") +
                "=> 1\n");
}

TEST_F(ZYNEscToolTest, AReplayStopsOnAMalformedRecord) {
  std::ofstream(RecordFile()) << "ZYNRecord capture.ver 1\nRec 1\nVersion\n";
  UseRecord("replay");
  // name needs no record, so its result still appears. The fault surfaces at record-version, the
  // first command that uses the record, and "name B" never runs.
  ProcessResult result = Script("name A\nrecord-version Version 0\nname B\n");
  EXPECT_EQ(result.exitStatus, 3);
  EXPECT_EQ(result.out, "=> $A\n");
  EXPECT_NE(result.err.find("ZYNRecord: cannot replay from " + RecordFile() +
                            ", line 3: expected NAME VALUE, got \"Version\""),
            std::string::npos)
      << result.err;
}

TEST_F(ZYNEscToolTest, AUsageErrorRunsNothing) {
  // Capture mode is on so that the missing record proves something: a script run with these
  // settings creates capture.ver even before its first command.
  UseRecord("capture");
  m_Env["TSW_ODT_IN"] = "1";
  struct Case {
    std::vector<std::string> _Args;  // empty: the script
    std::string _Script;
    std::string _Err;
  };
  const Case cases[] = {
      {{"frobnicate"},
       "",
       "zynesc: unknown command \"frobnicate\" (zynesc --help lists the "
       "commands)\n"},
      {{"is-active", "T"},
       "",
       "zynesc: is-active takes 2 words, got 1 (usage: is-active DICO VAR)\n"},
      {{"record-version", "N", "x"},
       "",
       "zynesc: record-version: DEFAULT must be a decimal 32-bit integer, "
       "got \"x\" (usage: record-version NAME DEFAULT)\n"},
      {{"--help", "x"}, "", "zynesc: --help takes no command, got \"x\"\n"},
      {{"is-activ", "T", "Lvl"},
       "",
       "zynesc: unknown command \"is-activ\": did you mean is-active? "
       "(zynesc --help lists the commands)\n"},
      {{"--jsn", "is-active", "T", "Lvl"},
       "",
       "zynesc: unknown option \"--jsn\": did you mean --json? (zynesc "
       "--help lists the options)\n"},
  };
  for (const Case& c : cases) {
    ProcessResult result = Args(c._Args);
    // Status 2 is kept for usage errors. In these tests 1 stands for names not found or unexpected
    // errors, and 3 for a stop by the library.
    EXPECT_EQ(result.exitStatus, 2) << c._Err;
    EXPECT_EQ(result.out, "") << c._Err;
    EXPECT_EQ(result.err, c._Err);
    // Nothing ran: the record service was never started.
    EXPECT_FALSE(fs::exists(RecordFile())) << c._Err;
  }
}

TEST_F(ZYNEscToolTest, AScriptStopsAtItsBadLineAfterTheLinesBeforeIt) {
  UseRecord("capture");
  m_Env["TSW_ODT_IN"] = "1";
  struct Case {
    std::string _Script;
    std::string _Out;  // the results of the lines before the bad one
    std::string _Err;
  };
  const Case cases[] = {
      {"record-version N 1\nis-active T Lvl\nlist\nname A\n",
       VersionTrace("N", 1) + "=> 1\n" +
           Trace("Lvl", true, "T",
                 "activation forced by environnement (current level)") +
           "=> 1\n",
       "zynesc: standard input, line 3: list takes 1 word, got 0 (usage: "
       "list DICO)\n"},
      {"record-version N 1\nrecord-version N 99999999999\nname A\n",
       VersionTrace("N", 1) + "=> 1\n",
       "zynesc: standard input, line 2: record-version: DEFAULT must be a "
       "decimal 32-bit integer, got \"99999999999\" (usage: record-version "
       "NAME DEFAULT)\n"},
      {"# first\nis-activ T Lvl\n", "",
       "zynesc: standard input, line 2: unknown command \"is-activ\": did "
       "you mean is-active? (zynesc --help lists the commands)\n"},
  };
  for (const Case& c : cases) {
    ProcessResult result = Script(c._Script);
    EXPECT_EQ(result.exitStatus, 2) << c._Err;
    EXPECT_EQ(result.out, c._Out) << c._Err;
    EXPECT_EQ(result.err, c._Err);
    // The capture took its lock and started its record before the first
    // command.
    EXPECT_TRUE(fs::exists(RecordFile())) << c._Err;
    // The cases share one folder. Without this removal the record of one case would satisfy the
    // existence check of the next.
    fs::remove(RecordFile());
  }
}

TEST_F(ZYNEscToolTest, HelpDocumentsCommandsAndSettings) {
  ProcessResult result = Args({"--help"});
  EXPECT_EQ(result.exitStatus, 0);
  EXPECT_EQ(result.err, "");
  // Each entry is only searched for as a substring, so order and layout of the help are free. A
  // new command or setting is covered only once it is added here.
  for (const char* pWord : {"is-active DICO VAR",
                            "value DICO VAR",
                            "name VAR",
                            "reset DICO VAR",
                            "reset-all DICO",
                            "record-version NAME DEFAULT",
                            "launch-dump",
                            "list DICO",
                            "explain DICO VAR",
                            "check [FILE.json...]",
                            "which DICO...",
                            "--json",
                            "--version",
                            "-V",
                            "\"--\" ends them",
                            "ZYN_DICTIONARY_PATH",
                            "ZYN_COMPONENT_PATH",
                            "ZYN_SOFTWARE_LEVEL",
                            "ZYN_RECORD_MODE",
                            "ZYN_RECORD_DIR",
                            "ZYN_ESC_DUMP_FILE",
                            "ZYN_COLLEC_SORT_CHECK",
                            "ZYN_PLATFORM_CALL_LOG",
                            "TSW_ODT_IN",
                            "ZYNRECORDCAPTURE",
                            "ZYNESCVARIABLE_SIMULNEXTLEVEL",
                            "ESC_DUMP_VAR_REPORT_AT_END",
                            "ZYNEscOnlyGA<DICO>",
                            "_Deactivated",
                            "NO_"})
    EXPECT_NE(result.out.find(pWord), std::string::npos) << pWord;
}

TEST_F(ZYNEscToolTest, TheLibrarysFatalStopEndsTheProgram) {
  m_Env["TSW_ODT_IN"] = "1";
  // The name is ZYNEscOnlyGA followed by the dictionary, here T. Being set is enough, even to an
  // empty value, and the stop comes when is-active needs T. The message ends without a line break,
  // and "name B" is not reached.
  m_Env["ZYNEscOnlyGAT"] = "";
  ProcessResult result = Script("name A\nis-active T Lvl\nname B\n");
  EXPECT_EQ(result.exitStatus, 3);
  EXPECT_EQ(result.out,
            "=> $A\nEnvironnement Variable ZYNEscOnlyGAT Is not allowed on "
            "replay");
}

TEST(ZYNEscDemo, TheShippedDemoShowsEveryKindOfDecision) {
  // As scripts/run.sh runs it.
  zyntest::EnvChanges env = zyntest::CleanHarnessEnv();
  env["ZYN_DICTIONARY_PATH"] = ZYN_EXAMPLES_DIR "/dictionaries";
  env["DEMO_ALL_FEATURES"] = "1";
  env["DemoRetired_Deactivated"] = "1";
  // If the demo script could not be opened, the script would be empty and zynesc would still end
  // with 0 and no errors. Only the comparison of the output would then fail.
  std::ifstream in(ZYN_EXAMPLES_DIR "/demo.zynesc");
  std::ostringstream script;
  script << in.rdbuf();
  ProcessResult result = zyntest::RunProcess({ZYNESC, "-"}, env, script.str());
  EXPECT_EQ(result.exitStatus, 0);
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(result.out,
            "=> DemoShipped 1\n=> DemoNextRelease 1\n=> DemoPreview 0\n"
            "=> DemoRetired 0\n=> DemoRecorded 1\n=> DemoOptIn 0\n"
            "=> TRUE\n=> $DemoNextRelease\n=> S_OK\n=> S_OK\n=> S_FALSE\n"
            "=> 1\n");
}

}  // namespace
