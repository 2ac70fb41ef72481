// Modules of another user never run in the user's process: not through two
// folders swapped while a run loads (the module is examined and loaded as
// one walk through open folders), nor through a search folder that others
// can change (its file factories are refused with one line). Each run is a
// fresh process, since a loaded module stays loaded.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdio.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <string>

#include "ZYNProcessRunner.h"
#include "ZYNTestFiles.h"

namespace {

namespace fs = std::filesystem;
using zyntest::ProcessResult;

constexpr const char* kModule = "ZYNTestModuleComponent";
constexpr uid_t kOtherUser = 4242;
constexpr const char* kMark = "planted-library-ran";

zyntest::EnvChanges SearchOnly(const fs::path& iFolder) {
  zyntest::EnvChanges env = zyntest::CleanHarnessEnv();
  env["ZYN_COMPONENT_PATH"] = iFolder.string();
  env["ZYN_NO_DEFAULT_COMPONENTS"] = "1";
  return env;
}

bool CanGiveAway(const fs::path& iPath) {
  return ::chown(iPath.c_str(), kOtherUser, static_cast<gid_t>(-1)) == 0;
}

// The process that swaps two folders until it is stopped (at the latest
// when this object goes).
class Swapper {
 public:
  Swapper(const fs::path& iA, const fs::path& iB) {
    const std::string scenario = ZYN_PLATFORM_SCENARIO;
    const std::string a = iA.string(), b = iB.string();
    m_Pid = ::fork();
    if (m_Pid == 0) {
      ::execl(scenario.c_str(), scenario.c_str(), "swap-folders", a.c_str(),
              b.c_str(), static_cast<char*>(nullptr));
      ::_exit(127);
    }
  }
  ~Swapper() { StoppedWhileRunning(); }
  Swapper(const Swapper&) = delete;
  Swapper& operator=(const Swapper&) = delete;

  bool Started() const { return m_Pid > 0; }
  // Stops it; whether it was still swapping then.
  bool StoppedWhileRunning() {
    if (m_Pid <= 0) return false;
    ::kill(m_Pid, SIGKILL);
    int status = 0;
    const bool bWaited = ::waitpid(m_Pid, &status, 0) == m_Pid;
    m_Pid = -1;
    return bWaited && WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
  }

 private:
  pid_t m_Pid = -1;
};

// SHARED/mine/mods holds the user's module, SHARED/theirs/mods a module of
// the same name whose constructor leaves a mark; a process swaps the two
// folders (renameat2 RENAME_EXCHANGE, as anyone who can write to SHARED
// can) for as long as the runs load the user's module by its search folder.
// Whatever moment a swap falls on, the other module never runs; what the
// run says instead depends only on SHARED.
TEST(PlantedModule, FoldersSwappedWhileARunLoadsNeverRunAForeignModule) {
  struct Case {
    const char* _pLabel;
    fs::perms _Shared;
    bool _bTheirsGivenAway;  // needs the right to give a folder away
  } cases[] = {
      {"a shared folder anyone can write", fs::perms::all, false},
      {"a sticky shared folder, the other folder another user's",
       fs::perms::all | fs::perms::sticky_bit, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c._pLabel);
    zyntest::TempDir temp;
    const fs::path root = fs::canonical(temp.Path());
    const fs::path shared = root / "shared";
    const fs::path marks = root / "marks";
    fs::create_directories(shared / "mine" / "mods");
    fs::create_directories(shared / "theirs" / "mods");
    fs::create_directories(marks);
    const std::string file = std::string(kModule) + ".so";
    fs::copy_file(fs::path(ZYN_TEST_COMPONENT_DIR) / file,
                  shared / "mine" / "mods" / file);
    fs::copy_file(ZYN_PLANTED_LIBRARY, shared / "theirs" / "mods" / file);
    if (c._bTheirsGivenAway) {
      if (!CanGiveAway(shared / "theirs")) {
        GTEST_SKIP() << "cannot give a folder to another user here";
      }
      ASSERT_TRUE(CanGiveAway(shared / "theirs" / "mods"));
      ASSERT_TRUE(CanGiveAway(shared / "theirs" / "mods" / file));
    }
    fs::permissions(shared, c._Shared);

    // A process of its own (a thread would share the checked suite's
    // pace): it swaps for as long as the runs go on.
    Swapper swapper(shared / "mine", shared / "theirs");
    ASSERT_TRUE(swapper.Started());
    int nLoaded = 0;
    for (int iRun = 0; iRun < 200; ++iRun) {
      ProcessResult result =
          zyntest::RunProcess({ZYN_PLATFORM_SCENARIO, "in-folder",
                               marks.string(), "create", kModule},
                              SearchOnly(shared / "mine" / "mods"));
      ASSERT_EQ(result.exitStatus, 0) << result.err;
      ASSERT_FALSE(fs::exists(marks / kMark))
          << "run " << iRun << " ran the other module: " << result.out;
      if (result.out == std::string(kModule) + " created\n") {
        ++nLoaded;
        EXPECT_EQ(result.err, "");
      } else {
        EXPECT_EQ(result.out, std::string(kModule) + " not created\n");
        EXPECT_EQ(result.err.rfind("ZYNInstantiateComponent: not loading \"" +
                                       (shared / "mine" / "mods").string() +
                                       "/" + file + "\": ",
                                   0),
                  0u)
            << result.err;
      }
    }
    // Killed while swapping, not ended for want of a folder.
    EXPECT_TRUE(swapper.StoppedWhileRunning());
    // Anyone may swap what SHARED holds: nothing under it is ever loaded.
    if (!c._bTheirsGivenAway) {
      EXPECT_EQ(nLoaded, 0);
    }
  }
}

// A search folder that others can write to may hold anything under the
// name file_factories, a link to a system folder among them: none of it is
// loaded, and one line says why.
TEST(PlantedModule, ASearchFolderOthersCanWriteHasNoFileFactoriesLoaded) {
  zyntest::TempDir temp;
  const fs::path root = fs::canonical(temp.Path());
  const fs::path search = root / "search";
  const fs::path libraries = root / "libraries";
  fs::create_directories(search);
  fs::create_directories(libraries);
  fs::copy_file(ZYN_PLANTED_LIBRARY, libraries / "libsystem.so");
  fs::create_directory_symlink(libraries, search / "file_factories");
  fs::permissions(search, fs::perms::all);
  ProcessResult result =
      zyntest::RunProcess({ZYN_PLATFORM_SCENARIO, "in-folder", root.string(),
                           "create", "NoSuchComponent"},
                          SearchOnly(search));
  EXPECT_EQ(result.exitStatus, 0) << result.err;
  EXPECT_EQ(result.out, "NoSuchComponent not created\n");
  EXPECT_EQ(result.err, "ZYNInstantiateComponent: not loading \"" +
                            (search / "file_factories").string() +
                            "\": the search folder \"" + search.string() +
                            "\" is writable by others\n");
  EXPECT_FALSE(fs::exists(root / kMark));
}

}  // namespace
