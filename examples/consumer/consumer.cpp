// Uses the installed library as another module would: the marker, an
// interface's identifier and meta class, the platform's dictionary of
// interfaces, the subject factory, and one activation decision.
#include <cstdio>

#include "ZYNComponent.h"
#include "ZYNComponentRegistry.h"
#include "ZYNEscSystemItfMarker.h"
#include "ZYNEscVariablesManager.h"
#include "ZYNIEscSubject.h"
#include "ZYNIEscVariablesDictionary.h"
#include "ZYNMetaClass.h"

namespace {

// A dictionary of one variable, active from level 1.
class ConsumerDictionary : public ZYNComponent<ZYNIEscVariablesDictionary> {
 public:
  HRESULT GetVariablesInfo(ZYNRawCollPV& oVariableInfos) override {
    oVariableInfos.Append(new struct_EscVariableInfo(
        ZYNString("ConsumerFeature"), ZYNString(""), 1, nullptr, 0));
    return S_OK;
  }
  ZYNListValZYNString GetForbiddenVariablesForRecord() override { return {}; }
  int GetDeactivationLimit() override { return 0; }
};

}  // namespace

int main() {
  std::printf("marker %d\n", NORVELTEK_PXQ2_INTERNAL_ZYNEscSystemItf());
  std::printf("meta class %s of framework %s\n", ZYNIEscSubject::ClassName(),
              ZYNIEscSubject::MetaObject()->GetFrameworkName());
  const ZYNMetaClass* pEntry =
      ZYNFillDictionary::Find(IID_ZYNIEscVariablesDictionary);
  std::printf("dictionary entry %s\n", pEntry ? pEntry->GetClassName() : "-");

  // No "ZYNEEscSubject" component is registered here.
  ZYNIEscSubject_var hSubject;
  const HRESULT hr = ZYNCreateZYNIEscSubject(hSubject);
  std::printf("subject factory %s, handle %s\n",
              hr == E_FAIL ? "E_FAIL" : "unexpected",
              !hSubject ? "null" : "set");

  ZYNRegisterComponentFactory("ConsumerDictionary",
                              &ZYNCreateComponent<ConsumerDictionary>);
  std::printf("ConsumerFeature %d\n",
              ZYNEscVariablesManager::IsActive(ZYNString("ConsumerDictionary"),
                                               ZYNString("ConsumerFeature")));
  ZYNUnregisterComponentFactory("ConsumerDictionary");
  return 0;
}
