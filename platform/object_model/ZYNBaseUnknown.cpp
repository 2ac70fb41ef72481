// The base object: reference counting, identity and the live-object count.
#include "ZYNBaseUnknown.h"

#include <cstring>
#include <new>

#include "ZYNMetaClass.h"
#include "ZYNOMGuard.h"
#include "ZYNProcess.h"

namespace {

// Constant-initialised and trivially destructible, so it stays usable while
// static destructors of other libraries run at process exit.
std::atomic<long> g_iLiveObjects{0};

}  // namespace

ZYNBaseUnknown::ZYNBaseUnknown() : m_cRef(1), m_bCountedAlive(true) {
  // Relaxed order is enough because the counter is only a tally: no other data is read on the
  // strength of its value.
  g_iLiveObjects.fetch_add(1, std::memory_order_relaxed);
}

// Delegates instead of copying members, so the copy starts at one reference whatever the source
// holds, and its own increment matches the decrement in its destructor.
ZYNBaseUnknown::ZYNBaseUnknown(const ZYNBaseUnknown&) : ZYNBaseUnknown() {}

ZYNBaseUnknown& ZYNBaseUnknown::operator=(const ZYNBaseUnknown&) {
  return *this;
}

ZYNBaseUnknown::~ZYNBaseUnknown() {
  if (m_bCountedAlive) g_iLiveObjects.fetch_sub(1, std::memory_order_relaxed);
}

void ZYNBaseUnknown::UncountAsAlive() {
  // The flag makes a second call harmless and stops the destructor from subtracting the same
  // object again.
  if (m_bCountedAlive) {
    m_bCountedAlive = false;
    g_iLiveObjects.fetch_sub(1, std::memory_order_relaxed);
  }
}

HRESULT ZYNBaseUnknown::QueryInterface(const GUID& iIID, void** oppv) {
  if (!oppv) return E_POINTER;
  *oppv = nullptr;
  if (iIID != CLSID_ZYNBaseUnknown) return E_NOINTERFACE;
  // The reference is taken on the object handed out, which an override of GetImpl can make
  // different from this one.
  ZYNBaseUnknown* pImpl = GetImpl(0);
  pImpl->AddRef();
  *oppv = pImpl;
  return S_OK;
}

unsigned long ZYNBaseUnknown::AddRef() {
  return m_cRef.fetch_add(1, std::memory_order_relaxed) + 1;
}

unsigned long ZYNBaseUnknown::Release() {
  unsigned long cCurrent = m_cRef.load(std::memory_order_relaxed);
  do {
    // Tested again on each retry, since a failed exchange reloads cCurrent. A plain decrement at 0
    // would wrap to the largest unsigned long and the object would never be deleted.
    if (cCurrent == 0) ZYNFatalErrorSimple("m_cRef > 0", __FILE__, __LINE__);
  } while (!m_cRef.compare_exchange_weak(cCurrent, cCurrent - 1,
                                         std::memory_order_acq_rel,
                                         std::memory_order_relaxed));
  // cCurrent is the count before the decrement. With two references released at once, one thread
  // swaps 2 for 1; the other fails, reloads 1, swaps it for 0 and alone deletes. The
  // acquire-release order makes the other thread's earlier writes visible before the destructor
  // runs.
  if (cCurrent == 1) {
    delete this;
    return 0;
  }
  return cCurrent - 1;
}

HRESULT ZYNBaseUnknown::GetTypeInfoCount(unsigned int* opCount) {
  if (opCount) *opCount = 0;
  return E_NOTIMPL;
}

HRESULT ZYNBaseUnknown::GetTypeInfo(unsigned int, unsigned long,
                                    ITypeInfo** oppInfo) {
  if (oppInfo) *oppInfo = nullptr;
  return E_NOTIMPL;
}

HRESULT ZYNBaseUnknown::GetIDsOfNames(const GUID&, wchar_t**, unsigned int,
                                      unsigned long, long*) {
  return E_NOTIMPL;
}

HRESULT ZYNBaseUnknown::Invoke(long, const GUID&, unsigned long, unsigned short,
                               DISPPARAMS*, VARIANT*, EXCEPINFO*,
                               unsigned int*) {
  return E_NOTIMPL;
}

ZYNBaseUnknown* ZYNBaseUnknown::QueryInterface(const char* iClassName) const {
  if (!iClassName) return nullptr;
  // Uses the static MetaObject(), not the virtual GetMetaObject(), so a derived class that
  // overrides only the latter still answers here to the base's name alone.
  if (std::strcmp(iClassName, MetaObject()->GetClassName()) != 0)
    return nullptr;
  return const_cast<ZYNBaseUnknown*>(this);
}

ZYNMetaClass* ZYNBaseUnknown::GetMetaObject() const { return MetaObject(); }

const char* ZYNBaseUnknown::IsA() const {
  // Goes through the virtual call, so overriding GetMetaObject alone changes this answer and that
  // of IsAKindOf.
  return GetMetaObject()->GetClassName();
}

int ZYNBaseUnknown::IsAKindOf(const char* iClassName) const {
  return GetMetaObject()->IsAKindOf(iClassName) ? 1 : 0;
}

ZYNBaseUnknown* ZYNBaseUnknown::GetImpl(int) const {
  return const_cast<ZYNBaseUnknown*>(this);
}

int ZYNBaseUnknown::IsNull() const { return 0; }

int ZYNBaseUnknown::IsEqual(const ZYNBaseUnknown* iOther) const {
  return iOther && iOther->GetImpl(0) == GetImpl(0);
}

HRESULT ZYNBaseUnknown::ChangeComponentState(
    ComponentState, ComponentState, const ZYNSysChangeComponentStateContext*) {
  return E_NOTIMPL;
}

void* ZYNBaseUnknown::operator new(std::size_t iSize) {
  return ::operator new(iSize);
}

void ZYNBaseUnknown::operator delete(void* ipObject) {
  ::operator delete(ipObject);
}

ZYNMetaClass* ZYNBaseUnknown::MetaObject() {
  // The initialiser of a static local runs once, even when several threads arrive together; later
  // calls just return the pointer.
  static ZYNMetaClass* const s_pMeta = [] {
    nvt::internal::om_guard lock;
    ZYNMetaClass* pMeta = nvt::internal::fct_InitMetaObjectItf(
        CLSID_ZYNBaseUnknown, nullptr, "ZYNBaseUnknown", "ZYNPlatform");
    nvt::internal::fct_InitMetaObjectItfEpilog(*pMeta, "ZYNPlatform",
                                               CLSID_ZYNBaseUnknown);
    ZYNFillDictionary::Register(CLSID_ZYNBaseUnknown, pMeta);
    return pMeta;
  }();
  return s_pMeta;
}

unsigned long ZYNBaseUnknown::ReferenceCount() const {
  // A secondary interface of a component reads the component's count.
  return GetImpl(0)->m_cRef.load(std::memory_order_relaxed);
}

long ZYNGetLiveObjectCount() {
  return g_iLiveObjects.load(std::memory_order_relaxed);
}

int ZYNComCmp(IUnknown* ipA, IUnknown* ipB) {
  if (!ipA || !ipB) return (!ipA && !ipB) ? 1 : 0;
  if (ipA == ipB) return 1;
  void* pImplA = nullptr;
  void* pImplB = nullptr;
  ipA->QueryInterface(CLSID_ZYNBaseUnknown, &pImplA);
  ipB->QueryInterface(CLSID_ZYNBaseUnknown, &pImplB);
  // Two failed queries leave both pointers null, which must not count as a match. The references
  // are held until after the comparison, then each one obtained is given back.
  int bSame = pImplA && pImplA == pImplB;
  if (pImplA) static_cast<ZYNBaseUnknown*>(pImplA)->Release();
  if (pImplB) static_cast<ZYNBaseUnknown*>(pImplB)->Release();
  return bSame;
}
