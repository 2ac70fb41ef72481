/// @file
/// Smart references and interface queries of the object-model containers.
///
/// Convention shared by every container of this layer: an object held as
/// void* is the ZYNBaseUnknown* of one of its interfaces (ZYNOmxToItem,
/// ZYNOmxFromItem convert).
#pragma once

#include <stdexcept>
#include <utility>

#include "ZYNBaseUnknown.h"

/// How ZYNOmxQI hands out the interface it found.
enum ZYNOmxSRSharingMode {
  /// No reference for the caller: the pointer stays valid while the object
  /// lives through other references.
  ZYNOmxSRBorrowed = 0,
  /// One new reference, which the caller releases.
  ZYNOmxSRNewReference = 1
};

/// Raised by NullPointerAssertion.
class ZYN_PLATFORM_API ZYNOmxNullPointerError : public std::logic_error {
 public:
  ZYNOmxNullPointerError();
};

namespace ZYNOmx::Internals {
// ioTarget takes its own reference to ipSource (null allowed) and releases
// the object it held before. Safe when both are the same object.
ZYN_PLATFORM_API void SetComPtr(IUnknown*& ioTarget, IUnknown* ipSource);
// Called where an empty smart reference would be used: raises
// ZYNOmxNullPointerError and never returns to the caller.
[[noreturn]] ZYN_PLATFORM_API void NullPointerAssertion();
}  // namespace ZYNOmx::Internals

/// The interface iIID of ipObject, or null when ipObject is null or does not
/// offer it. With ZYNOmxSRNewReference the caller owns one reference.
ZYN_PLATFORM_API ZYNBaseUnknown* ZYNOmxQI(const IUnknown* ipObject,
                                          const GUID& iIID,
                                          ZYNOmxSRSharingMode iMode);

/// The item a void* container holds for ipObject. Free, inline.
inline void* ZYNOmxToItem(ZYNBaseUnknown* ipObject) { return ipObject; }
/// The T an item of a void* container stands for (the converse of
/// ZYNOmxToItem). Free, inline.
template <class T>
T* ZYNOmxFromItem(void* ipItem) {
  return static_cast<T*>(static_cast<ZYNBaseUnknown*>(ipItem));
}

/// Holds one reference to a T, or none; releases it when destroyed or
/// reassigned. One pointer; copying adds a reference.
template <class T>
class ZYNOmxSR {
 public:
  /// An empty smart reference.
  ZYNOmxSR() noexcept : m_pUnk(nullptr) {}
  /// Shares ipObject: adds a reference.
  explicit ZYNOmxSR(T* ipObject) noexcept : m_pUnk(ipObject) {
    if (m_pUnk) m_pUnk->AddRef();
  }
  ///@{
  /// A copy shares the object (one AddRef); a move hands the reference
  /// over and leaves the source empty; assignment takes either and releases
  /// what was held before (safe on itself); destruction releases it.
  ZYNOmxSR(const ZYNOmxSR& iOther) noexcept : m_pUnk(iOther.m_pUnk) {
    if (m_pUnk) m_pUnk->AddRef();
  }
  ZYNOmxSR(ZYNOmxSR&& ioOther) noexcept : m_pUnk(ioOther.m_pUnk) {
    ioOther.m_pUnk = nullptr;
  }
  ~ZYNOmxSR() {
    if (m_pUnk) m_pUnk->Release();
  }
  ZYNOmxSR& operator=(const ZYNOmxSR& iOther) noexcept {
    ZYNOmx::Internals::SetComPtr(m_pUnk, iOther.m_pUnk);
    return *this;
  }
  ZYNOmxSR& operator=(ZYNOmxSR&& ioOther) noexcept {
    if (this != &ioOther) {
      IUnknown* pOld = m_pUnk;
      m_pUnk = ioOther.m_pUnk;
      ioOther.m_pUnk = nullptr;
      if (pOld) pOld->Release();
    }
    return *this;
  }
  ///@}

  /// Takes over the caller's reference to ipObject (no AddRef).
  static ZYNOmxSR Adopt(T* ipObject) noexcept {
    ZYNOmxSR sr;
    sr.m_pUnk = ipObject;
    return sr;
  }
  /// Releases what it held and takes over the caller's reference.
  void Attach(T* ipObject) noexcept {
    IUnknown* pOld = m_pUnk;
    m_pUnk = ipObject;
    if (pOld) pOld->Release();
  }
  /// Gives the held reference to the caller and becomes empty.
  T* Detach() noexcept {
    T* p = Get();
    m_pUnk = nullptr;
    return p;
  }
  /// Releases the held reference.
  void Reset() noexcept { Attach(nullptr); }

  /// The held pointer, without a new reference, null when empty.
  T* Get() const noexcept { return static_cast<T*>(m_pUnk); }
  /// As Get().
  operator T*() const noexcept { return Get(); }
  /// The object; NullPointerAssertion when empty.
  T* operator->() const {
    if (!m_pUnk) ZYNOmx::Internals::NullPointerAssertion();
    return Get();
  }
  /// The object; NullPointerAssertion when empty.
  T& operator*() const { return *operator->(); }
  /// True when empty.
  bool operator!() const noexcept { return m_pUnk == nullptr; }
  /// True when it holds an object.
  explicit operator bool() const noexcept { return m_pUnk != nullptr; }

  /// The slot itself, for SetComPtr and out-parameters.
  IUnknown*& RawSlot() noexcept { return m_pUnk; }

 private:
  IUnknown* m_pUnk;
};
