/// @file
/// Component creation by name.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "ZYNTypes.h"

/// Creates a component and answers an interface on it: stores the interface
/// in *oppv with one reference for the caller.
using ZYNComponentFactory =
    std::function<HRESULT(const GUID& iIID, void** oppv)>;
/// Creates a component from a file found for its name.
using ZYNFileComponentFactory = std::function<HRESULT(
    const char* iPath, const char* iName, const GUID& iIID, void** oppv)>;

/// Creates the component registered under iName and stores through oppv the
/// interface iIID names, with one reference owned by the caller. Looks, in
/// order, for: a registered factory; a file NAME+extension of a registered
/// file factory in the folders of its path setting; a module NAME.so in the
/// folders of ZYNComponentSearchFolders(), loaded and then asked again for a
/// factory.
/// A name made of anything but letters, digits, '_', '-' and '.', or that
/// starts with '.' or '-', is never turned into a path. Returns a negative
/// code on failure (*oppv null): E_INVALIDARG for a null name or out-pointer,
/// E_FAIL when nothing provides the name, or the factory's own code.
ZYN_PLATFORM_API HRESULT ZYNInstantiateComponent(const char* iName,
                                                 const GUID& iIID, void** oppv);

/// The folders searched, in order, for a component module NAME.so: those of
/// ZYN_COMPONENT_PATH (empty entries skipped), then the components folder of
/// the installation the platform library was loaded from (found from the
/// library's own location, so a moved installation keeps it; in the build
/// tree, the build's components folder), unless ZYN_NO_DEFAULT_COMPONENTS is
/// set and not empty. Reads the settings at each call.
ZYN_PLATFORM_API std::vector<std::string> ZYNComponentSearchFolders();

/// The non-empty folders of the ':'-separated list iList, in order (null:
/// none). Empty entries are skipped: they never stand for the current folder.
/// Every search by a folder-list setting splits it this way.
ZYN_PLATFORM_API std::vector<std::string> ZYNSplitFolderList(const char* iList);

/// Where ZYNInstantiateComponent looks for a name, in its order: the factory
/// registered under it; then, for each file factory in registration order,
/// the file NAME+_Extension in each folder of its setting; then the module
/// NAME.so in each of the module folders. The first file found is the one
/// creation uses, whatever it gives.
struct ZYNComponentSearch {
  /// One file factory's part of the search.
  struct FileSearch {
    std::string _Extension;             ///< such as ".json"
    std::string _Setting;               ///< its ':'-separated folder list
    std::vector<std::string> _Folders;  ///< that list, split
  };
  bool _bFactory = false;   ///< a factory is registered under the name
  bool _bSafeName = false;  ///< the name may be turned into a file name: when
                            ///< not, no file is searched
  std::vector<FileSearch> _FileSearches;    ///< per file factory, in order
  std::vector<std::string> _ModuleFolders;  ///< ZYNComponentSearchFolders()
};

/// The search for iName as ZYNInstantiateComponent would make it now: loads
/// the file-factory modules of the module folders first, as it does, so that
/// their factories are listed. Reads the settings at each call.
ZYN_PLATFORM_API ZYNComponentSearch ZYNComponentSearchFor(const char* iName);

/// The file iName+iExtension in iFolder ('/' added unless it ends with one).
ZYN_PLATFORM_API std::string ZYNComponentFileIn(const std::string& iFolder,
                                                const std::string& iName,
                                                const char* iExtension);

/// Registers a factory under a component name, replacing any previous one.
ZYN_PLATFORM_API void ZYNRegisterComponentFactory(const char* iName,
                                                  ZYNComponentFactory iFactory);
/// Removes it; false when none was registered. Thread-safe, as is every
/// function here; a factory runs outside the registry's lock.
ZYN_PLATFORM_API bool ZYNUnregisterComponentFactory(const char* iName);

/// Registers a file factory for an extension (such as ".json") searched in
/// the ':'-separated folders of the setting iPathSetting, in order.
/// Replaces the factory of an extension already registered, keeping its
/// place in the search order.
ZYN_PLATFORM_API void ZYNRegisterFileComponentFactory(
    const char* iExtension, const char* iPathSetting,
    ZYNFileComponentFactory iFactory);
/// Removes it; false when none was registered for the extension.
ZYN_PLATFORM_API bool ZYNUnregisterFileComponentFactory(const char* iExtension);

/// True when iName may be turned into a file name.
ZYN_PLATFORM_API bool ZYNIsSafeComponentName(const char* iName);

/// Registers a factory for as long as it lives: a module declares one at
/// namespace scope, so that loading the module registers its components and
/// unloading it removes them.
class ZYN_PLATFORM_API ZYNComponentRegistration {
 public:
  /// Registers iFactory under a copy of iName (null: nothing).
  ZYNComponentRegistration(const char* iName, ZYNComponentFactory iFactory);
  /// Removes whatever factory is registered under the name.
  ~ZYNComponentRegistration();
  ZYNComponentRegistration(const ZYNComponentRegistration&) = delete;
  ZYNComponentRegistration& operator=(const ZYNComponentRegistration&) = delete;

 private:
  const char* m_pName;
};
