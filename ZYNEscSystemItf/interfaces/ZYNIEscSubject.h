/// @file
/// Subject side of the notification pair, and the factory of the subject
/// component.
#pragma once

#include "ZYNBaseUnknown.h"
#include "ZYNBaseUnknown_var.h"
#include "ZYNEscSystemItfExport.h"

class ZYNMetaClass;
class ZYNIEscObserver;

/// The identifier of ZYNIEscSubject, for QueryInterface.
extern ExportedByZYNEscSystemItf const GUID IID_ZYNIEscSubject;

/// What notifies observers: keeps the attached ZYNIEscObserver objects and
/// calls their Update with an event's name.
class ExportedByZYNEscSystemItf ZYNIEscSubject : public ZYNBaseUnknown {
 public:
  ///@{
  /// As the platform base: a copy (or move) is a new object with its own
  /// identity and count; assignment keeps both. The destructor only runs the
  /// base's.
  ZYNIEscSubject();
  ZYNIEscSubject(const ZYNIEscSubject& iOther);
  ZYNIEscSubject(ZYNIEscSubject&& ioOther);
  virtual ~ZYNIEscSubject();
  ZYNIEscSubject& operator=(const ZYNIEscSubject& iOther);
  ZYNIEscSubject& operator=(ZYNIEscSubject&& ioOther);
  ///@}

  /// IID_ZYNIEscSubject; creates nothing.
  static const GUID& ClassId();
  /// The interface's meta class, created once on first use. Thread-safe.
  static ZYNMetaClass* MetaObject();
  /// "ZYNIEscSubject", read from the meta class.
  static const char* ClassName();

  /// Attaches an observer; it is notified until detached.
  virtual HRESULT AttachObserver(ZYNIEscObserver* ipObserver) = 0;
  /// Detaches an observer; S_FALSE when it was not attached.
  virtual HRESULT DetachObserver(ZYNIEscObserver* ipObserver) = 0;
  /// Detaches every attached observer.
  virtual HRESULT DetachAllObservers() = 0;
  /// Calls Update of every attached observer with the event's name.
  virtual HRESULT NotifyObservers(const char* iEvent) = 0;
  /// Number of attached observers, in oCount.
  virtual HRESULT GetObserverCount(int& oCount) const = 0;
};

/// ZYNIEscSubject_var: a handle on a ZYNIEscSubject that owns one
/// reference (see ZYN_DECLARE_HANDLE).
ZYN_DECLARE_HANDLE(ExportedByZYNEscSystemItf, ZYNIEscSubject);

/// Creates the "ZYNEEscSubject" component into oSubject, which is emptied
/// first. E_FAIL when it cannot be created or does not offer
/// IID_ZYNIEscSubject, S_OK otherwise. The package's own component comes
/// from its components folder: it notifies, in attachment order, the
/// observers attached when a notification starts that are still attached at
/// their turn.
ExportedByZYNEscSystemItf HRESULT
ZYNCreateZYNIEscSubject(ZYNIEscSubject_var& oSubject);
