// One loaded dictionary of activation variables and the decisions taken
// for it. Owned by ZYNEscVariablesManager::s_Data.
//
// A variable's decision lives in its own entry of the dictionary's index
// (its place in the decision log, 0 when undecided, and its status), so that
// asking a decided variable reads one slot, and a first decision finds its
// variable in the same slot that says it is undecided.
#pragma once

#include <cstdint>
#include <string_view>

#include "ZYNEscDecisionLog.h"
#include "ZYNEscNameIndex.h"
#include "ZYNEscVariableTable.h"
#include "ZYNEscVariablesManager.h"
#include "ZYNListValZYNString.h"
#include "ZYNRawColl.h"

struct struct_EscVariableDico {
  typedef ZYNEscNameIndex::Entry Entry;
  typedef ZYNEscDecisionLog::Decision Decision;

  // The name it was loaded under.
  ZYNString _Name;

  // What each info record said (nothing for a null record), in the
  // dictionary's order; the records themselves are deleted once read.
  ZYNEscVariableTable _Variables;
  // Global variables already evaluated, and 1 or 0 for each.
  ZYNListValZYNString _GlobalNames;
  ZYNRawCollint _GlobalStatus{0};
  // Countdown of forced deactivations under the harness.
  int _iDeactivationLimit = 0;
  // Only-GA mode: the level alone decides variables of a positive level.
  unsigned char _OnlyGA = 0;

  // Index of the names of _Variables (first occurrences, their texts those
  // of the table), filled when the dictionary is loaded; its entries never
  // move after, but their data change: an entry's value byte is the
  // variable's profile, its data the place of its decision in _Decisions
  // (0: undecided) and the status decided. Index of _GlobalNames, with each
  // status as value byte.
  ZYNEscNameIndex _VariableIndex{&_Variables, &ZYNEscVariableTable::NameAt};
  ZYNEscNameIndex _GlobalIndex{_GlobalNames};
  // The decisions, in the order they were taken.
  ZYNEscDecisionLog _Decisions;

  // Whether the variable of iEntry is decided, and its status then. O(1).
  static bool IsDecided(const Entry& iEntry) { return iEntry.Data() != 0; }
  static unsigned char DecidedStatus(const Entry& iEntry) {
    return iEntry.DataByte();
  }
  // The decision on the variable of iEntry, null when undecided. O(1).
  const Decision* DecisionOf(const Entry& iEntry) const {
    return IsDecided(iEntry) ? &_Decisions.At(static_cast<int>(iEntry.Data()))
                             : nullptr;
  }

  // Keeps the decision on the undecided variable of ioEntry: its status and
  // packed reason. Constant time amortised; no name is copied.
  void AddDecision(Entry& ioEntry, unsigned char iStatus, int iPackedReason) {
    // Room for every variable at the first decision, kept across
    // ForgetAllDecisions: one allocation of the right size.
    if (_Decisions.Places() == 0) _Decisions.Reserve(_VariableIndex.Size());
    const int iPlace =
        _Decisions.Append(Decision{&ioEntry, iPackedReason, iStatus});
    ioEntry.SetData(static_cast<std::uint32_t>(iPlace));
    ioEntry.SetDataByte(iStatus);
  }
  // Forgets the decision on iName (iHash: its index hash); true when there
  // was one. Constant time amortised: the log drops its forgotten places
  // once they outnumber the decisions kept.
  bool ForgetDecision(std::string_view iName, std::uint64_t iHash) {
    Entry* pEntry = _VariableIndex.FindEntry(iName, iHash);
    if (!pEntry || !IsDecided(*pEntry)) return false;
    _Decisions.Forget(static_cast<int>(pEntry->Data()));
    pEntry->SetData(0);
    if (_Decisions.ShouldDropForgotten()) DropForgotten();
    return true;
  }
  // Forgets every decision. Constant time per decision: few are undone
  // entry by entry, many in one pass over the index.
  void ForgetAllDecisions() {
    if (FewDecided()) {
      _Decisions.ForEachKept(
          [](const Decision& iDecision) { iDecision._pEntry->SetData(0); });
    } else {
      _VariableIndex.ForEachEntry([](Entry& ioEntry) { ioEntry.SetData(0); });
    }
    _Decisions.Clear();
  }
  // Makes the log's names and statuses hold every decision, in order.
  // Linear in the decisions.
  void CompactDecisions() {
    DropForgotten();
    _Decisions.NameAll(_Variables);
  }
  // Number of decisions kept. O(1).
  int DecisionCount() const { return _Decisions.Kept(); }

 private:
  // Whether so few variables are decided that their entries are reached
  // one by one sooner than by a pass over the index.
  bool FewDecided() const {
    return _Decisions.Kept() * 4 < _VariableIndex.Size();
  }
  // Drops the log's forgotten places, the entry of each decision that moves
  // following it: one by one when few are decided, else in one pass over
  // the index. Linear in the places.
  void DropForgotten() {
    if (_Decisions.Forgotten() == 0) return;
    if (FewDecided()) {
      _Decisions.DropForgotten([](const Decision& iDecision, int iNewPlace) {
        iDecision._pEntry->SetData(static_cast<std::uint32_t>(iNewPlace));
      });
      return;
    }
    const ZYNEscDecisionLog::PlacesAfterDrop newPlaces(_Decisions);
    _VariableIndex.ForEachEntry([&newPlaces](Entry& ioEntry) {
      if (IsDecided(ioEntry))
        ioEntry.SetData(static_cast<std::uint32_t>(
            newPlaces(static_cast<int>(ioEntry.Data()))));
    });
    _Decisions.DropForgotten([](const Decision&, int) {});
  }
};
