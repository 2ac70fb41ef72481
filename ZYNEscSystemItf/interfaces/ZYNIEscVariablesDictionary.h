/// @file
/// The interface through which the variables system reads a dictionary
/// component.
#pragma once

#include "ZYNBaseUnknown.h"
#include "ZYNBaseUnknown_var.h"
#include "ZYNEscSystemItfExport.h"
#include "ZYNListValZYNString.h"
#include "ZYNRawColl.h"

class ZYNMetaClass;

/// The identifier of ZYNIEscVariablesDictionary, for QueryInterface.
extern ExportedByZYNEscSystemItf const GUID IID_ZYNIEscVariablesDictionary;

/// What a dictionary component offers: its variables, the settings a record
/// forbids and the countdown of forced deactivations. The variables system
/// creates the component by the dictionary's name when it first needs it.
class ExportedByZYNEscSystemItf ZYNIEscVariablesDictionary
    : public ZYNBaseUnknown {
 public:
  ///@{
  /// As the platform base: a copy (or move) is a new object with its own
  /// identity and count; assignment keeps both. The destructor only runs the
  /// base's.
  ZYNIEscVariablesDictionary();
  ZYNIEscVariablesDictionary(const ZYNIEscVariablesDictionary& iOther);
  ZYNIEscVariablesDictionary(ZYNIEscVariablesDictionary&& ioOther);
  virtual ~ZYNIEscVariablesDictionary();
  ZYNIEscVariablesDictionary& operator=(
      const ZYNIEscVariablesDictionary& iOther);
  ZYNIEscVariablesDictionary& operator=(ZYNIEscVariablesDictionary&& ioOther);
  ///@}

  /// IID_ZYNIEscVariablesDictionary; creates nothing.
  static const GUID& ClassId();
  /// The interface's meta class, created once on first use. Thread-safe.
  static ZYNMetaClass* MetaObject();
  /// "ZYNIEscVariablesDictionary", read from the meta class.
  static const char* ClassName();

  /// Appends one new struct_EscVariableInfo (made with the global new) per
  /// variable, in the dictionary's order; the caller takes ownership. A null
  /// pointer is tolerated. The result is not used.
  virtual HRESULT GetVariablesInfo(ZYNRawCollPV& oVariableInfos) = 0;
  /// Environment variables that must not be set while a scenario is recorded.
  virtual ZYNListValZYNString GetForbiddenVariablesForRecord() = 0;
  /// Start value of the countdown of forced deactivations.
  virtual int GetDeactivationLimit() = 0;
};

/// ZYNIEscVariablesDictionary_var: a handle on a ZYNIEscVariablesDictionary
/// that owns one reference (see ZYN_DECLARE_HANDLE).
ZYN_DECLARE_HANDLE(ExportedByZYNEscSystemItf, ZYNIEscVariablesDictionary);
