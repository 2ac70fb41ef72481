// One loaded dictionary of activation variables and the caches of the
// decisions taken for it. Owned by ZYNEscVariablesManager::s_Data.
#pragma once

#include <cstdint>
#include <string_view>
#include <utility>

#include "ZYNCollec.h"
#include "ZYNEscNameIndex.h"
#include "ZYNEscVariablesManager.h"
#include "ZYNListValZYNString.h"
#include "ZYNRawColl.h"

struct struct_EscVariableDico {
  // Decided variables, in the order of their first decision, and their
  // status (0 inactive, non-zero active) at the same position. A forgotten
  // decision keeps its place until the next CompactDecisions: whatever
  // reads these lists whole compacts them first.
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

  // Forgets the decision on iName (iHash: its index hash); true when there
  // was one. Constant time amortised: the lists are compacted once the
  // forgotten places outnumber the decisions kept.
  bool ForgetDecision(std::string_view iName, std::uint64_t iHash) {
    if (!_CachedIndex.Forget(iName, iHash)) return false;
    const int iForgotten = _CachedIndex.Forgotten();
    if (iForgotten > kCompactionFloor && iForgotten > DecisionCount())
      CompactDecisions();
    return true;
  }
  // Forgets every decision and gives the lists' memory back.
  void ForgetAllDecisions() {
    _CachedNames.RemoveAll(ZYNCollec::ReleaseAllocatedMemory);
    _CachedStatus.RemoveAll(ZYNCollec::ReleaseAllocatedMemory);
    _CachedReasons.RemoveAll(ZYNCollec::ReleaseAllocatedMemory);
    _CachedIndex.Clear();
  }
  // Drops the places of forgotten decisions from the decision lists,
  // keeping the order of the others. Linear in the places; nothing to do
  // when none was forgotten.
  void CompactDecisions() {
    if (_CachedIndex.Forgotten() == 0) return;
    // In place: each kept decision moves down over the forgotten places,
    // then the tail goes (from the end, so nothing else moves).
    int iKept = 0;
    for (int iPos = 1; iPos <= _CachedNames.Size(); ++iPos) {
      if (_CachedIndex.IsForgotten(iPos)) continue;
      if (++iKept == iPos) continue;
      _CachedNames[iKept] = std::move(_CachedNames[iPos]);
      _CachedStatus[iKept] = _CachedStatus[iPos];
      _CachedReasons[iKept] = _CachedReasons[iPos];
    }
    for (int iPos = _CachedNames.Size(); iPos > iKept; --iPos) {
      _CachedNames.RemovePosition(iPos);
      _CachedStatus.RemovePosition(iPos);
      _CachedReasons.RemovePosition(iPos);
    }
    _CachedIndex.Compacted();
  }
  // Makes room in the cache's index and value lists for every variable of
  // the dictionary, so that deciding them never grows them again (one
  // allocation of the right size instead of one per doubling).
  void ReserveDecisions() {
    const int iCount = _VariableIndex.Size();
    _CachedIndex.Reserve(iCount);
    if (_CachedStatus.Size() == 0) _CachedStatus = ZYNRawCollint(iCount);
    if (_CachedReasons.Size() == 0) _CachedReasons = ZYNRawCollint(iCount);
  }
  // Number of decisions kept. O(1).
  int DecisionCount() const { return _CachedIndex.Size(); }

 private:
  // Fewer forgotten places than this wait until the lists are read whole.
  static constexpr int kCompactionFloor = 16;
};
