// zynesc as scripts drive it, in fresh processes: each line runs as it is
// read (a pipe drives it line by line, a capture locks before the first
// command), --json gives JSON Lines whatever the library prints, which and
// check find the dictionary path's files, explain names what a replay or a
// capture did, and the warnings about values that read as "off".
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <sstream>

#include "ZYNProcessRunner.h"
#include "ZYNTestFiles.h"

namespace {

namespace fs = std::filesystem;
using zyntest::ProcessResult;

// zynesc started with pipes on standard input and output, driven one line at
// a time.
class DrivenZynesc {
 public:
  DrivenZynesc(const zyntest::EnvChanges& iEnv) {
    int in[2], out[2];
    if (pipe(in) != 0 || pipe(out) != 0) throw std::runtime_error("pipe");
    m_Pid = fork();
    if (m_Pid == 0) {
      dup2(in[0], STDIN_FILENO);
      dup2(out[1], STDOUT_FILENO);
      for (int fd : {in[0], in[1], out[0], out[1]}) close(fd);
      for (const auto& [name, value] : iEnv)
        value ? setenv(name.c_str(), value->c_str(), 1)
              : unsetenv(name.c_str());
      execl(ZYNESC, ZYNESC, "-", static_cast<char*>(nullptr));
      _exit(127);
    }
    close(in[0]);
    close(out[1]);
    m_iIn = in[1];
    m_iOut = out[0];
  }
  ~DrivenZynesc() {
    if (m_iIn >= 0) close(m_iIn);
    close(m_iOut);
    if (m_Pid > 0 && !m_bWaited) {
      kill(m_Pid, SIGKILL);
      waitpid(m_Pid, nullptr, 0);
    }
  }
  void Send(const std::string& iLine) {
    ASSERT_EQ(write(m_iIn, iLine.data(), iLine.size()),
              static_cast<ssize_t>(iLine.size()));
  }
  // What zynesc wrote until isExpected was read whole, or for 10 s at most.
  std::string ReadUntil(const std::string& isExpected) {
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (m_Read.find(isExpected) == std::string::npos &&
           std::chrono::steady_clock::now() < deadline) {
      pollfd ready{m_iOut, POLLIN, 0};
      if (poll(&ready, 1, 100) <= 0) continue;
      char buffer[256];
      ssize_t n = read(m_iOut, buffer, sizeof buffer);
      if (n <= 0) break;
      m_Read.append(buffer, static_cast<size_t>(n));
    }
    std::string read;
    std::swap(read, m_Read);
    return read;
  }
  // Ends standard input and waits for the status.
  int Finish() {
    close(m_iIn);
    m_iIn = -1;
    int status = 0;
    waitpid(m_Pid, &status, 0);
    m_bWaited = true;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

 private:
  pid_t m_Pid = -1;
  int m_iIn = -1;
  int m_iOut = -1;
  bool m_bWaited = false;
  std::string m_Read;
};

class ZYNEscToolStreamTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_Dir = m_Temp.Path();
    m_Temp.Write("first/T.json", R"({"variables": [
        {"name": "Lvl", "level": 1},
        {"name": "High", "level": 2, "globals": ["T_ALL"]},
        {"name": "Own"},
        {"name": "Rec", "level": 1, "recordInODT": true}]})");
    m_Temp.Write("second/T.json", R"({"variables": []})");
    m_Temp.Write("second/U.json", R"({"variables": [{"name": "U1"}]})");
    m_Temp.Write("second/Bad.json", R"({"variables": [{"level": 1}]})");
    m_Env = zyntest::CleanHarnessEnv();
    m_Env["ZYN_DICTIONARY_PATH"] =
        (m_Dir / "first").string() + ":" + (m_Dir / "second").string();
  }
  ProcessResult Run(std::vector<std::string> iArgs,
                    const std::string& iInput = {}) {
    iArgs.insert(iArgs.begin(), ZYNESC);
    return zyntest::RunProcess(iArgs, m_Env, iInput);
  }
  void UseRecord(const char* iMode) {
    m_Env["TSW_ODT_IN"] = "1";
    m_Env["ZYN_RECORD_MODE"] = iMode;
    m_Env["ZYN_RECORD_DIR"] = m_Dir.string();
  }
  std::string Path(const std::string& iRelative) const {
    return (m_Dir / iRelative).string();
  }
  zyntest::TempDir m_Temp;
  fs::path m_Dir;
  zyntest::EnvChanges m_Env;
};

TEST_F(ZYNEscToolStreamTest, APipeDrivesItLineByLine) {
  DrivenZynesc zynesc(m_Env);
  // Each result comes while standard input is still open: the line ran
  // as soon as it was read, and its result was written before zynesc waited
  // for the next.
  zynesc.Send("is-active T Lvl\n");
  EXPECT_EQ(zynesc.ReadUntil("=> 1\n"), "=> 1\n");
  zynesc.Send("# a comment\nname A\n");
  EXPECT_EQ(zynesc.ReadUntil("=> $A\n"), "=> $A\n");
  zynesc.Send("value T High");  // the last line needs no line break
  EXPECT_EQ(zynesc.Finish(), 0);
  EXPECT_EQ(zynesc.ReadUntil("=> FALSE\n"), "=> FALSE\n");
}

TEST_F(ZYNEscToolStreamTest, ACaptureHoldsItsLockBeforeTheFirstCommand) {
  UseRecord("capture");
  DrivenZynesc first(m_Env);
  // The first capture has read no command yet; its record is there, and a
  // second capture of the folder stops at once.
  const auto deadline =
      std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!fs::exists(Path("capture.ver")) &&
         std::chrono::steady_clock::now() < deadline)
    usleep(10000);
  ProcessResult second = Run({"record-version", "N", "1"});
  EXPECT_EQ(second.exitStatus, 3);
  EXPECT_NE(second.err.find("is in use by another capture"), std::string::npos)
      << second.err;
  first.Send("record-version N 2\n");
  EXPECT_EQ(first.Finish(), 0);
}

// Every line of standard output, parsed: each must be one JSON object.
std::vector<nlohmann::json> JsonLines(const std::string& iOut) {
  std::vector<nlohmann::json> objects;
  std::istringstream lines(iOut);
  for (std::string line; std::getline(lines, line);) {
    auto object = nlohmann::json::parse(line, nullptr, false);
    EXPECT_TRUE(object.is_object()) << line;
    objects.push_back(std::move(object));
  }
  return objects;
}

TEST_F(ZYNEscToolStreamTest, JsonIsJsonLinesWhateverTheLibraryPrints) {
  m_Env["TSW_ODT_IN"] = "1";
  m_Env["ESC_DUMP_VAR_REPORT_AT_END"] = "T";
  ProcessResult result =
      Run({"--json"}, "is-active T Lvl\nis-active T Missing\nname A\n");
  EXPECT_EQ(result.exitStatus, 1) << result.err;
  // One line per command, the library's lines for it inside; those printed
  // at the end of the run, after every command, lines of their own.
  const nlohmann::json expected = nlohmann::json::parse(R"json([
    {"command": "is-active", "arguments": ["T", "Lvl"], "result": 1,
     "output": ["ZYNEscVariables : Variable                                      Lvl   ACTIVATED in dico T : activation forced by environnement (current level)"]},
    {"command": "is-active", "arguments": ["T", "Missing"], "result": 0,
     "error": {"code": "VariableNotFound",
               "message": "variable \"Missing\" not found in dictionary \"T\""},
     "output": ["Variable Missing not found in dico T"]},
    {"command": "name", "arguments": ["A"], "result": "$A"},
    {"output": "# ZYNEscVariableODTDump report of T"},
    {"output": "variable Lvl 1"}])json");
  EXPECT_EQ(nlohmann::json(JsonLines(result.out)), expected) << result.out;
}

TEST_F(ZYNEscToolStreamTest, OptionsInAnyOrder) {
  ProcessResult version = Run({"--version", "--json"});
  EXPECT_EQ(version.exitStatus, 0);
  const auto objects = JsonLines(version.out);
  ASSERT_EQ(objects.size(), 1u);
  EXPECT_EQ(objects[0]["zynesc"], ZYN_PROJECT_VERSION);
  ProcessResult shortVersion = Run({"-V"});
  EXPECT_EQ(shortVersion.out.rfind("zynesc " ZYN_PROJECT_VERSION, 0), 0u);
  ProcessResult afterDashes = Run({"--json", "--", "name", "--json"});
  EXPECT_EQ(afterDashes.exitStatus, 0);
  EXPECT_EQ(afterDashes.out,
            "{\"command\":\"name\",\"arguments\":[\"--json\"],\"result\":\"$"
            "--json\"}\n");
}

TEST_F(ZYNEscToolStreamTest, WhichSaysWhereEachNameComesFrom) {
  ProcessResult result = Run({"which", "T", "U", "ZYNEscVariableODTDump"});
  EXPECT_EQ(result.exitStatus, 0) << result.err;
  // The dump component is registered by the module zynesc links.
  const std::string dump = result.out.substr(result.out.find("=> ZYNEsc"));
  EXPECT_EQ(result.out.substr(0, result.out.size() - dump.size()),
            "=> T file " + Path("first/T.json") + "\n=> T shadows " +
                Path("second/T.json") + "\n=> U file " + Path("second/U.json") +
                "\n");
  EXPECT_EQ(dump.rfind("=> ZYNEscVariableODTDump factory\n", 0), 0u) << dump;

  ProcessResult none = Run({"--json", "which", "Nope"});
  EXPECT_EQ(none.exitStatus, 1);
  EXPECT_EQ(nlohmann::json::parse(none.out)["result"],
            nlohmann::json::parse(
                R"([{"name": "Nope", "kind": "none", "path": null,
                     "shadows": []}])"));
  EXPECT_NE(none.err.find("zynesc: which: dictionary \"Nope\" not found: no "
                          "Nope.json in the folders of ZYN_DICTIONARY_PATH"),
            std::string::npos)
      << none.err;
}

TEST_F(ZYNEscToolStreamTest, CheckAloneReadsTheWholePath) {
  ProcessResult result = Run({"check"});
  EXPECT_EQ(result.exitStatus, 1);
  const std::string bad = Path("second/Bad.json");
  EXPECT_EQ(result.out,
            "=> " + Path("first/T.json") + " accepted\n" + "=> fault: json " +
                "dictionary " + bad +
                ": variables[0] at line 1: missing key \"name\"\n=> " + bad +
                " refused\n=> " + Path("second/T.json") + " shadowed by " +
                Path("first/T.json") + "\n=> " + Path("second/T.json") +
                " accepted\n=> " + Path("second/U.json") + " accepted\n");
}

TEST_F(ZYNEscToolStreamTest, CheckAloneWithNothingToCheckSaysSo) {
  m_Env["ZYN_DICTIONARY_PATH"] = Path("empty");
  ProcessResult result = Run({"check"});
  EXPECT_EQ(result.exitStatus, 0);
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(result.err,
            "zynesc: warning: check: no *.json in the folders of "
            "ZYN_DICTIONARY_PATH (" +
                Path("empty") + "): nothing checked\n");
}

TEST_F(ZYNEscToolStreamTest, InputThatCannotBeReadEndsWithOne) {
  ProcessResult result = zyntest::RunProcess(
      {"/bin/sh", "-c", "exec \"$0\" - < /", ZYNESC}, m_Env);
  EXPECT_EQ(result.exitStatus, 1);
  EXPECT_EQ(result.err,
            "zynesc: status 1: standard input could not be read (Is a "
            "directory)\n");
}

TEST_F(ZYNEscToolStreamTest, ExplainSaysWhatTheRecordDid) {
  // A capture that changes what the rules gave: the whole reason.
  UseRecord("capture");
  m_Env["Rec_Deactivated"] = "1";
  ProcessResult capture = Run({"explain", "T", "Rec"});
  EXPECT_EQ(capture.exitStatus, 0) << capture.err;
  EXPECT_NE(capture.out.find("=> 1 changed by the capture: the record stores "
                             "the status given, not the rules' (variable "
                             "level 1 sub-level -1, current level 1)\n"),
            std::string::npos)
      << capture.out;
  // A replay of a record that lacks the name reads 0.
  m_Env.erase("Rec_Deactivated");
  m_Temp.Write("capture.ver", "ZYNRecord capture.ver 1\nOther 1\n");
  UseRecord("replay");
  for (bool bJson : {false, true}) {
    ProcessResult replay = bJson ? Run({"--json", "explain", "T", "Rec"})
                                 : Run({"explain", "T", "Rec"});
    EXPECT_EQ(replay.exitStatus, 0) << replay.err;
    if (bJson) {
      const auto objects = JsonLines(replay.out);
      ASSERT_FALSE(objects.empty());
      EXPECT_EQ(objects.back()["result"]["reason"], "NotInRecord");
    } else {
      EXPECT_NE(replay.out.find("=> 0 not in the record: a replay reads 0 "
                                "(variable level 1 sub-level -1, current "
                                "level 1)\n"),
                std::string::npos)
          << replay.out;
    }
  }
}

TEST_F(ZYNEscToolStreamTest, ValuesThatReadAsOffAreWarnedAbout) {
  struct Case {
    zyntest::EnvChanges _Settings;
    std::string _Script;
    std::string _Warning;  // empty: none
  };
  const Case cases[] = {
      {{{"Own", "0"}},
       "is-active T Own\n",
       "zynesc: warning: Own=0 activates Own: any non-empty value does\n"},
      {{{"Own", "OFF"}},
       "list T\n",
       "zynesc: warning: Own=OFF activates Own: any non-empty value does\n"},
      {{{"T_ALL", "false"}},
       "value T High\n",
       "zynesc: warning: T_ALL=false activates High: a global variable "
       "activates whatever its value\n"},
      {{{"Own", "No"}}, "is-active T Lvl\n", ""},  // Own was not decided
      {{{"Own", "yes"}}, "is-active T Own\n", ""},
      {{{"ESC_DUMP_VAR_REPORT_AT_END", "Nope"}},
       "is-active T Lvl\n",
       "zynesc: warning: ESC_DUMP_VAR_REPORT_AT_END=Nope names a dictionary "
       "that this run never loaded: nothing is dumped\n"},
  };
  for (const Case& c : cases) {
    zyntest::EnvChanges env = m_Env;
    for (const auto& [name, value] : c._Settings) env[name] = value;
    ProcessResult result = zyntest::RunProcess({ZYNESC}, env, c._Script);
    EXPECT_EQ(result.exitStatus, 0) << c._Script;
    EXPECT_EQ(result.err, c._Warning) << c._Script;
  }
}

TEST_F(ZYNEscToolStreamTest, BothStreamsKeepTheirOrderOnOneFile) {
  // A miss, as a terminal or a log file that holds both streams shows it:
  // the library's report, its open line, the result, zynesc's line.
  ProcessResult result =
      zyntest::RunProcess({"/bin/sh", "-c", "exec \"$0\" - 2>&1", ZYNESC},
                          m_Env, "is-active T Lvl\nis-active T Lvx\nname A\n");
  EXPECT_EQ(result.exitStatus, 1);
  EXPECT_EQ(result.out,
            "=> 1\nZYN UNEXPECTED ERROR: iVarLocationInDico <= 0 in "
            "ZYNEscVariablesManager::IsActive "
            "(ZYNEscSystemItf/ZYNEscSystemVariables.m/src/"
            "ZYNEscVariablesManager:193)\nVariable Lvx not found in dico "
            "T\n=> 0\nzynesc: is-active: variable \"Lvx\" not found in "
            "dictionary \"T\"; did you mean Lvl?\n=> $A\nzynesc: status 1: 1 "
            "dictionary or variable not found; the platform reported 1 "
            "unexpected error\n");
}

}  // namespace
