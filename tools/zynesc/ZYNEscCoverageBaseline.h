// A campaign's coverage against the one before it (`zynesc coverage
// --baseline OLD`): what it lost and what is new, per variable.
#pragma once

#include "ZYNEscCoverage.h"

// Sets ioNow._Baseline from iBaseline: per variable of either report, lost
// when it went from both states to one, or from asked to never asked (not
// asked by this campaign); new when it went from never asked to asked, or
// from one state to both. O(V log V) in the variables of both.
void ZYNEscCompareWithBaseline(const ZYNEscCoverageReport& iBaseline,
                               ZYNEscCoverageReport& ioNow);
