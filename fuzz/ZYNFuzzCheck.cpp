// How a fuzz target reports a broken property.
#include <cstdio>
#include <cstdlib>

#include "ZYNFuzzTargets.h"

namespace zynfuzz {

void CheckFailed(const char* iCondition, const char* iFile, int iLine) {
  std::fprintf(stderr, "%s:%d: fuzz check failed: %s\n", iFile, iLine,
               iCondition);
  std::fflush(stderr);
  std::abort();
}

}  // namespace zynfuzz
