// Sort-check scenarios run in a fresh process.
//   query                 asks whether the check is on
//   report agreed|disagreed   records one outcome
// Prints the answer ("on" or "off") and then the counters, one line each.
#include <cstdio>
#include <cstring>

#include "ZYNCollecSortCheck.h"

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  bool bOn = false;
  if (std::strcmp(argv[1], "query") == 0) {
    bOn = nvt::internal::ZYNCollecSortCheck(nullptr);
  } else if (std::strcmp(argv[1], "report") == 0 && argc == 3) {
    bool bAgreed = std::strcmp(argv[2], "agreed") == 0;
    bOn = nvt::internal::ZYNCollecSortCheck(&bAgreed);
  } else {
    return 2;
  }
  nvt::internal::ZYNCollecSortCheckCounts counts =
      nvt::internal::ZYNCollecSortCheckGetCounts();
  std::printf("%s\nqueries=%d agreed=%d disagreed=%d\n", bOn ? "on" : "off",
              counts._iQueries, counts._iAgreed, counts._iDisagreed);
  return 0;
}
