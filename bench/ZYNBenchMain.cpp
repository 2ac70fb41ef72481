// zynesc_bench: runs the benchmarks in a process where the variables system
// prints nothing, then gives back every object the benchmarks made.
#include <benchmark/benchmark.h>

#include <cstdio>

#include "ZYNBaseUnknown.h"
#include "ZYNBenchObservers.h"
#include "ZYNProcess.h"

int main(int argc, char** argv) {
  // Read when the library loaded: under the harness or while recording,
  // decisions print trace lines and the timings would measure the printing.
  // The sort check doubles every sort.
  for (const char* pName :
       {"TSW_ODT_IN", "ZYNRECORDCAPTURE", "ZYN_COLLEC_SORT_CHECK"}) {
    if (ZYNGetEnv(pName)) {
      std::fprintf(stderr, "zynesc_bench: unset %s before measuring\n", pName);
      return 2;
    }
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  zynbench::ReleaseBenchObservers();
  const long iAlive = ZYNGetLiveObjectCount();
  if (iAlive != 0) {
    std::fprintf(stderr, "zynesc_bench: %ld platform objects left alive\n",
                 iAlive);
    return 1;
  }
  return 0;
}
