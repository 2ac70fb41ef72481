// A component module whose dictionary "OddNames" holds names that a
// one-line format cannot carry as they are: a line break, a blank, a
// backslash.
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

const ZYNComponentRegistration s_Registration(
    "OddNames", ZYNCreateComponent<ZYNEOddNamesDictionary>);

}  // namespace
