// The folders searched for component modules, read in fresh processes since
// the installation's folder is found once per process: ZYN_COMPONENT_PATH
// first, then the components folder that belongs with the platform library,
// in the build tree and in an installation moved elsewhere.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "ZYNProcessRunner.h"
#include "ZYNTestFiles.h"

namespace {

namespace fs = std::filesystem;
using zyntest::EnvChanges;
using zyntest::ProcessResult;

ProcessResult Scenario(const std::vector<std::string>& iArgs,
                       const EnvChanges& iChanges) {
  EnvChanges env = zyntest::CleanHarnessEnv();
  for (const auto& [name, value] : iChanges) env[name] = value;
  std::vector<std::string> argv{ZYN_PLATFORM_SCENARIO};
  argv.insert(argv.end(), iArgs.begin(), iArgs.end());
  return zyntest::RunProcess(argv, env);
}

TEST(ZYNComponentSearchFoldersTest, ThePathComesFirstThenTheBuildsFolder) {
  const std::string build = ZYN_BUILD_COMPONENT_DIR;
  struct Case {
    const char* label;
    EnvChanges env;
    std::string expected;
  } cases[] = {
      {"no setting", {}, build + "\n"},
      {"path with empty entries",
       {{"ZYN_COMPONENT_PATH", ":/first::/second/:"}},
       "/first\n/second/\n" + build + "\n"},
      {"default folder off",
       {{"ZYN_COMPONENT_PATH", "/first"}, {"ZYN_NO_DEFAULT_COMPONENTS", "1"}},
       "/first\n"},
      {"off and no path", {{"ZYN_NO_DEFAULT_COMPONENTS", "yes"}}, ""},
      {"empty off setting", {{"ZYN_NO_DEFAULT_COMPONENTS", ""}}, build + "\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    ProcessResult result = Scenario({"search-folders"}, c.env);
    EXPECT_EQ(result.exitStatus, 0) << result.err;
    EXPECT_EQ(result.out, c.expected);
    EXPECT_EQ(result.err, "");
  }
}

// A copy of the platform library in PREFIX/lib, found first by the loader,
// stands for an installation moved to a new place: its folder is
// PREFIX/lib/ZYNEscSystemItf/components, and a module there is loaded
// without any setting.
TEST(ZYNComponentSearchFoldersTest, AMovedInstallationSearchesItsOwnFolder) {
  zyntest::TempDir prefix;
  const fs::path lib = fs::canonical(prefix.Path()) / "lib";
  const fs::path components = lib / "ZYNEscSystemItf" / "components";
  fs::create_directories(components);
  fs::copy_file(ZYN_PLATFORM_LIBRARY, lib / ZYN_PLATFORM_SONAME);
  fs::copy_file(fs::path(ZYN_TEST_COMPONENT_DIR) / "ZYNTestModuleComponent.so",
                components / "ZYNTestModuleComponent.so");
  const EnvChanges moved{{"LD_LIBRARY_PATH", lib.string()}};

  ProcessResult folders = Scenario({"search-folders"}, moved);
  EXPECT_EQ(folders.out, components.string() + "\n") << folders.err;

  ProcessResult created = Scenario({"create", "ZYNTestModuleComponent"}, moved);
  EXPECT_EQ(created.exitStatus, 0) << created.err;
  EXPECT_EQ(created.out, "ZYNTestModuleComponent created\n");
  EXPECT_EQ(created.err, "");

  EnvChanges off = moved;
  off["ZYN_NO_DEFAULT_COMPONENTS"] = "1";
  EXPECT_EQ(Scenario({"create", "ZYNTestModuleComponent"}, off).out,
            "ZYNTestModuleComponent not created\n");
}

}  // namespace
