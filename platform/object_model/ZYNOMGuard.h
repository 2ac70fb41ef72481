/// @file
/// The object model's lock, held while meta classes are created and while
/// module initialisers run.
#pragma once

#include "ZYNPlatformExport.h"

namespace nvt::internal {

// The object model's lock as a scoped object: constructing it acquires the
// lock, destroying it releases it, also when an error passes through. The
// lock is recursive, so a meta class may be created while another is.
class ZYN_PLATFORM_API om_guard {
 public:
  om_guard();
  ~om_guard();
  om_guard(const om_guard&) = delete;
  om_guard& operator=(const om_guard&) = delete;
};

}  // namespace nvt::internal
