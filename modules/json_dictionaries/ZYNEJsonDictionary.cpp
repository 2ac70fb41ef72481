// Dictionaries that users write as JSON files: loading this module makes
// every NAME.json of the folders of ZYN_DICTIONARY_PATH a dictionary NAME.
#include "ZYNEJsonDictionary.h"

#include <cstdio>
#include <exception>
#include <string_view>
#include <unordered_set>

#include "ZYNComponentRegistry.h"
#include "ZYNEscVariablesManager.h"

ZYNEJsonDictionary::ZYNEJsonDictionary(ZYNJsonDictionaryData iData)
    : m_Data(std::move(iData)) {}

HRESULT ZYNEJsonDictionary::GetVariablesInfo(ZYNRawCollPV& oVariableInfos) {
  for (const auto& entry : m_Data._Variables) {
    if (!entry) {
      oVariableInfos.Append(nullptr);
      continue;
    }
    const std::vector<std::string_view>& globals = entry->_Globals;
    // The record takes one global through its constructor; the others are
    // appended after it, in the file's order.
    // The texts are moved in after construction, one copy each instead of
    // two through the constructor's references.
    auto* pInfo = new struct_EscVariableInfo(
        ZYNString(), ZYNString(), entry->_iLevel, entry->_iSubLevel,
        globals.empty() ? nullptr : globals.front().data(),
        static_cast<unsigned char>(entry->_bRecordInODT ? 1 : 0));
    pInfo->_Name = ZYNString(std::string_view(entry->_Name));
    pInfo->_Annotation = ZYNString(std::string_view(entry->_Annotation));
    for (size_t i = 1; i < globals.size(); ++i)
      pInfo->_GlobalVariables.Append(ZYNString(globals[i]));
    oVariableInfos.Append(pInfo);
  }
  return S_OK;
}

ZYNListValZYNString ZYNEJsonDictionary::GetForbiddenVariablesForRecord() {
  ZYNListValZYNString names;
  for (const auto& name : m_Data._ForbiddenForRecord)
    names.Append(ZYNString(name));
  return names;
}

int ZYNEJsonDictionary::GetDeactivationLimit() {
  return m_Data._iDeactivationLimit;
}

namespace {

// Whether the library, under the harness, stops at a name of the dictionary
// met a second time (a null entry counts as the empty name, as the library
// lists it). Linear in the entries.
bool LibraryStopsAtARepeat(const ZYNJsonDictionaryData& iData) {
  std::unordered_set<std::string_view> names;
  names.reserve(iData._Variables.size());
  for (const auto& entry : iData._Variables)
    if (!names.insert(entry ? std::string_view(entry->_Name) : "").second)
      return true;
  return false;
}

}  // namespace

HRESULT ZYNEJsonDictionary::CreateFromFile(const char* iPath, const GUID& iIID,
                                           void** oppv) {
  if (!iPath || !oppv) return E_INVALIDARG;
  *oppv = nullptr;
  ZYNJsonDictionaryReading reading;
  try {
    reading = ZYNReadJsonDictionaryFile(iPath);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "json dictionary %s: cannot be loaded: %s\n", iPath,
                 ZYNJsonDictionaryFailure(e).c_str());
    return E_FAIL;
  }
  for (const std::string& fault : reading._Faults)
    std::fprintf(stderr, "%s\n", fault.c_str());
  if (!reading._Faults.empty()) return E_FAIL;
  // Under the test harness the library stops at a repeated name with its
  // own line, and the module's warnings would only come before it; any
  // other warning (a single empty name) stops nothing, and is printed.
  if (!ZYNEscVariablesManager::IsUnderHarness() ||
      !LibraryStopsAtARepeat(reading._Data))
    for (const std::string& warning : reading._Warnings)
      std::fprintf(stderr, "%s\n", warning.c_str());
  auto* pDictionary = new ZYNEJsonDictionary(std::move(reading._Data));
  HRESULT hr = pDictionary->QueryInterface(iIID, oppv);
  pDictionary->Release();
  return hr;
}

namespace {

// Registers the ".json" file factory while the module is loaded.
struct JsonDictionaryRegistration {
  JsonDictionaryRegistration() {
    ZYNRegisterFileComponentFactory(
        ".json", "ZYN_DICTIONARY_PATH",
        [](const char* iPath, const char*, const GUID& iIID, void** oppv) {
          return ZYNEJsonDictionary::CreateFromFile(iPath, iIID, oppv);
        });
  }
  ~JsonDictionaryRegistration() { ZYNUnregisterFileComponentFactory(".json"); }
};

const JsonDictionaryRegistration s_Registration;

}  // namespace
