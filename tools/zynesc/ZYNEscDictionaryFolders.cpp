/*
 * Gathers the .json entries of each folder in ZYN_DICTIONARY_PATH, sorting them because a
 * directory is iterated in no set order.
 */
#include "ZYNEscDictionaryFolders.h"

#include <algorithm>
#include <cstdlib>

#include "ZYNComponentRegistry.h"

std::vector<ZYNEscDictionaryFolder> ZYNEscDictionaryFolders() {
  namespace fs = std::filesystem;
  std::vector<ZYNEscDictionaryFolder> folders;
  for (const std::string& folder :
       ZYNSplitFolderList(std::getenv("ZYN_DICTIONARY_PATH"))) {
    ZYNEscDictionaryFolder listed{folder, {}};
    std::error_code error;
    // With an error_code nothing is thrown here: a folder that cannot be opened stays in the
    // result without entries, and a failed increment keeps those already read.
    for (fs::directory_iterator it(folder, error), end; !error && it != end;
         it.increment(error)) {
      if (it->path().extension() != ".json") continue;
      // Kept apart from error, which the loop tests, so one unreadable entry does not end the
      // listing.
      std::error_code typeError;
      const fs::file_status status = it->status(typeError);
      if (typeError) continue;
      listed._Entries.push_back(
          {it->path().filename().string(), it->path().stem().string(), status});
    }
    std::sort(listed._Entries.begin(), listed._Entries.end(),
              [](const ZYNEscJsonEntry& iA, const ZYNEscJsonEntry& iB) {
                return iA._FileName < iB._FileName;
              });
    folders.push_back(std::move(listed));
  }
  return folders;
}
