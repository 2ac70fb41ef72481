// Test seam of the product-structure model: what
// PLMIOmbVirtualObjectDescriptor::MakeEmptyDescriptor makes. Not installed.
#pragma once

#include <functional>

#include "PLMIOmbVirtualObjectDescriptor.h"
#include "ZYNOmx.h"

// The factory that MakeEmptyDescriptor calls; an empty function restores
// the model's own (ZYNPLMMakeModelDescriptor). Returns the previous
// factory. Not thread-safe: set it while no descriptor is made.
using ZYNPLMDescriptorFactory =
    std::function<ZYNOmxSR<PLMIOmbVirtualObjectDescriptor>()>;
ZYN_PLATFORM_API ZYNPLMDescriptorFactory
ZYNPLMSetDescriptorFactory(ZYNPLMDescriptorFactory iFactory);
