// What comes around zynesc, in bash: its completion of options, commands
// and dictionary names, and scripts/run.sh when the build fails.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "ZYNProcessRunner.h"
#include "ZYNTestFiles.h"

namespace {

namespace fs = std::filesystem;
using zyntest::ProcessResult;

TEST(ZYNEscCompletion, CompletesOptionsCommandsAndDictionaries) {
  zyntest::TempDir dir;
  dir.Write("first/Checkout.json", "{}");
  dir.Write("first/Cart.json", "{}");
  dir.Write("second/Catalog.json", "{}");
  dir.Write("second/notes.txt", "");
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
      {"zynesc is-active Cart ", ""},  // a variable: no dictionary names
      {"zynesc which Cart Ch", "Checkout\n"},
      {"zynesc record-diff FILES/capt", "FILES/capture.ver\n"},
      {"zynesc cov", "coverage\n"},
      {"zynesc coverage --d", "--dictionaries\n"},
      {"zynesc coverage FILES/capt", "FILES/capture.ver\n"},
      {"zynesc coverage --html FILES/capt", "FILES/capture.ver\n"},
      {"zynesc --json coverage FILES --dictionaries Ca", "Cart\nCatalog\n"},
  };
  const std::string completion =
      ZYN_SOURCE_DIR "/tools/zynesc/completion/zynesc";
  for (const Case& c : cases) {
    std::string words = c._Words;
    const std::string files = (dir.Path() / "files").string();
    for (size_t at; (at = words.find("FILES")) != std::string::npos;)
      words.replace(at, 5, files);
    std::string expected = c._Expected;
    for (size_t at; (at = expected.find("FILES")) != std::string::npos;)
      expected.replace(at, 5, files);
    // The current word may be empty: the line's words end with it.
    const std::string script =
        "source \"$0\"; read -ra COMP_WORDS <<<\"$1\"; "
        "[[ $1 == *' ' ]] && COMP_WORDS+=(''); "
        "COMP_CWORD=$((${#COMP_WORDS[@]} - 1)); _zynesc; "
        "printf '%s\\n' \"${COMPREPLY[@]}\" | sed '/^$/d'";
    zyntest::EnvChanges env;
    env["ZYN_DICTIONARY_PATH"] = (dir.Path() / "first").string() +
                                 "::" + (dir.Path() / "second").string();
    ProcessResult result = zyntest::RunProcess(
        {"/bin/bash", "-c", script, completion, words}, env);
    EXPECT_EQ(result.exitStatus, 0) << result.err;
    EXPECT_EQ(result.out, expected) << c._Words;
  }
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
