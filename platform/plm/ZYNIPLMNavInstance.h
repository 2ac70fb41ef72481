/// @file
/// An instance: places a reference inside a father reference.
#pragma once

#include "ZYNBaseUnknown.h"

/// The interface of an instance.
class ZYN_PLATFORM_API ZYNIPLMNavInstance : public ZYNBaseUnknown {
 public:
  ~ZYNIPLMNavInstance() override;
  /// The interface's identifier.
  static const GUID& ClassId();

  /// The reference that aggregates this instance (one reference for the
  /// caller), null when it has none.
  virtual HRESULT GetFatherReference(ZYNBaseUnknown*& opFatherRef) = 0;
};
