// Internal helpers of the component search: the folder of the installation
// the platform library was loaded from, and module loading.
#pragma once

#include <string>
#include <vector>

namespace zyn::platform {

// The components folder that belongs with the loaded platform library: the
// build's components folder when the library is the one in the build tree,
// else LIBDIR/ZYNEscSystemItf/components beside the library, wherever the
// installation was moved. Empty when the library's location is unknown.
// Found, absolute and canonical, while the library is loaded, so that a
// later change of the current folder cannot move it; thread-safe.
const std::string& DefaultComponentFolder();

// Name of the subfolder, in each component search folder, of the modules
// that register file factories.
inline constexpr const char* kFileFactoryFolder = "file_factories";

// Why the module at iPath must not be loaded, or empty when it may be: the
// file (after links are followed), the folder holding it and the folder it
// was found in must each be owned by the running user or by root and be
// writable by no one else. Costs a few status reads.
std::string ModuleDistrustReason(const std::string& iPath);

// Loads the module at iPath for good (never closed) and runs the pending
// interface initialisers, unless ModuleDistrustReason refuses it. False,
// with a line on standard error naming the path and the reason (the
// loader's, or the refusal's), when it is not loaded.
bool LoadComponentModule(const std::string& iPath);

// Loads the modules NAME.so of the file-factory subfolder of each of
// iFolders that no earlier call has seen, in name order, so that the file
// factories they register are there before a search by file. A module that
// cannot be loaded is reported and skipped. Thread-safe.
void LoadFileFactoryModules(const std::vector<std::string>& iFolders);

}  // namespace zyn::platform
