// A component module whose dictionary "OddNames" holds names that a
// one-line format cannot carry as they are: a line break, a blank, a
// backslash. Each creation of the dictionary says so on standard error, so
// that a test sees how often it is read.
#include <cstdio>

#include "ZYNComponent.h"
#include "ZYNComponentRegistry.h"
#include "ZYNEscVariablesManager.h"
#include "ZYNIEscVariablesDictionary.h"

namespace {

class ZYNEOddNamesDictionary : public ZYNComponent<ZYNIEscVariablesDictionary> {
 public:
  HRESULT GetVariablesInfo(ZYNRawCollPV& oVariableInfos) override {
    for (const char* pName : {"Real\nvariable Injected 1", "a b", "c\\d"})
      oVariableInfos.Append(
          new struct_EscVariableInfo(pName, "", 1, nullptr, 0));
    return S_OK;
  }
  ZYNListValZYNString GetForbiddenVariablesForRecord() override { return {}; }
  int GetDeactivationLimit() override { return 0; }
};

HRESULT CreateOddNames(const GUID& iIID, void** oppv) {
  std::fputs("OddNames created\n", stderr);
  return ZYNCreateComponent<ZYNEOddNamesDictionary>(iIID, oppv);
}

const ZYNComponentRegistration s_Registration("OddNames", CreateOddNames);

}  // namespace
