// A component of a product structure: instances and representations.
#pragma once

#include "ZYNBaseUnknown.h"

class ZYN_PLATFORM_API ZYNIPLMComponent : public ZYNBaseUnknown {
 public:
  ~ZYNIPLMComponent() override;
  // The interface's identifier.
  static const GUID& ClassId();
};
