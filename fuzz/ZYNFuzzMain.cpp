// The libFuzzer entry point of one target, chosen at build time by
// ZYN_FUZZ_TARGET (a function of ZYNFuzzTargets.h).
#include <cstddef>
#include <cstdint>

#include "ZYNFuzzTargets.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* ipData,
                                      std::size_t iSize) {
  return zynfuzz::ZYN_FUZZ_TARGET(ipData, iSize);
}
