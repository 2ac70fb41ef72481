// The examples of the README and of the pages under doc/, pasted as a reader
// would paste them. A shell block after a line `<!-- run: ID -->` runs from
// the source folder in a fresh shell and prints, standard error merged in its
// place, the block that follows it (a line starting with `...` there stands
// for any lines). A block after `<!-- example: FILE -->` is FILE's text: its
// lines appear in FILE in their order.
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "ZYNProcessRunner.h"
#include "ZYNTestFiles.h"

namespace {

namespace fs = std::filesystem;

using zyntest::Lines;
using zyntest::ReadFile;

// The pages a reader is sent to.
const char* const kPages[] = {
    "README.md",       "doc/getting-started.md",   "doc/dictionaries.md",
    "doc/settings.md", "doc/record-and-replay.md", "doc/coverage.md",
    "doc/zynesc.md",   "doc/cpp-api.md",           "doc/internals.md"};

// The fenced block that starts after iFrom: its text, and where it ends.
bool NextBlock(const std::string& iPage, std::size_t iFrom, std::string& oText,
               std::size_t& oEnd) {
  const std::size_t fence = iPage.find("\n```", iFrom);
  if (fence == std::string::npos) return false;
  const std::size_t start = iPage.find('\n', fence + 1);
  const std::size_t close = iPage.find("\n```", start);
  if (start == std::string::npos || close == std::string::npos) return false;
  oText = iPage.substr(start + 1, close + 1 - (start + 1));
  oEnd = close + 4;
  return true;
}

// A line with each time of day in UTC (2026-12-26T07:30:00Z, a run's time)
// written TIME: a page shows the time of the run it was written from.
std::string Timeless(const std::string& iLine) {
  static const std::regex kTime(
      "[0-9]{4}-[0-9]{2}-[0-9]{2}T[0-9]{2}:[0-9]{2}:[0-9]{2}Z");
  return std::regex_replace(iLine, kTime, "TIME");
}

// Whether the lines shown match the lines printed, a shown line starting with
// "..." matching any run of printed lines, a time any time.
bool Matches(const std::vector<std::string>& iShown, std::size_t iS,
             const std::vector<std::string>& iPrinted, std::size_t iP) {
  if (iS == iShown.size()) return iP == iPrinted.size();
  if (iShown[iS].rfind("...", 0) == 0) {
    for (std::size_t p = iP; p <= iPrinted.size(); ++p)
      if (Matches(iShown, iS + 1, iPrinted, p)) return true;
    return false;
  }
  return iP < iPrinted.size() &&
         Timeless(iShown[iS]) == Timeless(iPrinted[iP]) &&
         Matches(iShown, iS + 1, iPrinted, iP + 1);
}

void ReplaceAll(std::string& ioText, const std::string& iFrom,
                const std::string& iTo) {
  for (std::size_t at = 0; (at = ioText.find(iFrom, at)) != std::string::npos;
       at += iTo.size())
    ioText.replace(at, iFrom.size(), iTo);
}

struct Example {
  const char* page;
  const char* id;
  // A block of the same page run first in the same shell, quietly, for what
  // it sets up (a file, an exported setting); null when none.
  const char* setup = nullptr;
};

// The commands of the block marked iId of the page, and what it shows.
void ReadExample(const std::string& iPage, const std::string& iId,
                 std::string& oCommands, std::string& oShown) {
  const std::string marker = "<!-- run: " + iId + " -->";
  const std::size_t at = iPage.find("\n" + marker + "\n");
  ASSERT_NE(at, std::string::npos) << marker;
  std::size_t end = 0;
  ASSERT_TRUE(NextBlock(iPage, at + 1, oCommands, end)) << marker;
  ASSERT_TRUE(NextBlock(iPage, end, oShown, end)) << marker;
}

void PrintTo(const Example& iExample, std::ostream* os) {
  *os << iExample.page << " " << iExample.id;
}

class DocExample : public ::testing::TestWithParam<Example> {};

// The commands print what the page shows; the build's zynesc stands for
// build/default/bin/zynesc and a fresh folder for /tmp/.
TEST_P(DocExample, PrintsWhatThePageShows) {
  const Example& example = GetParam();
  const std::string page = ReadFile(fs::path(ZYN_SOURCE_DIR) / example.page);
  std::string commands, shown;
  ASSERT_NO_FATAL_FAILURE(ReadExample(page, example.id, commands, shown));
  if (example.setup) {
    std::string setup, ignored;
    ASSERT_NO_FATAL_FAILURE(ReadExample(page, example.setup, setup, ignored));
    commands = "{\n" + setup + "} >/dev/null 2>&1\n" + commands;
  }
  zyntest::TempDir temp;
  const std::string tmp = temp.Path().string() + "/";
  // The fresh folder first: the sources, and so the build's zynesc, may be
  // under /tmp/ themselves.
  ReplaceAll(commands, "/tmp/", tmp);
  ReplaceAll(shown, "/tmp/", tmp);
  ReplaceAll(commands, "build/default/bin/zynesc", ZYNESC);
  zyntest::EnvChanges env = zyntest::CleanHarnessEnv();
  env["PWD"] = ZYN_SOURCE_DIR;
  const zyntest::ProcessResult result = zyntest::RunProcess(
      {"/bin/bash", "-c",
       "cd '" ZYN_SOURCE_DIR "' && {\n" + commands + "} 2>&1"},
      env);
  EXPECT_EQ(result.exitStatus, 0) << result.err;
  EXPECT_TRUE(Matches(Lines(shown), 0, Lines(result.out), 0))
      << "shown:\n"
      << shown << "printed:\n"
      << result.out;
}

const Example kExamples[] = {
    {"README.md", "tour-dictionary"},
    {"README.md", "tour-is-active", "tour-dictionary"},
    {"README.md", "tour-explain", "tour-dictionary"},
    {"README.md", "tour-check", "tour-dictionary"},
    {"doc/getting-started.md", "demo"},
    {"doc/getting-started.md", "demo-traces"},
    {"doc/getting-started.md", "first-commands"},
    {"doc/dictionaries.md", "format"},
    {"doc/dictionaries.md", "faults"},
    {"doc/dictionaries.md", "warning"},
    {"doc/record-and-replay.md", "capture-replay"},
    {"doc/record-and-replay.md", "recording-stops"},
    {"doc/record-and-replay.md", "record-diff"},
    {"doc/settings.md", "off-value"},
    {"doc/settings.md", "dump"},
    {"doc/coverage.md", "campaign"},
    {"doc/zynesc.md", "miss"},
    {"doc/zynesc.md", "json-errors"},
};

INSTANTIATE_TEST_SUITE_P(Pages, DocExample, ::testing::ValuesIn(kExamples));

// Every block marked to run is in the table above, so none goes unchecked.
TEST(DocExamples, EveryMarkedBlockRuns) {
  std::set<std::pair<std::string, std::string>> listed;
  for (const Example& example : kExamples)
    listed.insert({example.page, example.id});
  const std::regex marker("\n<!-- run: ([a-z0-9-]+) -->\n");
  for (const char* name : kPages) {
    const std::string page = ReadFile(fs::path(ZYN_SOURCE_DIR) / name);
    ASSERT_FALSE(page.empty()) << name;
    for (std::sregex_iterator it(page.begin(), page.end(), marker), end;
         it != end; ++it)
      EXPECT_TRUE(listed.count({name, (*it)[1]})) << name << " " << (*it)[1];
  }
}

// A block taken from a file of the sources is that file's text, in order.
TEST(DocExamples, EveryExcerptIsTheFilesText) {
  const std::regex marker("\n<!-- example: ([A-Za-z0-9_./-]+) -->\n");
  for (const char* name : kPages) {
    const std::string page = ReadFile(fs::path(ZYN_SOURCE_DIR) / name);
    for (std::sregex_iterator it(page.begin(), page.end(), marker), end;
         it != end; ++it) {
      std::string block;
      std::size_t blockEnd = 0;
      ASSERT_TRUE(NextBlock(page, it->position() + 1, block, blockEnd));
      const std::vector<std::string> file =
          Lines(ReadFile(fs::path(ZYN_SOURCE_DIR) / (*it)[1].str()));
      ASSERT_FALSE(file.empty()) << (*it)[1];
      std::size_t next = 0;
      for (const std::string& line : Lines(block)) {
        if (line.empty()) continue;
        while (next < file.size() && file[next] != line) ++next;
        EXPECT_LT(next, file.size())
            << name << ": not in " << (*it)[1] << ", in order: " << line;
        if (next < file.size()) ++next;
      }
    }
  }
}

// The anchor a heading gets: lower case, blanks as '-', other punctuation
// than '-' and '_' dropped.
std::string Anchor(const std::string& iHeading) {
  std::string anchor;
  for (const char c : iHeading) {
    if (std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_')
      anchor += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    else if (c == ' ')
      anchor += '-';
  }
  return anchor;
}

// Every link between the pages leads to a page that exists and, when it
// names one, to a heading of that page.
TEST(DocExamples, EveryLinkLeadsToAPageAndAHeading) {
  const std::regex link(R"(\]\(([A-Za-z0-9_./-]*)(#[A-Za-z0-9_-]+)?\))");
  const std::regex heading("(^|\n)#+ ([^\n]+)");
  for (const char* name : kPages) {
    const fs::path from = fs::path(ZYN_SOURCE_DIR) / name;
    const std::string page = ReadFile(from);
    for (std::sregex_iterator it(page.begin(), page.end(), link), end;
         it != end; ++it) {
      const fs::path target =
          (*it)[1].length() ? from.parent_path() / (*it)[1].str() : from;
      ASSERT_TRUE(fs::exists(target)) << name << ": " << (*it)[0];
      if (!(*it)[2].matched) continue;
      std::set<std::string> anchors;
      const std::string text = ReadFile(target);
      for (std::sregex_iterator h(text.begin(), text.end(), heading), hEnd;
           h != hEnd; ++h)
        anchors.insert(Anchor((*h)[2]));
      EXPECT_TRUE(anchors.count((*it)[2].str().substr(1)))
          << name << ": " << (*it)[0];
    }
  }
}

}  // namespace
