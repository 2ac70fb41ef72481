/*
 * Builds dictionary components from a test's description and counts the requests for them.
 * Registration stores the description in a factory closure; each request that is not told to fail
 * copies it into a new dictionary, which answers from that copy. The counts live apart from the
 * factories, keyed by component name, so they outlast both the components and the registration.
 */
#include "ZYNTestDictionary.h"

#include <map>
#include <stdexcept>
#include <utility>

#include "ZYNComponentRegistry.h"
#include "ZYNEscVariablesManager.h"

namespace zyntest {
namespace {

// Immortal: dictionaries may still be created from static destructors.
std::map<std::string, int>& CreationCounts() {
  static auto* s_pCounts = new std::map<std::string, int>;
  return *s_pCounts;
}

}  // namespace

ZYNTestDictionary::ZYNTestDictionary(TestDictionaryContent iContent)
    : m_Content(std::move(iContent)) {}

HRESULT ZYNTestDictionary::GetVariablesInfo(ZYNRawCollPV& oVariableInfos) {
  for (const auto& variable : m_Content.variables) {
    if (!variable) {
      oVariableInfos.Append(nullptr);
      continue;
    }
    // Without globals the constructor gets a null pointer; with {"A", "B"} it gets "A" and the
    // loop below appends "B".
    const char* pGlobal =
        variable->globals.empty() ? nullptr : variable->globals[0].c_str();
    auto* pInfo = new struct_EscVariableInfo(
        ZYNString(variable->name.c_str()),
        ZYNString(variable->annotation.c_str()), variable->level,
        variable->subLevel, pGlobal, variable->recordInODT);
    for (size_t i = 1; i < variable->globals.size(); ++i)
      pInfo->_GlobalVariables.Append(ZYNString(variable->globals[i].c_str()));
    oVariableInfos.Append(pInfo);
  }
  if (m_Content.throwInGetVariablesInfo)
    throw std::runtime_error("test dictionary: GetVariablesInfo failed");
  return S_OK;
}

ZYNListValZYNString ZYNTestDictionary::GetForbiddenVariablesForRecord() {
  ZYNListValZYNString names;
  for (const auto& name : m_Content.forbiddenForRecord)
    names.Append(ZYNString(name.c_str()));
  return names;
}

int ZYNTestDictionary::GetDeactivationLimit() {
  return m_Content.deactivationLimit;
}

void RegisterTestDictionary(const std::string& iName,
                            TestDictionaryContent iContent) {
  // emplace leaves an existing entry alone, so registering a name again continues its count
  // instead of restarting at 0.
  CreationCounts().emplace(iName, 0);
  ZYNRegisterComponentFactory(iName.c_str(),
                              [iName, content = std::move(iContent)](
                                  const GUID& iIID, void** oppv) -> HRESULT {
                                if (!oppv) return E_POINTER;
                                *oppv = nullptr;
                                // Counted before the failure check, so refused requests are
                                // included; a null oppv has already returned uncounted.
                                ++CreationCounts()[iName];
                                if (content.failCreation) return E_FAIL;
                                auto* pDico = new ZYNTestDictionary(content);
                                const HRESULT hr =
                                    pDico->QueryInterface(iIID, oppv);
                                // Drops the creation reference. After a successful query the
                                // caller's reference keeps the object alive; after a failed one
                                // this destroys it.
                                pDico->Release();
                                return hr;
                              });
}

void UnregisterTestDictionary(const std::string& iName) {
  ZYNUnregisterComponentFactory(iName.c_str());
}

int TestDictionaryCreationCount(const std::string& iName) {
  auto it = CreationCounts().find(iName);
  // Looks up with find, because operator[] would add an entry for an unknown name.
  return it == CreationCounts().end() ? 0 : it->second;
}

}  // namespace zyntest
