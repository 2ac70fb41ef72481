/// @file
/// A component of a product structure: instances and representations.
#pragma once

#include "ZYNBaseUnknown.h"

/// Offered by the instances and representations of a product structure; a
/// path of a descriptor or a virtual object is made of these.
class ZYN_PLATFORM_API ZYNIPLMComponent : public ZYNBaseUnknown {
 public:
  ~ZYNIPLMComponent() override;
  /// The interface's identifier.
  static const GUID& ClassId();
};
