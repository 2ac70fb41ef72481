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
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <sstream>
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
constexpr int kStores = 40;

// The names of run iRun: its own, so that a record of another run shows.
std::string NameOf(int iRun, int iN) {
  return "R" + std::to_string(iRun) + "_V" + std::to_string(iN);
}

using zyntest::ReadFile;

// The last marks of a killed run: how many stores it had started and how
// many had returned.
struct Marks {
  int _nStarted = 0;
  int _nReturned = 0;
};
Marks ReadMarks(const fs::path& iPath) {
  Marks marks;
  std::istringstream lines(ReadFile(iPath));
  std::string word;
  int iN = 0;
  while (lines >> word >> iN)
    (word == "storing" ? marks._nStarted : marks._nReturned) = iN;
  return marks;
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
  fs::path MarksOf(int iRun) const {
    return m_Dir / ("marks." + std::to_string(iRun));
  }

  // Starts a capture of run iRun, its output discarded; killed inside its
  // store iKillInStore (through the test program's hook) when that is not 0.
  pid_t StartCapture(int iRun, const char* ipSync, int iKillInStore = 0) {
    std::vector<std::string> env;
    zyntest::EnvChanges changes = m_Env;
    changes["ZYN_RECORD_MODE"] = "capture";
    changes["ZYN_RECORD_SYNC"] = ipSync;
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
    std::vector<std::string> args{
        ZYN_RECORD_SCENARIO,          "kill-in-store",
        std::to_string(iKillInStore), "mark-each",
        MarksOf(iRun).string(),       "R" + std::to_string(iRun) + "_V",
        std::to_string(kStores)};
    std::vector<char*> argv;
    for (std::string& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    const int iError =
        posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    EXPECT_EQ(iError, 0) << "cannot start " << argv[0];
    return iError == 0 ? pid : -1;
  }

  // Waits, at most 30 s, until run iRun has begun its first store.
  bool WaitForFirstStore(int iRun) const {
    for (int iTry = 0; iTry < 300000; ++iTry) {
      std::error_code ignored;
      if (fs::file_size(MarksOf(iRun), ignored) > 0 && !ignored) return true;
      std::this_thread::sleep_for(std::chrono::microseconds(100));
    }
    return false;
  }

  // Replays every name of run iRun: the first nStored come back with their
  // values, the others are not there.
  void CheckReplay(int iRun, int nStored) {
    std::vector<std::string> args{ZYN_RECORD_SCENARIO};
    std::string expected;
    for (int n = 1; n <= kStores; ++n) {
      args.push_back("get");
      args.push_back(NameOf(iRun, n));
      expected += n <= nStored ? "get 0 " + std::to_string(n) + "\n"
                               : std::string("get -1 77\n");
    }
    zyntest::EnvChanges env = m_Env;
    env["ZYN_RECORD_MODE"] = "replay";
    zyntest::ProcessResult replay = zyntest::RunProcess(args, env);
    EXPECT_EQ(replay.exitStatus, 0) << replay.err;
    EXPECT_EQ(replay.out, expected);
  }

  // How many of run iRun's first stores the record holds, in order, with
  // nothing else; -1 when it holds anything else.
  static int PrefixOf(const ZYNRecordLevels& iLevels, int iRun) {
    const int nStored = static_cast<int>(iLevels.size());
    for (int n = 1; n <= nStored; ++n) {
      auto found = iLevels.find(NameOf(iRun, n));
      if (found == iLevels.end() || found->second != n) return -1;
    }
    return nStored;
  }

  zyntest::TempDir m_Temp;
  fs::path m_Dir;
  zyntest::EnvChanges m_Env;
};

TEST_F(RecordCrashSafety, AKilledCaptureKeepsEveryStoreThatReturned) {
  // A whole run first; its length, and that of its stores, set the spans
  // the kills are drawn from (measured, never checked): of the kills at a
  // random moment, half count from the start of the process, half from its
  // first store. Every fourth run is instead killed inside a store, halfway
  // through its write, by the test program's hook: the promise is tried
  // where it is at stake however the machine's load moves the others.
  const auto start = std::chrono::steady_clock::now();
  pid_t pid = StartCapture(0, "each");
  ASSERT_GT(pid, 0);
  ASSERT_TRUE(WaitForFirstStore(0));
  const auto firstStore = std::chrono::steady_clock::now();
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  const auto end = std::chrono::steady_clock::now();
  const long span =
      std::chrono::duration_cast<std::chrono::microseconds>(end - start)
          .count();
  const long storesSpan =
      std::chrono::duration_cast<std::chrono::microseconds>(end - firstStore)
          .count();
  std::string previous = ReadFile(Record());

  std::mt19937 rng(20240611);
  std::uniform_int_distribution<long> fromStart(0, span + span / 8);
  std::uniform_int_distribution<long> fromFirstStore(
      0, storesSpan + storesSpan / 8);
  std::uniform_int_distribution<int> storeToKill(1, kStores);
  int nDuringAStore = 0;
  for (int run = 1; run <= kKills; ++run) {
    const char* pSync = run / 2 % 2 ? "end" : "each";
    const bool bFromFirstStore = run % 2 == 0;
    const int iKillInStore = run % 4 == 3 ? storeToKill(rng) : 0;
    SCOPED_TRACE(testing::Message()
                 << "run " << run << ", sync " << pSync
                 << (bFromFirstStore ? ", from its first store" : "")
                 << (iKillInStore ? ", killed inside store " : "")
                 << (iKillInStore ? std::to_string(iKillInStore) : ""));
    pid = StartCapture(run, pSync, iKillInStore);
    ASSERT_GT(pid, 0);
    if (iKillInStore) {
      // It kills itself.
    } else if (bFromFirstStore) {
      ASSERT_TRUE(WaitForFirstStore(run));
      std::this_thread::sleep_for(
          std::chrono::microseconds(fromFirstStore(rng)));
    } else {
      std::this_thread::sleep_for(std::chrono::microseconds(fromStart(rng)));
    }
    if (!iKillInStore) kill(pid, SIGKILL);
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    if (iKillInStore) {
      ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
    }

    // The renames that replace the file never leave the folder without one.
    ASSERT_TRUE(fs::exists(Record()));
    const std::string text = ReadFile(Record());
    ZYNRecordLevels levels;
    int iLine = 0;
    std::string error;
    ASSERT_TRUE(ZYNRecordParse(text, levels, iLine, error))
        << "line " << iLine << ": " << error << "\n"
        << text;
    const Marks marks = ReadMarks(MarksOf(run));
    if (marks._nStarted == 0) {
      // Killed before its first store: the file it found, or its fresh one.
      EXPECT_TRUE(text == previous || levels.empty()) << text;
      CheckReplay(run, 0);
    } else {
      const int nStored = PrefixOf(levels, run);
      ASSERT_GE(nStored, 0) << text;
      EXPECT_GE(nStored, marks._nReturned) << text;
      EXPECT_LE(nStored, marks._nStarted) << text;
      if (marks._nStarted > marks._nReturned) ++nDuringAStore;
      if (iKillInStore) {
        EXPECT_EQ(marks._nStarted, iKillInStore);
        EXPECT_EQ(marks._nReturned, iKillInStore - 1);
      }
      CheckReplay(run, nStored);
    }
    previous = text;
  }
  // The kills tried the promise where it is at stake: the forced ones at
  // least, one in four.
  EXPECT_GE(nDuringAStore, kKills / 4);

  // The next capture clears what the killed ones left (their temporaries);
  // the lock file stays, free again once its capture is gone.
  pid = StartCapture(kKills + 1, "each");
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  std::vector<std::string> entries;
  for (const auto& entry : fs::directory_iterator(m_Dir / "record"))
    entries.push_back(entry.path().filename());
  std::sort(entries.begin(), entries.end());
  EXPECT_EQ(entries,
            (std::vector<std::string>{"capture.ver", "capture.ver.lock"}));
}

}  // namespace
