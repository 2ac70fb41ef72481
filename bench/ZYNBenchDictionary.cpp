#include "ZYNBenchDictionary.h"

#include <cstdio>
#include <map>

#include "ZYNComponentRegistry.h"
#include "ZYNEscVariablesManager.h"

namespace zynbench {

HRESULT ZYNBenchDictionary::GetVariablesInfo(ZYNRawCollPV& oVariableInfos) {
  for (int i = 0; i < m_iCount; ++i) {
    const int iLevel = (i % 2 == 0) ? 1 : 0;
    oVariableInfos.Append(
        new struct_EscVariableInfo(ZYNString(BenchVariableName(i).c_str()),
                                   ZYNString(""), iLevel, nullptr, 0));
  }
  return S_OK;
}

ZYNListValZYNString ZYNBenchDictionary::GetForbiddenVariablesForRecord() {
  return ZYNListValZYNString();
}

int ZYNBenchDictionary::GetDeactivationLimit() { return 0; }

std::string BenchVariableName(int iIndex) {
  char name[32];
  std::snprintf(name, sizeof(name), "BenchVar_%06d", iIndex);
  return name;
}

const ZYNString& BenchDictionaryName(const char* iTag, int iCount) {
  // Immortal: the variables data may reach the dictionaries after main.
  static auto* s_pNames = new std::map<std::string, ZYNString>;
  const std::string key =
      "ZYNBench" + std::string(iTag) + std::to_string(iCount);
  auto it = s_pNames->find(key);
  if (it != s_pNames->end()) return it->second;
  const ZYNString name(key.c_str());
  ZYNRegisterComponentFactory(
      name, [iCount](const GUID& iIID, void** oppv) -> HRESULT {
        if (!oppv) return E_POINTER;
        *oppv = nullptr;
        auto* pDico = new ZYNBenchDictionary(iCount);
        const HRESULT hr = pDico->QueryInterface(iIID, oppv);
        pDico->Release();
        return hr;
      });
  return s_pNames->emplace(key, name).first->second;
}

std::vector<ZYNString> BenchVariableNames(int iCount) {
  std::vector<ZYNString> names;
  names.reserve(iCount);
  for (int i = 0; i < iCount; ++i)
    names.emplace_back(BenchVariableName(i).c_str());
  return names;
}

}  // namespace zynbench
