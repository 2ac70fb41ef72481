// Component modules are loaded only from where no one but the running user
// or root could have put or changed them: the file, every folder from it up
// to the root (a sticky folder holding it to its entry's owner), and every
// link on the way, the folder it was found in and the one it links into
// among them. Each refusal is one line
// naming the file and the reason; run in fresh processes, since a loaded
// module stays loaded.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>

#include "ZYNProcessRunner.h"
#include "ZYNTestFiles.h"

namespace {

namespace fs = std::filesystem;
using zyntest::EnvChanges;
using zyntest::ProcessResult;

constexpr const char* kModule = "ZYNTestModuleComponent";
// A bare numeric uid, as chown needs no account behind it. It must differ from the user running
// the tests, or the ownership cases would lay out folders that are rightly accepted.
constexpr uid_t kOtherUser = 4242;

struct Case {
  const char* _pLabel;
  // Lays out ROOT/mods/ZYNTestModuleComponent.so; returns the reason the
  // load is refused for, or "" when it is loaded.
  std::function<std::string(const fs::path& iRoot)> _Arrange;
};

// Copies the built module instead of linking to it, so changes of mode or owner touch the test's
// copy and not the build output. copy_file fails if the target exists, so a name can be placed
// once per root.
fs::path PlaceModule(const fs::path& iFolder, const std::string& iName) {
  fs::create_directories(iFolder);
  fs::path module = iFolder / iName;
  fs::copy_file(
      fs::path(ZYN_TEST_COMPONENT_DIR) / (std::string(kModule) + ".so"),
      module);
  return module;
}

// Puts the link in mods under the name the loader looks for, while the target may be called
// anything, such as "real.so". Returns the target, not the link, so the caller can go on to change
// the target's mode.
fs::path LinkedModule(const fs::path& iRoot, const fs::path& iTarget) {
  fs::create_directories(iRoot / "mods");
  fs::create_symlink(iTarget, iRoot / "mods" / (std::string(kModule) + ".so"));
  return iTarget;
}

// Gives each case a fresh root, lets it arrange the files, then asks a child process to create the
// component. The reason returned by the case decides which output is expected, so adding a case
// takes a label and a layout, no new checks.
void ExpectEachCase(const Case* iCases, std::size_t iCount) {
  for (std::size_t i = 0; i < iCount; ++i) {
    const Case& c = iCases[i];
    SCOPED_TRACE(c._pLabel);
    zyntest::TempDir temp;
    // The expected messages contain full paths. Resolving links in the temporary path first keeps
    // them equal to what the loader prints, and keeps unrelated links out of the cases.
    const fs::path root = fs::canonical(temp.Path());
    const std::string reason = c._Arrange(root);
    EnvChanges env = zyntest::CleanHarnessEnv();
    env["ZYN_COMPONENT_PATH"] = (root / "mods").string();
    // With the default components off, mods is the place under test and a copy found elsewhere
    // cannot hide a refusal.
    env["ZYN_NO_DEFAULT_COMPONENTS"] = "1";
    ProcessResult result =
        zyntest::RunProcess({ZYN_PLATFORM_SCENARIO, "create", kModule}, env);
    // A refused module is no failure of the child: it exits with 0 either way, and the outcome
    // shows in its output.
    EXPECT_EQ(result.exitStatus, 0) << result.err;
    if (reason.empty()) {
      EXPECT_EQ(result.out, std::string(kModule) + " created\n");
      EXPECT_EQ(result.err, "");
    } else {
      EXPECT_EQ(result.out, std::string(kModule) + " not created\n");
      // Compares the whole error output, so a second message or a repeated one fails the case too.
      EXPECT_EQ(result.err, "ZYNInstantiateComponent: not loading \"" +
                                (root / "mods" / kModule).string() +
                                ".so\": " + reason + "\n");
    }
  }
}

TEST(ZYNModuleTrustTest, ModulesOthersCanChangeAreNotLoaded) {
  const std::string file = std::string(kModule) + ".so";
  const Case cases[] = {
      {"a folder of the user's own",
       [&](const fs::path& iRoot) {
         PlaceModule(iRoot / "mods", file);
         return std::string();
       }},
      {"a world-writable folder",
       [&](const fs::path& iRoot) {
         PlaceModule(iRoot / "mods", file);
         // This sets the group's write bit as well as the others' bit, yet the expected reason
         // names others: with both set, that is the one reported.
         fs::permissions(iRoot / "mods", fs::perms::all);
         return "its folder \"" + (iRoot / "mods").string() +
                "\" is writable by others";
       }},
      {"a group-writable folder",
       [&](const fs::path& iRoot) {
         PlaceModule(iRoot / "mods", file);
         // The add option keeps the existing bits. Without it the folder's mode would be replaced
         // by group write alone, and an ordinary user could no longer search it.
         fs::permissions(iRoot / "mods", fs::perms::group_write,
                         fs::perm_options::add);
         return "its folder \"" + (iRoot / "mods").string() +
                "\" is writable by its group";
       }},
      {"a module anyone can write",
       [&](const fs::path& iRoot) {
         fs::path module = PlaceModule(iRoot / "mods", file);
         // The folder stays private here, so the refusal can come only from the mode of the file
         // itself.
         fs::permissions(module, fs::perms::others_write,
                         fs::perm_options::add);
         return std::string("it is writable by others");
       }},
      {"a link into a world-writable folder",
       [&](const fs::path& iRoot) {
         fs::path target =
             LinkedModule(iRoot, PlaceModule(iRoot / "open", "real.so"));
         // Opened after the link and its target are in place. The mods folder holding the link
         // stays private, so the check has to follow the link to find this.
         fs::permissions(iRoot / "open", fs::perms::all);
         return "the folder \"" + (iRoot / "open").string() +
                "\" it links into is writable by others";
       }},
      {"a link to a module anyone can write",
       [&](const fs::path& iRoot) {
         fs::path target =
             LinkedModule(iRoot, PlaceModule(iRoot / "elsewhere", "real.so"));
         // Changes the target's own mode. The message therefore names the resolved file, while its
         // opening part still names the link in mods.
         fs::permissions(target, fs::perms::others_write,
                         fs::perm_options::add);
         return "the file \"" + target.string() +
                "\" it links to is writable by others";
       }},
      {"a link to a module of the user's own",
       [&](const fs::path& iRoot) {
         // The counterpart of the two cases above: a link is no reason for refusal in itself.
         LinkedModule(iRoot, PlaceModule(iRoot / "elsewhere", "real.so"));
         return std::string();
       }},
      {"a folder above it anyone can write",
       [&](const fs::path& iRoot) {
         PlaceModule(iRoot / "mods", file);
         // The module and mods keep their modes. Whoever can write to the root could rename mods
         // and put another in its place, so looking at the nearest folder is not enough.
         fs::permissions(iRoot, fs::perms::all);
         return "the folder \"" + iRoot.string() +
                "\" above it is writable by others";
       }},
      {"a sticky folder above it, its entry the user's",
       [&](const fs::path& iRoot) {
         PlaceModule(iRoot / "mods", file);
         // The same open root plus the sticky bit. Entries can then be renamed or removed only by
         // their owner, the folder's owner or root, so mods cannot be swapped and the module
         // loads.
         fs::permissions(iRoot, fs::perms::all | fs::perms::sticky_bit);
         return std::string();
       }},
      {"a relative link through a folder above it",
       [&](const fs::path& iRoot) {
         PlaceModule(iRoot / "lib", "real.so");
         fs::create_directories(iRoot / "mods");
         // A relative target counts from the link's folder, not from the working directory:
         // mods/../lib/real.so is lib/real.so under the root.
         fs::create_symlink("../lib/real.so", iRoot / "mods" / file);
         return std::string();
       }},
  };
  ExpectEachCase(cases, std::size(cases));
}

// Needs the right to give a file away (root, as in CI); skipped elsewhere.
TEST(ZYNModuleTrustTest, ModulesOfAnotherUserAreNotLoaded) {
  {
    // Tries the chown on a throwaway folder before any case runs. The block ends the probe's life
    // before the cases start, and GTEST_SKIP returns from the whole test. A gid of -1 leaves the
    // group unchanged.
    zyntest::TempDir probe;
    if (::chown(probe.Path().c_str(), kOtherUser, static_cast<gid_t>(-1)) != 0)
      GTEST_SKIP() << "cannot give a folder to another user here";
  }
  const std::string file = std::string(kModule) + ".so";
  const std::string owner =
      "is owned by another user (uid " + std::to_string(kOtherUser) + ")";
  // ASSERT_EQ returns from this lambda only, not from the test: a failed chown is recorded, and
  // the case still goes on to its comparison.
  auto giveAway = [](const fs::path& iPath) {
    ASSERT_EQ(::chown(iPath.c_str(), kOtherUser, static_cast<gid_t>(-1)), 0);
  };
  const Case cases[] = {
      {"a sticky folder above it, its entry another user's",
       [&](const fs::path& iRoot) {
         PlaceModule(iRoot / "mods", file);
         fs::permissions(iRoot, fs::perms::all | fs::perms::sticky_bit);
         // The modes are those of the accepted sticky case; the owner of mods alone differs. The
         // sticky bit now protects the other user's entry, so the refusal names mods and its
         // owner.
         giveAway(iRoot / "mods");
         return "its folder \"" + (iRoot / "mods").string() + "\" " + owner;
       }},
      {"a folder of another user",
       [&](const fs::path& iRoot) {
         PlaceModule(iRoot / "mods", file);
         giveAway(iRoot / "mods");
         return "its folder \"" + (iRoot / "mods").string() + "\" " + owner;
       }},
      {"a module of another user",
       [&](const fs::path& iRoot) {
         // Only the file changes hands; its folder still belongs to the running user.
         giveAway(PlaceModule(iRoot / "mods", file));
         return "it " + owner;
       }},
      {"a link into a folder of another user",
       [&](const fs::path& iRoot) {
         LinkedModule(iRoot, PlaceModule(iRoot / "theirs", "real.so"));
         // The link and mods stay the running user's, so the owner has to be checked on the
         // target's side as well.
         giveAway(iRoot / "theirs");
         return "the folder \"" + (iRoot / "theirs").string() +
                "\" it links into " + owner;
       }},
  };
  ExpectEachCase(cases, std::size(cases));
}

// The modules of a file-factory folder that others can write to are not
// loaded either, and the search by file finds nothing they would register.
TEST(ZYNModuleTrustTest, AFileFactoryFolderOthersCanWriteIsNotLoaded) {
  zyntest::TempDir temp;
  const fs::path root = fs::canonical(temp.Path());
  const fs::path factories = root / "file_factories";
  fs::create_directories(factories);
  fs::copy_file(fs::path(ZYN_TEST_FILE_FACTORY_DIR) / "file_factories" /
                    "ZYNTestFileFactoryModule.so",
                factories / "ZYNTestFileFactoryModule.so");
  // Only the subfolder is opened. The root named in the component path stays private, so the check
  // must cover the folder the module is really in.
  fs::permissions(factories, fs::perms::all);
  zyntest::TempDir files;
  // The file being searched for does exist, in a folder of its own. "Present not created" thus
  // comes from the refused factory module and not from a missing file.
  files.Write("Present.zynfile");
  EnvChanges env = zyntest::CleanHarnessEnv();
  env["ZYN_COMPONENT_PATH"] = root.string();
  env["ZYN_NO_DEFAULT_COMPONENTS"] = "1";
  env["ZYN_TEST_FILE_PATH"] = files.Path().string();
  ProcessResult result =
      zyntest::RunProcess({ZYN_PLATFORM_SCENARIO, "create", "Present"}, env);
  EXPECT_EQ(result.exitStatus, 0) << result.err;
  EXPECT_EQ(result.out, "Present not created\n");
  EXPECT_EQ(result.err,
            "ZYNInstantiateComponent: not loading \"" +
                (factories / "ZYNTestFileFactoryModule.so").string() +
                "\": its folder \"" + factories.string() +
                "\" is writable by others\n");
}

}  // namespace
