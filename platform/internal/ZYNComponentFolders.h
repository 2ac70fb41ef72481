// Internal helpers of the component search: folder lists and the folder of
// the installation the platform library was loaded from.
#pragma once

#include <string>
#include <vector>

namespace zyn::platform {

// The non-empty folders of a ':'-separated list (null: none), in order. An
// empty entry does not stand for the current folder.
std::vector<std::string> SplitFolders(const char* iList);

// The components folder that belongs with the loaded platform library: the
// build's components folder when the library is the one in the build tree,
// else LIBDIR/ZYNEscSystemItf/components beside the library, wherever the
// installation was moved. Empty when the library's location is unknown.
// Found once; thread-safe.
const std::string& DefaultComponentFolder();

}  // namespace zyn::platform
