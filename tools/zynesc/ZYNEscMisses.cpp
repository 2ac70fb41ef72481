#include "ZYNEscMisses.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <vector>

#include "ZYNComponentRegistry.h"
#include "ZYNEscCloseName.h"
#include "ZYNEscCommandLine.h"
#include "ZYNEscVariablesManager.h"
#include "ZYNIEscVariablesDictionary.h"

namespace {

namespace fs = std::filesystem;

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

// The component folders searched, each named by where it came from: those
// of ZYN_COMPONENT_PATH first, then the installation's own, unless
// ZYN_NO_DEFAULT_COMPONENTS left it out.
std::string ComponentFoldersListed(const std::vector<std::string>& iFolders) {
  const std::size_t nFromSetting =
      std::min(iFolders.size(),
               ZYNSplitFolderList(std::getenv("ZYN_COMPONENT_PATH")).size());
  const std::vector<std::string> fromSetting(
      iFolders.begin(), iFolders.begin() + static_cast<long>(nFromSetting));
  const std::vector<std::string> installation(
      iFolders.begin() + static_cast<long>(nFromSetting), iFolders.end());
  return "ZYN_COMPONENT_PATH: " + Listed(fromSetting) + "; " +
         (installation.empty() ? std::string("the installation's left out by "
                                             "ZYN_NO_DEFAULT_COMPONENTS")
                               : "the installation's: " + Listed(installation));
}

// The names NAME of the files NAME+extension of the folders.
void AddStems(const std::vector<std::string>& iFolders,
              const std::string& isExtension,
              std::vector<std::string>& ioNames) {
  for (const std::string& folder : iFolders) {
    std::error_code error;
    for (fs::directory_iterator it(folder, error), end; !error && it != end;
         it.increment(error))
      if (it->path().extension() == isExtension)
        ioNames.push_back(it->path().stem().string());
  }
}

std::string Suggestion(const std::string& isWord,
                       const std::vector<std::string>& iCandidates) {
  std::optional<std::string> close = ZYNEscCloseName(isWord, iCandidates);
  return close ? "; did you mean " + ZYNEscOneLineWord(*close) + "?" : "";
}

// Why the factory registered under isName gives no dictionary: ": the
// component answers no dictionary interface" or ": it fails (CODE)", said
// here since nothing was printed about it; " (see above)" when it does give
// one, which the library then refused with lines of its own. Asks as the
// library asked: a component that acts when it is created otherwise (the
// dump) does nothing more than it did then.
std::string WhyNoDictionary(const std::string& isName) {
  void* pItf = nullptr;
  HRESULT hr = ZYNInstantiateComponent(isName.c_str(),
                                       IID_ZYNIEscVariablesDictionary, &pItf);
  if (pItf) static_cast<ZYNBaseUnknown*>(pItf)->Release();
  if (SUCCEEDED(hr)) return " (see above)";
  if (hr == E_NOINTERFACE)
    return ": the component answers no dictionary interface "
           "(ZYNIEscVariablesDictionary)";
  char code[16];
  std::snprintf(code, sizeof code, "0x%08X", static_cast<unsigned>(hr));
  return std::string(": it fails (") + code + ")";
}

}  // namespace

std::string ZYNEscDictionaryMissText(const std::string& isDicoName) {
  const std::string shown = "dictionary " + Quoted(isDicoName);
  // The places the platform searches, in its order: the first one present
  // is the one that failed.
  const ZYNEscSource source = ZYNEscFindSource(isDicoName);
  switch (source._eKind) {
    case ZYNEscSource::Kind::Factory:
      return shown +
             " cannot be created by the factory registered in the process" +
             WhyNoDictionary(isDicoName);
    case ZYNEscSource::Kind::File:
      return shown + " cannot be created from " +
             ZYNEscOneLineWord(source._Path) + " (its reader says why above)";
    case ZYNEscSource::Kind::Module:
      return shown + " cannot be created by the module " +
             ZYNEscOneLineWord(source._Path) + " (see above)";
    case ZYNEscSource::Kind::None:
      break;
  }
  const ZYNComponentSearch& search = source._Search;
  if (!search._bSafeName)
    return shown +
           " cannot be created: a dictionary's name is made of letters, "
           "digits, '_', '-' and '.', and starts with neither '.' nor '-'";
  std::string text = shown + " not found:";
  std::vector<std::string> known;
  for (const ZYNComponentSearch::FileSearch& files : search._FileSearches) {
    text += " no " + ZYNEscOneLineWord(isDicoName + files._Extension) +
            " in the folders of " + files._Setting + " (" +
            Listed(files._Folders) + "),";
    AddStems(files._Folders, files._Extension, known);
  }
  AddStems(search._ModuleFolders, ".so", known);
  return text + " no " + ZYNEscOneLineWord(isDicoName + ".so") +
         " in the component folders (" +
         ComponentFoldersListed(search._ModuleFolders) + ")" +
         Suggestion(isDicoName, known);
}

ZYNEscSource ZYNEscFindSource(const std::string& isName) {
  ZYNEscSource source;
  source._Search = ZYNComponentSearchFor(isName.c_str());
  const ZYNComponentSearch& search = source._Search;
  auto found = [&](ZYNEscSource::Kind ieKind, const std::string& isPath) {
    if (source._eKind == ZYNEscSource::Kind::None) {
      source._eKind = ieKind;
      source._Path = isPath;
    } else {
      source._Shadowed.push_back(isPath);
    }
  };
  if (search._bFactory) source._eKind = ZYNEscSource::Kind::Factory;
  std::error_code error;
  for (const ZYNComponentSearch::FileSearch& files : search._FileSearches)
    for (const std::string& folder : files._Folders) {
      // Anything but a folder, as the platform's search takes it: its
      // reader refuses a FIFO or a device aloud.
      std::string path =
          ZYNComponentFileIn(folder, isName, files._Extension.c_str());
      fs::file_status status = fs::status(path, error);
      if (fs::exists(status) && !fs::is_directory(status))
        found(ZYNEscSource::Kind::File, path);
    }
  for (const std::string& folder : search._ModuleFolders) {
    std::string path = ZYNComponentFileIn(folder, isName, ".so");
    if (fs::is_regular_file(path, error))
      found(ZYNEscSource::Kind::Module, path);
  }
  return source;
}

bool ZYNEscCheckFound(const char* isCommand, const std::string& isDicoName,
                      const std::string* ipVarName, ZYNEscError* opError) {
  if (isDicoName.empty() || (ipVarName && ipVarName->empty())) return true;
  return ZYNEscCheckFound(
      isCommand, isDicoName, ipVarName,
      ZYNEscVariablesManager::FindLoadedVariable(
          isDicoName.c_str(), ipVarName ? ipVarName->c_str() : ""),
      opError);
}

bool ZYNEscCheckFound(const char* isCommand, const std::string& isDicoName,
                      const std::string* ipVarName, HRESULT iFound,
                      ZYNEscError* opError) {
  if (isDicoName.empty() || (ipVarName && ipVarName->empty())) return true;
  ZYNEscError error;
  if (iFound == E_FAIL) {
    error = {ZYNEscErrorCode::kDictionaryNotFound,
             ZYNEscDictionaryMissText(isDicoName)};
  } else if (!ipVarName || iFound == S_OK) {
    return true;
  } else {
    // A miss: the names are copied for the suggestion only. The dictionary
    // is loaded, so asking loads and prints nothing.
    ZYNListValZYNString list;
    ZYNEscVariablesManager::GetVariableNames(isDicoName.c_str(), list);
    std::vector<std::string> names;
    for (int i = 1; i <= list.Size(); ++i)
      names.emplace_back(list[i].ConvertToChar());
    error = {ZYNEscErrorCode::kVariableNotFound,
             "variable " + Quoted(*ipVarName) + " not found in dictionary " +
                 Quoted(isDicoName) + Suggestion(*ipVarName, names)};
  }
  std::fprintf(stderr, "zynesc: %s: %s\n", isCommand, error._Message.c_str());
  if (opError) *opError = std::move(error);
  return false;
}
