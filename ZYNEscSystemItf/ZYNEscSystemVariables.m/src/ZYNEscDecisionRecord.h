// The reason of a decision as a dictionary's cache keeps it: one int beside
// the status, the ZYNEscDecisionReason in the low byte and a detail above it.
#pragma once

#include "ZYNEscVariablesManager.h"

// Details of ZYNEscDecisionReason::ForcedOff: which setting deactivated.
constexpr int kZYNEscForcedByDeactivated = 1;  // the name + "_Deactivated"
constexpr int kZYNEscForcedByNo = 2;           // "NO_" + the name

// The packed reason; iDetail (>= 0) is, for GlobalVariable, the 1-based
// position of the global variable in the variable's list, and for ForcedOff
// one of the codes above.
inline int ZYNEscPackReason(ZYNEscDecisionReason iReason, int iDetail = 0) {
  return static_cast<int>(iReason) | (iDetail << 8);
}
inline ZYNEscDecisionReason ZYNEscReasonOf(int iPacked) {
  return static_cast<ZYNEscDecisionReason>(iPacked & 0xFF);
}
inline int ZYNEscDetailOf(int iPacked) { return iPacked >> 8; }
