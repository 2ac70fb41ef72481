// Bad input of the kinds not covered by the suites of each area, given to
// zynesc in fresh processes: record folders it cannot use, dictionary files
// it cannot read, a setting naming a file it cannot write, words it cannot
// hand on, names that are empty, long or look like print directives. Each
// gets a clear error, and the rest of the run goes on unchanged.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "ZYNEscVariablesManager.h"
#include "ZYNLiveObjects.h"
#include "ZYNProcessRunner.h"
#include "ZYNTestFiles.h"

namespace {

namespace fs = std::filesystem;
using zyntest::Lines;
using zyntest::ProcessResult;

bool StartsWith(const std::string& iText, const std::string& iPrefix) {
  return iText.compare(0, iPrefix.size(), iPrefix) == 0;
}

class BadInput : public ::testing::Test {
 protected:
  void SetUp() override {
    m_Dir = m_Temp.Path();
    fs::create_directory(m_Dir / "dicts");
    Write("dicts/Good.json", R"({"variables": [{"name": "A", "level": 1}]})");
    m_Env = zyntest::CleanHarnessEnv();
    m_Env["ZYN_DICTIONARY_PATH"] = (m_Dir / "dicts").string();
  }

  void Write(const std::string& iRelative, const std::string& iText) {
    std::ofstream(m_Dir / iRelative, std::ios::binary) << iText;
  }
  std::string Path(const std::string& iRelative) const {
    return (m_Dir / iRelative).string();
  }
  ProcessResult Script(const std::string& iScript,
                       const zyntest::EnvChanges& iMore = {}) {
    zyntest::EnvChanges env = m_Env;
    for (const auto& [name, value] : iMore) env[name] = value;
    return zyntest::RunProcess({ZYNESC, "-"}, env, iScript);
  }

  zyntest::TempDir m_Temp;
  fs::path m_Dir;
  zyntest::EnvChanges m_Env;
};

TEST_F(BadInput, ARecordFolderThatCannotBeWrittenFailsEachStoreAloud) {
  fs::create_directories(m_Dir / "taken" / "capture.ver");
  struct Case {
    const char* _pLabel;
    std::string _Folder;
    std::string _Reason;
  } cases[] = {
      {"missing folder", Path("missing"), "No such file or directory"},
      {"capture.ver is a folder", Path("taken"), "Is a directory"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c._pLabel);
    ProcessResult result =
        Script("record-version A 5\nrecord-version B -1\nis-active Good A\n",
               {{"ZYN_RECORD_MODE", "capture"}, {"ZYN_RECORD_DIR", c._Folder}});
    // The values are used all the same; the failed stores end the run
    // with status 1.
    EXPECT_EQ(result.exitStatus, 1);
    EXPECT_EQ(result.out, "=> 5\n=> -1\n=> 1\n");
    // zynesc's warning (no harness), then one line for the fresh record, one
    // per store, each naming the cause, and zynesc's status line.
    std::vector<std::string> lines = Lines(result.err);
    ASSERT_EQ(lines.size(), 5u) << result.err;
    EXPECT_TRUE(StartsWith(lines[0], "zynesc: warning: ZYN_RECORD_MODE"))
        << lines[0];
    EXPECT_TRUE(StartsWith(lines[4], "zynesc: status 1: "));
    EXPECT_NE(lines[4].find("stores of the record failed"), std::string::npos)
        << lines[4];
    lines = {lines.begin() + 1, lines.end() - 1};
    EXPECT_TRUE(StartsWith(lines[0], "ZYNRecord: capture: cannot "))
        << lines[0];
    EXPECT_TRUE(StartsWith(lines[1], "ZYNRecord: cannot store A: "))
        << lines[1];
    EXPECT_TRUE(StartsWith(lines[2], "ZYNRecord: cannot store B: "))
        << lines[2];
    for (const std::string& line : lines)
      EXPECT_NE(line.find(c._Folder), std::string::npos) << line;
    for (const std::string& line : lines)
      EXPECT_NE(line.find(c._Reason), std::string::npos) << line;
  }
  EXPECT_FALSE(fs::exists(m_Dir / "missing"));
  EXPECT_TRUE(fs::is_directory(m_Dir / "taken" / "capture.ver"));
  EXPECT_TRUE(fs::is_empty(m_Dir / "taken" / "capture.ver"));

  // A replay from it stops at its first use of the record.
  ProcessResult replay = Script(
      "name X\nrecord-version A 0\n",
      {{"ZYN_RECORD_MODE", "replay"}, {"ZYN_RECORD_DIR", Path("taken")}});
  EXPECT_EQ(replay.exitStatus, 3);
  EXPECT_EQ(replay.out, "=> $X\n");
  // After zynesc's warning: no harness.
  EXPECT_NE(replay.err.find("\nZYN FATAL ERROR: ZYNRecord: cannot "
                            "replay from " +
                            Path("taken/capture.ver")),
            std::string::npos)
      << replay.err;
  EXPECT_NE(replay.err.find("not a regular file"), std::string::npos)
      << replay.err;
}

TEST_F(BadInput, ADictionaryFileThatCannotBeReadCreatesNothing) {
  fs::create_directory(m_Dir / "dicts" / "Folder.json");
  Write("dicts/Empty.json", "");
  Write("dicts/Deep.json", std::string(100000, '[') + std::string(100000, ']'));
  Write("dicts/Latin1.json", "{\"variables\": [{\"name\": \"caf\xE9\"}]}");
  Write("dicts/Nul.json",
        std::string("{\"variables\": [{\"name\": \"A\0\"}]}", 31));
  // Neither waits for a writer nor reads without end.
  ASSERT_EQ(mkfifo(Path("dicts/Fifo.json").c_str(), 0600), 0);
  fs::create_symlink("/dev/zero", m_Dir / "dicts" / "Zero.json");
  Write("dicts/Large.json",
        "{\"variables\": [" + std::string(2000, ' ') + "]}");
  m_Env["ZYN_DICTIONARY_MAX_BYTES"] = "1000";
  struct Case {
    const char* _pName;
    bool _bRefused;  // a line of the JSON reader says why
  } cases[] = {{"Missing", false}, {"Folder", false}, {"Empty", true},
               {"Deep", true},     {"Latin1", true},  {"Nul", true},
               {"Fifo", true},     {"Zero", true},    {"Large", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c._pName);
    const std::string name = c._pName;
    ProcessResult result = Script("list " + name + "\nis-active Good A\nlist " +
                                  name + "\nreset-all " + name + "\n");
    EXPECT_EQ(result.exitStatus, 1);
    EXPECT_EQ(result.out, "=> none\n=> 1\n=> none\n=> E_FAIL\n");
    // Tried again at each command; each refusal is one line naming the file.
    const std::string cannot = "zynesc: list: dictionary \"" + name + "\" ";
    std::vector<std::string> lines = Lines(result.err);
    std::vector<std::string> reader;
    int nCannot = 0;
    for (const std::string& line : lines) {
      if (StartsWith(line, cannot))
        ++nCannot;
      else if (StartsWith(line, "json dictionary "))
        reader.push_back(line);
    }
    EXPECT_EQ(nCannot, 2) << result.err;
    if (c._bRefused) {
      ASSERT_EQ(reader.size(), 3u) << result.err;
      EXPECT_TRUE(StartsWith(
          reader[0],
          "json dictionary " + Path("dicts/" + name + ".json") + ": "))
          << reader[0];
    } else {
      EXPECT_TRUE(reader.empty()) << result.err;
    }
  }
}

// Under a file-size limit (ulimit -f) a write beyond it fails as on a full
// disk: the failed stores and the lost output are said and counted, the
// script runs to its end, and zynesc ends with status 1, not by a signal.
TEST_F(BadInput, AFileSizeLimitFailsWritesLikeAFullDisk) {
  std::string script;
  for (int i = 1; i <= 60; ++i)
    script += "record-version Name_of_a_recorded_value_" + std::to_string(i) +
              " " + std::to_string(i) + "\n";
  script += "name Last\n";
  struct Case {
    const char* _pLabel;
    std::string _Shell;   // run with $0 zynesc, $1 a file in the folder
    std::string _Reason;  // of zynesc's last line
    const char* _pWrite;  // a line of the failed writes, or null
  } cases[] = {
      {"the record", "ulimit -f 2; exec \"$0\" -",
       "stores of the record failed", "cannot write "},
      {"standard output", "ulimit -f 2; exec \"$0\" - > \"$1\"",
       "standard output could not be written", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c._pLabel);
    fs::remove(m_Dir / "capture.ver");
    ProcessResult result = zyntest::RunProcess(
        {"/bin/sh", "-c", c._Shell, ZYNESC, Path("out")},
        [&] {
          zyntest::EnvChanges env = m_Env;
          env["TSW_ODT_IN"] = "1";
          env["ZYN_RECORD_MODE"] = "capture";
          env["ZYN_RECORD_DIR"] = m_Dir.string();
          return env;
        }(),
        script);
    EXPECT_EQ(result.signal, 0);
    EXPECT_EQ(result.exitStatus, 1) << result.err;
    std::vector<std::string> lines = Lines(result.err);
    ASSERT_FALSE(lines.empty());
    EXPECT_TRUE(StartsWith(lines.back(), "zynesc: status 1: ")) << lines.back();
    EXPECT_NE(lines.back().find(c._Reason), std::string::npos) << lines.back();
    if (c._pWrite) {
      EXPECT_NE(result.err.find(std::string(c._pWrite) + Path("capture.ver") +
                                ": File too large"),
                std::string::npos)
          << result.err;
      // The script ran to its end.
      EXPECT_TRUE(result.out.size() >= 9 &&
                  result.out.compare(result.out.size() - 9, 9, "=> $Last\n") ==
                      0)
          << result.out;
    }
  }
}

// A dictionary that memory cannot hold is a fault of that file, said on one
// line that names it, whether it is checked or loaded: never an exception's
// own name, never a signal. (A sanitizer reserves more address space than
// any limit the test could set, so there the limit would stop zynesc first.)
TEST_F(BadInput, ADictionaryTooLargeForMemoryIsAFaultNamingTheFile) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  GTEST_SKIP() << "an address-space limit stops a sanitized program at start";
#else
  {
    std::ofstream big(m_Dir / "dicts" / "Big.json", std::ios::binary);
    big << R"({"variables": [)";
    for (int i = 0; i < 1500000; ++i)
      big << (i ? "," : "") << R"({"name": "V)" << i << R"(", "level": 1})";
    big << "]}";
  }
  const std::string path = Path("dicts/Big.json");
  struct Case {
    const char* _pLabel;
    std::vector<std::string> _Args;
    int _iStatus;
    std::string _Line;  // a whole line of standard output or error
  } cases[] = {
      {"check",
       {"check", path},
       1,
       "=> fault: json dictionary " + path +
           ": cannot be checked: not enough memory to read it"},
      {"load",
       {"is-active", "Big", "V1"},
       1,
       "json dictionary " + path +
           ": cannot be loaded: not enough memory to read it"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c._pLabel);
    std::vector<std::string> argv = {
        "/bin/sh", "-c", "ulimit -v 150000; exec \"$0\" \"$@\"", ZYNESC};
    argv.insert(argv.end(), c._Args.begin(), c._Args.end());
    ProcessResult result = zyntest::RunProcess(argv, m_Env);
    EXPECT_EQ(result.signal, 0);
    EXPECT_EQ(result.exitStatus, c._iStatus) << result.err;
    std::vector<std::string> lines = Lines(result.out);
    for (const std::string& line : Lines(result.err)) lines.push_back(line);
    EXPECT_NE(std::find(lines.begin(), lines.end(), c._Line), lines.end())
        << result.out << result.err;
    EXPECT_EQ(result.out.find("bad_alloc"), std::string::npos) << result.out;
    EXPECT_EQ(result.err.find("bad_alloc"), std::string::npos) << result.err;
  }
#endif
}

// A name of a file or folder holding a line break cannot forge a line: it
// is written \xHH in every line naming it, in check's results, in the
// lines of a dictionary load and in record-diff's.
TEST_F(BadInput, AFileNameCannotForgeALine) {
  const std::string forged = "\n=> payroll.json accepted";
  const std::string shown = "\\x0A=>\\x20payroll.json\\x20accepted";
  fs::create_directory(m_Dir / ("d" + forged));
  Write("d" + forged + "/Bad.json", R"({"variables": [{"level": 1}]})");
  Write("x" + forged + ".json", R"({"variables": [{"level": 1}]})");
  Write("r" + forged, "not a record\n");
  struct Case {
    const char* _pLabel;
    std::vector<std::string> _Argv;
    std::string _Expected;  // a line of standard output or error
  } cases[] = {
      {"check",
       {ZYNESC, "check", Path("x" + forged + ".json")},
       "=> " + Path("x" + shown + ".json") + " refused"},
      {"a load",
       {ZYNESC, "is-active", "Bad", "A"},
       "json dictionary " + Path("d" + shown + "/Bad.json") +
           ": variables[0] at line 1: missing key \"name\""},
      {"record-diff",
       {ZYNESC, "record-diff", Path("r" + forged), Path("r" + forged)},
       "zynesc: record-diff: cannot read " + Path("r" + shown)},
  };
  zyntest::EnvChanges env = m_Env;
  env["ZYN_DICTIONARY_PATH"] = Path("d" + forged);
  for (const Case& c : cases) {
    SCOPED_TRACE(c._pLabel);
    ProcessResult result = zyntest::RunProcess(c._Argv, env);
    EXPECT_NE(result.exitStatus, 0);
    bool bFound = false;
    for (const std::string& line : Lines(result.out + result.err)) {
      EXPECT_FALSE(StartsWith(line, "=> payroll")) << line;
      bFound = bFound || StartsWith(line, c._Expected);
    }
    EXPECT_TRUE(bFound) << result.out << result.err;
  }
}

TEST_F(BadInput, ACallLogThatCannotBeWrittenChangesNothing) {
  ProcessResult result =
      Script("is-active Good A\n",
             {{"ZYN_PLATFORM_CALL_LOG", Path("missing/calls.log")}});
  EXPECT_EQ(result.exitStatus, 0);
  EXPECT_EQ(result.out, "=> 1\n");
  EXPECT_EQ(result.err, "");
  EXPECT_FALSE(fs::exists(m_Dir / "missing"));
}

// check of the whole path meets what a lookup meets: a FIFO or a link to a
// device under a dictionary's name is refused and hides the later file of
// that name, a folder is passed by as the lookup passes it, and a name no
// lookup can reach is refused as such.
TEST_F(BadInput, CheckOfThePathReportsWhatALookupWouldMeet) {
  const std::string dictionary =
      R"({"variables": [{"name": "A", "level": 1}]})";
  fs::create_directories(m_Dir / "early");
  fs::create_directories(m_Dir / "late" / "Folder.json");
  ASSERT_EQ(::mkfifo(Path("early/Shop.json").c_str(), 0600), 0);
  fs::create_symlink("/dev/zero", m_Dir / "early" / "Zero.json");
  for (const char* name : {"late/Shop.json", "late/Zero.json",
                           "late/q\"uo\\te.json", "late/Folder.json/X.json"})
    Write(name, dictionary);
  const std::string early = Path("early"), late = Path("late");
  const ProcessResult result =
      Script("check\n", {{"ZYN_DICTIONARY_PATH", early + ":" + late}});
  EXPECT_EQ(result.out,
            "=> fault: json dictionary " + early +
                "/Shop.json: cannot be read: not a regular file (a FIFO)\n"
                "=> " +
                early +
                "/Shop.json refused\n"
                "=> fault: json dictionary " +
                early +
                "/Zero.json: cannot be read: not a regular file (a character "
                "device)\n"
                "=> " +
                early +
                "/Zero.json refused\n"
                "=> " +
                late + "/Shop.json shadowed by " + early +
                "/Shop.json\n"
                "=> " +
                late +
                "/Shop.json accepted\n"
                "=> " +
                late + "/Zero.json shadowed by " + early +
                "/Zero.json\n"
                "=> " +
                late +
                "/Zero.json accepted\n"
                "=> fault: json dictionary " +
                late +
                "/q\"uo\\x5Cte.json: no lookup can reach this name (a "
                "dictionary name is letters, digits, '_', '-' and '.', not "
                "starting with '.' or '-')\n"
                "=> " +
                late + "/q\"uo\\x5Cte.json refused\n");
  EXPECT_EQ(result.err, "zynesc: status 1: 3 dictionary files refused\n");
  EXPECT_EQ(result.exitStatus, 1);
}

// A valid JSON number too large for a double is the fault of its entry, with
// its line, and the entries after it are read as ever.
TEST_F(BadInput, ANumberTooLargeForADoubleIsAFaultOfItsEntry) {
  Write("dicts/Big.json",
        "{\"variables\": [\n {\"name\": \"A\", \"level\": 1e999},\n"
        " {\"name\": \"B\", \"level\": 2, \"subLevel\": -1E+400},\n"
        " {\"name\": \"C\", \"level\": \"x\"}]}\n");
  const std::string file = Path("dicts/Big.json");
  const ProcessResult result = Script("check " + file + "\n");
  EXPECT_EQ(result.out,
            "=> fault: json dictionary " + file +
                ": variables[0] (\"A\") at line 2, key \"level\": expected a "
                "32-bit integer, got 1e999 (out of range)\n"
                "=> fault: json dictionary " +
                file +
                ": variables[1] (\"B\") at line 3, key \"subLevel\": expected "
                "a 32-bit integer, got -1E+400 (out of range)\n"
                "=> fault: json dictionary " +
                file +
                ": variables[2] (\"C\") at line 4, key \"level\": expected a "
                "32-bit integer, got a string\n"
                "=> " +
                file + " refused\n");
  EXPECT_EQ(result.exitStatus, 1);
}

// A byte-count setting takes every count up to 2^64-1, and none above.
TEST_F(BadInput, AByteCountSettingTakesEveryValueUpTo2To64) {
  struct Case {
    const char* _pValue;
    bool _bTaken;
  } cases[] = {
      {"18446744073709551615", true},
      {"9223372036854775808", true},
      {"18446744073709551616", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c._pValue);
    const ProcessResult result =
        Script("is-active Good A\n", {{"ZYN_DICTIONARY_MAX_BYTES", c._pValue}});
    EXPECT_EQ(result.out, c._bTaken ? "=> 1\n" : "=> 0\n");
    EXPECT_EQ(result.err.find("not a number of bytes") == std::string::npos,
              c._bTaken)
        << result.err;
  }
}

// Whether every byte of iText is part of well-formed UTF-8.
bool IsUtf8(const std::string& iText) {
  for (std::size_t i = 0; i < iText.size();) {
    const unsigned char c = static_cast<unsigned char>(iText[i]);
    const std::size_t n = c < 0x80                 ? 1
                          : c >= 0xC2 && c <= 0xDF ? 2
                          : c >= 0xE0 && c <= 0xEF ? 3
                          : c >= 0xF0 && c <= 0xF4 ? 4
                                                   : 0;
    if (n == 0 || i + n > iText.size()) return false;
    for (std::size_t j = 1; j < n; ++j)
      if ((static_cast<unsigned char>(iText[i + j]) & 0xC0) != 0x80)
        return false;
    i += n;
  }
  return true;
}

// Bytes that are not UTF-8, from a word or a file, reach no line raw: they
// are written \xHH. A name holding a bidirectional control or U+FEFF, which
// could pass for another name, is read with a warning naming its entry and
// shown escaped.
TEST_F(BadInput, EveryLineEscapesWhatATerminalWouldHide) {
  Write("dicts/Raw.json", "{\"variables\": [\xff]}");
  Write("dicts/Hidden.json",
        "{\"variables\": [{\"name\": \"Shop\xe2\x80\xaeXY\", \"level\": 1},"
        " {\"name\": \"\xef\xbb\xbf\x41\", \"level\": 1}]}");
  const std::string raw = Path("dicts/Raw.json");
  const std::string hidden = Path("dicts/Hidden.json");
  const std::string warning =
      " has a name holding a bidirectional control or U+FEFF, which can make "
      "it look like another name\n";
  struct Case {
    const char* _pLabel;
    std::string _Script;
    std::string _Out;
    std::string _Err;
  } cases[] = {
      {"a word of the script", "is-active Good \xff\xfe\nfoo\xff\n",
       "Variable \xff\xfe not found in dico Good\n=> 0\n",
       "ZYN UNEXPECTED ERROR: iVarLocationInDico <= 0 in "
       "ZYNEscVariablesManager::IsActive "
       "(ZYNEscSystemItf/ZYNEscSystemVariables.m/src/"
       "ZYNEscVariablesManager:193)\n"
       "zynesc: is-active: variable \"\\xFF\\xFE\" not found in dictionary "
       "\"Good\"\n"
       "zynesc: standard input, line 2: unknown command \"foo\\xFF\" (zynesc "
       "--help lists the commands)\n"},
      {"what the JSON parser last read", "check " + raw + "\n",
       "=> fault: json dictionary " + raw +
           ": malformed JSON: parse error at line 1, column 16: syntax error "
           "while parsing value - invalid literal; last read: "
           "'\"variables\": [\\xFF'\n=> " +
           raw + " refused\n",
       "zynesc: status 1: 1 dictionary file refused\n"},
      {"names that hide what they hold", "list Hidden\n",
       "=> Shop\\xE2\\x80\\xAEXY 1\n=> \\xEF\\xBB\\xBFA 1\n",
       "json dictionary " + hidden +
           ": warning: variables[0] (\"Shop\\u202eXY\") "
           "at line 1" +
           warning + "json dictionary " + hidden +
           ": warning: variables[1] (\"\\ufeffA\") at line 1" + warning},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c._pLabel);
    const ProcessResult result = Script(c._Script);
    EXPECT_EQ(result.out, c._Out);
    // The library's own trace keeps the name as it was given.
    if (std::string(c._pLabel) != "a word of the script") {
      EXPECT_TRUE(IsUtf8(result.out)) << result.out;
    }
    EXPECT_TRUE(IsUtf8(result.err)) << result.err;
    // The whole of it, but for the status line that ends a failed run.
    EXPECT_EQ(result.err.substr(0, c._Err.size()), c._Err);
  }
}

TEST_F(BadInput, AWordWithANulByteIsRefusedAfterTheLinesBefore) {
  ProcessResult result = Script(
      std::string("record-version N 1\nname a\0b\nname c\n", 35),
      {{"ZYN_RECORD_MODE", "capture"}, {"ZYN_RECORD_DIR", m_Dir.string()}});
  EXPECT_EQ(result.exitStatus, 2);
  EXPECT_EQ(result.out, "=> 1\n");
  EXPECT_EQ(result.err,
            "zynesc: warning: ZYN_RECORD_MODE=capture without TSW_ODT_IN: the "
            "statuses of variables are recorded only under the test harness, "
            "none will be\n"
            "zynesc: standard input, line 2: word 2 \"a\\x00b\" holds a NUL "
            "byte\n");
  // The first line ran and stored its value; the refused line and the
  // ones after it did not run.
  EXPECT_TRUE(fs::exists(m_Dir / "capture.ver"));
}

TEST_F(BadInput, NamesAreHandedOnAsTheyAre) {
  const std::string longName(5000, 'v');
  struct Case {
    const char* _pLabel;
    std::string _Script;
    std::string _Out;
    int _nErrLines;
  } cases[] = {
      {"empty names",
       "is-active \"\" \"\"\nvalue Good \"\"\nname \"\"\nreset \"\" A\n"
       "reset-all \"\"\nrecord-version \"\" 4\nlist \"\"\n",
       "=> 0\nVariable  not found in dico Good\n=> FALSE\n=> $\n"
       "=> E_INVALIDARG\n=> E_INVALIDARG\n=> 4\n=> none\n",
       // !pDico, the missing variable, two failed loads, zynesc's list line
       // and its status line
       6},
      {"print directives",
       "name %s%n\nis-active Good %n%s\nrecord-version %n 7\n",
       "=> $%s%n\nVariable %n%s not found in dico Good\n=> 0\n=> 7\n",
       // the library's line, zynesc's miss and status lines
       3},
      {"a long name",
       "name " + longName + "\nis-active Good " + longName + "\n",
       "=> $" + longName + "\nVariable " + longName +
           " not found in dico Good\n=> 0\n",
       3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c._pLabel);
    ProcessResult result = Script(c._Script);
    // Each case meets a miss or an unexpected error.
    EXPECT_EQ(result.exitStatus, 1) << result.err;
    EXPECT_EQ(result.out, c._Out);
    EXPECT_EQ(Lines(result.err).size(), static_cast<size_t>(c._nErrLines))
        << result.err;
  }
}

// Null names, which only a module can give: the empty name.
class NullNames : public zyntest::LiveObjectTest {};

TEST_F(NullNames, CountAsTheEmptyName) {
  EXPECT_EQ(ZYNEscVariablesManager::GetRecordODTVersion(nullptr, 4), 4);
  EXPECT_EQ(ZYNEscVariablesManager::GetRecordODTVersion("", 5), 4);
  EXPECT_EQ(ZYNEscVariablesManager::IsActive(nullptr, nullptr), 0);
  EXPECT_EQ(ZYNEscVariablesManager::ResetVariable(nullptr, nullptr),
            E_INVALIDARG);
  EXPECT_EQ(ZYNEscVariablesManager::ResetAllVariables(nullptr), E_INVALIDARG);
  EXPECT_STREQ(
      ZYNEscVariablesManager::GetAfrVarNameFromVarName(nullptr).ConvertToChar(),
      "$");
}

}  // namespace
