// The page of `zynesc coverage --html FILE`: one self-contained HTML5
// document (its style and its script inline, nothing fetched from
// elsewhere), a table per dictionary that sorts by a column when its
// heading is clicked.
#pragma once

#include <string>

#include "ZYNEscCoverage.h"

// The page: per dictionary, sorted by name, its summary and a table with
// one row per variable (asked ones sorted by name, then the never-asked
// ones, marked by the class "never"), columns Variable, Runs, Active,
// Inactive, Reasons and a bar of the active and inactive counts (scaled to
// the dictionary's largest count). Names are escaped for HTML, a byte that
// is not UTF-8 written as U+FFFD. Linear in the report.
std::string ZYNEscCoverageHtmlPage(const ZYNEscCoverageReport& iReport);
