// zynesc --json, in fresh processes: record-diff and coverage, which write
// lines of their own, say a file they cannot read and a wrong command line
// on one JSON line with "error" too, beside the same line of standard error
// and the same status as in text mode; so does a page that cannot be
// written.
#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "ZYNProcessRunner.h"
#include "ZYNTestFiles.h"

namespace {

using json = nlohmann::ordered_json;

// One run of zynesc and what it must say. TMP stands for the fixture's folder, because these
// values are built when the suite is instantiated, before any test has a folder.
struct FaultCase {
  const char* label;
  std::vector<std::string> args;  // after the program, TMP for the folder
  const char* code;
  std::vector<std::string> faults;  // the lines of standard error, TMP too
  bool bUsage;  // refused by the command line's reading: {"error"} alone
};

// GoogleTest finds this by argument-dependent lookup and prints the label for a failing parameter
// instead of the raw bytes of the struct.
void PrintTo(const FaultCase& iCase, std::ostream* os) { *os << iCase.label; }

// Replaces each TMP, so "TMP/bad.ver" with the folder /tmp/x gives "/tmp/x/bad.ver". The search
// restarts at the beginning after each replacement, so isFolder must not contain TMP itself.
std::string WithFolder(std::string isText, const std::string& isFolder) {
  for (std::size_t at; (at = isText.find("TMP")) != std::string::npos;)
    isText.replace(at, 3, isFolder);
  return isText;
}

class JsonFaults : public ::testing::TestWithParam<FaultCase> {
 protected:
  // The cases also name none.ver, none.log and the folder none, which must stay unwritten here:
  // their absence is the fault under test.
  void SetUp() override {
    m_Temp.Write("good.ver", "ZYNRecord capture.ver 1\nA 1\n");
    m_Temp.Write("bad.ver", "ZYNRecord capture.ver 1\nA 1\nB one\n");
    m_Temp.Write("wrong.log", "{\"record\":7}\n");
    // An empty log is readable and yields no fault, so it can stand beside a faulty file without
    // adding to the message.
    m_Temp.Write("empty.log", "");
  }
  zyntest::TempDir m_Temp;
};

TEST_P(JsonFaults, OneLineWithTheErrorBesideTheTextLines) {
  const FaultCase& c = GetParam();
  const std::string tmp = m_Temp.Path().string();
  std::vector<std::string> args{ZYNESC};
  for (const std::string& arg : c.args) args.push_back(WithFolder(arg, tmp));
  const zyntest::ProcessResult result =
      zyntest::RunProcess(args, zyntest::CleanHarnessEnv());

  // Both texts come from the same faults: err gets one prefixed line per fault, message gets them
  // joined by "; " on the single JSON line.
  std::string err, message;
  for (const std::string& fault : c.faults) {
    const std::string line = WithFolder(fault, tmp);
    err += "zynesc: " + line + "\n";
    // Cuts the command's name at the first ": " only, so "coverage: cannot read X: No such file"
    // keeps its second colon. A usage fault is used whole instead, since its first ": " may sit
    // inside "(usage: ".
    const std::string said = line.substr(line.find(": ") + 2);
    message += (message.empty() ? "" : "; ") + (c.bUsage ? line : said);
  }
  // The type is ordered_json, so keys are dumped in the order they are set here: command,
  // arguments, error. The comparison below is on text and depends on that order.
  json line;
  if (!c.bUsage) {
    // Element 0 is the program, so the command is element 2 when --json comes first and element 1
    // when it follows the command, as in "coverage --json".
    line["command"] = args[args[1] == "--json" ? 2 : 1];
    // The expected arguments are the paths below the folder, without options or their values:
    // "--baseline TMP/none.log TMP/empty.log" leaves only empty.log.
    std::vector<std::string> words;
    for (std::size_t k = 1; k < args.size(); ++k)
      if (args[k].rfind(tmp, 0) == 0 && args[k - 1] != "--baseline" &&
          args[k - 1] != "--html")
        words.push_back(args[k]);
    line["arguments"] = words;
  }
  line["error"] = {{"code", c.code}, {"message", message}};
  EXPECT_EQ(result.exitStatus, 2);
  // Comparing the whole output also proves that nothing else, such as a partial report, was
  // printed before or after the JSON line.
  EXPECT_EQ(result.out, line.dump() + "\n");
  EXPECT_EQ(result.err, err);
}

// Starts with a blank because it is appended directly to the fault's own text.
const char kCoverageUsage[] =
    " (usage: zynesc [--json] coverage [--json] [--html FILE] [--by-label] "
    "[--baseline OLD]... [--fail-on-regression] LOG... [--dictionaries "
    "[NAME...]])";
const char kBadB[] =
    "record-diff: cannot read TMP/bad.ver, line 3: the value of B is not a "
    "32-bit decimal integer: \"one\"";

// The last argument names each test by its label, so labels must be unique and made of characters
// GoogleTest accepts in a test name. BadArguments does not imply bUsage: a missing --baseline is
// expected with the command and arguments in the line.
INSTANTIATE_TEST_SUITE_P(
    RecordDiffAndCoverage, JsonFaults,
    ::testing::Values(
        FaultCase{"RecordDiffSideUnreadable",
                  {"--json", "record-diff", "TMP/good.ver", "TMP/bad.ver"},
                  "FileUnreadable",
                  {kBadB},
                  false},
        FaultCase{"RecordDiffBothSides",
                  {"--json", "record-diff", "TMP/none.ver", "TMP/bad.ver"},
                  "FileUnreadable",
                  {"record-diff: cannot read TMP/none.ver: cannot be read: No "
                   "such file or directory",
                   kBadB},
                  false},
        FaultCase{"RecordDiffWordsMissing",
                  {"--json", "record-diff", "TMP/good.ver"},
                  "BadArguments",
                  {"record-diff takes 2 words, got 1 (usage: zynesc [--json] "
                   "record-diff A B, A and B record files or folders holding "
                   "capture.ver)"},
                  true},
        FaultCase{"CoverageLogUnreadable",
                  {"--json", "coverage", "TMP/empty.log", "TMP/none.log"},
                  "FileUnreadable",
                  {"coverage: cannot read TMP/none.log: No such file or "
                   "directory"},
                  false},
        FaultCase{"CoverageOwnJsonLogUnparsed",
                  {"coverage", "--json", "TMP/wrong.log", "TMP/none.log"},
                  "FileUnreadable",
                  {"coverage: cannot read TMP/wrong.log, line 1: key "
                   "\"record\": expected a string",
                   "coverage: cannot read TMP/none.log: No such file or "
                   "directory"},
                  false},
        FaultCase{"CoverageBaselineUnreadable",
                  {"--json", "coverage", "--baseline", "TMP/none.log",
                   "TMP/empty.log"},
                  "FileUnreadable",
                  {"coverage: cannot read TMP/none.log: No such file or "
                   "directory"},
                  false},
        FaultCase{"CoveragePageUnwritable",
                  {"--json", "coverage", "--html", "TMP/none/page.html",
                   "TMP/empty.log"},
                  "FileUnwritable",
                  {"coverage: cannot write TMP/none/page.html: No such file "
                   "or directory"},
                  false},
        FaultCase{
            "CoverageRegressionWithoutBaseline",
            {"--json", "coverage", "--fail-on-regression", "TMP/empty.log"},
            "BadArguments",
            {std::string("coverage: --fail-on-regression needs "
                         "--baseline") +
             kCoverageUsage},
            false},
        FaultCase{"CoverageOwnJsonNoLog",
                  {"coverage", "--json"},
                  "BadArguments",
                  {std::string("coverage: no log given") + kCoverageUsage},
                  true}),
    [](const auto& iInfo) { return std::string(iInfo.param.label); });

}  // namespace
