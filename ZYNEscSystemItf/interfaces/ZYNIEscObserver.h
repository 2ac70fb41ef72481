// Observer side of the notification pair.
#pragma once

#include "ZYNBaseUnknown.h"
#include "ZYNBaseUnknown_var.h"
#include "ZYNEscSystemItfExport.h"

class ZYNMetaClass;
class ZYNIEscSubject;

extern ExportedByZYNEscSystemItf const GUID IID_ZYNIEscObserver;

class ExportedByZYNEscSystemItf ZYNIEscObserver : public ZYNBaseUnknown {
 public:
  // As the platform base: a copy (or move) is a new object with its own
  // identity and count; assignment keeps both. The destructor only runs the
  // base's.
  ZYNIEscObserver();
  ZYNIEscObserver(const ZYNIEscObserver& iOther);
  ZYNIEscObserver(ZYNIEscObserver&& ioOther);
  virtual ~ZYNIEscObserver();
  ZYNIEscObserver& operator=(const ZYNIEscObserver& iOther);
  ZYNIEscObserver& operator=(ZYNIEscObserver&& ioOther);

  // IID_ZYNIEscObserver; creates nothing.
  static const GUID& ClassId();
  // The interface's meta class, created once on first use. Thread-safe.
  static ZYNMetaClass* MetaObject();
  // "ZYNIEscObserver", read from the meta class.
  static const char* ClassName();

  // Called by a subject the observer is attached to, with the event's name.
  virtual HRESULT Update(ZYNIEscSubject* ipSubject, const char* iEvent) = 0;
};

ZYN_DECLARE_HANDLE(ExportedByZYNEscSystemItf, ZYNIEscObserver);
