// Fuzz target: the observer list, driven by the bytes of the input (one per
// choice of operation and argument) and compared with its models after
// every step.
#include <string>

#include "ZYNBaseUnknown.h"
#include "ZYNFuzzTargets.h"
#include "ZYNObserverListDriver.h"

namespace zynfuzz {

int ObserverList(const std::uint8_t* ipData, std::size_t iSize) {
  const long nAlive = ZYNGetLiveObjectCount();
  zyntest::ByteChoices choices(ipData, iSize);
  const std::string failure = zyntest::RunObserverListDriver(choices, -1);
  if (!failure.empty()) CheckFailed(failure.c_str(), __FILE__, __LINE__);
  ZYN_FUZZ_CHECK(ZYNGetLiveObjectCount() == nAlive);
  return 0;
}

}  // namespace zynfuzz
