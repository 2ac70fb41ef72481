// Load-time and end-of-run behaviour of the library, each case in a fresh
// process: start-up order, first use of a meta class through ClassName(),
// and the end-of-run dump when the library is unloaded or the process ends.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "ZYNProcessRunner.h"

namespace {

using zyntest::CleanHarnessEnv;
using zyntest::EnvChanges;
using zyntest::ProcessResult;
using zyntest::RunProcess;

// A call-log file path, removed at the end of the scope.
class CallLog {
 public:
  CallLog() {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "zyncalllogXXXXXX").string();
    const int fd = mkstemp(pattern.data());
    if (fd >= 0) close(fd);
    m_Path = pattern;
  }
  ~CallLog() { std::filesystem::remove(m_Path); }
  CallLog(const CallLog&) = delete;
  CallLog& operator=(const CallLog&) = delete;

  const std::string& Path() const { return m_Path; }
  std::vector<std::string> Lines() const {
    std::vector<std::string> lines;
    std::ifstream in(m_Path);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }

 private:
  std::string m_Path;
};

// Position of the first line equal to iEntry, or -1.
long IndexOf(const std::vector<std::string>& iLines,
             const std::string& iEntry) {
  auto it = std::find(iLines.begin(), iLines.end(), iEntry);
  return it == iLines.end() ? -1 : static_cast<long>(it - iLines.begin());
}

std::string Joined(const std::vector<std::string>& iLines) {
  std::string text;
  for (const std::string& line : iLines) text += line + "\n";
  return text;
}

EnvChanges BaseEnv() {
  EnvChanges env = CleanHarnessEnv();
  env["ZYN_SOFTWARE_LEVEL"] = "3";
  return env;
}

// The registration object is built before the variables data reads the
// software level, and exactly once.
TEST(ZYNInterfacesProcess, RegistrationObjectIsBuiltBeforeVariablesData) {
  CallLog log;
  EnvChanges env = BaseEnv();
  env["ZYN_PLATFORM_CALL_LOG"] = log.Path();
  const ProcessResult result =
      RunProcess({ZYN_INTERFACES_SCENARIO, "noop"}, env);
  ASSERT_EQ(result.exitStatus, 0) << result.err;

  const std::vector<std::string> lines = log.Lines();
  const long iModule = IndexOf(lines, "ZYNOMModule");
  const long iLevel = IndexOf(lines, "ZYNGetMOVRALevelInfo");
  ASSERT_GE(iModule, 0) << Joined(lines);
  ASSERT_GE(iLevel, 0) << Joined(lines);
  EXPECT_LT(iModule, iLevel) << Joined(lines);
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "ZYNOMModule"), 1)
      << Joined(lines);
}

TEST(ZYNInterfacesProcess, ClassNameFirstCreatesTheMetaClassOnce) {
  const ProcessResult result =
      RunProcess({ZYN_INTERFACES_SCENARIO, "classname-first"}, BaseEnv());
  ASSERT_EQ(result.exitStatus, 0) << result.err;
  EXPECT_EQ(result.out,
            "creations before 0\n"
            "ClassName ZYNIEscObserver\n"
            "creations 1\n"
            "same meta class 1\n"
            "after initialisers: creations 1, entry is the same 1\n");
}

struct UnloadCase {
  const char* label;
  const char* mode;
  bool bArrangeDump;
  const char* expectedOut;
};

const UnloadCase kUnloadCases[] = {
    {"unloaded, dump arranged", "dlclose", true,
     "library in use\n"
     "dump component created from the end-of-run callback\n"
     "library unloaded\n"},
    {"process ends, dump arranged", "exit", true,
     "library in use\n"
     "ending with the library loaded\n"
     "dump component created from the end-of-run callback\n"},
    {"unloaded, no dump", "dlclose", false,
     "library in use\n"
     "library unloaded\n"},
    {"process ends, no dump", "exit", false,
     "library in use\n"
     "ending with the library loaded\n"},
};

// The end-of-run callback runs before the variables data is destroyed and
// the dump is produced once, whether the library is unloaded or the process
// simply ends.
TEST(ZYNInterfacesProcess, DumpRunsOnceFromTheEndOfRunCallback) {
  for (const UnloadCase& c : kUnloadCases) {
    SCOPED_TRACE(c.label);
    CallLog log;
    EnvChanges env = BaseEnv();
    env["ZYN_PLATFORM_CALL_LOG"] = log.Path();
    if (c.bArrangeDump)
      env["ESC_DUMP_VAR_REPORT_AT_END"] = "ZYNUnloadDictionary";
    const ProcessResult result =
        RunProcess({ZYN_UNLOAD_SCENARIO, c.mode, ZYN_UNLOAD_SHIM}, env);
    ASSERT_EQ(result.exitStatus, 0) << result.err;
    EXPECT_EQ(result.out, c.expectedOut);

    // Start-up order holds for a library loaded by dlopen too.
    const std::vector<std::string> lines = log.Lines();
    const long iModule = IndexOf(lines, "ZYNOMModule");
    const long iLevel = IndexOf(lines, "ZYNGetMOVRALevelInfo");
    ASSERT_GE(iModule, 0) << Joined(lines);
    EXPECT_LT(iModule, iLevel) << Joined(lines);
    if (c.bArrangeDump) {
      // The handle goes back to the platform before the dump is created.
      const long iCall = IndexOf(lines, "exit_callback::call");
      const long iDump =
          IndexOf(lines, "ZYNInstantiateComponent ZYNEscVariableODTDump");
      ASSERT_GE(iCall, 0) << Joined(lines);
      EXPECT_LT(iCall, iDump) << Joined(lines);
      EXPECT_EQ(std::count(lines.begin(), lines.end(),
                           "ZYNInstantiateComponent ZYNEscVariableODTDump"),
                1)
          << Joined(lines);
    }
  }
}

}  // namespace
