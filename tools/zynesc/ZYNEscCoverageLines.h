// The lines of `zynesc coverage`: as text, or as JSON Lines (--json), and
// the texts the page shares with them.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "ZYNEscCoverage.h"

// What the lines show beyond the report's own.
struct ZYNEscCoverageView {
  bool _bByLabel = false;  // --by-label: per variable, the labels per state
};

// In order:
// - "campaign: N runs in L logs[, FIRST to LAST], P plain, H harness, C
//   capture, R replay", then per log read "log: PATH, N runs";
// - with a baseline, "baseline: ..." as the campaign's line followed by ",
//   X lost, Y new", per log "baseline log: PATH, N runs", then per change,
//   the lost ones first, "lost DICO VAR: STATE before, STATE now" or "new
//   DICO VAR: ...", STATE being "both states", "active only", "inactive
//   only" or "never asked";
// - per dictionary, the most gaps (variables in one state only or never
//   asked) first, its headline "DICO: K of N asked, B of N in both states,
//   O in one state only (VAR active, VAR inactive), Z never asked (VAR
//   VAR)" (without the dictionary's variables: "K asked, B of K in both
//   states, O in one state only (...)", nothing never asked);
// - per dictionary, sorted by name: one line per variable asked, sorted by
//   name, "DICO VAR: asked by N runs, active A, inactive I, reasons R1 R2",
//   followed with --by-label by "DICO VAR labels: active L1 L2, inactive
//   L3" (a state no run saw left out, "(no label)" for runs without one);
//   one line per variable never asked, "DICO VAR: never asked" (when the
//   dictionary's variables are known); then its summary, "DICO: loaded by N
//   runs, K asked, B in both states, O in one state only[, Z never asked]";
// - a last line "N runs in L logs".
// Names are written as one line shows them (ZYNEscOneLineWord). Linear in
// the report, but for the sort of the dictionaries by their gaps.
std::vector<std::string> ZYNEscCoverageTextLines(
    const ZYNEscCoverageReport& iReport, const ZYNEscCoverageView& iView = {});

// How a name is shown in a line: ZYNEscOneLineWord in the text.
using ZYNEscShownName = std::string (*)(std::string_view);

// A dictionary's summary after "DICO: ", its headline after "DICO: ", the
// campaign's line after "campaign: " and the last line; names and times as
// iShown shows them.
std::string ZYNEscCoverageSummaryText(const ZYNEscDictionaryCoverage& iDico);
std::string ZYNEscCoverageHeadlineText(const ZYNEscDictionaryCoverage& iDico,
                                       ZYNEscShownName iShown);
std::string ZYNEscCoverageCampaignText(const ZYNEscCampaignRuns& iCampaign,
                                       std::int64_t inRuns,
                                       ZYNEscShownName iShown);
std::string ZYNEscCoverageTotalText(const ZYNEscCoverageReport& iReport);

// "both states", "active only", "inactive only" or "never asked".
const char* ZYNEscCoverageStateText(ZYNEscVariableState ieState);

// A dictionary's gaps: its variables in one state only, and never asked.
std::int64_t ZYNEscCoverageGaps(const ZYNEscDictionaryCoverage& iDico);

// The report's dictionaries, the most gaps first, then by name.
std::vector<const ZYNEscDictionaryCoverage*> ZYNEscCoverageGapsFirst(
    const ZYNEscCoverageReport& iReport);

// The same lines as JSON objects, one for one: {"campaign": "current",
// "logs", "runs", "first", "last" (null when unknown), "plain", "harness",
// "capture", "replay", "skipped"}; {"log", "campaign", "runs"}; with a
// baseline {"campaign": "baseline", ..., "lost", "new"}, its logs, and
// {"change": "lost" or "new", "dictionary", "variable", "before", "now"}
// (states "both", "active", "inactive", "never"); {"headline": DICO,
// "variables" (null when unknown), "asked", "bothStates", "oneState",
// "oneStateVariables": [{"variable", "state"}], "neverAsked",
// "neverAskedVariables"} (the last two null when unknown); {"dictionary",
// "variable", "asked": true, "runs", "active", "inactive", "reasons":
// [...]}, with --by-label {"dictionary", "variable", "labels": {"active":
// [...], "inactive": [...]}} (null for runs without a label);
// {"dictionary", "variable", "asked": false}; {"dictionary", "loadedBy",
// "asked", "bothStates", "oneState", "neverAsked"} (neverAsked null when
// unknown); and {"logs", "runs"}. Names as they are (a byte that is not
// UTF-8 as U+FFFD).
std::vector<std::string> ZYNEscCoverageJsonLines(
    const ZYNEscCoverageReport& iReport, const ZYNEscCoverageView& iView = {});
