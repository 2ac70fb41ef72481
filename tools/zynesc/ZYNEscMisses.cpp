#include "ZYNEscMisses.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <vector>

#include "ZYNComponentRegistry.h"
#include "ZYNEscCloseName.h"
#include "ZYNEscCommandLine.h"
#include "ZYNEscVariablesManager.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kDictionaryExtension = ".json";
constexpr const char* kModuleExtension = ".so";

std::string Quoted(const std::string& isName) {
  return "\"" + ZYNEscOneLineWord(isName) + "\"";
}

std::string Listed(const std::vector<std::string>& iFolders) {
  if (iFolders.empty()) return "none";
  std::string text;
  for (const std::string& folder : iFolders)
    text += (text.empty() ? "" : ", ") + ZYNEscOneLineWord(folder);
  return text;
}

// The first existing file NAME+extension of the folders.
std::optional<std::string> FindFile(const std::vector<std::string>& iFolders,
                                    const std::string& isFileName) {
  for (const std::string& folder : iFolders) {
    std::error_code error;
    fs::path path = fs::path(folder) / isFileName;
    if (fs::is_regular_file(path, error)) return path.string();
  }
  return std::nullopt;
}

// The names NAME of the files NAME+extension of the folders.
void AddStems(const std::vector<std::string>& iFolders, const char* isExtension,
              std::vector<std::string>& ioNames) {
  for (const std::string& folder : iFolders) {
    std::error_code error;
    for (fs::directory_iterator it(folder, error), end; !error && it != end;
         it.increment(error))
      if (it->path().extension() == isExtension)
        ioNames.push_back(it->path().stem().string());
  }
}

// The names of the dictionary the library holds; false when it cannot be
// loaded. Asking loads it again when the command's attempt failed, which
// would repeat on standard error the lines that attempt already wrote: they
// are not written twice.
bool LoadedVariableNames(const std::string& isDicoName,
                         std::vector<std::string>& oNames) {
  ZYNListValZYNString names;
  std::fflush(stderr);
  const int savedErr = ::dup(STDERR_FILENO);
  const int nullFd = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
  if (savedErr >= 0 && nullFd >= 0) ::dup2(nullFd, STDERR_FILENO);
  HRESULT hr =
      ZYNEscVariablesManager::GetVariableNames(isDicoName.c_str(), names);
  std::fflush(stderr);
  if (savedErr >= 0 && nullFd >= 0) ::dup2(savedErr, STDERR_FILENO);
  if (nullFd >= 0) ::close(nullFd);
  if (savedErr >= 0) ::close(savedErr);
  if (FAILED(hr)) return false;
  for (int i = 1; i <= names.Size(); ++i)
    oNames.emplace_back(names[i].ConvertToChar());
  return true;
}

std::string Suggestion(const std::string& isWord,
                       const std::vector<std::string>& iCandidates) {
  std::optional<std::string> close = ZYNEscCloseName(isWord, iCandidates);
  return close ? "; did you mean " + ZYNEscOneLineWord(*close) + "?" : "";
}

}  // namespace

std::string ZYNEscDictionaryMissText(const std::string& isDicoName) {
  const std::string shown = "dictionary " + Quoted(isDicoName);
  if (!ZYNIsSafeComponentName(isDicoName.c_str()))
    return shown +
           " cannot be created: a dictionary's name is made of letters, "
           "digits, '_', '-' and '.', and starts with neither '.' nor '-'";
  // The folders the dictionary module searches, in the same order.
  const std::vector<std::string> dictionaryFolders =
      ZYNSplitFolderList(std::getenv("ZYN_DICTIONARY_PATH"));
  const std::vector<std::string> moduleFolders = ZYNComponentSearchFolders();
  const std::string jsonFile = isDicoName + kDictionaryExtension;
  const std::string moduleFile = isDicoName + kModuleExtension;
  if (auto path = FindFile(dictionaryFolders, jsonFile))
    return shown + " cannot be created from " + ZYNEscOneLineWord(*path) +
           " (its reader says why above)";
  if (auto path = FindFile(moduleFolders, moduleFile))
    return shown + " cannot be created by the module " +
           ZYNEscOneLineWord(*path) + " (see above)";
  std::vector<std::string> known;
  AddStems(dictionaryFolders, kDictionaryExtension, known);
  AddStems(moduleFolders, kModuleExtension, known);
  return shown + " not found: no " + ZYNEscOneLineWord(jsonFile) +
         " in the folders of ZYN_DICTIONARY_PATH (" +
         Listed(dictionaryFolders) + "), no " + ZYNEscOneLineWord(moduleFile) +
         " in the component folders (ZYN_COMPONENT_PATH, then the "
         "installation's: " +
         Listed(moduleFolders) + ")" + Suggestion(isDicoName, known);
}

bool ZYNEscCheckFound(const char* isCommand, const std::string& isDicoName,
                      const std::string* ipVarName) {
  if (isDicoName.empty() || (ipVarName && ipVarName->empty())) return true;
  std::vector<std::string> names;
  if (!LoadedVariableNames(isDicoName, names)) {
    std::fprintf(stderr, "zynesc: %s: %s\n", isCommand,
                 ZYNEscDictionaryMissText(isDicoName).c_str());
    return false;
  }
  if (!ipVarName) return true;
  for (const std::string& name : names)
    if (name == *ipVarName) return true;
  std::fprintf(stderr, "zynesc: %s: variable %s not found in dictionary %s%s\n",
               isCommand, Quoted(*ipVarName).c_str(),
               Quoted(isDicoName).c_str(),
               Suggestion(*ipVarName, names).c_str());
  return false;
}
