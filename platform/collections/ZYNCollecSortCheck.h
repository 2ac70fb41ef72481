/// @file
/// The sort check: collections that sort may verify their sort against the
/// runtime's qsort and report whether both agreed.
#pragma once

#include "ZYNPlatformExport.h"

namespace nvt::internal {

// Given null: whether the check is on (setting ZYN_COLLEC_SORT_CHECK=1, read
// at every call; off by default; a test override comes first), counting the
// query. Given a pointer: records one outcome (true when the two
// sorts agreed); a disagreement writes one line on standard error. The
// result is then whether the check is on.
ZYN_PLATFORM_API bool ZYNCollecSortCheck(const bool* ipAgreed);

// For tests: forces the check on (1) or off (0), or back to the setting
// (-1, or any other value).
ZYN_PLATFORM_API void ZYNCollecSortCheckOverride(int iState);
// For tests: queries and outcomes recorded so far (thread-safe counters).
struct ZYNCollecSortCheckCounts {
  int _iQueries;  // calls with null
  int _iAgreed;
  int _iDisagreed;
};
ZYN_PLATFORM_API ZYNCollecSortCheckCounts ZYNCollecSortCheckGetCounts();
ZYN_PLATFORM_API void ZYNCollecSortCheckResetCounts();

}  // namespace nvt::internal
