// What comes around zynesc, in bash: its completion of options, commands,
// dictionary and variable names, and scripts/run.sh when the build fails.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "ZYNProcessRunner.h"
#include "ZYNTestFiles.h"

namespace {

namespace fs = std::filesystem;
using zyntest::ProcessResult;

// Completes the line isWords (its last word the current one; a line ending
// with a blank completes an empty word) in bash from the folder isFolder,
// with zynesc on the PATH: the completions, one a line.
ProcessResult Complete(const std::string& isWords, const std::string& isFolder,
                       zyntest::EnvChanges iEnv) {
  const std::string completion =
      ZYN_SOURCE_DIR "/tools/zynesc/completion/zynesc";
  const std::string script =
      "source \"$0\"; cd \"$2\" || exit 9; read -ra COMP_WORDS <<<\"$1\"; "
      "[[ $1 == *' ' ]] && COMP_WORDS+=(''); "
      "COMP_CWORD=$((${#COMP_WORDS[@]} - 1)); _zynesc; "
      "printf '%s\\n' \"${COMPREPLY[@]}\" | sed '/^$/d'";
  iEnv["PATH"] =
      fs::path(ZYNESC).parent_path().string() + ":" + std::getenv("PATH");
  return zyntest::RunProcess(
      {"/bin/bash", "-c", script, completion, isWords, isFolder}, iEnv);
}

TEST(ZYNEscCompletion, CompletesOptionsCommandsDictionariesAndVariables) {
  zyntest::TempDir dir;
  dir.Write("first/Checkout.json", "{}");
  dir.Write("first/Cart.json",
            R"({"variables": [{"name": "Apple"}, null, {"name": "Apricot"},
                {"name": "Banana"}]})");
  dir.Write("second/Catalog.json", "{}");
  // Hidden by the first folder's: its variables are not the lookup's.
  dir.Write("second/Cart.json", R"({"variables": [{"name": "Avocado"}]})");
  dir.Write("second/Broken.json", R"({"variables": [{"name": 1}]})");
  dir.Write("second/notes.txt", "");
  // A link to nothing is no dictionary, and the folder's listing goes on
  // past it.
  fs::create_symlink(dir.Path() / "nowhere", dir.Path() / "second/Cabin.json");
  dir.Write("files/capture.ver", "");
  struct Case {
    std::string _Words;  // the line being completed, its last word the current
    std::string _Expected;  // the completions, one a line
  };
  const Case cases[] = {
      {"zynesc --v", "--version\n"},
      {"zynesc -", "--json\n--help\n-h\n--version\n-V\n--\n"},
      {"zynesc is-", "is-active\n"},
      {"zynesc --json re", "reset\nreset-all\nrecord-version\nrecord-diff\n"},
      {"zynesc is-active C", "Cart\nCheckout\nCatalog\n"},
      {"zynesc --json -- list Ca", "Cart\nCatalog\n"},
      {"zynesc which Cart Ch", "Checkout\n"},
      // A dictionary's variables after it, from the file a lookup reads.
      {"zynesc is-active Cart ", "Apple\nApricot\nBanana\n"},
      {"zynesc explain Cart Ap", "Apple\nApricot\n"},
      {"zynesc --json value Cart B", "Banana\n"},
      {"zynesc is-active Cart Apple ", ""},
      {"zynesc is-active Checkout ", ""},
      {"zynesc is-active Broken ", ""},  // refused by the reader: nothing
      {"zynesc is-active Nowhere ", ""},
      {"zynesc is-active ../first/Cart ", ""},  // no lookup reaches it
      {"zynesc name ", ""},
      {"zynesc record-diff FILES/capt", "FILES/capture.ver\n"},
      {"zynesc cov", "coverage\n"},
      {"zynesc he", "header\n"},
      {"zynesc header Ca", "Cart\nCatalog\n"},
      {"zynesc header Cart --n", "--namespace\n"},
      {"zynesc header Cart -o FILES/capt", "FILES/capture.ver\n"},
      {"zynesc coverage --d", "--dictionaries\n"},
      {"zynesc coverage -",
       "--json\n--html\n--by-label\n--baseline\n--fail-on-regression\n"
       "--dictionaries\n"},
      {"zynesc coverage FILES/capt", "FILES/capture.ver\n"},
      {"zynesc coverage --html FILES/capt", "FILES/capture.ver\n"},
      {"zynesc coverage --b", "--by-label\n--baseline\n"},
      {"zynesc coverage --baseline FILES/capt", "FILES/capture.ver\n"},
      {"zynesc --json coverage FILES --dictionaries Ca", "Cart\nCatalog\n"},
      {"zynesc frobnicate ", ""},
  };
  zyntest::EnvChanges env;
  env["ZYN_DICTIONARY_PATH"] =
      (dir.Path() / "first").string() + "::" + (dir.Path() / "second").string();
  for (const Case& c : cases) {
    std::string words = c._Words;
    const std::string files = (dir.Path() / "files").string();
    for (size_t at; (at = words.find("FILES")) != std::string::npos;)
      words.replace(at, 5, files);
    std::string expected = c._Expected;
    for (size_t at; (at = expected.find("FILES")) != std::string::npos;)
      expected.replace(at, 5, files);
    ProcessResult result = Complete(words, dir.Path().string(), env);
    EXPECT_EQ(result.exitStatus, 0) << result.err;
    EXPECT_EQ(result.out, expected) << c._Words;
  }
}

// Names made to run a command when a shell expands them: completing beside
// them runs nothing, and each comes back as it is.
TEST(ZYNEscCompletion, NeverEvaluatesAName) {
  zyntest::TempDir dir;
  const std::vector<std::string> names = {
      "$(touch PWNED1).json", "`touch PWNED2`.json",
      "a;touch PWNED3.json",  "*.json",
      "[ab]?.json",           "with blank.json",
      "${PWD}.json",          "Safe.json"};
  for (const std::string& name : names) dir.Write("dicts/" + name, "{}");
  dir.Write("dicts/Safe.json",
            R"json({"variables": [{"name": "$(touch PWNED4)"},
                {"name": "`touch PWNED5`"}, {"name": "a b;c"}]})json");
  zyntest::EnvChanges env;
  env["ZYN_DICTIONARY_PATH"] = (dir.Path() / "dicts").string();
  const std::string folder = (dir.Path() / "dicts").string();
  std::vector<std::string> sorted = names;
  std::sort(sorted.begin(), sorted.end());
  std::string all;
  for (const std::string& name : sorted) all += name + "\n";
  struct Case {
    std::string _Words;
    std::string _Expected;  // sorted
  };
  const Case cases[] = {
      // Files come back as they are.
      {"zynesc check ", all},
      {"zynesc check $(", "$(touch PWNED1).json\n"},
      {"zynesc check `", "`touch PWNED2`.json\n"},
      {"zynesc record-diff a;", "a;touch PWNED3.json\n"},
      // Only names a lookup can reach are dictionaries.
      {"zynesc is-active ", "Safe\n"},
      {"zynesc which $(", ""},
      {"zynesc coverage L --dictionaries ", "Safe\n"},
      // Variables as they are, however they read to a shell.
      {"zynesc is-active Safe ", "$(touch PWNED4)\n`touch PWNED5`\na b;c\n"},
      {"zynesc is-active Safe $(", "$(touch PWNED4)\n"},
      {"zynesc is-active Safe *", ""},
  };
  for (const Case& c : cases) {
    ProcessResult result = Complete(c._Words, folder, env);
    EXPECT_EQ(result.exitStatus, 0) << result.err;
    std::vector<std::string> lines;
    std::istringstream in(result.out);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    std::sort(lines.begin(), lines.end());
    std::string got;
    for (const std::string& line : lines) got += line + "\n";
    EXPECT_EQ(got, c._Expected) << c._Words;
  }
  for (const fs::path& place : {dir.Path(), dir.Path() / "dicts"})
    for (const char* pMark : {"PWNED1", "PWNED2", "PWNED3", "PWNED4", "PWNED5"})
      EXPECT_FALSE(fs::exists(place / pMark)) << pMark;
  EXPECT_FALSE(fs::exists(fs::path(std::getenv("HOME")) / "PWNED1"));
}

TEST(ZYNEscRunScript, AFailedBuildShowsItsLastLinesAndFails) {
  // run.sh in a copy of the scripts, with a cmake that fails after printing
  // 50 lines and notes the jobs it was given.
  zyntest::TempDir dir;
  fs::create_directories(dir.Path() / "tree/scripts");
  for (const char* pScript : {"run.sh", "build-jobs.sh"})
    fs::copy_file(fs::path(ZYN_SOURCE_DIR) / "scripts" / pScript,
                  dir.Path() / "tree/scripts" / pScript);
  dir.Write("tree/scripts/install-deps.sh", "#!/bin/sh\n");
  dir.Write("bin/cmake",
            "#!/bin/sh\necho \"$*\" >> \"$0.calls\"\n"
            "case \"$*\" in --build*) seq 1 50; exit 7;; esac\n");
  for (const char* pFile : {"tree/scripts/install-deps.sh", "bin/cmake"})
    fs::permissions(dir.Path() / pFile, fs::perms::owner_all);
  const std::string path =
      (dir.Path() / "bin").string() + ":" + std::getenv("PATH");
  ProcessResult result = zyntest::RunProcess(
      {"/bin/bash", (dir.Path() / "tree/scripts/run.sh").string()},
      {{"PATH", path}, {"CMAKE_BUILD_PARALLEL_LEVEL", "3"}});
  EXPECT_EQ(result.exitStatus, 7);
  EXPECT_EQ(result.out, "");
  std::string lastLines = "run.sh: the build failed; its last 40 lines:\n";
  for (int i = 11; i <= 50; ++i) lastLines += std::to_string(i) + "\n";
  EXPECT_EQ(result.err, lastLines);
  std::ifstream calls(dir.Path() / "bin/cmake.calls");
  std::stringstream text;
  text << calls.rdbuf();
  EXPECT_EQ(text.str(), "--preset default\n--build --preset default -j 3\n");
}

}  // namespace
