// The page of `zynesc coverage --html FILE`: one self-contained HTML5
// document (its style, its drawings and its script inline, nothing fetched
// from elsewhere) that puts a campaign's gaps first.
#pragma once

#include <string>
#include <string_view>

#include "ZYNEscCoverage.h"
#include "ZYNEscCoverageLines.h"

// The page: the campaign (its line, the logs read, the lines skipped), the
// changes against the baseline when there is one (a table), a legend, a
// filter box over variable names (shown when the script runs); then per
// dictionary, the most gaps first, its headline (the text's headline line)
// with a stacked bar of its variables in both states, in one state only and
// never asked (inline SVG), its summary and a table with one row per
// variable, columns Variable, State, Runs, Active, Inactive, Reasons and a
// bar of the active and inactive counts (scaled to the dictionary's largest
// count). Rows in one state only come first, then the never-asked ones
// (class "never"), then those in both states, each by name; a heading
// clicked sorts its table by that column, again to reverse. With
// --by-label, a variable's name opens onto the labels of the runs per
// state. Names are shown as ZYNEscCoverageHtmlText shows them. Linear in
// the report, but for the sorts.
std::string ZYNEscCoverageHtmlPage(const ZYNEscCoverageReport& iReport,
                                   const ZYNEscCoverageView& iView = {});

// A text as the page shows it, before HTML's own escapes: control bytes,
// bytes that are not UTF-8, the backslash, the bidirectional controls and
// U+FEFF written as \xHH of each of their bytes, so that no name can pass
// for another. One pass.
std::string ZYNEscCoverageHtmlText(std::string_view iText);
