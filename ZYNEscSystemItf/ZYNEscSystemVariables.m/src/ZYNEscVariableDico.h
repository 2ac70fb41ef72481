// One loaded dictionary of activation variables and the caches of the
// decisions taken for it. Owned by ZYNEscVariablesManager::s_Data.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

#include "ZYNCollec.h"
#include "ZYNEscNameIndex.h"
#include "ZYNEscVariablesManager.h"
#include "ZYNListValZYNString.h"
#include "ZYNRawColl.h"

struct struct_EscVariableDico {
  // Decided variables, in the order of their first decision, and their
  // status (0 inactive, non-zero active) at the same position. A forgotten
  // decision keeps its place until the next DropForgotten, and the names
  // of the latest decisions wait in _PendingNames: whatever reads these
  // lists whole calls CompactDecisions first.
  ZYNListValZYNString _CachedNames;
  // The positions in _VariableNames of the decided variables that follow
  // those of _CachedNames, so that a decision copies no text (a long name
  // would take an allocation); CompactDecisions appends their names.
  std::vector<int> _PendingNames;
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

  // Indexes of _CachedNames (with the pending names: it holds no name
  // twice, so it never reads the list), _VariableNames (first occurrence)
  // and _GlobalNames; the cache and global ones also hold each status byte.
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
      DropForgotten();
    return true;
  }
  // Keeps a decision on the variable at iInfoPos of the dictionary (whose
  // name iName, of hash iHash, has none): its status and packed reason.
  // Constant time amortised; the name is copied later, when read.
  void AddDecision(std::string_view iName, std::uint64_t iHash, int iInfoPos,
                   unsigned char iStatus, int iPackedReason) {
    if (DecisionCount() == 0) ReserveDecisions();
    _CachedIndex.AddNew(iName, iHash, iStatus);
    _PendingNames.push_back(iInfoPos);
    _CachedStatus.Append(iStatus);
    _CachedReasons.Append(iPackedReason);
  }
  // Forgets every decision and gives the memory of the names and statuses
  // back. The cache's index and the lists of pending positions and reasons
  // keep their room, so that deciding the dictionary again does not size
  // them anew; they are given back with the dictionary.
  void ForgetAllDecisions() {
    _CachedNames.RemoveAll(ZYNCollec::ReleaseAllocatedMemory);
    _PendingNames.clear();
    _CachedStatus.RemoveAll(ZYNCollec::ReleaseAllocatedMemory);
    _CachedReasons.RemoveAll(ZYNCollec::KeepAllocatedMemory);
    _CachedIndex.Empty();
  }
  // Drops the places of forgotten decisions from the decision lists, then
  // appends the names waiting in _PendingNames, keeping the order of the
  // decisions. Linear in the places.
  void CompactDecisions() {
    DropForgotten();
    for (int iInfoPos : _PendingNames)
      _CachedNames.Append(_VariableNames[iInfoPos]);
    _PendingNames.clear();
  }
  // Drops the places of forgotten decisions from the decision lists,
  // keeping the order of the others; the pending decisions stay positions,
  // so that no name is copied. Linear in the places; nothing to do when
  // none was forgotten.
  void DropForgotten() {
    if (_CachedIndex.Forgotten() == 0) return;
    // In place: each kept decision moves down over the forgotten places
    // (the named ones first, then the pending ones), then the tails go.
    const int iNamed = _CachedNames.Size();
    const int iCount = iNamed + static_cast<int>(_PendingNames.size());
    int iKept = 0;
    int iKeptNamed = 0;
    for (int iPos = 1; iPos <= iCount; ++iPos) {
      if (_CachedIndex.IsForgotten(iPos)) continue;
      ++iKept;
      if (iPos <= iNamed) ++iKeptNamed;
      if (iKept == iPos) continue;
      if (iPos <= iNamed)
        _CachedNames[iKept] = std::move(_CachedNames[iPos]);
      else
        _PendingNames[static_cast<std::size_t>(iKept - iKeptNamed - 1)] =
            _PendingNames[static_cast<std::size_t>(iPos - iNamed - 1)];
      _CachedStatus[iKept] = _CachedStatus[iPos];
      _CachedReasons[iKept] = _CachedReasons[iPos];
    }
    for (int iPos = iNamed; iPos > iKeptNamed; --iPos)
      _CachedNames.RemovePosition(iPos);
    _PendingNames.resize(static_cast<std::size_t>(iKept - iKeptNamed));
    for (int iPos = iCount; iPos > iKept; --iPos) {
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
    // The reasons keep their room across ForgetAllDecisions, as the index
    // does: sized again only when the index had no room yet.
    if (_CachedReasons.Size() == 0 && _CachedIndex.Room() < iCount)
      _CachedReasons = ZYNRawCollint(iCount);
    _CachedIndex.Reserve(iCount);
    _PendingNames.reserve(static_cast<std::size_t>(iCount));
    if (_CachedStatus.Size() == 0) _CachedStatus = ZYNRawCollint(iCount);
  }
  // Number of decisions kept. O(1).
  int DecisionCount() const { return _CachedIndex.Size(); }

 private:
  // Fewer forgotten places than this wait until the lists are read whole.
  static constexpr int kCompactionFloor = 16;
};
