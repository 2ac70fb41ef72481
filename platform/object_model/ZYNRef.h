/// @file
/// Ownership of new objects. A platform object starts with one reference,
/// owned by whoever created it; wrapping it in a handle adds another. ZYNRef
/// takes that first reference over instead, and ZYNMake creates an object
/// straight into one:
///
/// @code
///   ZYNRef<MyObserver> srObserver = ZYNMake<MyObserver>();
///   ZYNIEscObserver_var hObserver = srObserver;        // shares: 2 refs
///   ZYNIEscObserver_var hOnly = ZYNMake<MyObserver>();  // the only ref
///   auto srSelf = ZYNRef<MyObserver>::Share(this);      // one more ref
/// @endcode
#pragma once

#include <concepts>
#include <type_traits>
#include <utility>

#include "ZYNBaseUnknown.h"
#include "ZYNBaseUnknown_var.h"

/// An interface handle (ITF_var) that can hold a T.
template <class Handle, class T>
concept ZYNHandleFor = std::derived_from<Handle, ZYNBaseUnknown_var> &&
    std::is_constructible_v<Handle, T*>;

/// A handle on an object of class T (an implementation or an interface) that
/// owns one reference, typed on T so that T's own members are reached.
/// Copying costs one AddRef, destroying one Release, moving nothing.
template <class T>
class ZYNRef {
 public:
  /// A null handle.
  ZYNRef() noexcept = default;
  /// Takes over the reference ipNew carries (a new object's first one): no
  /// AddRef now, one Release when the handle lets go. Null gives null.
  static ZYNRef Adopt(T* ipNew) noexcept {
    ZYNRef sr;
    sr.m_pObject = ipNew;
    return sr;
  }
  /// Shares ipObject, already owned elsewhere: adds a reference of the
  /// handle's own. (No constructor takes a raw pointer, so that every
  /// wrapping says whether it adopts or shares.)
  static ZYNRef Share(T* ipObject) noexcept {
    if (ipObject) ipObject->AddRef();
    return Adopt(ipObject);
  }
  ///@{
  /// A copy shares the object (one AddRef); a move hands the reference over
  /// and leaves the source null; assignment takes either and releases what
  /// the handle held before.
  ZYNRef(const ZYNRef& iOther) noexcept : m_pObject(iOther.m_pObject) {
    if (m_pObject) m_pObject->AddRef();
  }
  ZYNRef(ZYNRef&& ioOther) noexcept
      : m_pObject(std::exchange(ioOther.m_pObject, nullptr)) {}
  ~ZYNRef() { Reset(); }
  ZYNRef& operator=(ZYNRef iOther) noexcept {
    std::swap(m_pObject, iOther.m_pObject);
    return *this;
  }
  ///@}

  /// Releases the reference, if any; the handle becomes null.
  void Reset() noexcept {
    if (T* pOld = std::exchange(m_pObject, nullptr)) pOld->Release();
  }
  /// Hands the reference to the caller, who must release it; the handle
  /// becomes null.
  [[nodiscard]] T* Detach() noexcept {
    return std::exchange(m_pObject, nullptr);
  }

  /// The object, without a new reference; null allowed.
  T* Get() const noexcept { return m_pObject; }
  /// The object; raises ZYNNullHandleError when the handle is null.
  T* operator->() const {
    if (!m_pObject) throw ZYNNullHandleError();
    return m_pObject;
  }
  /// True when the handle holds an object.
  explicit operator bool() const noexcept { return m_pObject != nullptr; }

  /// An interface handle on the same object, with a reference of its own.
  template <ZYNHandleFor<T> Handle>
  operator Handle() const& noexcept {
    return Handle(m_pObject);
  }
  /// An interface handle that takes this handle's reference over; this
  /// handle becomes null.
  template <ZYNHandleFor<T> Handle>
  operator Handle() && noexcept {
    Handle hTarget(m_pObject);
    Reset();
    return hTarget;
  }

 private:
  T* m_pObject = nullptr;
};

/// Adopts a new object's first reference: ZYNAdopt(new C) owns the object
/// alone, and so does the interface handle it is converted to.
template <class T>
ZYNRef<T> ZYNAdopt(T* ipNew) noexcept {
  return ZYNRef<T>::Adopt(ipNew);
}

/// Creates a T from the arguments, held by the returned handle alone.
/// Allocation failures and T's constructor errors pass through.
template <class T, class... Args>
ZYNRef<T> ZYNMake(Args&&... iArgs) {
  return ZYNRef<T>::Adopt(new T(std::forward<Args>(iArgs)...));
}
