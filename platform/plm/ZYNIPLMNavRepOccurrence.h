/// @file
/// A representation occurrence: one representation under an occurrence.
#pragma once

#include "ZYNBaseUnknown.h"

class ZYNIPLMNavOccurrence;

/// The interface of a representation occurrence.
class ZYN_PLATFORM_API ZYNIPLMNavRepOccurrence : public ZYNBaseUnknown {
 public:
  ~ZYNIPLMNavRepOccurrence() override;
  /// The interface's identifier.
  static const GUID& ClassId();

  /// The occurrence it lies under (one reference for the caller).
  virtual HRESULT GetFather(ZYNIPLMNavOccurrence*& opFather) = 0;
  /// The representation it stands for (one reference for the caller).
  virtual HRESULT GetRelatedRep(ZYNBaseUnknown*& opRep) = 0;
};
