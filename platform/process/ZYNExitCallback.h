/// @file
/// End-of-run callbacks.
#pragma once

#include "ZYNPlatformExport.h"

namespace nvt::internal::v1::exit_callback {

// Registers iCallback to be called at the end of the run, callbacks of a
// lower iOrder first. ioHandle (null on the first call) receives the
// module's registration. The platform then calls iInstaller once; the
// installer adds to the module's own exit table a function that calls
// call(ioHandle), and returns 0 on success or -1 on failure. Callbacks not
// run through call() run when the platform itself ends. Returns 0, or -1
// when the installer failed.
ZYN_PLATFORM_API int do_register(int (*iCallback)(int), int iOrder,
                                 int (*iInstaller)(), int*& ioHandle);

// Runs, once each, the callbacks registered under ioHandle that have not run
// yet, in order, then clears ioHandle. Returns how many ran.
ZYN_PLATFORM_API int call(int*& ioHandle);

}  // namespace nvt::internal::v1::exit_callback
