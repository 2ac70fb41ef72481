// Component creation by name: registered factories, file factories and
// component modules loaded from the component search folders.
#include "ZYNComponentRegistry.h"

#include <sys/stat.h>

#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "ZYNComponentFolders.h"
#include "ZYNOMModule.h"
#include "ZYNPlatformCallLog.h"
#include "ZYNPlatformReport.h"
#include "ZYNProcess.h"
#include "ZYNQuotedText.h"

namespace {

// Answers a creation request in stages: a registered factory, then a file for a file factory, then
// a module; the first stage that finds a candidate decides the result, even a failure. One
// process-wide registry keeps both kinds of factory behind one mutex. Lookups copy a shared
// pointer out under the lock and the factory runs after unlocking, so it may itself create or
// register components. ZYNComponentSearchFor builds the list of places that creation then walks.
struct FileFactoryEntry {
  // Appended to the name as it stands, so it carries its own dot: "part" with ".json" gives
  // "part.json".
  std::string m_Extension;
  // Name of an environment variable, kept instead of its value because each search reads it
  // afresh.
  std::string m_PathSetting;
  std::shared_ptr<ZYNFileComponentFactory> m_pFactory;
};

// Factories are held through shared pointers so that a caller can run one
// outside the lock while another thread replaces or removes it. Immortal:
// module registrations are removed from static destructors at exit.
struct ComponentRegistry {
  // Guards both containers. It is not recursive, so calling a factory or loading a module while
  // holding it could deadlock on a registration.
  std::mutex m_Mutex;
  std::map<std::string, std::shared_ptr<ZYNComponentFactory>> m_Factories;
  std::vector<FileFactoryEntry> m_FileFactories;  // in registration order
};

ComponentRegistry& Registry() {
  // A function-local static is built on first use, so a registration made from a static
  // constructor finds the registry ready whatever the initialization order.
  static auto* s_pRegistry = new ComponentRegistry;
  return *s_pRegistry;
}

std::shared_ptr<ZYNComponentFactory> FindFactory(const char* iName) {
  ComponentRegistry& registry = Registry();
  std::lock_guard<std::mutex> lock(registry.m_Mutex);
  auto it = registry.m_Factories.find(iName);
  // The returned copy is made before the lock is released, and keeps the factory alive even if it
  // is unregistered right after.
  return it == registry.m_Factories.end() ? nullptr : it->second;
}

bool IsRegularFile(const std::string& iPath) {
  struct stat info {};
  // stat follows links, so a link to a regular file counts, while a missing file or a dangling
  // link does not.
  return ::stat(iPath.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// Something other than a folder: a file factory is handed it, and refuses
// what it cannot read (a FIFO, a device) aloud rather than the search
// passing it by.
bool IsFileOtherThanAFolder(const std::string& iPath) {
  struct stat info {};
  return ::stat(iPath.c_str(), &info) == 0 && !S_ISDIR(info.st_mode);
}

std::string Join(const std::string& iFolder, const std::string& iFile) {
  if (!iFolder.empty() && iFolder.back() == '/') return iFolder + iFile;
  return iFolder + "/" + iFile;
}

HRESULT Finish(HRESULT iResult, void** oppv) {
  // Callers get null on failure even if the factory had stored something before failing.
  if (FAILED(iResult)) *oppv = nullptr;
  return iResult;
}

// A file NAME+extension of a registered file factory, searched in the order
// of iSearch. Sets obFound.
HRESULT TryFileFactories(const char* iName, const ZYNComponentSearch& iSearch,
                         const GUID& iIID, void** oppv, bool& obFound) {
  for (const ZYNComponentSearch::FileSearch& search : iSearch._FileSearches) {
    std::shared_ptr<ZYNFileComponentFactory> pFactory;
    {
      // The search holds only strings, so the factory is looked up again here; one replaced since
      // the search was made is used in its new form. The inner block ends the lock before any file
      // is examined.
      ComponentRegistry& registry = Registry();
      std::lock_guard<std::mutex> lock(registry.m_Mutex);
      for (const FileFactoryEntry& entry : registry.m_FileFactories)
        if (entry.m_Extension == search._Extension) pFactory = entry.m_pFactory;
    }
    if (!pFactory) continue;  // removed meanwhile
    for (const std::string& folder : search._Folders) {
      std::string path =
          ZYNComponentFileIn(folder, iName, search._Extension.c_str());
      if (!IsFileOtherThanAFolder(path)) continue;
      // Tells the caller that a failure code comes from the factory and not from an empty search,
      // so that it does not go on to the modules.
      obFound = true;
      return Finish((*pFactory)(path.c_str(), iName, iIID, oppv), oppv);
    }
  }
  obFound = false;
  return E_FAIL;
}

// A module NAME.so in the component search folders iFolders; loading it
// registers its factories. Sets obFound.
HRESULT TryComponentModule(const char* iName,
                           const std::vector<std::string>& iFolders,
                           const GUID& iIID, void** oppv, bool& obFound) {
  obFound = false;
  for (const std::string& folder : iFolders) {
    std::string path = ZYNComponentFileIn(folder, iName, ".so");
    if (!IsRegularFile(path)) continue;
    obFound = true;
    // A module that is found but fails to load ends the search: a file of the same name in a later
    // folder is not tried.
    if (!zyn::platform::LoadComponentModule(path)) return E_FAIL;
    // Loading reports only success, so the name is looked up again: the module must have
    // registered a factory under exactly iName, its file name without ".so".
    std::shared_ptr<ZYNComponentFactory> pFactory = FindFactory(iName);
    if (!pFactory) {
      zyn::platform::WriteErrorLine(
          "ZYNInstantiateComponent: component module \"" +
          zyn::text::OneLineName(path) + "\" registers no component \"" +
          iName + "\"");
      return E_FAIL;
    }
    return Finish((*pFactory)(iIID, oppv), oppv);
  }
  return E_FAIL;
}

}  // namespace

bool ZYNIsSafeComponentName(const char* iName) {
  // Refusing a leading '.' rules out "..", and '/' fails the test below, so a name cannot lead out
  // of the folder it is joined to: "../x" and "a/b" are refused, "a..b" is accepted.
  if (!iName || !*iName || *iName == '.' || *iName == '-') return false;
  for (const char* p = iName; *p; ++p) {
    char c = *p;
    // Explicit ranges keep the answer independent of the locale, and refuse bytes above 127
    // whether char is signed or not.
    bool bAllowed = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                    (c >= '0' && c <= '9') || c == '_' || c == '-' || c == '.';
    if (!bAllowed) return false;
  }
  return true;
}

HRESULT ZYNInstantiateComponent(const char* iName, const GUID& iIID,
                                void** oppv) {
  if (!oppv) return E_INVALIDARG;
  *oppv = nullptr;
  // Tested after *oppv is cleared, so this error leaves a null result too, and before the name is
  // made into a std::string, which must not be given null.
  if (!iName) return E_INVALIDARG;
  ZYNLogPlatformCall((std::string("ZYNInstantiateComponent ") + iName).c_str());
  ZYNOMModule::RunPendingInitializers();

  // Comes before the name check: a registered factory may have any name, even one with '/', since
  // no path is made from it.
  if (std::shared_ptr<ZYNComponentFactory> pFactory = FindFactory(iName))
    return Finish((*pFactory)(iIID, oppv), oppv);
  if (!ZYNIsSafeComponentName(iName)) return E_FAIL;

  const ZYNComponentSearch search = ZYNComponentSearchFor(iName);
  bool bFound = false;
  HRESULT hr = TryFileFactories(iName, search, iIID, oppv, bFound);
  if (bFound) return hr;
  hr = TryComponentModule(iName, search._ModuleFolders, iIID, oppv, bFound);
  if (bFound) return hr;
  return E_FAIL;
}

ZYNComponentSearch ZYNComponentSearchFor(const char* iName) {
  ZYNComponentSearch search;
  if (!iName) return search;
  ZYNOMModule::RunPendingInitializers();
  // Records the state before the file-factory modules are loaded below.
  search._bFactory = FindFactory(iName) != nullptr;
  search._bSafeName = ZYNIsSafeComponentName(iName);
  if (!search._bSafeName) return search;
  search._ModuleFolders = ZYNComponentSearchFolders();
  // Must come before the lock is taken: a module registers its factories as it loads, which locks
  // the same mutex. It must also come before the loop, which would otherwise miss those factories.
  zyn::platform::LoadFileFactoryModules(search._ModuleFolders);
  ComponentRegistry& registry = Registry();
  std::lock_guard<std::mutex> lock(registry.m_Mutex);
  // Copies the strings, so the result stays valid when entries change later. An unset variable
  // gives an entry with no folders.
  for (const FileFactoryEntry& entry : registry.m_FileFactories)
    search._FileSearches.push_back(
        {entry.m_Extension, entry.m_PathSetting,
         ZYNSplitFolderList(std::getenv(entry.m_PathSetting.c_str()))});
  return search;
}

std::string ZYNComponentFileIn(const std::string& iFolder,
                               const std::string& iName,
                               const char* iExtension) {
  return Join(iFolder, iName + iExtension);
}

void ZYNRegisterComponentFactory(const char* iName,
                                 ZYNComponentFactory iFactory) {
  if (!iName) return;
  // An empty function would throw when called, so registering one means removal.
  if (!iFactory) {
    ZYNUnregisterComponentFactory(iName);
    return;
  }
  // A caller still running the factory replaced here keeps it alive through its own shared
  // pointer.
  auto pFactory = std::make_shared<ZYNComponentFactory>(std::move(iFactory));
  ComponentRegistry& registry = Registry();
  std::lock_guard<std::mutex> lock(registry.m_Mutex);
  registry.m_Factories[iName] = std::move(pFactory);
}

bool ZYNUnregisterComponentFactory(const char* iName) {
  if (!iName) return false;
  // Declared before the lock because locals are destroyed in reverse order. Destroying a factory
  // destroys what it captured, and that code may call back into the registry.
  std::shared_ptr<ZYNComponentFactory> pRemoved;  // destroyed after unlock
  ComponentRegistry& registry = Registry();
  std::lock_guard<std::mutex> lock(registry.m_Mutex);
  auto it = registry.m_Factories.find(iName);
  if (it == registry.m_Factories.end()) return false;
  pRemoved = std::move(it->second);
  registry.m_Factories.erase(it);
  return true;
}

void ZYNRegisterFileComponentFactory(const char* iExtension,
                                     const char* iPathSetting,
                                     ZYNFileComponentFactory iFactory) {
  if (!iExtension || !iPathSetting) return;
  if (!iFactory) {
    ZYNUnregisterFileComponentFactory(iExtension);
    return;
  }
  FileFactoryEntry entry{
      iExtension, iPathSetting,
      std::make_shared<ZYNFileComponentFactory>(std::move(iFactory))};
  ComponentRegistry& registry = Registry();
  std::lock_guard<std::mutex> lock(registry.m_Mutex);
  for (FileFactoryEntry& existing : registry.m_FileFactories) {
    if (existing.m_Extension == entry.m_Extension) {
      // Exchanges the whole entry, path setting included, at its old position: with ".a" and ".b"
      // registered, a new ".a" is still searched first. The old entry ends up in the local one,
      // declared before the lock and so destroyed after unlocking.
      std::swap(existing, entry);
      return;
    }
  }
  registry.m_FileFactories.push_back(std::move(entry));
}

bool ZYNUnregisterFileComponentFactory(const char* iExtension) {
  if (!iExtension) return false;
  FileFactoryEntry removed;  // destroyed after unlock
  ComponentRegistry& registry = Registry();
  std::lock_guard<std::mutex> lock(registry.m_Mutex);
  auto& entries = registry.m_FileFactories;
  for (auto it = entries.begin(); it != entries.end(); ++it) {
    if (it->m_Extension == iExtension) {
      // Moved out first, so that erase does not destroy the factory under the lock.
      removed = std::move(*it);
      entries.erase(it);
      return true;
    }
  }
  return false;
}

ZYNComponentRegistration::ZYNComponentRegistration(const char* iName,
                                                   ZYNComponentFactory iFactory)
    : m_pName(iName ? strdup(iName) : nullptr) {
  // The destructor needs the name later, hence the private copy. A null name is ignored by the
  // registration call, and the destructor then has nothing to undo.
  ZYNRegisterComponentFactory(m_pName, std::move(iFactory));
}

ZYNComponentRegistration::~ZYNComponentRegistration() {
  if (!m_pName) return;
  ZYNUnregisterComponentFactory(m_pName);
  // Pairs with strdup, and comes last because the removal above still reads the name.
  std::free(const_cast<char*>(m_pName));
}
