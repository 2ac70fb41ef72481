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

// One interface of the module: its identifier, its name, and its meta-class
// slot, null at load, filled once (complete) by fct_GetOrCreateMetaObjectItf.
struct ZYNEscInterfaceRow {
  const GUID& _IID;
  const char* _pName;
  std::atomic<ZYNMetaClass*> _Meta{nullptr};
};

// The module's interfaces, one row each.
constinit ZYNEscInterfaceRow s_ObserverRow{IID_ZYNIEscObserver,
                                           "ZYNIEscObserver"};
constinit ZYNEscInterfaceRow s_SubjectRow{IID_ZYNIEscSubject, "ZYNIEscSubject"};
constinit ZYNEscInterfaceRow s_VariablesDictionaryRow{
    IID_ZYNIEscVariablesDictionary, "ZYNIEscVariablesDictionary"};

// The meta class of ioRow's interface, created the first time.
ZYNMetaClass* MetaOf(ZYNEscInterfaceRow& ioRow) {
  return nvt::internal::fct_GetOrCreateMetaObjectItf(
      ioRow._Meta, ioRow._IID, ioRow._pName, kFrameworkName);
}

// Storage of the module's registration object. It is built in place at load
// and never destroyed: the platform may still hold it after the library's
// exit table has run.
alignas(ZYNOMModule) unsigned char s_ModuleStorage[sizeof(ZYNOMModule)];

ZYNOMModule* ModuleObject() {
  return std::launder(reinterpret_cast<ZYNOMModule*>(s_ModuleStorage));
}

// The initialiser of Row's interface, run by the platform once it holds the
// table: enters the interface in the platform's dictionary.
template <ZYNEscInterfaceRow& Row>
ZYNOMModule* RegisterInterface() {
  ZYNFillDictionary::Register(Row._IID, MetaOf(Row));
  return ModuleObject();
}

}  // namespace

// The module's table of interface initialisers, null first slot included.
// Its slots need load-time relocation under -fPIC, so it lives in a
// .data.rel.ro.* section: the linker merges it into .data.rel.ro, which is
// made read-only once relocated (RELRO).
__attribute__((
    section(".data.rel.ro.zynomitf"),
    used)) static const ZYNOMModuleInitializer s_ItfInitializers[4] = {
    nullptr, &RegisterInterface<s_ObserverRow>,
    &RegisterInterface<s_SubjectRow>,
    &RegisterInterface<s_VariablesDictionaryRow>};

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

// What every interface of the module defines, the same way, from its row:
// nothing beyond the platform base (its copy serves the moves too), its
// identifier, its meta class and name, and its handle's cast.
#define ZYN_ESC_DEFINE_INTERFACE(ITF, ROW)                              \
  ITF::ITF() = default;                                                 \
  ITF::ITF(const ITF&) = default;                                       \
  ITF::ITF(ITF&&) = default;                                            \
  ITF::~ITF() = default;                                                \
  ITF& ITF::operator=(const ITF&) = default;                            \
  ITF& ITF::operator=(ITF&&) = default;                                 \
  const GUID& ITF::ClassId() { return ROW._IID; }                       \
  ZYNMetaClass* ITF::MetaObject() { return MetaOf(ROW); }               \
  const char* ITF::ClassName() { return MetaObject()->GetClassName(); } \
  void ITF##_var::__CastTo(IUnknown* ipObject) { CastTo(ipObject, ROW._IID); }

ZYN_ESC_DEFINE_INTERFACE(ZYNIEscObserver, s_ObserverRow)
ZYN_ESC_DEFINE_INTERFACE(ZYNIEscSubject, s_SubjectRow)
ZYN_ESC_DEFINE_INTERFACE(ZYNIEscVariablesDictionary, s_VariablesDictionaryRow)

#undef ZYN_ESC_DEFINE_INTERFACE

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
