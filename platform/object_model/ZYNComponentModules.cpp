// Loading component modules: one by name, or every module of a search
// folder's file-factory subfolder before a search by file.
#include <dlfcn.h>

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
  if (std::string why = ModuleDistrustReason(iPath); !why.empty()) {
    WriteErrorLine("ZYNInstantiateComponent: not loading \"" + shown +
                   "\": " + why);
    return false;
  }
  // The loader's reason names the file: its control bytes are escaped too.
  // The file itself, links followed, is what was examined: loading it by
  // that name leaves no link to swap in between. Never closed: the
  // module's factories and meta classes stay in use.
  std::error_code error;
  const std::string real = std::filesystem::canonical(iPath, error).string();
  if (error || !dlopen(real.c_str(), RTLD_NOW | RTLD_GLOBAL)) {
    const char* pReason = error ? nullptr : dlerror();
    WriteErrorLine(
        "ZYNInstantiateComponent: cannot load component module \"" + shown +
        "\": " +
        (error ? error.message()
               : zyn::text::HexEscaped(pReason ? pReason : "unknown error",
                                       zyn::text::IsControlByte)));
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
    for (const std::string& module : ModulesIn(subfolder))
      LoadComponentModule(module);
  }
}

}  // namespace zyn::platform
