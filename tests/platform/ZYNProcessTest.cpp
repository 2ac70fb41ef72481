// Process services: environment, software level, reports, fatal stops and
// the call log.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "ZYNESCTraceServices.h"
#include "ZYNPlatformCallLog.h"
#include "ZYNProcess.h"
#include "ZYNProcessRunner.h"
#include "ZYNTestFiles.h"

namespace {

using zyntest::ScopedEnv;
using zyntest::TempDir;

using zyntest::ReadFile;

// An empty setting gives a pointer to an empty string and an absent one gives null, so a caller
// can tell the two apart.
TEST(ZYNGetEnvTest, TellsEmptyFromAbsent) {
  {
    ScopedEnv set("ZYN_TEST_SETTING", "");
    ASSERT_NE(ZYNGetEnv("ZYN_TEST_SETTING"), nullptr);
    EXPECT_STREQ(ZYNGetEnv("ZYN_TEST_SETTING"), "");
  }
  {
    ScopedEnv set("ZYN_TEST_SETTING", "value");
    EXPECT_STREQ(ZYNGetEnv("ZYN_TEST_SETTING"), "value");
  }
  ScopedEnv unset("ZYN_TEST_SETTING", std::nullopt);
  EXPECT_EQ(ZYNGetEnv("ZYN_TEST_SETTING"), nullptr);
  // A null name is answered with null, the same as an absent setting.
  EXPECT_EQ(ZYNGetEnv(nullptr), nullptr);
}

// One setting and what parsing it must give. The two level fields are compared only when iResult
// is 0; rows that must be refused just carry zeros there.
struct LevelCase {
  const char* pValue;  // null: the setting is absent
  int iResult;
  int iLevel;
  int iSubLevel;
};

// Runs one case with standard error captured and checks both the result and the report. iDisplayed
// is the value as the report shows it, which differs from pValue when bytes get escaped.
void CheckLevel(const LevelCase& iCase, const char* iDisplayed) {
  std::optional<std::string> value;
  if (iCase.pValue) value = iCase.pValue;
  ScopedEnv level("ZYN_SOFTWARE_LEVEL", value);
  ZYNMOVRALevelInfo info;
  // The 99s expose slots the call leaves unwritten: on success the test expects 1, the level, the
  // sub-level and then zeros in slots 3 to 7.
  for (auto& iValue : info._Values) iValue = 99;
  testing::internal::CaptureStderr();
  int rc = ZYNGetMOVRALevelInfo(info);
  std::string err = testing::internal::GetCapturedStderr();
  std::string label = std::string("value \"") + iDisplayed + "\"";
  EXPECT_EQ(rc, iCase.iResult) << label;
  if (iCase.iResult == 0) {
    EXPECT_EQ(err, "") << label;
    EXPECT_EQ(info._Values[0], 1) << label;
    EXPECT_EQ(info._Values[1], iCase.iLevel) << label;
    EXPECT_EQ(info._Values[2], iCase.iSubLevel) << label;
    for (int i = 3; i < 8; ++i) EXPECT_EQ(info._Values[i], 0) << label;
  } else {
    // After a refusal only the return code and the report are checked, so the test promises
    // nothing about the contents of info.
    EXPECT_EQ(err, std::string("ZYN_SOFTWARE_LEVEL: invalid value \"") +
                       iDisplayed +
                       "\" (expected L or L.S, decimal 32-bit integers)\n");
  }
}

TEST(ZYNGetMOVRALevelInfoTest, ParsesLevelAndSubLevel) {
  // Each part has its own sign, so "+3.-4" gives 3 and -4. Leading zeros do not mean octal:
  // "007.010" gives 7 and 10, not 8. The smallest integer is written as a subtraction because
  // 2147483648 does not fit an int.
  const LevelCase cases[] = {
      {"7", 0, 7, 0},
      {"7.2", 0, 7, 2},
      {"0", 0, 0, 0},
      {"0.0", 0, 0, 0},
      {"-1", 0, -1, 0},
      {"+3.-4", 0, 3, -4},
      {"+7", 0, 7, 0},
      {"-0.+0", 0, 0, 0},
      {"007.010", 0, 7, 10},
      {"2147483647.2147483647", 0, 2147483647, 2147483647},
      {"-2147483648", 0, -2147483647 - 1, 0},
  };
  for (const LevelCase& c : cases) CheckLevel(c, c.pValue);
}

TEST(ZYNGetMOVRALevelInfoTest, RejectsOtherForms) {
  // The numeric limits are tested one step outside on both sides, 2147483648 and -2147483649.
  // Blanks, a second sign, a missing part and a third part are refused as well.
  const char* values[] = {
      "",    "7.",          ".2",         "7.2.1",      "x",   " 7",
      "7 ",  "99999999999", "2147483648", "-",          "+",   "7.-",
      "--1", "7,2",         "1e3",        "0x7",        "+-1", "-+1",
      "++1", "7.+",         "+ 7",        "-2147483649"};
  for (const char* pValue : values) CheckLevel({pValue, -1, 0, 0}, pValue);
  // Unprintable bytes are shown escaped, so the report stays one line.
  CheckLevel({"7\n\"", -1, 0, 0}, "7\\x0A\\x22");
  // The backslash is escaped too; otherwise a value holding the characters \x0A would look the
  // same in the report as one holding a newline.
  CheckLevel({"\\\xC3\xA9\x7F", -1, 0, 0}, "\\x5C\\xC3\\xA9\\x7F");
}

TEST(ZYNGetMOVRALevelInfoTest, AbsentSettingGivesTheBuildDefault) {
  std::string text = ZYN_DEFAULT_SOFTWARE_LEVEL;
  auto dot = text.find('.');
  // Without a dot, find returns npos and substr(0, npos) takes the whole text, so a default of
  // plain "7" works as well as "7.2".
  int iLevel = std::stoi(text.substr(0, dot));
  // The npos test is needed: npos + 1 wraps to 0, and the level would be read a second time as the
  // sub-level.
  int iSubLevel =
      dot == std::string::npos ? 0 : std::stoi(text.substr(dot + 1));
  // A null value removes the setting. The empty display text only reaches the failure label, as a
  // successful call must report nothing.
  CheckLevel({nullptr, 0, iLevel, iSubLevel}, "");
}

TEST(ZYNReportTest, CheckFailureAndUnexpectedErrorWriteOneLineEach) {
  testing::internal::CaptureStderr();
  ZYNSysCheckFailureSimple("iPos > 0", "src/ZYNCheck.cpp", 12);
  // An empty first argument leaves out the bracketed part of the line; the next call has one and
  // gets "[ZYNEscSystemItf]".
  ZYNESCTraceServices::DumpUnexpectedError(
      "", "!pDico", 99, "ZYNEscVariablesManager::IsActive", "src/ZYNVar.cpp");
  ZYNESCTraceServices::DumpUnexpectedError("ZYNEscSystemItf", "(hr < 0)", 7,
                                           "F", "f.cpp");
  // Null texts must come out as "(null)" and not stop the report.
  ZYNSysCheckFailureSimple(nullptr, nullptr, 0);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "ZYN CHECK FAILURE: iPos > 0 (src/ZYNCheck.cpp:12)\n"
            "ZYN UNEXPECTED ERROR: !pDico in ZYNEscVariablesManager::IsActive "
            "(src/ZYNVar.cpp:99)\n"
            "ZYN UNEXPECTED ERROR [ZYNEscSystemItf]: (hr < 0) in F "
            "(f.cpp:7)\n"
            "ZYN CHECK FAILURE: (null) ((null):0)\n");
}

TEST(ZYNReportTest, CheckFailuresAndUnexpectedErrorsAreCounted) {
  // The counters belong to the whole process and earlier tests may have raised them, so only the
  // differences are compared.
  const int nChecks = ZYNCheckFailureCount();
  const int nErrors = ZYNUnexpectedErrorCount();
  testing::internal::CaptureStderr();
  ZYNSysCheckFailureSimple("a", "f.cpp", 1);
  ZYNSysCheckFailureSimple("b", "f.cpp", 2);
  ZYNESCTraceServices::DumpUnexpectedError("", "c", 3, "F", "f.cpp");
  // The text is dropped here, but the call is still needed to end the capture, since googletest
  // allows one capture of a stream at a time.
  testing::internal::GetCapturedStderr();
  EXPECT_EQ(ZYNCheckFailureCount(), nChecks + 2);
  EXPECT_EQ(ZYNUnexpectedErrorCount(), nErrors + 1);
}

// The fatal stop ends its process, so it runs in the scenario program and is judged from outside
// by status and output.
TEST(ZYNFatalErrorTest, FlushesOutputAndExitsWithoutExitHandlers) {
  zyntest::ProcessResult result =
      zyntest::RunProcess({ZYN_PLATFORM_SCENARIO, "fatal"});
  EXPECT_EQ(result.exitStatus, ZYN_FATAL_EXIT_STATUS);
  EXPECT_EQ(result.signal, 0);
  // The scenario prints both texts without a newline, so they arrive only if the stop flushes
  // stdio and cout. Its atexit handler would add "exit handler ran"; an exact match proves that it
  // did not run.
  EXPECT_EQ(result.out, "printf text, cout text");
  EXPECT_EQ(result.err,
            "ZYN FATAL ERROR: iPos > 0 && iPos <= _Size "
            "(src/ZYNSample.cpp:42)\n");
}

TEST(ZYNLogPlatformCallTest, AppendsOneLinePerCall) {
  TempDir dir;
  std::string log = (dir.Path() / "calls.log").string();
  {
    ScopedEnv unset("ZYN_PLATFORM_CALL_LOG", std::nullopt);
    ZYNLogPlatformCall("ignored");
  }
  {
    ScopedEnv empty("ZYN_PLATFORM_CALL_LOG", "");
    ZYNLogPlatformCall("ignored");
  }
  // Checked before the setting names this file: neither an absent nor an empty setting may lead to
  // a log.
  EXPECT_FALSE(std::filesystem::exists(log));
  ScopedEnv set("ZYN_PLATFORM_CALL_LOG", log);
  ZYNLogPlatformCall("first");
  ZYNLogPlatformCall("second entry");
  // The second call must append; opening the file afresh for each call would leave only "second
  // entry".
  EXPECT_EQ(ReadFile(log), "first\nsecond entry\n");
}

TEST(ZYNLogPlatformCallTest, RecordsAModulesStartUpInOrder) {
  TempDir dir;
  std::string log = (dir.Path() / "calls.log").string();
  zyntest::EnvChanges env = zyntest::CleanHarnessEnv();
  env["ZYN_PLATFORM_CALL_LOG"] = log;
  // Only the scenario's own calls: no module of the components folder.
  env["ZYN_NO_DEFAULT_COMPONENTS"] = "1";
  zyntest::ProcessResult result =
      zyntest::RunProcess({ZYN_PLATFORM_SCENARIO, "call-log"}, env);
  EXPECT_EQ(result.exitStatus, 0) << result.err;
  EXPECT_EQ(result.err, "");
  // The first line comes from the scenario's global module object, built before main. The last
  // comes from the atexit handler its installer registered, which runs after main returns; the log
  // must therefore still work at exit.
  EXPECT_EQ(ReadFile(log),
            "ZYNOMModule\n"
            "ZYNGetMOVRALevelInfo\n"
            "exit_callback::do_register\n"
            "ZYNInstantiateComponent ZYNNoSuchComponent\n"
            "exit_callback::call\n");
}

}  // namespace
