/// @file
/// Trace service of the component layer.
#pragma once

#include "ZYNPlatformExport.h"

/// Where the component layer reports an unexpected condition: one line on
/// standard error each, counted for the program's exit status.
class ZYN_PLATFORM_API ZYNESCTraceServices {
 public:
  /// Writes one line on standard error describing an unexpected condition:
  /// module, condition, line, function and file; then returns.
  static void DumpUnexpectedError(const char* iModule, const char* iCondition,
                                  const int& iLine, const char* iFunction,
                                  const char* iFile);
};

/// How many unexpected errors DumpUnexpectedError reported so far in this
/// process (any thread). A program turns it into its exit status.
ZYN_PLATFORM_API int ZYNUnexpectedErrorCount();
