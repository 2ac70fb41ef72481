// Test module linked to the library and loaded with dlopen by the unload
// scenario, which itself links only the platform: it provides a one-variable
// dictionary and plain-named doors to the variables system.
#include "ZYNComponent.h"
#include "ZYNComponentRegistry.h"
#include "ZYNEscVariablesManager.h"
#include "ZYNIEscVariablesDictionary.h"

#define ZYN_SHIM_API extern "C" __attribute__((visibility("default")))

namespace {

class ZYNEUnloadDictionary : public ZYNComponent<ZYNIEscVariablesDictionary> {
 public:
  HRESULT GetVariablesInfo(ZYNRawCollPV& oVariableInfos) override {
    oVariableInfos.Append(new struct_EscVariableInfo(
        ZYNString("ZYNUnloadVariable"), ZYNString(""), 1, nullptr, 0));
    return S_OK;
  }
  ZYNListValZYNString GetForbiddenVariablesForRecord() override { return {}; }
  int GetDeactivationLimit() override { return 0; }
};

}  // namespace

// Registers the dictionary component under iName.
ZYN_SHIM_API void ZYNUnloadShimRegisterDictionary(const char* iName) {
  ZYNRegisterComponentFactory(iName, &ZYNCreateComponent<ZYNEUnloadDictionary>);
}

// Removes it again, before this module goes away.
ZYN_SHIM_API void ZYNUnloadShimUnregisterDictionary(const char* iName) {
  ZYNUnregisterComponentFactory(iName);
}

// ZYNEscVariablesManager::IsActive.
ZYN_SHIM_API int ZYNUnloadShimIsActive(const char* iDicoName,
                                       const char* iVarName) {
  return ZYNEscVariablesManager::IsActive(ZYNString(iDicoName),
                                          ZYNString(iVarName));
}
