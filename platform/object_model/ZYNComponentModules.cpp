// Loading component modules: one by name, or every module of a search
// folder's file-factory subfolder before a search by file.
#include <dlfcn.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <mutex>
#include <set>
#include <string>
#include <system_error>
#include <vector>

#include "ZYNComponentFolders.h"
#include "ZYNOMModule.h"
#include "ZYNPlatformReport.h"
#include "ZYNQuotedText.h"

namespace zyn::platform {

bool LoadComponentModule(const std::string& iPath) {
  const std::string shown = zyn::text::OneLineName(iPath);
  int iFolder = -1;
  std::string name;
  if (std::string why = OpenTrustedModule(iPath, iFolder, name); !why.empty()) {
    WriteErrorLine("ZYNInstantiateComponent: not loading \"" + shown +
                   "\": " + why);
    return false;
  }
  // Loaded from the folder examined and held open, under the name examined
  // in it: nobody else can change that folder's entries, and a folder
  // swapped above it changes nothing. Through the folder rather than the
  // file, so that the module's $ORIGIN is its real folder. The folder stays
  // open, as the module stays loaded: its name is the module's for good.
  const std::string loaded =
      "/proc/self/fd/" + std::to_string(iFolder) + "/" + name;
  if (!dlopen(loaded.c_str(), RTLD_NOW | RTLD_GLOBAL)) {
    const char* pReason = dlerror();
    std::string reason = pReason ? pReason : "unknown error";
    ::close(iFolder);
    // The loader's reason names the file as it was loaded: named as the
    // caller named it, its control bytes escaped too.
    for (std::size_t at = 0;
         (at = reason.find(loaded, at)) != std::string::npos;
         at += iPath.size())
      reason.replace(at, loaded.size(), iPath);
    WriteErrorLine(
        "ZYNInstantiateComponent: cannot load component module \"" + shown +
        "\": " + zyn::text::HexEscaped(reason, zyn::text::IsControlByte));
    return false;
  }
  ZYNOMModule::RunPendingInitializers();
  return true;
}

namespace {

namespace fs = std::filesystem;

// The files NAME.so of iFolder, in name order; none when it is no folder.
std::vector<std::string> ModulesIn(const fs::path& iFolder) {
  std::vector<std::string> modules;
  std::error_code error;
  for (fs::directory_iterator it(iFolder, error), end; !error && it != end;
       it.increment(error)) {
    std::error_code typeError;
    if (it->path().extension() == ".so" && it->is_regular_file(typeError))
      modules.push_back(it->path().string());
  }
  std::sort(modules.begin(), modules.end());
  return modules;
}

}  // namespace

void LoadFileFactoryModules(const std::vector<std::string>& iFolders) {
  // Recursive: a module's start-up may create a component in turn, and
  // then finds its own folder already seen. Immortal, as the registry.
  static auto* s_pMutex = new std::recursive_mutex;
  static auto* s_pSeen = new std::set<std::string>;
  std::lock_guard<std::recursive_mutex> lock(*s_pMutex);
  for (const std::string& folder : iFolders) {
    fs::path subfolder = fs::path(folder) / kFileFactoryFolder;
    if (!s_pSeen->insert(subfolder.string()).second) continue;
    std::error_code error;
    if (!fs::exists(fs::symlink_status(subfolder, error))) continue;
    // A search folder others can change could hold any folder under that
    // name (a link to a system folder): none of it is loaded.
    if (std::string why = FolderDistrustReason(folder); !why.empty()) {
      WriteErrorLine("ZYNInstantiateComponent: not loading \"" +
                     zyn::text::OneLineName(subfolder.string()) + "\": " + why);
      continue;
    }
    for (const std::string& module : ModulesIn(subfolder))
      LoadComponentModule(module);
  }
}

}  // namespace zyn::platform
