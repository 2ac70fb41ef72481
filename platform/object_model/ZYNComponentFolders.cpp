// How folder-list settings are split, and where component modules are
// searched: the folders of ZYN_COMPONENT_PATH, then the components folder of
// the platform's own installation.
#include "ZYNComponentFolders.h"

#include <dlfcn.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "ZYNComponentRegistry.h"

namespace zyn::platform {

namespace {

namespace fs = std::filesystem;

// The folder of the file this platform library was loaded from.
fs::path PlatformLibraryFolder() {
  Dl_info info{};
  if (!dladdr(reinterpret_cast<void*>(&ZYNComponentSearchFolders), &info) ||
      !info.dli_fname || !*info.dli_fname)
    return {};
  std::error_code error;
  fs::path library = fs::canonical(info.dli_fname, error);
  return error ? fs::path() : library.parent_path();
}

std::string FindDefaultComponentFolder() {
  fs::path folder = PlatformLibraryFolder();
  if (folder.empty()) return {};
  std::error_code error;
  if (fs::equivalent(folder, ZYN_BUILD_LIBRARY_DIR, error))
    return ZYN_BUILD_COMPONENT_DIR;
  return (folder / ZYN_INSTALLED_COMPONENT_SUBDIR).string();
}

}  // namespace

const std::string& DefaultComponentFolder() {
  static const std::string s_Folder = FindDefaultComponentFolder();
  return s_Folder;
}

namespace {

// The library's file name, as the loader gives it, may be relative to the
// current folder of the moment the library was loaded (a relative
// LD_LIBRARY_PATH): the folder is found then, before the program can
// change folder.
[[maybe_unused]] const bool s_bFolderFoundAtLoad =
    !DefaultComponentFolder().empty();

}  // namespace

}  // namespace zyn::platform

std::vector<std::string> ZYNSplitFolderList(const char* iList) {
  std::vector<std::string> folders;
  if (!iList) return folders;
  const char* pStart = iList;
  for (;;) {
    const char* pEnd = std::strchr(pStart, ':');
    std::string folder = pEnd ? std::string(pStart, pEnd) : std::string(pStart);
    if (!folder.empty()) folders.push_back(std::move(folder));
    if (!pEnd) break;
    pStart = pEnd + 1;
  }
  return folders;
}

std::vector<std::string> ZYNComponentSearchFolders() {
  std::vector<std::string> folders =
      ZYNSplitFolderList(std::getenv("ZYN_COMPONENT_PATH"));
  const char* pOff = std::getenv("ZYN_NO_DEFAULT_COMPONENTS");
  const std::string& defaultFolder = zyn::platform::DefaultComponentFolder();
  if ((!pOff || !*pOff) && !defaultFolder.empty())
    folders.push_back(defaultFolder);
  return folders;
}
