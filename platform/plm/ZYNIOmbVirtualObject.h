/// @file
/// A virtual object: a path of components with a representation component
/// and a reference.
#pragma once

#include "ZYNBaseUnknown.h"

class ZYNIPLMComponent;
class ZYNListPtrZYNIPLMComponent;

/// The interface of a virtual object (ZYNPLMCreateVirtualObject makes one).
class ZYN_PLATFORM_API ZYNIOmbVirtualObject : public ZYNBaseUnknown {
 public:
  ~ZYNIOmbVirtualObject() override;
  /// The interface's identifier.
  static const GUID& ClassId();

  /// Appends the components of the path, top first, each with a reference.
  virtual HRESULT ListPathComponents(ZYNListPtrZYNIPLMComponent& ioList) = 0;
  /// The representation component, or null (one reference for the caller).
  virtual HRESULT GetRepComponent(ZYNIPLMComponent*& opRep) = 0;
  /// The reference, or null (one reference for the caller).
  virtual HRESULT GetReference(ZYNBaseUnknown*& opReference) = 0;
};
