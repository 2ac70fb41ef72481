// The one listing of the folders of ZYN_DICTIONARY_PATH: their entries
// NAME.json, for the commands that offer, read or check the dictionaries
// found there, each keeping the entries it wants.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

// An entry NAME.json of a folder of the path.
struct ZYNEscJsonEntry {
  std::string _FileName;                 // NAME.json
  std::string _Name;                     // NAME
  std::filesystem::file_status _Status;  // links followed
};

// A folder of ZYN_DICTIONARY_PATH and its entries NAME.json.
struct ZYNEscDictionaryFolder {
  std::string _Folder;
  std::vector<ZYNEscJsonEntry> _Entries;  // in file-name order
};

// The folders of ZYN_DICTIONARY_PATH in the path's order, each with its
// entries whose name ends in .json and whose type could be read (a folder
// that cannot be listed has none). Costs one listing of each folder and one
// status per entry.
std::vector<ZYNEscDictionaryFolder> ZYNEscDictionaryFolders();
