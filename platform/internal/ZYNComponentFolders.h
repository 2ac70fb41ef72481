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

// Examines the module at iPath and opens it for loading: walked one name at
// a time from the root through folders held open (links followed by hand),
// every folder met must be owned by the running user or by root and be
// writable by no one else (a sticky folder passes, each entry met in it then
// held to its own owner), every link must be the user's or root's, and the
// file itself (opened without following a link, examined with fstat) must be
// a regular file owned by them and writable by no one else. Empty, with the
// folder holding the file open in oFolder and its name in it in oName, or
// the reason for refusing it ("its folder \"F\" is writable by others").
// Costs a few system calls a name.
std::string OpenTrustedModule(const std::string& iPath, int& oFolder,
                              std::string& oName);

// Why the search folder iFolder must not be trusted (the same rule for it
// and each folder above it), or empty when it may be.
std::string FolderDistrustReason(const std::string& iFolder);

// Loads the module at iPath for good (never closed) from what
// OpenTrustedModule examined, and runs the pending interface initialisers.
// False, with a line on standard error naming the path and the reason (the
// loader's, or the refusal's), when it is not loaded.
bool LoadComponentModule(const std::string& iPath);

// Loads the modules NAME.so of the file-factory subfolder of each of
// iFolders that no earlier call has seen, in name order (none, with one
// line, when the search folder fails FolderDistrustReason), so that the file
// factories they register are there before a search by file. A module that
// cannot be loaded is reported and skipped. Thread-safe.
void LoadFileFactoryModules(const std::vector<std::string>& iFolders);

}  // namespace zyn::platform
