// A component module for the loading tests: registers the component
// "ZYNTestModuleComponent" and one interface initialiser.
#include <atomic>

#include "ZYNComponent.h"
#include "ZYNComponentRegistry.h"
#include "ZYNInterfaceMeta.h"
#include "ZYNMetaClass.h"
#include "ZYNOMModule.h"

namespace {

// The identifier the module's initialiser enters in the dictionary.
const GUID IID_ZYNITestModuleItf = {
    0x7E570010,
    0x0D01,
    0x4000,
    {0x80, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x10}};

class ZYNITestModuleItf : public ZYNBaseUnknown {
 public:
  static const GUID& ClassId() { return IID_ZYNITestModuleItf; }
};

class ZYNETestModuleComponent : public ZYNComponent<ZYNITestModuleItf> {};

ZYNOMModule* InitTestModuleItf();

const ZYNOMModuleInitializer g_Initializers[] = {nullptr, &InitTestModuleItf};
ZYNOMModule g_Module({g_Initializers, g_Initializers + 2});

ZYNOMModule* InitTestModuleItf() {
  static std::atomic<ZYNMetaClass*> s_pMeta{nullptr};
  ZYNFillDictionary::Register(
      IID_ZYNITestModuleItf,
      nvt::internal::fct_GetOrCreateMetaObjectItf(
          s_pMeta, IID_ZYNITestModuleItf, "ZYNITestModuleItf",
          "ZYNTestModuleComponent"));
  return &g_Module;
}

ZYNComponentRegistration g_Registration(
    "ZYNTestModuleComponent", &ZYNCreateComponent<ZYNETestModuleComponent>);

}  // namespace
