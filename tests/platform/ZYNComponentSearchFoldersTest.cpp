// The folders searched for component modules, read in fresh processes since
// the installation's folder is found once per process and modules stay
// loaded: ZYN_COMPONENT_PATH first, then the components folder that belongs
// with the platform library, in the build tree and in an installation moved
// elsewhere; and the modules of their file-factory subfolders, loaded before
// a search by file.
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

// A program that reached the platform library through a relative path (a
// relative LD_LIBRARY_PATH) and then changed folder still searches the
// components folder beside that library, never one under the new current
// folder: a module planted there is not loaded.
TEST(ZYNComponentSearchFoldersTest, TheFolderIsFixedWhenTheLibraryLoads) {
  zyntest::TempDir installed;
  const fs::path prefix = fs::canonical(installed.Path());
  const fs::path components = prefix / "lib" / "ZYNEscSystemItf" / "components";
  fs::create_directories(components);
  fs::copy_file(ZYN_PLATFORM_LIBRARY, prefix / "lib" / ZYN_PLATFORM_SONAME);
  fs::copy_file(fs::path(ZYN_TEST_COMPONENT_DIR) / "ZYNTestModuleComponent.so",
                components / "ZYNTestModuleComponent.so");
  // The same layout under the folder the program moves to, with a module
  // that registers ".zynfile" files in its file-factory folder.
  zyntest::TempDir elsewhere;
  const fs::path planted = elsewhere.Path() / "lib" / "ZYNEscSystemItf" /
                           "components" / "file_factories";
  fs::create_directories(planted);
  fs::copy_file(fs::path(ZYN_TEST_FILE_FACTORY_DIR) / "file_factories" /
                    "ZYNTestFileFactoryModule.so",
                planted / "ZYNTestFileFactoryModule.so");
  zyntest::TempDir files;
  files.Write("Present.zynfile");

  EnvChanges env = zyntest::CleanHarnessEnv();
  env["LD_LIBRARY_PATH"] = "lib";
  env["ZYN_TEST_FILE_PATH"] = files.Path().string();
  auto runMoved = [&](const std::vector<std::string>& iArgs) {
    std::vector<std::string> argv{"/bin/sh",
                                  "-c",
                                  "cd \"$1\" && shift && exec \"$@\"",
                                  "sh",
                                  prefix.string(),
                                  ZYN_PLATFORM_SCENARIO,
                                  "in-folder",
                                  elsewhere.Path().string()};
    argv.insert(argv.end(), iArgs.begin(), iArgs.end());
    return zyntest::RunProcess(argv, env);
  };
  ProcessResult folders = runMoved({"search-folders"});
  EXPECT_EQ(folders.out, components.string() + "\n") << folders.err;

  ProcessResult created =
      runMoved({"create", "ZYNTestModuleComponent", "Present"});
  EXPECT_EQ(created.exitStatus, 0) << created.err;
  EXPECT_EQ(created.out,
            "ZYNTestModuleComponent created\nPresent not created\n");
  EXPECT_EQ(created.err, "");
}

// The file-factory module registers ".zynfile" files of ZYN_TEST_FILE_PATH.
TEST(ZYNFileFactoryModulesTest, LoadBeforeASearchByFile) {
  zyntest::TempDir files;
  files.Write("Present.zynfile");
  const EnvChanges env{{"ZYN_COMPONENT_PATH", ZYN_TEST_FILE_FACTORY_DIR},
                       {"ZYN_NO_DEFAULT_COMPONENTS", "1"},
                       {"ZYN_TEST_FILE_PATH", files.Path().string()}};
  ProcessResult result = Scenario({"create", "Present", "Absent"}, env);
  EXPECT_EQ(result.exitStatus, 0) << result.err;
  EXPECT_EQ(result.out, "Present created\nAbsent not created\n");
  EXPECT_EQ(result.err, "");

  EnvChanges elsewhere = env;
  elsewhere["ZYN_COMPONENT_PATH"] = files.Path().string();
  EXPECT_EQ(Scenario({"create", "Present"}, elsewhere).out,
            "Present not created\n");
}

// A module that cannot be loaded is reported once, and the others of the
// folder still are loaded.
TEST(ZYNFileFactoryModulesTest, ABrokenModuleIsReportedOnceAndSkipped) {
  zyntest::TempDir root;
  const std::string broken =
      root.Write("file_factories/A_Broken.so", "not a shared object");
  fs::copy_file(fs::path(ZYN_TEST_FILE_FACTORY_DIR) / "file_factories" /
                    "ZYNTestFileFactoryModule.so",
                root.Path() / "file_factories" / "B_Good.so");
  root.Write("files/Present.zynfile");
  const EnvChanges env{
      {"ZYN_COMPONENT_PATH", root.Path().string()},
      {"ZYN_NO_DEFAULT_COMPONENTS", "1"},
      {"ZYN_TEST_FILE_PATH", (root.Path() / "files").string()}};
  ProcessResult result = Scenario({"create", "Present", "Present"}, env);
  EXPECT_EQ(result.exitStatus, 0) << result.err;
  EXPECT_EQ(result.out, "Present created\nPresent created\n");
  const std::string prefix =
      "ZYNInstantiateComponent: cannot load component module \"" + broken +
      "\": ";
  EXPECT_EQ(result.err.rfind(prefix, 0), 0u) << result.err;
  EXPECT_EQ(result.err.find('\n'), result.err.size() - 1) << result.err;
}

// A program linked to the platform alone creates a JSON dictionary of
// ZYN_DICTIONARY_PATH: the JSON module comes from the build's components
// folder, unless that folder is off.
TEST(ZYNFileFactoryModulesTest, JsonDictionariesNeedOnlyTheirPath) {
  zyntest::TempDir dictionaries;
  dictionaries.Write("D.json", R"({"variables": [{"name": "A", "level": 1}]})");
  EnvChanges env{{"ZYN_DICTIONARY_PATH", dictionaries.Path().string()}};
  ProcessResult result = Scenario({"create", "D"}, env);
  EXPECT_EQ(result.exitStatus, 0) << result.err;
  EXPECT_EQ(result.out, "D created\n");
  EXPECT_EQ(result.err, "");

  env["ZYN_NO_DEFAULT_COMPONENTS"] = "1";
  EXPECT_EQ(Scenario({"create", "D"}, env).out, "D not created\n");
}

}  // namespace
