// zynesc record-diff in fresh processes: what changed between two
// recordings, its statuses, and the faults it names.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "ZYNProcessRunner.h"
#include "ZYNTestFiles.h"

namespace {

namespace fs = std::filesystem;
using zyntest::ProcessResult;

// Runs the zynesc program as a child process and compares its exit status, standard output and
// standard error in full. Record writes an input file under the test's temporary folder and
// returns its path, and Diff passes such paths to the program. The statuses checked are 0 for
// equal records, 1 for a difference and 2 for a fault. The header below is the earlier form's; the
// last test writes its files directly to mix that form with the current one.
constexpr const char* kHeader = "ZYNRecord capture.ver 1\n";

class ZYNRecordDiffTest : public ::testing::Test {
 protected:
  // Takes the words after the program name. The vector is passed by value because the program path
  // is inserted in front of them.
  ProcessResult Diff(std::vector<std::string> iArgs) {
    iArgs.insert(iArgs.begin(), ZYNESC);
    return zyntest::RunProcess(iArgs, zyntest::CleanHarnessEnv());
  }
  // The name may hold a folder, as in "new/capture.ver"; the returned path goes straight onto the
  // command line.
  std::string Record(const std::string& iName, const std::string& iLines) {
    return m_Temp.Write(iName, kHeader + iLines);
  }
  zyntest::TempDir m_Temp;
};

TEST_F(ZYNRecordDiffTest, OneLinePerNameThatDiffersSortedByName) {
  struct Case {
    const char* _pLabel;
    // The two sides are written without a header, since Record adds it.
    std::string _A, _B;  // the lines after the header
    bool _bJson;
    int _iStatus;
    std::string _Out;
  };
  // In the third case Alpha and Same hold equal values on both sides and give no line, though
  // their order in the files differs. The rest come out sorted by name: Beta changed, Gone is only
  // in A, New only in B. In JSON the absent side is null, so it cannot be mistaken for a stored 0.
  const Case cases[] = {
      {"same", "A 1\nB -2\n", "A 1\nB -2\n", false, 0, ""},
      {"both empty", "", "", false, 0, ""},
      {"changed, only in A, only in B",
       "Beta 2\nAlpha 1\nSame 7\nGone -2147483648\n",
       "Alpha 1\nBeta 5\nNew 4\nSame 7\n", false, 1,
       "Beta: 2 in A, 5 in B\nGone: -2147483648 only in A\nNew: 4 only in B\n"},
      {"json", "Beta 2\nGone 3\nSame 7\n", "Beta 5\nNew 4\nSame 7\n", true, 1,
       "{\"name\":\"Beta\",\"a\":2,\"b\":5}\n"
       "{\"name\":\"Gone\",\"a\":3,\"b\":null}\n"
       "{\"name\":\"New\",\"a\":null,\"b\":4}\n"},
      {"json, same", "A 1\n", "A 1\n", true, 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c._pLabel);
    std::vector<std::string> args{Record("a.ver", c._A), Record("b.ver", c._B)};
    // The lines name the files as given.
    std::string out = c._Out;
    // Replaces the placeholders " in A" and " in B" with the real paths, which are known only at
    // run time. The search starts over after each replacement, so it ends only if the inserted
    // path does not contain the placeholder itself. JSON lines have no placeholder and stay as
    // they are.
    for (const auto& [side, path] : {std::pair{std::string(" in A"), args[0]},
                                     std::pair{std::string(" in B"), args[1]}})
      for (size_t at; (at = out.find(side)) != std::string::npos;)
        out.replace(at, side.size(), " in " + path);
    args.insert(args.begin(), "record-diff");
    // Inserted last so that it ends up first: the option stands before the command word.
    if (c._bJson) args.insert(args.begin(), "--json");
    ProcessResult result = Diff(args);
    EXPECT_EQ(result.exitStatus, c._iStatus);
    EXPECT_EQ(result.out, out);
    EXPECT_EQ(result.err, "");
  }
}

TEST_F(ZYNRecordDiffTest, AFolderStandsForItsCaptureVer) {
  Record("old run/capture.ver", "A 1\n");
  Record("new/capture.ver", "A 2\n");
  const std::string oldFolder = (m_Temp.Path() / "old run").string();
  // One folder is given with a trailing slash and one without; the output must show each the way
  // it was typed.
  const std::string newFolder = (m_Temp.Path() / "new").string() + "/";
  ProcessResult result = Diff({"record-diff", oldFolder, newFolder});
  EXPECT_EQ(result.exitStatus, 1) << result.err;
  // Named as given, a blank escaped so that the line reads one way.
  EXPECT_EQ(result.out, "A: 1 in " + (m_Temp.Path() / "old\\x20run").string() +
                            ", 2 in " + newFolder + "\n");
}

TEST_F(ZYNRecordDiffTest, ARecordThatCannotBeReadIsNamedWithItsLine) {
  const std::string good = Record("good.ver", "A 1\n");
  const std::string bad = Record("bad.ver", "A 1\nB one\n");
  const std::string missing = (m_Temp.Path() / "missing.ver").string();
  const std::string folder = (m_Temp.Path() / "empty").string();
  // The folder exists but holds no record, so the message has to name the capture.ver looked for
  // inside it.
  fs::create_directory(folder);
  const std::string link = (m_Temp.Path() / "link.ver").string();
  // The link points to a good record, so a refusal can only come from its being a link.
  fs::create_symlink(good, link);
  struct Case {
    std::vector<std::string> _Args;
    std::string _Err;
  };
  const Case cases[] = {
      {{good, bad},
       "zynesc: record-diff: cannot read " + bad +
           ", line 3: the value of B is not a 32-bit decimal integer: "
           "\"one\"\n"},
      // Each side's fault is told.
      {{missing, bad},
       "zynesc: record-diff: cannot read " + missing +
           ": cannot be read: No such file or directory\n"
           "zynesc: record-diff: cannot read " +
           bad +
           ", line 3: the value of B is not a 32-bit decimal integer: "
           "\"one\"\n"},
      {{folder, good},
       "zynesc: record-diff: cannot read " + folder +
           "/capture.ver: cannot be read: No such file or "
           "directory\n"},
      {{link, good},
       "zynesc: record-diff: cannot read " + link +
           ": is a symbolic link, which is never followed\n"},
      {{good},
       "zynesc: record-diff takes 2 words, got 1 (usage: zynesc [--json] "
       "record-diff A B, A and B record files or folders holding "
       "capture.ver)\n"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = c._Args;
    args.insert(args.begin(), "record-diff");
    ProcessResult result = Diff(args);
    EXPECT_EQ(result.exitStatus, 2) << c._Err;
    // A fault leaves standard output empty, so it cannot be taken for a list of differences.
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, c._Err);
  }
}

TEST_F(ZYNRecordDiffTest, OutputThatCannotBeWrittenIsAFault) {
  const std::string a = Record("a.ver", "A 1\n");
  const std::string b = Record("b.ver", "A 2\n");
  // The word after the script becomes $0 and the others $@, so the shell runs the program with its
  // arguments quoted intact. exec puts the program in the shell's place, and the status seen is
  // its own. Writes to /dev/full fail with "No space left on device", and the two records differ
  // so that there is something to write.
  ProcessResult result =
      zyntest::RunProcess({"/bin/sh", "-c", "exec \"$0\" \"$@\" > /dev/full",
                           ZYNESC, "record-diff", a, b},
                          zyntest::CleanHarnessEnv());
  EXPECT_EQ(result.exitStatus, 2);
  EXPECT_EQ(result.err,
            "zynesc: record-diff: standard output cannot be written: No space "
            "left on device\n");
}

// A record of an earlier version against one a killed capture left in the
// current form: later lines replace earlier ones, a cut-short last line is
// no store.
TEST_F(ZYNRecordDiffTest, ReadsBothFormsOfTheRecord) {
  // Written through m_Temp because Record would put the earlier header in front of both files.
  const std::string earlier =
      m_Temp.Write("earlier.ver", "ZYNRecord capture.ver 1\nA 1\nB 2\nC 5\n");
  // B is stored as 1 and then 3, so 3 counts. The last line "C 6" has no line break and is
  // dropped, which leaves C at 5. A and C then equal the earlier record, and B is the one
  // difference.
  const std::string current = m_Temp.Write(
      "current.ver", "ZYNRecord capture.ver 2\nB 1\nA 1\nB 3\nC 5\nC 6");
  ProcessResult result = Diff({"record-diff", earlier, current});
  EXPECT_EQ(result.exitStatus, 1);
  EXPECT_EQ(result.out, "B: 2 in " + earlier + ", 3 in " + current + "\n");
  EXPECT_EQ(result.err, "");
}

}  // namespace
