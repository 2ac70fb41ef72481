// Component modules loaded from ZYN_COMPONENT_PATH, and the dump component's
// report, seen through the zynesc program in fresh processes.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "ZYNProcessRunner.h"
#include "ZYNTestFiles.h"

namespace {

namespace fs = std::filesystem;
using zyntest::ProcessResult;

class ZYNModuleProcessTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_Dir = m_Temp.Path();
    std::ofstream(m_Dir / "D.json") << R"({"variables": [
      {"name": "A", "level": 1},
      {"name": "B", "globals": ["G"]},
      {"name": "C", "level": 5, "globals": ["H"]}]})";
    m_Env = zyntest::CleanHarnessEnv();
    m_Env["ZYN_DICTIONARY_PATH"] = m_Dir.string();
  }
  ProcessResult Zynesc(const std::string& iScript) {
    return zyntest::RunProcess({ZYNESC, "-"}, m_Env, iScript);
  }
  zyntest::TempDir m_Temp;
  fs::path m_Dir;
  zyntest::EnvChanges m_Env;
};

TEST_F(ZYNModuleProcessTest, ADictionaryModuleLoadsFromTheComponentPath) {
  m_Env["ZYN_COMPONENT_PATH"] = m_Dir.string() + ":" + ZYN_COMPONENTS_DIR;
  ProcessResult result = Zynesc("list ExampleCppDictionary\n");
  EXPECT_EQ(result.exitStatus, 0);
  EXPECT_EQ(result.out,
            "=> CppExampleBasic 1\n=> CppExampleAdvanced 0\n"
            "=> CppExampleManual 0\n");
  EXPECT_EQ(result.err, "");

  m_Env["CPP_EXAMPLE_ALL"] = "";
  m_Env["CppExampleManual"] = "yes";
  EXPECT_EQ(Zynesc("list ExampleCppDictionary\n").out,
            "=> CppExampleBasic 1\n=> CppExampleAdvanced 1\n"
            "=> CppExampleManual 1\n");
}

TEST_F(ZYNModuleProcessTest, WithoutTheComponentPathTheModuleIsNotFound) {
  m_Env["ZYN_NO_DEFAULT_COMPONENTS"] = "1";
  ProcessResult result = Zynesc("list ExampleCppDictionary\n");
  EXPECT_EQ(result.exitStatus, 1);
  EXPECT_EQ(result.out, "=> none\n");
  EXPECT_EQ(result.err.rfind(
                "zynesc: list: dictionary \"ExampleCppDictionary\" not found: "
                "no ExampleCppDictionary.json in the folders of "
                "ZYN_DICTIONARY_PATH",
                0),
            0u)
      << result.err;
}

constexpr const char* kDecisions =
    "is-active D A\nis-active D B\nis-active D C\n";
constexpr const char* kReport =
    "# ZYNEscVariableODTDump report of D\n"
    "variable A 1\nvariable B 1\nvariable C 0\n"
    "global G 1\nglobal H 0\n";

TEST_F(ZYNModuleProcessTest, TheDumpReportGoesToTheDumpFile) {
  m_Env["ESC_DUMP_VAR_REPORT_AT_END"] = "D";
  m_Env["G"] = "1";
  m_Env["ZYN_ESC_DUMP_FILE"] = (m_Dir / "report.txt").string();
  ProcessResult result = Zynesc(std::string(kDecisions) + "launch-dump\n");
  EXPECT_EQ(result.exitStatus, 0);
  EXPECT_EQ(result.out, "=> 1\n=> 1\n=> 0\n=> done\n");
  std::ifstream in(m_Dir / "report.txt");
  std::ostringstream text;
  text << in.rdbuf();
  EXPECT_EQ(text.str(), kReport);
}

TEST_F(ZYNModuleProcessTest, TheDumpReportGoesToStandardOutputOtherwise) {
  m_Env["ESC_DUMP_VAR_REPORT_AT_END"] = "D";
  m_Env["G"] = "1";
  // Launched by the command: it runs once, not again at the end.
  ProcessResult launched =
      Zynesc(std::string(kDecisions) + "launch-dump\nlaunch-dump\n");
  EXPECT_EQ(launched.exitStatus, 0);
  EXPECT_EQ(launched.out,
            std::string("=> 1\n=> 1\n=> 0\n") + kReport + "=> done\n=> done\n");
  // Left pending: it runs at the end of the run.
  ProcessResult atEnd = Zynesc(kDecisions);
  EXPECT_EQ(atEnd.exitStatus, 0);
  EXPECT_EQ(atEnd.out, std::string("=> 1\n=> 1\n=> 0\n") + kReport);
}

TEST_F(ZYNModuleProcessTest, ADumpFileThatCannotBeWrittenIsReported) {
  m_Env["ESC_DUMP_VAR_REPORT_AT_END"] = "D";
  struct Case {
    std::string _Path;
    const char* _pReason;
  };
  // A missing folder fails at the opening, a full device only once the text
  // is flushed: each gives its reason.
  const Case cases[] = {
      {(m_Dir / "no" / "report.txt").string(), "No such file or directory"},
      {"/dev/full", "No space left on device"},
  };
  for (const Case& c : cases) {
    m_Env["ZYN_ESC_DUMP_FILE"] = c._Path;
    ProcessResult result = Zynesc("is-active D A\nlaunch-dump\n");
    EXPECT_EQ(result.exitStatus, 0) << c._Path;
    EXPECT_EQ(result.out, "=> 1\n=> done\n") << c._Path;
    EXPECT_EQ(result.err, "ZYNEscVariableODTDump: cannot write " + c._Path +
                              ": " + c._pReason + "\n");
  }
}

// Asked for under a dictionary's name, the dump component is no dictionary
// and must not write a report: only the library's launch of a pending dump
// does.
TEST_F(ZYNModuleProcessTest, TheDumpRunsOnlyWhenTheLibraryLaunchesIt) {
  for (const char* pPending : {"", "ZYNEscVariableODTDump"}) {
    m_Env["ESC_DUMP_VAR_REPORT_AT_END"] = pPending;
    ProcessResult result = Zynesc(
        "is-active ZYNEscVariableODTDump X\n"
        "is-active ZYNEscVariableODTDump X\nlaunch-dump\n");
    // Not a dictionary: a miss, said by zynesc.
    EXPECT_EQ(result.exitStatus, 1) << pPending;
    EXPECT_EQ(result.out, "=> 0\n=> 0\n=> done\n") << pPending;
  }
}

// Under the harness the library stops at a repeated name (a null entry is
// the empty name) with its own line, and the module keeps its warnings back;
// a single empty name stops nothing, so the module's warning is the only
// word of it. The harness is read when the library loads: fresh processes.
TEST_F(ZYNModuleProcessTest, UnderTheHarnessOnlyTheWarningsOfNoStopArePrinted) {
  struct Case {
    const char* _pName;
    const char* _pText;
    int _iStatus;
    std::string _Out;
    std::string _Err;
  };
  const std::string kWarning =
      ": warning: variables[1] (\"\") at line 3 "
      "has an empty name\n";
  const std::string kStop =
      "ZYN FATAL ERROR: FALSE "
      "(ZYNEscSystemItf/ZYNEscSystemVariables.m/src/ZYNEscVariablesManager:"
      "148)\n";
  const Case cases[] = {
      {"Repeats",
       "{\"variables\": [\n  {\"name\": \"A\"},\n  {\"name\": \"\"},\n"
       "  null,\n  {\"name\": \"A\", \"level\": 1}]}",
       3, "Variable  In dico Repeats is present two times", kStop},
      {"NullAndEmpty",
       "{\"variables\": [\n  {\"name\": \"X\"},\n"
       "  {\"name\": \"\"},\n  null]}",
       3, "Variable  In dico NullAndEmpty is present two times", kStop},
      {"OneEmpty",
       "{\"variables\": [\n  {\"name\": \"A\", \"level\": 1},\n"
       "  {\"name\": \"\"}]}",
       0,
       "ZYNEscVariables : Variable                                        A "
       "  ACTIVATED in dico OneEmpty : activation forced by environnement "
       "(current level)\n=> A 1\n"
       "ZYNEscVariables : Variable                                          "
       "DEACTIVATED in dico OneEmpty : not activated, value not set in this "
       "env\n=>  0\n",
       "json dictionary " + (m_Dir / "OneEmpty.json").string() + kWarning},
  };
  m_Env["TSW_ODT_IN"] = "";
  for (const Case& c : cases) {
    std::ofstream(m_Dir / (std::string(c._pName) + ".json")) << c._pText;
    ProcessResult result = Zynesc("list " + std::string(c._pName) + "\n");
    EXPECT_EQ(result.exitStatus, c._iStatus) << c._pName;
    EXPECT_EQ(result.out, c._Out) << c._pName;
    EXPECT_EQ(result.err, c._Err) << c._pName;
  }
}

}  // namespace
