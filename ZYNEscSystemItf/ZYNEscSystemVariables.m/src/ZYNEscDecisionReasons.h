// The reasons' vocabulary in one table: the name of each reason a decision
// keeps (the queries, the campaign log and zynesc's JSON give it), the words
// zynesc's explain prints for it, and the words of the trace line's reasons.
// Every reader looks a reason up here; nothing else spells one out.
#pragma once

#include <cstddef>
#include <iterator>

#include "ZYNEscVariablesManager.h"

namespace zyn::variables {

// The reason a decision's trace line gives; the codes are those of the
// traces' readers.
enum class ZYNEscTraceReason : int {
  ForcedOff = -1,      // activated, then deactivated by a setting
  NotSet = 0,          // no rule activated it
  OwnSetting = 1,      // its own setting had a value
  GlobalVariable = 2,  // a global variable was set
  Level = 3            // the run's level activates it (or only-GA mode)
};

// The words of one kept reason: its name, and the explanation.
struct ZYNEscReasonWords {
  ZYNEscDecisionReason _eReason;
  const char* _pName;
  const char* _pText;
};

// One row per ZYNEscDecisionReason, in the enumeration's order.
inline constexpr ZYNEscReasonWords kReasonWords[] = {
    {ZYNEscDecisionReason::NotActive, "NotActive",
     "not active: no rule activates it"},
    {ZYNEscDecisionReason::OnlyGA, "OnlyGA",
     "only-GA mode: the level alone decides"},
    {ZYNEscDecisionReason::GlobalVariable, "GlobalVariable",
     "activated by the global variable"},
    {ZYNEscDecisionReason::OwnSetting, "OwnSetting",
     "activated by its own setting"},
    {ZYNEscDecisionReason::Level, "Level", "activated by the level"},
    {ZYNEscDecisionReason::ForcedOff, "ForcedOff", "forced off by"},
    {ZYNEscDecisionReason::Recorded, "Recorded",
     "changed by the capture: the record stores the status given, "
     "not the rules'"},
    {ZYNEscDecisionReason::Replayed, "Replayed", "replayed from the record"},
    {ZYNEscDecisionReason::Override, "Override", "answered by a live override"},
    {ZYNEscDecisionReason::RecordingLevel, "RecordingLevel",
     "forced active while recording, as a level variable"}};

// The words of one trace reason.
struct ZYNEscTraceReasonWords {
  ZYNEscTraceReason _eReason;
  const char* _pText;
};

// One row per ZYNEscTraceReason, in the order of their codes.
inline constexpr ZYNEscTraceReasonWords kTraceReasonWords[] = {
    {ZYNEscTraceReason::ForcedOff, "deactivation forced"},
    {ZYNEscTraceReason::NotSet, "not activated, value not set in this env"},
    {ZYNEscTraceReason::OwnSetting, "activated, value set in this env"},
    {ZYNEscTraceReason::GlobalVariable, "activation forced by global variable"},
    {ZYNEscTraceReason::Level,
     "activation forced by environnement (current level)"}};

// The row of ieReason, or null for a value outside the enumeration; constant
// time (the rows are in the enumeration's order).
constexpr const ZYNEscReasonWords* ReasonWords(ZYNEscDecisionReason ieReason) {
  const std::size_t i = static_cast<std::size_t>(ieReason);
  return i < std::size(kReasonWords) ? &kReasonWords[i] : nullptr;
}

// The trace line's words for ieReason, "" for a value outside the
// enumeration; constant time.
constexpr const char* TraceReasonText(ZYNEscTraceReason ieReason) {
  const int i = static_cast<int>(ieReason) -
                static_cast<int>(ZYNEscTraceReason::ForcedOff);
  return i >= 0 && i < static_cast<int>(std::size(kTraceReasonWords))
             ? kTraceReasonWords[i]._pText
             : "";
}

}  // namespace zyn::variables
