// One loaded dictionary of activation variables and the caches of the
// decisions taken for it. Owned by ZYNEscVariablesManager::s_Data.
#pragma once

#include "ZYNEscNameIndex.h"
#include "ZYNEscVariablesManager.h"
#include "ZYNListValZYNString.h"
#include "ZYNRawColl.h"

struct struct_EscVariableDico {
  // Decided variables, in the order of their first decision, and their
  // status (0 inactive, non-zero active) at the same position.
  ZYNListValZYNString _CachedNames;
  ZYNRawCollint _CachedStatus{0};
  // The reason of each decision, at the same position as its name: a
  // ZYNEscDecisionReason in the low byte, the detail above it (see
  // ZYNEscDecisionRecord.h). Parallel to _CachedNames and _CachedStatus:
  // whatever appends, removes or compacts those does the same here.
  ZYNRawCollint _CachedReasons{0};
  // One name per info record (empty for a null record), and the records
  // (struct_EscVariableInfo*, owned), in the dictionary's order.
  ZYNListValZYNString _VariableNames;
  ZYNRawCollPV _VariableInfos{0};
  // Global variables already evaluated, and 1 or 0 for each.
  ZYNListValZYNString _GlobalNames;
  ZYNRawCollint _GlobalStatus{0};
  // Countdown of forced deactivations under the harness.
  int _iDeactivationLimit = 0;
  // Only-GA mode: the level alone decides variables of a positive level.
  unsigned char _OnlyGA = 0;

  // Indexes of _CachedNames, _VariableNames (first occurrence) and
  // _GlobalNames; the cache and global ones also hold each status byte.
  ZYNEscNameIndex _CachedIndex{_CachedNames};
  ZYNEscNameIndex _VariableIndex{_VariableNames};
  ZYNEscNameIndex _GlobalIndex{_GlobalNames};
};
