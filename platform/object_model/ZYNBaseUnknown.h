/// @file
/// The base object of every interface and component: reference counting,
/// identity and the live-object count that tests read.
#pragma once

#include <atomic>
#include <cstddef>

#include "ZYNTypes.h"

class ZYNMetaClass;

/// The three operations every object answers first.
class ZYN_PLATFORM_API IUnknown {
 public:
  /// Stores through oppv the interface iIID names, with one reference for
  /// the caller, or null with a failure code (E_NOINTERFACE).
  virtual HRESULT QueryInterface(const GUID& iIID, void** oppv) = 0;
  /// Adds one reference; returns the new count.
  virtual unsigned long AddRef() = 0;
  /// Gives one reference back, deleting the object at the last; returns the
  /// new count.
  virtual unsigned long Release() = 0;

 protected:
  ///@{
  /// Only derived objects are made, copied or destroyed (never through an
  /// IUnknown pointer).
  IUnknown() = default;
  IUnknown(const IUnknown&) = default;
  IUnknown& operator=(const IUnknown&) = default;
  ~IUnknown() = default;
  ///@}
};

/// Base of every interface. Its sixteen virtual operations come first in
/// every interface's table, in this order; interfaces override none of them
/// but the destructor, components may override any.
///
/// A new object starts with one reference, owned by its creator. The object
/// deletes itself when its last reference is released. Releasing an object
/// that holds no reference is a fatal error.
class ZYN_PLATFORM_API ZYNBaseUnknown : public IUnknown {
 public:
  /// One reference, owned by the creator; counted alive.
  ZYNBaseUnknown();
  /// A copy is a new object: one reference, its own identity.
  ZYNBaseUnknown(const ZYNBaseUnknown& iOther);
  /// Identity and reference count stay with the object.
  ZYNBaseUnknown& operator=(const ZYNBaseUnknown& iOther);

  /// Slot 0. CLSID_ZYNBaseUnknown yields the implementation pointer; any other
  /// identifier yields E_NOINTERFACE here (components override).
  HRESULT QueryInterface(const GUID& iIID, void** oppv) override;
  ///@{
  /// Slots 1 and 2. Thread-safe.
  unsigned long AddRef() override;
  unsigned long Release() override;
  ///@}
  ///@{
  /// Slots 3 to 6: dispatch by name is not supported (E_NOTIMPL).
  virtual HRESULT GetTypeInfoCount(unsigned int* opCount);
  virtual HRESULT GetTypeInfo(unsigned int iIndex, unsigned long iLocale,
                              ITypeInfo** oppInfo);
  virtual HRESULT GetIDsOfNames(const GUID& iIID, wchar_t** iNames,
                                unsigned int iCount, unsigned long iLocale,
                                long* oIds);
  virtual HRESULT Invoke(long iId, const GUID& iIID, unsigned long iLocale,
                         unsigned short iFlags, DISPPARAMS* ioParams,
                         VARIANT* oResult, EXCEPINFO* oException,
                         unsigned int* oArgError);
  ///@}
  /// Slot 7. The interface whose meta class has the given class name, without
  /// a new reference, or null. The base answers for its own meta class only.
  virtual ZYNBaseUnknown* QueryInterface(const char* iClassName) const;
  /// Slot 8. Runs when the last reference is released.
  virtual ~ZYNBaseUnknown();
  ///@{
  /// Slots 9 to 15. The object's meta class (the base's, unless overridden),
  /// its class name, and whether that class or a parent has iClassName.
  virtual ZYNMetaClass* GetMetaObject() const;
  virtual const char* IsA() const;
  virtual int IsAKindOf(const char* iClassName) const;
  ///@}
  /// The implementation object, without a new reference.
  virtual ZYNBaseUnknown* GetImpl(int iFlag = 0) const;
  /// 0: a live object is never the null object.
  virtual int IsNull() const;
  /// Non-zero when both designate the same component (same implementation).
  virtual int IsEqual(const ZYNBaseUnknown* iOther) const;
  /// Life-stage changes are not supported here (E_NOTIMPL).
  virtual HRESULT ChangeComponentState(
      ComponentState iFrom, ComponentState iTo,
      const ZYNSysChangeComponentStateContext* iContext);

  ///@{
  /// Class allocation, paired with the class deallocation below.
  static void* operator new(std::size_t iSize);
  static void operator delete(void* ipObject);
  ///@}
  /// The base's meta class, created at the first call (thread-safe) and kept
  /// until the process ends.
  static ZYNMetaClass* MetaObject();

  /// References currently held on this object (for tests and diagnostics).
  unsigned long ReferenceCount() const;

 protected:
  /// For the secondary interface objects of a multi-interface component,
  /// which share the component's count and identity: they stop counting as
  /// objects of their own.
  void UncountAsAlive();

 private:
  std::atomic<unsigned long> m_cRef;
  bool m_bCountedAlive;
};

/// Number of platform objects alive in the process: every ZYNBaseUnknown
/// constructed and not yet destroyed, one per component.
ZYN_PLATFORM_API long ZYNGetLiveObjectCount();

/// Non-zero when both belong to the same component; both null are the same.
ZYN_PLATFORM_API int ZYNComCmp(IUnknown* ipA, IUnknown* ipB);
