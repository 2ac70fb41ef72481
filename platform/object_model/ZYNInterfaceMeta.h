/// @file
/// The meta class of an interface, created the first time it is asked for.
#pragma once

#include <atomic>

#include "ZYNMetaClass.h"

namespace nvt::internal {

// The meta class held by ioSlot; the first call creates it (an interface
// under the base object, of iClassName in iFrameworkName), completes it and
// only then publishes it in ioSlot, so that a thread that sees the pointer
// sees a complete meta class. Later calls cost one atomic load; the object
// model's lock is taken only while the slot is still empty.
ZYN_PLATFORM_API ZYNMetaClass* fct_GetOrCreateMetaObjectItf(
    std::atomic<ZYNMetaClass*>& ioSlot, const GUID& iIID,
    const char* iClassName, const char* iFrameworkName);

}  // namespace nvt::internal
