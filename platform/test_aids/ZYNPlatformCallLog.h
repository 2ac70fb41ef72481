// The platform's entry-point call log: which entry points a module reached,
// in order, while it loaded. A test aid, not installed.
#pragma once

#include "ZYNPlatformExport.h"

// Appends one entry-point name to the call log named by the setting
// ZYN_PLATFORM_CALL_LOG (a file path), one a line; does nothing when the
// setting is absent or empty, or when the file cannot be opened. Leaves
// errno as it was.
ZYN_PLATFORM_API void ZYNLogPlatformCall(const char* iEntryPoint);
