/// @file
/// Writing components: one implementation object that offers one or more
/// interfaces, with one reference count and one identity.
#pragma once

#include <atomic>
#include <cstddef>
#include <new>

#include "ZYNBaseUnknown.h"

/// ZYNComponent<I1, I2, ...> derives from every listed interface. The first
/// is the primary one: its ZYNBaseUnknown is the component's implementation
/// pointer. QueryInterface answers CLSID_ZYNBaseUnknown and each listed
/// interface's ClassId(); the count starts at one reference, owned by the
/// creator.
template <class Primary, class... Others>
class ZYNComponent : public Primary, public Others... {
 public:
  /// One reference, owned by the creator; counted as one live object.
  ZYNComponent() { (this->Others::UncountAsAlive(), ...); }

  /// CLSID_ZYNBaseUnknown and the primary interface's ClassId() give the
  /// primary interface, each other listed interface's ClassId() that
  /// interface, with one reference for the caller; else E_NOINTERFACE (and
  /// E_POINTER for a null oppv). One comparison per listed interface.
  HRESULT QueryInterface(const GUID& iIID, void** oppv) override {
    if (!oppv) return E_POINTER;
    *oppv = nullptr;
    ZYNBaseUnknown* pFound = nullptr;
    if (iIID == CLSID_ZYNBaseUnknown || iIID == Primary::ClassId())
      pFound = static_cast<Primary*>(this);
    [[maybe_unused]] auto offer = [&](ZYNBaseUnknown* ipItf,
                                      const GUID& iItfId) {
      if (!pFound && iIID == iItfId) pFound = ipItf;
    };
    (offer(static_cast<Others*>(this), Others::ClassId()), ...);
    if (!pFound) return E_NOINTERFACE;
    AddRef();
    *oppv = pFound;
    return S_OK;
  }
  /// As the primary interface answers it.
  ZYNBaseUnknown* QueryInterface(const char* iClassName) const override {
    return static_cast<const Primary*>(this)->Primary::QueryInterface(
        iClassName);
  }
  ///@{
  /// The component's one count, whichever interface is asked.
  unsigned long AddRef() override { return Primary::AddRef(); }
  unsigned long Release() override { return Primary::Release(); }
  ///@}
  /// The primary interface, the component's implementation pointer.
  ZYNBaseUnknown* GetImpl(int) const override {
    return const_cast<Primary*>(static_cast<const Primary*>(this));
  }
  /// The component's one count (each interface base has its own name).
  unsigned long ReferenceCount() const { return Primary::ReferenceCount(); }
  /// Non-zero when iOther belongs to this component (same implementation).
  int IsEqual(const ZYNBaseUnknown* iOther) const override {
    return iOther && iOther->GetImpl(0) == GetImpl(0);
  }
  ///@{
  /// Each interface brings its own ZYNBaseUnknown; these resolve which
  /// allocation and deallocation the component uses, as one matching pair.
  static void* operator new(std::size_t iSize) {
    return ZYNBaseUnknown::operator new(iSize);
  }
  static void operator delete(void* ipObject) {
    ZYNBaseUnknown::operator delete(ipObject);
  }
  ///@}
};

/// Creates a C and answers iIID on it; the caller owns the reference stored
/// in *oppv. Suitable as a component factory.
template <class C>
HRESULT ZYNCreateComponent(const GUID& iIID, void** oppv) {
  if (!oppv) return E_POINTER;
  *oppv = nullptr;
  C* pComponent = new C;
  HRESULT hr = pComponent->QueryInterface(iIID, oppv);
  pComponent->Release();
  return hr;
}
