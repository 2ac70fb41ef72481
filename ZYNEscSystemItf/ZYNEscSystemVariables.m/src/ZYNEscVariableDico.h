// One loaded dictionary of activation variables and the decisions taken
// for it. Owned by ZYNEscVariablesManager::s_Data.
//
// A variable's decision is kept once: its state (decided or not, and the
// status) in its own entry of the dictionary's index, so that asking a
// decided variable reads one slot, and a first decision finds its variable
// in the same slot that says it is undecided; its reason and its place in
// the order of decisions in the record of its position (ZYNEscDecisionOrder).
#pragma once

#include <cstdint>
#include <string_view>

#include "ZYNEscDecisionOrder.h"
#include "ZYNEscDecisionState.h"
#include "ZYNEscNameIndex.h"
#include "ZYNEscVariableTable.h"
#include "ZYNEscVariablesManager.h"
#include "ZYNListValZYNString.h"
#include "ZYNRawColl.h"

struct struct_EscVariableDico {
  typedef ZYNEscVariableIndex::Entry Entry;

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
  // move after, but their payload changes: the variable's profile and its
  // decision state. Index of _GlobalNames, with each status as payload.
  ZYNEscVariableIndex _VariableIndex{ZYNEscVariableIndex::Texts::Kept};
  ZYNEscGlobalIndex _GlobalIndex;
  // The order of the decisions and their reasons.
  ZYNEscDecisionOrder _Order;

  // Whether the variable of iEntry is decided, and its status then. O(1).
  static bool IsDecided(const Entry& iEntry) {
    return zyn::variables::IsDecidedState(iEntry.Value()._State);
  }
  static unsigned char DecidedStatus(const Entry& iEntry) {
    return static_cast<unsigned char>(iEntry.Value()._State);
  }

  // Keeps the decision on the undecided variable of ioEntry: its status in
  // the entry, its packed reason and its place in the order by position.
  // O(1) amortised; no name is copied.
  void AddDecision(Entry& ioEntry, unsigned char iStatus, int iPackedReason) {
    _Order.Append(ioEntry.Position(), _VariableIndex.SlotOf(ioEntry),
                  iPackedReason, _Variables.Size());
    zyn::variables::SetDecided(ioEntry.Value()._State, iStatus);
  }
  // Forgets the decision on iName (iHash: its index hash); true when there
  // was one. O(1) at every dictionary size.
  bool ForgetDecision(std::string_view iName, std::uint64_t iHash) {
    Entry* pEntry = _VariableIndex.FindEntry(iName, iHash);
    if (!pEntry || !IsDecided(*pEntry)) return false;
    _Order.Remove(pEntry->Position());
    zyn::variables::SetUndecided(pEntry->Value()._State);
    return true;
  }
  // Forgets every decision. O(decided).
  void ForgetAllDecisions() {
    _Order.Clear([this](int, std::uint32_t iSlot) {
      zyn::variables::SetUndecided(_VariableIndex.SlotAt(iSlot).Value()._State);
    });
  }
  // Calls iVisit(name, status, packed reason) for each decision, in the
  // order they were taken. O(decided).
  template <class Visit>
  void ForEachDecision(Visit&& iVisit) const {
    _Order.ForEach([&](int iPos, std::uint32_t iSlot) {
      iVisit(_Variables.Name(iPos), DecidedStatus(_VariableIndex.SlotAt(iSlot)),
             _Order.Reason(iPos));
    });
  }
  // Number of decisions kept. O(1).
  int DecisionCount() const { return _Order.Count(); }
};
