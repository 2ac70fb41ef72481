// The module's interfaces: identifiers, meta classes, handle casts, their
// entries in the platform's dictionary, the module's registration object, the
// subject factory and the module marker.
#include <atomic>
#include <new>

#include "ZYNComponentRegistry.h"
#include "ZYNEscSystemItfMarker.h"
#include "ZYNIEscObserver.h"
#include "ZYNIEscSubject.h"
#include "ZYNIEscVariablesDictionary.h"
#include "ZYNInterfaceMeta.h"
#include "ZYNOMModule.h"

const GUID IID_ZYNIEscObserver = {
    0x20BA7158,
    0x2037,
    0x45E9,
    {0x91, 0xE7, 0x19, 0x97, 0x99, 0xA6, 0xDD, 0x32}};
const GUID IID_ZYNIEscSubject = {
    0x9ABCF045,
    0xEF06,
    0x4B50,
    {0xB4, 0xE4, 0x31, 0x4F, 0xA3, 0x80, 0x95, 0x35}};
const GUID IID_ZYNIEscVariablesDictionary = {
    0xA78AF66D,
    0x7371,
    0x4A20,
    {0xAF, 0x9B, 0x0A, 0xA0, 0xE4, 0x6C, 0x88, 0x9D}};

namespace {

constexpr const char* kFrameworkName = "ZYNEscSystemItf";

// Meta-class slots, null at load, filled once (complete) by
// fct_GetOrCreateMetaObjectItf.
std::atomic<ZYNMetaClass*> s_pObserverMeta{nullptr};
std::atomic<ZYNMetaClass*> s_pSubjectMeta{nullptr};
std::atomic<ZYNMetaClass*> s_pVariablesDictionaryMeta{nullptr};

// Storage of the module's registration object. It is built in place at load
// and never destroyed: the platform may still hold it after the library's
// exit table has run.
alignas(ZYNOMModule) unsigned char s_ModuleStorage[sizeof(ZYNOMModule)];

ZYNOMModule* ModuleObject() {
  return std::launder(reinterpret_cast<ZYNOMModule*>(s_ModuleStorage));
}

}  // namespace

// Interface initialisers, run by the platform once it holds the table. Kept
// internal to the library.
static ZYNOMModule* fct_RegisterItf_ZYNIEscObserver() {
  ZYNFillDictionary::Register(IID_ZYNIEscObserver,
                              ZYNIEscObserver::MetaObject());
  return ModuleObject();
}

static ZYNOMModule* fct_RegisterItf_ZYNIEscSubject() {
  ZYNFillDictionary::Register(IID_ZYNIEscSubject, ZYNIEscSubject::MetaObject());
  return ModuleObject();
}

static ZYNOMModule* fct_RegisterItf_ZYNIEscVariablesDictionary() {
  ZYNFillDictionary::Register(IID_ZYNIEscVariablesDictionary,
                              ZYNIEscVariablesDictionary::MetaObject());
  return ModuleObject();
}

// The module's table of interface initialisers, null first slot included.
// Its slots need load-time relocation under -fPIC, so it lives in a
// .data.rel.ro.* section: the linker merges it into .data.rel.ro, which is
// made read-only once relocated (RELRO).
__attribute__((
    section(".data.rel.ro.zynomitf"),
    used)) static const ZYNOMModuleInitializer s_ItfInitializers[4] = {
    nullptr, &fct_RegisterItf_ZYNIEscObserver, &fct_RegisterItf_ZYNIEscSubject,
    &fct_RegisterItf_ZYNIEscVariablesDictionary};

namespace {

// Builds the registration object in place. Its own destructor is trivial,
// so nothing is scheduled for the end of the run.
struct ZYNModuleRegistrar {
  ZYNModuleRegistrar() {
    ::new (static_cast<void*>(s_ModuleStorage)) ZYNOMModule(
        ZYNOMModuleInfo{&s_ItfInitializers[0], &s_ItfInitializers[4]});
  }
};

}  // namespace

// First static initialiser of the library, before the variables data
// (init_priority 2001), whatever the link order.
__attribute__((init_priority(2000))) static ZYNModuleRegistrar s_Registrar;

// ZYNIEscObserver

// Nothing beyond the platform base: its copy serves the moves too.
ZYNIEscObserver::ZYNIEscObserver() = default;
ZYNIEscObserver::ZYNIEscObserver(const ZYNIEscObserver&) = default;
ZYNIEscObserver::ZYNIEscObserver(ZYNIEscObserver&&) = default;
ZYNIEscObserver::~ZYNIEscObserver() = default;
ZYNIEscObserver& ZYNIEscObserver::operator=(const ZYNIEscObserver&) = default;
ZYNIEscObserver& ZYNIEscObserver::operator=(ZYNIEscObserver&&) = default;
const GUID& ZYNIEscObserver::ClassId() { return IID_ZYNIEscObserver; }
ZYNMetaClass* ZYNIEscObserver::MetaObject() {
  return nvt::internal::fct_GetOrCreateMetaObjectItf(
      s_pObserverMeta, IID_ZYNIEscObserver, "ZYNIEscObserver", kFrameworkName);
}
const char* ZYNIEscObserver::ClassName() {
  return MetaObject()->GetClassName();
}
void ZYNIEscObserver_var::__CastTo(IUnknown* ipObject) {
  CastTo(ipObject, IID_ZYNIEscObserver);
}

// ZYNIEscSubject

// Nothing beyond the platform base: its copy serves the moves too.
ZYNIEscSubject::ZYNIEscSubject() = default;
ZYNIEscSubject::ZYNIEscSubject(const ZYNIEscSubject&) = default;
ZYNIEscSubject::ZYNIEscSubject(ZYNIEscSubject&&) = default;
ZYNIEscSubject::~ZYNIEscSubject() = default;
ZYNIEscSubject& ZYNIEscSubject::operator=(const ZYNIEscSubject&) = default;
ZYNIEscSubject& ZYNIEscSubject::operator=(ZYNIEscSubject&&) = default;
const GUID& ZYNIEscSubject::ClassId() { return IID_ZYNIEscSubject; }
ZYNMetaClass* ZYNIEscSubject::MetaObject() {
  return nvt::internal::fct_GetOrCreateMetaObjectItf(
      s_pSubjectMeta, IID_ZYNIEscSubject, "ZYNIEscSubject", kFrameworkName);
}
const char* ZYNIEscSubject::ClassName() { return MetaObject()->GetClassName(); }
void ZYNIEscSubject_var::__CastTo(IUnknown* ipObject) {
  CastTo(ipObject, IID_ZYNIEscSubject);
}

// ZYNIEscVariablesDictionary

// Nothing beyond the platform base: its copy serves the moves too.
ZYNIEscVariablesDictionary::ZYNIEscVariablesDictionary() = default;
ZYNIEscVariablesDictionary::ZYNIEscVariablesDictionary(
    const ZYNIEscVariablesDictionary&) = default;
ZYNIEscVariablesDictionary::ZYNIEscVariablesDictionary(
    ZYNIEscVariablesDictionary&&) = default;
ZYNIEscVariablesDictionary::~ZYNIEscVariablesDictionary() = default;
ZYNIEscVariablesDictionary& ZYNIEscVariablesDictionary::operator=(
    const ZYNIEscVariablesDictionary&) = default;
ZYNIEscVariablesDictionary& ZYNIEscVariablesDictionary::operator=(
    ZYNIEscVariablesDictionary&&) = default;
const GUID& ZYNIEscVariablesDictionary::ClassId() {
  return IID_ZYNIEscVariablesDictionary;
}
ZYNMetaClass* ZYNIEscVariablesDictionary::MetaObject() {
  return nvt::internal::fct_GetOrCreateMetaObjectItf(
      s_pVariablesDictionaryMeta, IID_ZYNIEscVariablesDictionary,
      "ZYNIEscVariablesDictionary", kFrameworkName);
}
const char* ZYNIEscVariablesDictionary::ClassName() {
  return MetaObject()->GetClassName();
}
void ZYNIEscVariablesDictionary_var::__CastTo(IUnknown* ipObject) {
  CastTo(ipObject, IID_ZYNIEscVariablesDictionary);
}

// Subject factory

HRESULT ZYNCreateZYNIEscSubject(ZYNIEscSubject_var& oSubject) {
  // The handle's cast is private: the handle's constructor from a base handle
  // is the public door to it. Emptied first, whatever happens next.
  oSubject = ZYNIEscSubject_var(ZYNBaseUnknown_var());
  void* pRaw = nullptr;
  HRESULT hr =
      ZYNInstantiateComponent("ZYNEEscSubject", IID_ZYNIEscSubject, &pRaw);
  ZYNIEscSubject* pSubject = static_cast<ZYNIEscSubject*>(pRaw);
  // The handle takes a reference of its own, then the creation's goes back.
  oSubject = ZYNIEscSubject_var(ZYNBaseUnknown_var(pSubject));
  if (pSubject) pSubject->Release();
  if (FAILED(hr)) return E_FAIL;
  return !oSubject ? E_FAIL : S_OK;
}

// Module marker

extern "C" int NORVELTEK_PXQ2_INTERNAL_ZYNEscSystemItf() { return 1; }
