// The record service across processes: settings, capture then replay,
// a fresh capture over an old file, crash safety, refused names and the
// stop on a record that cannot be replayed.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <future>
#include <sstream>
#include <thread>

#include "ZYNProcessRunner.h"
#include "ZYNTestFiles.h"

namespace {

namespace fs = std::filesystem;
using zyntest::ProcessResult;

class ZYNRecordProcessTest : public ::testing::Test {
 protected:
  void SetUp() override { m_Dir = m_Temp.Path(); }

  ProcessResult Run(const char* ipMode, std::vector<std::string> iSteps,
                    const char* ipSync = nullptr) {
    zyntest::EnvChanges env = zyntest::CleanHarnessEnv();
    if (ipSync) env["ZYN_RECORD_SYNC"] = ipSync;
    if (ipMode) env["ZYN_RECORD_MODE"] = ipMode;
    env["ZYN_RECORD_DIR"] = m_Dir.string();
    iSteps.insert(iSteps.begin(), ZYN_RECORD_SCENARIO);
    return zyntest::RunProcess(iSteps, env);
  }
  std::string File() const { return (m_Dir / "capture.ver").string(); }
  std::string ReadFile() const {
    std::ifstream in(File());
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
  }
  void WriteFile(const std::string& iText) const {
    std::ofstream(File(), std::ios::binary) << iText;
  }
  zyntest::TempDir m_Temp;
  fs::path m_Dir;
};

TEST_F(ZYNRecordProcessTest, TheSettingChoosesTheService) {
  ProcessResult absent = Run(nullptr, {"mode"});
  EXPECT_EQ(absent.exitStatus, 0);
  EXPECT_EQ(absent.out, "null\n");
  EXPECT_EQ(absent.err, "");

  ProcessResult other = Run("record", {"mode"});
  EXPECT_EQ(other.exitStatus, 0);
  EXPECT_EQ(other.out, "null\n");
  EXPECT_EQ(other.err,
            "ZYNRecord: ZYN_RECORD_MODE is \"record\"; expected \"capture\" "
            "or \"replay\": recording is off\n");

  EXPECT_EQ(Run("capture", {"mode"}).out, "capture\n");
  EXPECT_EQ(Run("replay", {"mode"}).out, "replay\n");
}

TEST_F(ZYNRecordProcessTest, AReplayGivesBackWhatACaptureStored) {
  ProcessResult capture =
      Run("capture", {"set", "A", "1", "set", "B", "-5", "set", "A", "2"});
  EXPECT_EQ(capture.exitStatus, 0);
  EXPECT_EQ(capture.out, "set 0\nset 0\nset 0\n");
  EXPECT_EQ(ReadFile(), "ZYNRecord capture.ver 2\nA 2\nB -5\n");

  ProcessResult replay = Run("replay", {"get", "A", "get", "B", "get", "C"});
  EXPECT_EQ(replay.exitStatus, 0);
  EXPECT_EQ(replay.out, "get 0 2\nget 0 -5\nget -1 77\n");
  EXPECT_EQ(replay.err,
            "ZYNRecord: warning: " + File() + " holds no level for \"C\"\n");
  // Each mode refuses the other's operation.
  EXPECT_EQ(Run("replay", {"set", "A", "3"}).out, "set -1\n");
  EXPECT_EQ(Run("capture", {"get", "A"}).out, "get -1 77\n");
}

TEST_F(ZYNRecordProcessTest, ACaptureStartsAFreshRecord) {
  WriteFile("ZYNRecord capture.ver 1\nOld 9\n");
  EXPECT_EQ(Run("capture", {"mode"}).exitStatus, 0);
  EXPECT_EQ(ReadFile(), "ZYNRecord capture.ver 2\n");
  Run("capture", {"set", "New", "1"});
  EXPECT_EQ(ReadFile(), "ZYNRecord capture.ver 2\nNew 1\n");
}

TEST_F(ZYNRecordProcessTest, ACaptureClearsTemporariesOfDeadCaptures) {
  // 999999999 is above any process number the kernel gives out.
  const fs::path dead = m_Dir / "capture.ver.tmp.999999999";
  const fs::path alive =
      m_Dir / ("capture.ver.tmp." + std::to_string(getpid()));
  const fs::path other = m_Dir / "capture.ver.tmp.notapid";
  for (const fs::path& path : {dead, alive, other}) std::ofstream(path) << "x";
  EXPECT_EQ(Run("capture", {"mode"}).exitStatus, 0);
  EXPECT_FALSE(fs::exists(dead));
  EXPECT_TRUE(fs::exists(alive));
  EXPECT_TRUE(fs::exists(other));
}

// Names a killed capture leaves and names it never writes: only a regular
// file of a dead process goes, and no link is followed or removed.
TEST_F(ZYNRecordProcessTest, TheClearingOfTemporariesFollowsNoLink) {
  const fs::path victim = m_Dir / "victim";
  std::ofstream(victim) << "victim";
  const fs::path deadNew = m_Dir / "capture.ver.tmp.999999999.0a1b2c3d4e5f6789";
  const fs::path deadLink = m_Dir / "capture.ver.tmp.999999998";
  const fs::path oddSuffix = m_Dir / "capture.ver.tmp.999999999.XY";
  std::ofstream(deadNew) << "x";
  std::ofstream(oddSuffix) << "x";
  fs::create_symlink(victim, deadLink);
  ProcessResult result = Run("capture", {"set", "A", "1"});
  EXPECT_EQ(result.exitStatus, 0) << result.err;
  EXPECT_FALSE(fs::exists(deadNew));
  EXPECT_TRUE(fs::exists(oddSuffix));
  EXPECT_TRUE(fs::is_symlink(deadLink));
  EXPECT_EQ(ReadFile(), "ZYNRecord capture.ver 2\nA 1\n");
  std::ifstream in(victim);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "victim");
}

TEST_F(ZYNRecordProcessTest, AReplayNeverReadsThroughALink) {
  const fs::path real = m_Dir / "elsewhere.ver";
  std::ofstream(real) << "ZYNRecord capture.ver 1\nA 5\n";
  fs::create_symlink(real, File());
  ProcessResult result = Run("replay", {"get", "A"});
  EXPECT_EQ(result.exitStatus, 3);
  EXPECT_EQ(result.out, "");
  EXPECT_NE(result.err.find("ZYNRecord: cannot replay from " + File() +
                            ": is a symbolic link, which is never followed"),
            std::string::npos)
      << result.err;
}

// Two captures of one folder would erase each other's stores: the second
// stops before it stores anything, the first goes on unharmed.
TEST_F(ZYNRecordProcessTest, ASecondCaptureOfAFolderStopsAtOnce) {
  zyntest::TempDir signals;
  const std::string ready = (signals.Path() / "ready").string();
  const std::string go = (signals.Path() / "go").string();
  auto first = std::async(std::launch::async, [&] {
    return Run("capture", {"set", "A", "1", "touch", ready, "wait-for", go,
                           "set", "B", "2"});
  });
  for (int iTry = 0; iTry < 3000 && !fs::exists(ready); ++iTry)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  ASSERT_TRUE(fs::exists(ready));
  ProcessResult second = Run("capture", {"set", "C", "3"});
  std::ofstream(go) << "";
  ProcessResult firstResult = first.get();

  EXPECT_EQ(second.exitStatus, 3);
  EXPECT_EQ(second.out, "");
  const std::string lock = File() + ".lock";
  EXPECT_EQ(second.err,
            "ZYN FATAL ERROR: ZYNRecord: capture: the record "
            "folder " +
                m_Dir.string() + " is in use by another capture, which holds " +
                lock + ": stopping before any store (" + lock + ":0)\n");
  EXPECT_EQ(firstResult.exitStatus, 0) << firstResult.err;
  EXPECT_EQ(firstResult.out, "set 0\nset 0\n");
  EXPECT_EQ(ReadFile(), "ZYNRecord capture.ver 2\nA 1\nB 2\n");
  // Once the first has ended, the folder is free again.
  EXPECT_EQ(Run("capture", {"set", "C", "3"}).out, "set 0\n");
}

TEST_F(ZYNRecordProcessTest, APlantedLinkAsTheLockFileIsNotFollowed) {
  const fs::path victim = m_Dir / "victim";
  fs::create_symlink(victim, File() + ".lock");
  ProcessResult result = Run("capture", {"set", "A", "1", "failed"});
  EXPECT_EQ(result.exitStatus, 0);
  EXPECT_EQ(result.out, "set -1\nfailed 1\n");
  EXPECT_EQ(result.err, "ZYNRecord: capture: cannot lock the record folder " +
                            m_Dir.string() + " (" + File() +
                            ".lock): the lock file is a symbolic link; "
                            "nothing is stored\n");
  EXPECT_FALSE(fs::exists(victim));
  EXPECT_FALSE(fs::exists(File()));
}

// A capture whose fresh file cannot be written (here: no file may grow)
// leaves an earlier run's file, which a replay would read: it says so once.
TEST_F(ZYNRecordProcessTest, ACaptureThatCannotStartAFreshFileSaysSo) {
  WriteFile("ZYNRecord capture.ver 1\nOld 9\n");
  zyntest::EnvChanges env = zyntest::CleanHarnessEnv();
  env["ZYN_RECORD_MODE"] = "capture";
  env["ZYN_RECORD_DIR"] = m_Dir.string();
  ProcessResult result = zyntest::RunProcess(
      {"/bin/sh", "-c", "ulimit -f 0; trap '' XFSZ; exec \"$0\" \"$@\"",
       ZYN_RECORD_SCENARIO, "set", "A", "1", "set", "B", "2", "failed"},
      env);
  EXPECT_EQ(result.exitStatus, 0);
  EXPECT_EQ(result.out, "set -1\nset -1\nfailed 3\n");
  const std::string reason = std::strerror(EFBIG);
  EXPECT_EQ(result.err,
            "ZYNRecord: capture: cannot write " + File() + ": " + reason +
                "\n"
                "ZYNRecord: capture: " +
                m_Dir.string() +
                " still holds the capture.ver of an earlier run, which a "
                "replay would read\n"
                "ZYNRecord: cannot store A: cannot write " +
                File() + ": " + reason +
                "\n"
                "ZYNRecord: cannot store B: cannot write " +
                File() + ": " + reason + "\n");
  EXPECT_EQ(ReadFile(), "ZYNRecord capture.ver 1\nOld 9\n");
}

TEST_F(ZYNRecordProcessTest, EveryStoreReachesTheFileBeforeACrash) {
  ProcessResult crashed =
      Run("capture", {"set", "A", "1", "set", "B", "2", "abort"});
  EXPECT_NE(crashed.signal, 0);
  EXPECT_EQ(ReadFile(), "ZYNRecord capture.ver 2\nA 1\nB 2\n");
  std::vector<std::string> entries;
  for (const auto& entry : fs::directory_iterator(m_Dir))
    entries.push_back(entry.path().filename());
  std::sort(entries.begin(), entries.end());
  EXPECT_EQ(entries,
            (std::vector<std::string>{"capture.ver", "capture.ver.lock"}));
}

// Modules store from their own static destructors at exit, after the
// service's first use registered whatever the platform leaves to the exit
// table: the service must still be there, its file still written.
TEST_F(ZYNRecordProcessTest, TheServiceOutlivesStaticDestructors) {
  ProcessResult result =
      Run("capture", {"set", "A", "1", "set-at-exit", "Z", "9", "mode"});
  EXPECT_EQ(result.exitStatus, 0) << result.err;
  EXPECT_EQ(result.out, "set 0\ncapture\nset-at-exit 0\n");
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(ReadFile(), "ZYNRecord capture.ver 2\nA 1\nZ 9\n");
}

TEST_F(ZYNRecordProcessTest, ANameThatWouldBreakTheFormatIsRefused) {
  ProcessResult result =
      Run("capture", {"set", "A B", "1", "set", "", "1", "set", "C", "3"});
  EXPECT_EQ(result.out, "set -1\nset -1\nset 0\n");
  EXPECT_EQ(result.err,
            "ZYNRecord: cannot store a level under \"A B\": a name must be "
            "non-empty printable ASCII without blanks\n"
            "ZYNRecord: cannot store a level under \"\": a name must be "
            "non-empty printable ASCII without blanks\n");
  EXPECT_EQ(ReadFile(), "ZYNRecord capture.ver 2\nC 3\n");
}

TEST_F(ZYNRecordProcessTest, StoresThatCannotBeWrittenAreCounted) {
  EXPECT_EQ(Run("capture", {"set", "A", "1", "failed"}).out,
            "set 0\nfailed 0\n");
  // Nothing is counted outside a capture.
  EXPECT_EQ(Run("replay", {"set", "A", "1", "failed"}).out,
            "set -1\nfailed 0\n");
  // A folder that does not exist: the fresh file and every store fail.
  m_Dir /= "missing";
  ProcessResult result =
      Run("capture", {"set", "A", "1", "set", "B", "2", "failed"});
  EXPECT_EQ(result.exitStatus, 0);
  EXPECT_EQ(result.out, "set -1\nset -1\nfailed 3\n");
}

// What reaches for the disk, counted by the scenario: a capture's start
// writes its fresh file whole (one fsync of the file, one of the folder);
// with "each" a store returns after one fdatasync, with "end" none; the end
// rewrites the sorted form (two fsyncs) unless the stores came in name
// order, when "end" makes the file durable with one fdatasync.
TEST_F(ZYNRecordProcessTest, TheSyncSettingDecidesWhenStoresReachTheDisk) {
  struct Case {
    const char* _pLabel;
    const char* _pSync;  // null: absent
    const char* _pFirst;
    const char* _pSecond;
    std::string _Out;
    std::string _Err;
  };
  const std::string each =
      "syncs 0 2\nset 0\nsyncs 1 2\nset 0\nsyncs 2 2\nsyncs-at-exit 2 ";
  const std::string end =
      "syncs 0 2\nset 0\nsyncs 0 2\nset 0\nsyncs 0 2\nsyncs-at-exit ";
  const Case cases[] = {
      {"absent, out of order", nullptr, "B", "A", each + "4\n", ""},
      {"each, in order", "each", "A", "B", each + "2\n", ""},
      {"empty, in order", "", "A", "B", each + "2\n", ""},
      {"end, out of order", "end", "B", "A", end + "0 4\n", ""},
      {"end, in order", "end", "A", "B", end + "1 2\n", ""},
      {"another value", "END", "B", "A", each + "4\n",
       "ZYNRecord: ZYN_RECORD_SYNC is \"END\"; expected \"each\" or \"end\": "
       "each store is synced\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c._pLabel);
    ProcessResult result = Run("capture",
                               {"syncs", "set", c._pFirst, "1", "syncs", "set",
                                c._pSecond, "2", "syncs", "syncs-at-exit"},
                               c._pSync);
    EXPECT_EQ(result.exitStatus, 0);
    EXPECT_EQ(result.out, c._Out);
    EXPECT_EQ(result.err, c._Err);
    const bool bInOrder = std::string(c._pFirst) == "A";
    EXPECT_EQ(ReadFile(), bInOrder ? "ZYNRecord capture.ver 2\nA 1\nB 2\n"
                                   : "ZYNRecord capture.ver 2\nA 2\nB 1\n");
  }
}

// Killed before its end, a capture leaves its lines in the order of the
// stores; the replay takes a name's last one.
TEST_F(ZYNRecordProcessTest, AKilledCaptureLeavesItsLinesInStoreOrder) {
  ProcessResult crashed = Run(
      "capture", {"set", "B", "1", "set", "A", "1", "set", "B", "2", "abort"});
  EXPECT_NE(crashed.signal, 0);
  EXPECT_EQ(ReadFile(), "ZYNRecord capture.ver 2\nB 1\nA 1\nB 2\n");
  ProcessResult replay = Run("replay", {"get", "A", "get", "B"});
  EXPECT_EQ(replay.out, "get 0 1\nget 0 2\n");
  EXPECT_EQ(replay.err, "");
}

// One name stored a thousand times: the file is rewritten in its sorted
// form once the superseded lines pass 4 KiB (one rewrite, two fsyncs, in
// these 1000 stores of 7 bytes), never at every store, and stays small.
TEST_F(ZYNRecordProcessTest, ANameStoredManyTimesKeepsTheFileSmall) {
  ProcessResult crashed =
      Run("capture", {"repeat", "A", "1000", "1000", "syncs", "abort"});
  EXPECT_NE(crashed.signal, 0);
  EXPECT_EQ(crashed.out, "repeat 1000\nsyncs 1000 4\n");
  const std::string sorted = "ZYNRecord capture.ver 2\nA 1999\n";
  const std::string text = ReadFile();
  EXPECT_EQ(text.substr(0, text.find('\n') + 1), "ZYNRecord capture.ver 2\n");
  EXPECT_LE(text.size(), 2 * sorted.size() + 4096 + 7);
  EXPECT_EQ(text.substr(text.size() - 7), "A 1999\n");
  EXPECT_EQ(Run("replay", {"get", "A"}).out, "get 0 1999\n");
}

// Whoever can write to the folder may put a link at capture.ver while a
// capture runs: the capture appends to the file it made, never through the
// link, and its end puts the sorted record back under the name.
TEST_F(ZYNRecordProcessTest, ALinkPlantedOverTheRecordMidwayIsNotFollowed) {
  zyntest::TempDir signals;
  const std::string ready = (signals.Path() / "ready").string();
  const std::string go = (signals.Path() / "go").string();
  const fs::path victim = signals.Path() / "victim";
  std::ofstream(victim) << "victim\n";
  auto capture = std::async(std::launch::async, [&] {
    return Run("capture", {"set", "B", "1", "touch", ready, "wait-for", go,
                           "set", "A", "2"});
  });
  for (int iTry = 0; iTry < 3000 && !fs::exists(ready); ++iTry)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  ASSERT_TRUE(fs::exists(ready));
  fs::remove(File());
  fs::create_symlink(victim, File());
  std::ofstream(go) << "";
  ProcessResult result = capture.get();
  EXPECT_EQ(result.exitStatus, 0) << result.err;
  EXPECT_EQ(result.out, "set 0\nset 0\n");
  std::ifstream in(victim);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "victim\n");
  EXPECT_FALSE(fs::is_symlink(File()));
  EXPECT_EQ(ReadFile(), "ZYNRecord capture.ver 2\nA 2\nB 1\n");
}

// A store that does not fit (here: the file may not pass 512 bytes) fails
// and leaves nothing of itself: the part of its line that was written goes,
// and a later store that fits is appended after the whole lines.
TEST_F(ZYNRecordProcessTest, AStoreThatDoesNotFitLeavesNoPartOfItself) {
  const std::string name(100, 'x');
  std::vector<std::string> args{"/bin/sh", "-c",
                                "ulimit -f 1; trap '' XFSZ; exec \"$0\" \"$@\"",
                                ZYN_RECORD_SCENARIO};
  for (int n = 1; n <= 5; ++n)
    for (const std::string& word :
         {std::string("set"), name + std::to_string(n), std::string("1")})
      args.push_back(word);
  for (const char* pWord : {"set", "S", "1", "failed", "abort"})
    args.push_back(pWord);
  zyntest::EnvChanges env = zyntest::CleanHarnessEnv();
  env["ZYN_RECORD_MODE"] = "capture";
  env["ZYN_RECORD_DIR"] = m_Dir.string();
  ProcessResult result = zyntest::RunProcess(args, env);
  EXPECT_NE(result.signal, 0);
  EXPECT_EQ(result.out,
            "set 0\nset 0\nset 0\nset 0\nset -1\nset 0\nfailed 1\n");
  EXPECT_EQ(result.err, "ZYNRecord: cannot store " + name + "5: cannot write " +
                            File() + ": " + std::strerror(EFBIG) + "\n");
  std::string expected = "ZYNRecord capture.ver 2\n";
  for (int n = 1; n <= 4; ++n) expected += name + std::to_string(n) + " 1\n";
  EXPECT_EQ(ReadFile(), expected + "S 1\n");
}

TEST_F(ZYNRecordProcessTest, AReplayStopsOnARecordItCannotRead) {
  struct Case {
    const char* _pLabel;
    const char* _pText;  // null: no file
    std::string _Expected;
  };
  const Case cases[] = {
      {"missing", nullptr,
       "ZYNRecord: cannot replay from " + File() +
           ": cannot be read: No such file or directory"},
      {"bad value", "ZYNRecord capture.ver 1\nA 1\nB one\n",
       "ZYNRecord: cannot replay from " + File() +
           ", line 3: the value of B is not a 32-bit decimal integer: "
           "\"one\""},
  };
  for (const Case& c : cases) {
    fs::remove(File());
    if (c._pText) WriteFile(c._pText);
    ProcessResult result = Run("replay", {"get", "A"});
    EXPECT_EQ(result.exitStatus, 3) << c._pLabel;
    EXPECT_EQ(result.out, "") << c._pLabel;
    EXPECT_NE(result.err.find(c._Expected), std::string::npos)
        << c._pLabel << ": " << result.err;
  }
}

}  // namespace
