// Uses the installed package as another module would: its version, the
// marker, an interface's meta class and the platform's dictionary of
// interfaces; decisions from a JSON dictionary of ZYN_DICTIONARY_PATH and
// from a dictionary registered in code; an observer list and the subject
// component, which notifies the observers. Needs no setting but
// ZYN_DICTIONARY_PATH: the modules come from the installation.
#include <cstdio>

#include "ZYNComponent.h"
#include "ZYNComponentRegistry.h"
#include "ZYNEscSystemItfMarker.h"
#include "ZYNEscSystemItfVersion.h"
#include "ZYNEscVariablesManager.h"
#include "ZYNIEscObserver.h"
#include "ZYNIEscSubject.h"
#include "ZYNIEscVariablesDictionary.h"
#include "ZYNListValZYNIEscObserver_var.h"
#include "ZYNMetaClass.h"
#include "ZYNRef.h"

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

// Prints each event it is told about, under its name.
class NamedObserver : public ZYNComponent<ZYNIEscObserver> {
 public:
  explicit NamedObserver(const char* iName) : m_pName(iName) {}
  HRESULT Update(ZYNIEscSubject*, const char* iEvent) override {
    std::printf("%s: %s\n", m_pName, iEvent);
    return S_OK;
  }

 private:
  const char* m_pName;
};

}  // namespace

int main() {
  std::printf("version %s, compiled against %d.%d.%d\n",
              ZYNEscSystemItfVersion(), ZYN_ESC_SYSTEM_ITF_VERSION_MAJOR,
              ZYN_ESC_SYSTEM_ITF_VERSION_MINOR,
              ZYN_ESC_SYSTEM_ITF_VERSION_PATCH);
  std::printf("marker %d\n", NORVELTEK_PXQ2_INTERNAL_ZYNEscSystemItf());
  std::printf("meta class %s of framework %s\n", ZYNIEscSubject::ClassName(),
              ZYNIEscSubject::MetaObject()->GetFrameworkName());
  const ZYNMetaClass* pEntry =
      ZYNFillDictionary::Find(IID_ZYNIEscVariablesDictionary);
  std::printf("dictionary entry %s\n", pEntry ? pEntry->GetClassName() : "-");

  // ConsumerFeatures.json: the JSON module registers its file factory when
  // the platform loads it from the installation.
  for (const char* pName : {"NewLayout", "Experimental"})
    std::printf("%s %d\n", pName,
                ZYNEscVariablesManager::IsActive("ConsumerFeatures", pName));

  ZYNRegisterComponentFactory("ConsumerDictionary",
                              &ZYNCreateComponent<ConsumerDictionary>);
  std::printf("ConsumerFeature %d\n",
              ZYNEscVariablesManager::IsActive("ConsumerDictionary",
                                               "ConsumerFeature"));
  ZYNUnregisterComponentFactory("ConsumerDictionary");

  // Each new observer is owned by the list alone.
  ZYNListValZYNIEscObserver_var observers;
  observers.Append(ZYNMake<NamedObserver>("first"));
  observers.Append(ZYNMake<NamedObserver>("second"));

  ZYNIEscSubject_var hSubject;
  const HRESULT hr = ZYNCreateZYNIEscSubject(hSubject);
  std::printf("subject factory %s\n", SUCCEEDED(hr) ? "S_OK" : "E_FAIL");
  if (FAILED(hr)) return 1;
  for (int i = 1; i <= observers.Size(); ++i)
    hSubject->AttachObserver(observers[i]);
  int iCount = 0;
  hSubject->GetObserverCount(iCount);
  std::printf("observers attached %d\n", iCount);
  if (FAILED(hSubject->NotifyObservers("saved"))) return 1;
  hSubject->DetachObserver(observers[1]);
  return FAILED(hSubject->NotifyObservers("closed"));
}
