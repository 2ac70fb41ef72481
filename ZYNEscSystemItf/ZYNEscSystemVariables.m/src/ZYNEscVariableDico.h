// One loaded dictionary of activation variables and the decisions taken
// for it. Owned by ZYNEscVariablesManager::s_Data.
//
// A variable's decision is kept once: its state (decided or not, and the
// status) in the word of its position, its reason in its name's slot of the
// index, and its place in the order of decisions (ZYNEscDecisionOrder), a
// log that tells a forgotten decision by the state word alone.
// The state words lie side by side, two bytes a variable, so that handles
// reading many of them touch as few cache lines as caller-held bytes would;
// a by-name ask reads the word after the name's slot. A decision thus
// writes the slot and the word that finding it read, and the log's end;
// forgetting one writes the word alone.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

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
  // move after; each one's payload is the variable's profile and the reason
  // of its decision (ZYNEscVariableSlotData). Index of
  // _GlobalNames, with each status as payload.
  ZYNEscVariableIndex _VariableIndex{ZYNEscVariableIndex::Texts::Kept};
  ZYNEscGlobalIndex _GlobalIndex;
  // The decision state of each position of _Variables, sized when the
  // dictionary is loaded and never after (handles keep the words' addresses).
  std::vector<std::uint16_t> _States;
  // The order of the decisions.
  ZYNEscDecisionOrder _Order;
  // By position, the details of reasons too large for their slot's byte (a
  // global variable far down its list); empty until one is kept.
  std::vector<int> _LargeDetails;

  // The decision state of the variable of iEntry. O(1).
  std::uint16_t& StateOf(const Entry& iEntry) {
    return _States[static_cast<std::size_t>(iEntry.Position() - 1)];
  }
  std::uint16_t StateOf(const Entry& iEntry) const {
    return _States[static_cast<std::size_t>(iEntry.Position() - 1)];
  }
  // Whether the variable of iEntry is decided, and its status then. O(1).
  bool IsDecided(const Entry& iEntry) const {
    return zyn::variables::IsDecidedState(StateOf(iEntry));
  }
  unsigned char DecidedStatus(const Entry& iEntry) const {
    return static_cast<unsigned char>(StateOf(iEntry));
  }

  // Keeps the decision on the undecided variable of ioEntry: its status in
  // its state, its packed reason (ZYNEscDecisionRecord.h) in its slot, and
  // its place in the order. O(1) amortised; no name is copied.
  void AddDecision(Entry& ioEntry, unsigned char iStatus, int iPackedReason) {
    const int iPos = ioEntry.Position();
    _Order.Append(iPos, _VariableIndex.SlotOf(ioEntry), _Variables.Size(),
                  DecidedAt{_States});
    ioEntry.Value()._Reason = ReasonByte(iPos, iPackedReason);
    zyn::variables::SetDecided(StateOf(ioEntry), iStatus);
  }
  // The packed reason of the decision on the decided variable of iEntry.
  // O(1).
  int PackedReason(const Entry& iEntry) const {
    const unsigned char reason = iEntry.Value()._Reason;
    const int iDetail =
        (reason >> 4) == kDetailElsewhere
            ? _LargeDetails[static_cast<std::size_t>(iEntry.Position() - 1)]
            : reason >> 4;
    return (reason & 0x0F) | (iDetail << 8);
  }
  // Forgets the decision on iName (iHash: its index hash); true when there
  // was one. Writes the state word alone: O(1) amortised at every
  // dictionary size.
  bool ForgetDecision(std::string_view iName, std::uint64_t iHash) {
    const Entry* pEntry = _VariableIndex.FindEntry(iName, iHash);
    if (!pEntry || !IsDecided(*pEntry)) return false;
    zyn::variables::SetUndecided(StateOf(*pEntry));
    _Order.Forget(DecidedAt{_States});
    return true;
  }
  // Forgets every decision. O(decided).
  void ForgetAllDecisions() {
    _Order.Clear(DecidedAt{_States}, [this](int iPos) {
      zyn::variables::SetUndecided(_States[static_cast<std::size_t>(iPos - 1)]);
    });
  }
  // Calls iVisit(name, status, packed reason) for each decision, in the
  // order they were taken. O(decided).
  template <class Visit>
  void ForEachDecision(Visit&& iVisit) const {
    _Order.ForEach(DecidedAt{_States}, [&](int iPos, std::uint32_t iSlot) {
      iVisit(_Variables.Name(iPos),
             static_cast<unsigned char>(
                 _States[static_cast<std::size_t>(iPos - 1)]),
             PackedReason(_VariableIndex.SlotAt(iSlot)));
    });
  }
  // Number of decisions kept. O(1).
  int DecisionCount() const { return _Order.Count(); }

 private:
  // A reason's byte in its slot: the ZYNEscDecisionReason in the low four
  // bits, the detail in the high four, or kDetailElsewhere there and the
  // detail in _LargeDetails.
  static constexpr int kDetailElsewhere = 0x0F;
  static_assert(static_cast<int>(ZYNEscDecisionReason::RecordingLevel) < 16,
                "every reason fits in four bits");
  unsigned char ReasonByte(int iPos, int iPackedReason) {
    const int iReason = iPackedReason & 0xFF;
    int iDetail = iPackedReason >> 8;
    if (iDetail >= kDetailElsewhere) {
      if (_LargeDetails.empty())
        _LargeDetails.resize(static_cast<std::size_t>(_Variables.Size()));
      _LargeDetails[static_cast<std::size_t>(iPos - 1)] = iDetail;
      iDetail = kDetailElsewhere;
    }
    return static_cast<unsigned char>(iReason | (iDetail << 4));
  }
  // Whether the variable at a position is decided: what the order asks to
  // tell its live entries from the forgotten ones. O(1).
  struct DecidedAt {
    const std::vector<std::uint16_t>& _Words;
    bool operator()(int iPos) const {
      return zyn::variables::IsDecidedState(
          _Words[static_cast<std::size_t>(iPos - 1)]);
    }
  };
};
