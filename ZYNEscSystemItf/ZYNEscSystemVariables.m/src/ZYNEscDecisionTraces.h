// The lines the activation decision prints: its traces under the harness
// and the messages of a recording it stops or changes.
#pragma once

#include "ZYNEscDecisionRules.h"
#include "ZYNString.h"

namespace zyn::variables {

// The trace line of a decision, and the countdown of forced deactivations
// between its two halves (the check fails when the dictionary's limit is
// reached).
void TraceDecision(const ZYNEscDecisionInput& iIn,
                   const ZYNEscDecision& iDecision);
// The trace line of a global variable's first evaluation in a dictionary.
void TraceGlobalVariable(const ZYNString& isGlobalVarName, unsigned char iIsSet,
                         const ZYNString& isDicoName);

// Stops a capture whose shell sets iVariable, reporting line iLine.
[[noreturn]] void StopRecordingWith(const ZYNString& iVariable, int iLine);
// Stops a capture in which a setting deactivated isVarName.
[[noreturn]] void StopRecordingDeactivation(const ZYNString& isVarName);
// Tells that the capture forced isVarName active.
void TellForcedByRecording(const ZYNString& isVarName);

}  // namespace zyn::variables
