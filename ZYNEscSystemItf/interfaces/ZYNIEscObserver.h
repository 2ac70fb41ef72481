/// @file
/// Observer side of the notification pair.
#pragma once

#include "ZYNBaseUnknown.h"
#include "ZYNBaseUnknown_var.h"
#include "ZYNEscSystemItfExport.h"

class ZYNMetaClass;
class ZYNIEscSubject;

/// The identifier of ZYNIEscObserver, for QueryInterface.
extern ExportedByZYNEscSystemItf const GUID IID_ZYNIEscObserver;

/// What a subject notifies: one Update per event, while attached to it.
class ExportedByZYNEscSystemItf ZYNIEscObserver : public ZYNBaseUnknown {
 public:
  ///@{
  /// As the platform base: a copy (or move) is a new object with its own
  /// identity and count; assignment keeps both. The destructor only runs the
  /// base's.
  ZYNIEscObserver();
  ZYNIEscObserver(const ZYNIEscObserver& iOther);
  ZYNIEscObserver(ZYNIEscObserver&& ioOther);
  virtual ~ZYNIEscObserver();
  ZYNIEscObserver& operator=(const ZYNIEscObserver& iOther);
  ZYNIEscObserver& operator=(ZYNIEscObserver&& ioOther);
  ///@}

  /// IID_ZYNIEscObserver; creates nothing.
  static const GUID& ClassId();
  /// The interface's meta class, created once on first use. Thread-safe.
  static ZYNMetaClass* MetaObject();
  /// "ZYNIEscObserver", read from the meta class.
  static const char* ClassName();

  /// Called by a subject the observer is attached to, with the event's name.
  virtual HRESULT Update(ZYNIEscSubject* ipSubject, const char* iEvent) = 0;
};

/// ZYNIEscObserver_var: a handle on a ZYNIEscObserver that owns one
/// reference (see ZYN_DECLARE_HANDLE).
ZYN_DECLARE_HANDLE(ExportedByZYNEscSystemItf, ZYNIEscObserver);
