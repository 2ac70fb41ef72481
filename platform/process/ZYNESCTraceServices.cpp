// Trace service: reports of unexpected conditions.
#include "ZYNESCTraceServices.h"

#include <string>

#include "ZYNPlatformReport.h"

using zyn::platform::OrNull;

void ZYNESCTraceServices::DumpUnexpectedError(const char* iModule,
                                              const char* iCondition,
                                              const int& iLine,
                                              const char* iFunction,
                                              const char* iFile) {
  std::string line = "ZYN UNEXPECTED ERROR";
  if (iModule && *iModule) line += std::string(" [") + iModule + "]";
  line += std::string(": ") + OrNull(iCondition) + " in " + OrNull(iFunction) +
          " (" + OrNull(iFile) + ":" + std::to_string(iLine) + ")";
  zyn::platform::WriteErrorLine(line);
}
