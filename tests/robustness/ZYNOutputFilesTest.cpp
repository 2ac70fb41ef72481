// The files the programs write outside the record folder (the decision log,
// the dump file, the coverage page) are never written through a link planted
// at their name, and the log is a regular file whose lock a run waits for a
// bounded time; the readers of record files and scripts have bounds. Each
// case runs zynesc in a fresh process and compares what it says whole.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <string>

#include "ZYNProcessRunner.h"
#include "ZYNTestFiles.h"

namespace {

namespace fs = std::filesystem;
using zyntest::ProcessResult;

constexpr const char* kLogFailed =
    "zynesc: status 1: the run could not be appended to the decision log "
    "(ZYN_DECISION_LOG)\n";

using zyntest::ReadFile;

class OutputFiles : public ::testing::Test {
 public:
  void SetUp() override {
    m_Dir = fs::canonical(m_Temp.Path());
    m_Temp.Write("dicts/Good.json",
                 R"({"variables": [{"name": "A", "level": 1}]})");
    m_Env = zyntest::CleanHarnessEnv();
    m_Env["ZYN_DICTIONARY_PATH"] = (m_Dir / "dicts").string();
  }
  ProcessResult Zynesc(const std::vector<std::string>& iArgs,
                       const zyntest::EnvChanges& iMore = {},
                       const std::string& iInput = {}) {
    zyntest::EnvChanges env = m_Env;
    for (const auto& [name, value] : iMore) env[name] = value;
    std::vector<std::string> argv{ZYNESC};
    argv.insert(argv.end(), iArgs.begin(), iArgs.end());
    return zyntest::RunProcess(argv, env, iInput);
  }

  zyntest::TempDir m_Temp;
  fs::path m_Dir;
  zyntest::EnvChanges m_Env;
};

// Each file a run writes, named by a link planted where it would go: to a
// file of the victim's, or dangling where the victim has none yet. The link
// is refused with one line naming it; the target is neither changed nor
// created.
TEST_F(OutputFiles, APlantedLinkIsRefusedAndItsTargetUntouched) {
  struct Writer {
    const char* _pLabel;
    // Runs zynesc so that it writes iPath.
    std::function<ProcessResult(OutputFiles&, const std::string& iPath)> _Run;
    std::string _Line;  // the refusal, PATH standing for the link
    std::string _Out;
    int _iStatus;
  };
  const Writer writers[] = {
      {"the decision log",
       [](OutputFiles& t, const std::string& iPath) {
         return t.Zynesc({"is-active", "Good", "A"},
                         {{"ZYN_DECISION_LOG", iPath}});
       },
       "ZYN_DECISION_LOG: cannot write PATH: is a symbolic link, which is "
       "never followed\n" +
           std::string(kLogFailed),
       "=> 1\n", 1},
      {"the dump file",
       [](OutputFiles& t, const std::string& iPath) {
         return t.Zynesc({"is-active", "Good", "A"},
                         {{"ESC_DUMP_VAR_REPORT_AT_END", "Good"},
                          {"ZYN_ESC_DUMP_FILE", iPath}});
       },
       "ZYNEscVariableODTDump: cannot write PATH: is a symbolic link, which "
       "is never followed\n",
       "=> 1\n", 0},
      {"the coverage page",
       [](OutputFiles& t, const std::string& iPath) {
         const std::string log = t.m_Temp.Write("empty.log", "");
         return t.Zynesc({"coverage", "--html", iPath, log});
       },
       "zynesc: coverage: cannot write PATH: is a symbolic link, which is "
       "never followed\n",
       "", 2},
  };
  for (const Writer& w : writers) {
    for (const bool bDangling : {false, true}) {
      SCOPED_TRACE(std::string(w._pLabel) +
                   (bDangling ? ", a dangling link" : ", a link to a file"));
      const fs::path victim = m_Dir / "victim";
      const fs::path link = m_Dir / "shared-name";
      fs::remove(victim);
      fs::remove(link);
      if (!bDangling) std::ofstream(victim) << "the victim's own\n";
      fs::create_symlink(victim, link);
      const ProcessResult result = w._Run(*this, link.string());
      std::string line = w._Line;
      line.replace(line.find("PATH"), 4, link.string());
      EXPECT_EQ(result.err, line);
      EXPECT_EQ(result.out, w._Out);
      EXPECT_EQ(result.exitStatus, w._iStatus);
      EXPECT_TRUE(fs::is_symlink(link));
      if (bDangling)
        EXPECT_FALSE(fs::exists(victim));
      else
        EXPECT_EQ(ReadFile(victim), "the victim's own\n");
    }
  }
}

// The page and the dump replace a file of their own whole; nothing else in
// the folder is left behind.
TEST_F(OutputFiles, ThePageAndTheDumpReplaceTheirFileWhole) {
  const fs::path dump = m_Dir / "report.txt";
  std::ofstream(dump) << std::string(10000, 'x');
  const ProcessResult result = Zynesc({"is-active", "Good", "A"},
                                      {{"ESC_DUMP_VAR_REPORT_AT_END", "Good"},
                                       {"ZYN_ESC_DUMP_FILE", dump.string()}});
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(result.exitStatus, 0);
  const std::string report = ReadFile(dump);
  EXPECT_EQ(report.find('x'), std::string::npos) << report;
  EXPECT_NE(report.find("A"), std::string::npos) << report;
  for (const auto& entry : fs::directory_iterator(m_Dir))
    EXPECT_EQ(entry.path().filename().string().find(".tmp."),
              std::string::npos);
}

// The log is a regular file or nothing: a FIFO that someone holds open, a
// device or a folder is refused at once, and the run ends with status 1.
TEST_F(OutputFiles, ALogThatIsNoRegularFileIsRefusedWithoutWaiting) {
  const fs::path fifo = m_Dir / "log.fifo";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  // Held open for reading and writing, as a reader that never reads would.
  const int held = ::open(fifo.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
  ASSERT_GE(held, 0);
  fs::create_directory(m_Dir / "folder");
  struct Case {
    const char* _pLabel;
    std::string _Path;
    std::string _Reason;
  } cases[] = {
      {"a FIFO held open", fifo.string(), "is not a regular file"},
      {"a device", "/dev/null", "is not a regular file"},
      {"a folder", (m_Dir / "folder").string(), "Is a directory"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c._pLabel);
    const ProcessResult result =
        Zynesc({"is-active", "Good", "A"}, {{"ZYN_DECISION_LOG", c._Path}});
    EXPECT_EQ(result.out, "=> 1\n");
    EXPECT_EQ(result.err, "ZYN_DECISION_LOG: cannot write " + c._Path + ": " +
                              c._Reason + "\n" + kLogFailed);
    EXPECT_EQ(result.exitStatus, 1);
  }
  ::close(held);
}

// A lock that someone holds (anyone who can read the log can) is waited for
// at most the time the setting gives, then the run gives up with one line.
TEST_F(OutputFiles, ALogLockHeldElsewhereIsWaitedForABoundedTime) {
  const fs::path log = m_Dir / "run.log";
  std::ofstream(log) << "";
  const int held = ::open(log.c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(held, 0);
  ASSERT_EQ(::flock(held, LOCK_EX), 0);
  struct Case {
    const char* _pWait;
    std::string _Warning;
    const char* _pWaited;
  } cases[] = {
      {"0", "", "0"},
      {"30", "", "30"},
      {"18446744073709551615x",
       "ZYN_DECISION_LOG_LOCK_WAIT_MS is \"18446744073709551615x\", not a "
       "number of milliseconds: waiting 2000 ms\n",
       "2000"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c._pWait);
    const ProcessResult result =
        Zynesc({"is-active", "Good", "A"},
               {{"ZYN_DECISION_LOG", log.string()},
                {"ZYN_DECISION_LOG_LOCK_WAIT_MS", c._pWait}});
    EXPECT_EQ(result.out, "=> 1\n");
    EXPECT_EQ(result.err,
              c._Warning + "ZYN_DECISION_LOG: cannot write " + log.string() +
                  ": its lock is held by another process "
                  "(waited " +
                  c._pWaited + " ms, ZYN_DECISION_LOG_LOCK_WAIT_MS)\n" +
                  kLogFailed);
    EXPECT_EQ(result.exitStatus, 1);
  }
  ::close(held);
  EXPECT_EQ(ReadFile(log), "");
}

// A run killed while appending leaves its last line cut short: the next run
// starts its own lines on a line of their own, so that each stays whole.
TEST_F(OutputFiles, ALogWhoseLastLineWasCutGetsALineBreakFirst) {
  const fs::path log = m_Dir / "run.log";
  const std::string cut = R"({"record":"decision","dictionary":"Go)";
  for (const std::string& before : {std::string(), cut, cut + "\n"}) {
    SCOPED_TRACE(before);
    std::ofstream(log, std::ios::binary | std::ios::trunc) << before;
    const ProcessResult result = Zynesc({"is-active", "Good", "A"},
                                        {{"ZYN_DECISION_LOG", log.string()}});
    ASSERT_EQ(result.exitStatus, 0) << result.err;
    const std::string text = ReadFile(log);
    std::string kept = before;
    if (!kept.empty() && kept.back() != '\n') kept += '\n';
    ASSERT_EQ(text.compare(0, kept.size(), kept), 0) << text;
    std::istringstream lines(text.substr(kept.size()));
    int nLines = 0;
    for (std::string line; std::getline(lines, line); ++nLines)
      EXPECT_TRUE(nlohmann::json::accept(line)) << line;
    EXPECT_EQ(nLines, 3);
  }
}

// A record file is read only within its size limit, checked before a byte is
// read (a 2 GiB sparse file costs nothing); a NUL byte is a fault of its
// line, the cut-short last line of a capture included.
TEST_F(OutputFiles, ARecordFileIsReadWithinItsBounds) {
  const std::string header = "ZYNRecord capture.ver 2\n";
  struct Case {
    const char* _pLabel;
    std::string _Text;
    std::optional<std::string> _MaxBytes;
    std::string _Err;          // empty: read; FILE stands for the file
    bool _bBothSides = false;  // a fault of the setting: said of each file
  } cases[] = {
      {"within the limit", header + "A 1\n", "28", ""},
      {"the largest limit", header + "A 1\n", "18446744073709551615", ""},
      {"above the limit", header + "A 1\n", "27",
       "cannot read FILE: its size, 28 bytes, is above ZYN_RECORD_MAX_BYTES "
       "(27 bytes)"},
      {"a limit that is no number", header, "1G",
       "cannot read FILE: ZYN_RECORD_MAX_BYTES is \"1G\", not a number of "
       "bytes",
       true},
      {"a NUL byte in a line", header + std::string("A 1\nB\0 2\n", 8),
       std::nullopt, "cannot read FILE, line 3: the line holds a NUL byte"},
      {"a NUL tail for a last line", header + "A 1\n" + std::string(64, '\0'),
       std::nullopt, "cannot read FILE, line 3: the line holds a NUL byte"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c._pLabel);
    const std::string file = m_Temp.Write("capture.ver", c._Text);
    const std::string good = m_Temp.Write("good.ver", header);
    const ProcessResult result = Zynesc(
        {"record-diff", file, good}, {{"ZYN_RECORD_MAX_BYTES", c._MaxBytes}});
    if (c._Err.empty()) {
      // Read: the one name stored on one side only.
      EXPECT_EQ(result.err, "");
      EXPECT_EQ(result.out, "A: 1 only in " + file + "\n");
      continue;
    }
    std::string expected;
    for (const std::string& side : {file, good}) {
      if (side == good && !c._bBothSides) continue;
      std::string err = c._Err;
      err.replace(err.find("FILE"), 4, side);
      expected += "zynesc: record-diff: " + err + "\n";
    }
    EXPECT_EQ(result.err, expected);
    EXPECT_NE(result.exitStatus, 0);
  }
  // The default limit, 1 GiB, for a sparse file with a valid first line.
  const fs::path sparse = m_Dir / "sparse" / "capture.ver";
  fs::create_directories(sparse.parent_path());
  std::ofstream(sparse) << header;
  fs::resize_file(sparse, 2ull << 30);
  const ProcessResult replay =
      Zynesc({"record-version", "A", "0"},
             {{"TSW_ODT_IN", "1"},
              {"ZYN_RECORD_MODE", "replay"},
              {"ZYN_RECORD_DIR", sparse.parent_path().string()}});
  EXPECT_EQ(replay.exitStatus, 3);
  EXPECT_NE(replay.err.find("cannot replay from " + sparse.string() +
                            ": its size, 2147483648 bytes, is above "
                            "ZYN_RECORD_MAX_BYTES (1073741824 bytes)"),
            std::string::npos)
      << replay.err;
}

// A script line is bounded: input that is no script ends with a clear line.
TEST_F(OutputFiles, AScriptLineLongerThanTheBoundIsAFaultOfThatLine) {
  const ProcessResult zeros = zyntest::RunProcess(
      {"/bin/sh", "-c", "exec \"$0\" < /dev/zero", ZYNESC}, m_Env);
  EXPECT_EQ(zeros.out, "");
  EXPECT_EQ(zeros.err,
            "zynesc: standard input, line 1: the line is longer than 1048576 "
            "bytes\n");
  EXPECT_EQ(zeros.exitStatus, 2);
  const ProcessResult later =
      Zynesc({}, {}, "is-active Good A\n" + std::string(1048577, 'x') + "\n");
  EXPECT_EQ(later.out, "=> 1\n");
  EXPECT_EQ(later.err,
            "zynesc: standard input, line 2: the line is longer than 1048576 "
            "bytes\n");
  EXPECT_EQ(later.exitStatus, 2);
}

// A capture whose lock file cannot be opened (a folder in its place) or
// taken never stores: one line, status 1, the record as it was.
TEST_F(OutputFiles, ACaptureWithoutItsLockNeverStores) {
  const fs::path folder = m_Dir / "record";
  fs::create_directories(folder / "capture.ver.lock");
  const std::string before = "ZYNRecord capture.ver 2\nOther 7\n";
  std::ofstream(folder / "capture.ver") << before;
  const ProcessResult result = Zynesc({},
                                      {{"TSW_ODT_IN", "1"},
                                       {"ZYN_RECORD_MODE", "capture"},
                                       {"ZYN_RECORD_DIR", folder.string()}},
                                      "is-active Good A\nrecord-version A 5\n");
  EXPECT_EQ(result.err.rfind("ZYNRecord: capture: cannot lock the record "
                             "folder " +
                                 folder.string() + " (" + folder.string() +
                                 "/capture.ver.lock): Is a directory; "
                                 "nothing is stored\n",
                             0),
            0u)
      << result.err;
  EXPECT_EQ(result.exitStatus, 1);
  EXPECT_EQ(ReadFile(folder / "capture.ver"), before);
}

}  // namespace
