// Trace service: reports of unexpected conditions.
#include "ZYNESCTraceServices.h"

#include <atomic>
#include <string>

#include "ZYNPlatformReport.h"

using zyn::platform::OrNull;

namespace {
// Counts unexpected conditions from any thread and writes each as one line; relaxed ordering is
// enough because the count guards no other data.
std::atomic<int> s_iUnexpectedErrorCount{0};
}  // namespace

void ZYNESCTraceServices::DumpUnexpectedError(const char* iModule,
                                              const char* iCondition,
                                              const int& iLine,
                                              const char* iFunction,
                                              const char* iFile) {
  // Counted before writing, so a report that cannot be written still counts.
  s_iUnexpectedErrorCount.fetch_add(1, std::memory_order_relaxed);
  std::string line = "ZYN UNEXPECTED ERROR";
  // A null or empty module drops the brackets, as in "ZYN UNEXPECTED ERROR: p in F (a.cpp:12)".
  if (iModule && *iModule) line += std::string(" [") + iModule + "]";
  line += std::string(": ") + OrNull(iCondition) + " in " + OrNull(iFunction) +
          " (" + OrNull(iFile) + ":" + std::to_string(iLine) + ")";
  zyn::platform::WriteErrorLine(line);
}

int ZYNUnexpectedErrorCount() {
  return s_iUnexpectedErrorCount.load(std::memory_order_relaxed);
}
