// The lines of `zynesc coverage`: as text, or as JSON Lines (--json).
#pragma once

#include <string>
#include <vector>

#include "ZYNEscCoverage.h"

// Per dictionary, sorted by name: one line per variable asked, sorted by
// name, "DICO VAR: asked by N runs, active A, inactive I, reasons R1 R2";
// one line per variable never asked, "DICO VAR: never asked" (when the
// dictionary's variables are known); then its summary, "DICO: loaded by N
// runs, K asked, B in both states, O in one state only[, Z never asked]".
// A last line "N runs in L logs". Names are written as one line shows them
// (ZYNEscOneLineWord). Linear in the report.
std::vector<std::string> ZYNEscCoverageTextLines(
    const ZYNEscCoverageReport& iReport);

// A dictionary's summary after "DICO: ", and the last line.
std::string ZYNEscCoverageSummaryText(const ZYNEscDictionaryCoverage& iDico);
std::string ZYNEscCoverageTotalText(const ZYNEscCoverageReport& iReport);

// The same lines as JSON objects: {"dictionary", "variable", "asked": true,
// "runs", "active", "inactive", "reasons": [...]}, {"dictionary",
// "variable", "asked": false}, {"dictionary", "loadedBy", "asked",
// "bothStates", "oneState", "neverAsked"} (neverAsked null when unknown),
// and {"logs", "runs"}. Names as they are (a byte that is not UTF-8 as
// U+FFFD).
std::vector<std::string> ZYNEscCoverageJsonLines(
    const ZYNEscCoverageReport& iReport);
