// The record file survives a capture killed at any moment: zynesc captures
// a run of values, in order, and is killed with SIGKILL at a random moment,
// many times over one record folder. Each time, capture.ver is either the
// file the killed run found, or a whole file of the killed run holding the
// values it stored first; a replay gives each of them back.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "ZYNProcessRunner.h"
#include "ZYNRecord.h"
#include "ZYNTestFiles.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

constexpr int kKills = 40;
constexpr int kValues = 40;

std::string NameOf(int iValue) {
  char name[16];
  std::snprintf(name, sizeof name, "V%03d", iValue);
  return name;
}
// The value run iRun stores under the n-th name.
int ValueOf(int iRun, int iN) { return iRun * 1000 + iN; }

std::string ReadFile(const fs::path& iPath) {
  std::ifstream in(iPath, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class RecordCrashSafety : public ::testing::Test {
 protected:
  void SetUp() override {
    m_Dir = m_Temp.Path();
    m_Env = zyntest::CleanHarnessEnv();
    m_Env["ZYN_RECORD_DIR"] = (m_Dir / "record").string();
    fs::create_directory(m_Dir / "record");
  }

  fs::path Record() const { return m_Dir / "record" / "capture.ver"; }

  // Starts a capture of run iRun, standard input from its script, output
  // discarded.
  pid_t StartCapture(int iRun) {
    const fs::path script = m_Dir / "capture.zynesc";
    {
      std::ofstream out(script);
      for (int n = 1; n <= kValues; ++n)
        out << "record-version " << NameOf(n) << ' ' << ValueOf(iRun, n)
            << '\n';
    }
    std::vector<std::string> env;
    zyntest::EnvChanges changes = m_Env;
    changes["ZYN_RECORD_MODE"] = "capture";
    for (char** p = environ; *p; ++p) {
      std::string entry = *p;
      if (!changes.count(entry.substr(0, entry.find('='))))
        env.push_back(entry);
    }
    for (const auto& [name, value] : changes)
      if (value) env.push_back(name + "=" + *value);
    std::vector<char*> envp;
    for (std::string& entry : env) envp.push_back(entry.data());
    envp.push_back(nullptr);
    std::string program = ZYNESC;
    char* argv[] = {program.data(), nullptr};

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, script.c_str(), O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    const int iError =
        posix_spawn(&pid, argv[0], &actions, nullptr, argv, envp.data());
    posix_spawn_file_actions_destroy(&actions);
    EXPECT_EQ(iError, 0) << "cannot start " << argv[0];
    return iError == 0 ? pid : -1;
  }

  // Replays every name of a run and checks that each stored value comes
  // back, and the others are left at the default 0.
  void CheckReplay(const ZYNRecordLevels& iLevels) {
    std::string script;
    std::string expected;
    for (int n = 1; n <= kValues; ++n) {
      script += "record-version " + NameOf(n) + " 0\n";
      auto found = iLevels.find(NameOf(n));
      expected += "=> " +
                  std::to_string(found == iLevels.end() ? 0 : found->second) +
                  "\n";
    }
    zyntest::EnvChanges env = m_Env;
    env["ZYN_RECORD_MODE"] = "replay";
    zyntest::ProcessResult replay = zyntest::RunProcess({ZYNESC}, env, script);
    EXPECT_EQ(replay.exitStatus, 0) << replay.err;
    EXPECT_EQ(replay.out, expected);
  }

  // The run's values found in a record: the first ones it stores, in order,
  // with nothing else. How many, or -1 when the record holds anything else.
  static int PrefixOf(const ZYNRecordLevels& iLevels, int iRun) {
    const int nStored = static_cast<int>(iLevels.size());
    for (int n = 1; n <= nStored; ++n) {
      auto found = iLevels.find(NameOf(n));
      if (found == iLevels.end() || found->second != ValueOf(iRun, n))
        return -1;
    }
    return nStored;
  }

  zyntest::TempDir m_Temp;
  fs::path m_Dir;
  zyntest::EnvChanges m_Env;
};

TEST_F(RecordCrashSafety, AKilledCaptureLeavesTheOldFileOrAWholeNewOne) {
  // A whole run first; its length sets the span the kills are drawn from
  // (measured, never checked).
  const auto start = std::chrono::steady_clock::now();
  pid_t pid = StartCapture(0);
  ASSERT_GT(pid, 0);
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  const auto span = std::chrono::duration_cast<std::chrono::microseconds>(
      std::chrono::steady_clock::now() - start);
  std::string previous = ReadFile(Record());

  std::mt19937 rng(20240611);
  std::uniform_int_distribution<long> delay(0, span.count() + span.count() / 8);
  int nKept = 0, nPartial = 0, nWhole = 0, nTemporaries = 0;
  for (int run = 1; run <= kKills; ++run) {
    SCOPED_TRACE(testing::Message() << "run " << run);
    pid = StartCapture(run);
    ASSERT_GT(pid, 0);
    std::this_thread::sleep_for(std::chrono::microseconds(delay(rng)));
    kill(pid, SIGKILL);
    ASSERT_EQ(waitpid(pid, &status, 0), pid);

    // The rename that replaces the file never leaves the folder without one.
    ASSERT_TRUE(fs::exists(Record()));
    const std::string text = ReadFile(Record());
    ZYNRecordLevels levels;
    int iLine = 0;
    std::string error;
    ASSERT_TRUE(ZYNRecordParse(text, levels, iLine, error))
        << "line " << iLine << ": " << error << "\n"
        << text;
    if (text == previous) {
      ++nKept;
    } else {
      const int nStored = PrefixOf(levels, run);
      ASSERT_GE(nStored, 0) << text;
      ++(nStored == kValues ? nWhole : nPartial);
    }
    CheckReplay(levels);
    previous = text;
    // What a killed write leaves beside the record: its temporary file (the
    // lock file stays, free again once its capture is gone).
    for (const auto& entry : fs::directory_iterator(m_Dir / "record"))
      if (entry.path().filename() != "capture.ver" &&
          entry.path().filename() != "capture.ver.lock") {
        ++nTemporaries;
        fs::remove(entry.path());
      }
  }
  std::printf(
      "%d kills: %d left the previous file, %d part of the run, %d all of "
      "it; %d temporary files left behind\n",
      kKills, nKept, nPartial, nWhole, nTemporaries);
}

}  // namespace
