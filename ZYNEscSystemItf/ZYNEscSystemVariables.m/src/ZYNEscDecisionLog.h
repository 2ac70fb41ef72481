// The decisions taken for one dictionary, in the order they were taken.
// Each has a place (1-based) holding the variable's entry in the
// dictionary's index, its status and its packed reason
// (ZYNEscDecisionRecord.h).
// A forgotten decision keeps its place, marked, until the forgotten places
// are dropped in one pass, so that forgetting costs the same wherever the
// decision stands; the names are copied only for readers of the whole log.
#pragma once

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "ZYNCollec.h"
#include "ZYNEscNameIndex.h"
#include "ZYNListValZYNString.h"
#include "ZYNRawColl.h"

class ZYNEscDecisionLog {
 public:
  struct Decision {
    // The variable's entry in an index that never changes once filled, so
    // that the entry stays where it is.
    ZYNEscNameIndex::Entry* _pEntry;
    int _iPackedReason;  // see ZYNEscPackReason
    unsigned char _Status;
  };

  // Room for iCount decisions, so that appending them never allocates.
  // Nothing when the log already has room.
  void Reserve(int iCount) {
    if (iCount > 0) m_Places.reserve(static_cast<std::size_t>(iCount));
  }
  // Appends a decision; returns its place. O(1) amortised.
  int Append(const Decision& iDecision) {
    m_Places.push_back(iDecision);
    return static_cast<int>(m_Places.size());
  }
  // The decision at iPlace (1 to Places()). O(1).
  const Decision& At(int iPlace) const {
    return m_Places[static_cast<std::size_t>(iPlace - 1)];
  }

  // Marks the decision at iPlace forgotten; it keeps its place until the
  // next DropForgotten. O(1) amortised.
  void Forget(int iPlace) {
    const std::size_t bit = static_cast<std::size_t>(iPlace - 1);
    while (bit / 64 >= m_ForgottenBits.size()) m_ForgottenBits.push_back(0);
    m_ForgottenBits[bit / 64] |= std::uint64_t{1} << (bit % 64);
    ++m_iForgotten;
  }
  // Whether the decision at iPlace was forgotten. O(1).
  bool IsForgotten(int iPlace) const {
    const std::size_t bit = static_cast<std::size_t>(iPlace - 1);
    return bit / 64 < m_ForgottenBits.size() &&
           (m_ForgottenBits[bit / 64] >> (bit % 64) & 1u);
  }
  // Number of places, forgotten ones included. O(1).
  int Places() const { return static_cast<int>(m_Places.size()); }
  // Number of places forgotten since the last DropForgotten. O(1).
  int Forgotten() const { return m_iForgotten; }
  // Number of decisions not forgotten. O(1).
  int Kept() const { return Places() - m_iForgotten; }
  // Whether the forgotten places outnumber the kept decisions (beyond a
  // few): dropping them then keeps Forget constant amortised.
  bool ShouldDropForgotten() const {
    return m_iForgotten > kDropFloor && m_iForgotten > Kept();
  }

  // The place a kept decision will have once the forgotten places are
  // dropped, from its place now: O(1) a question, after one pass over the
  // bitset to build it. Valid until the log changes.
  class PlacesAfterDrop {
   public:
    explicit PlacesAfterDrop(const ZYNEscDecisionLog& iLog)
        : m_Bits(iLog.m_ForgottenBits), m_iForgotten(iLog.m_iForgotten) {
      m_Before.reserve(m_Bits.size());
      int iBefore = 0;
      for (std::uint64_t word : m_Bits) {
        m_Before.push_back(iBefore);
        iBefore += std::popcount(word);
      }
    }
    int operator()(int iPlace) const {
      const std::size_t bit = static_cast<std::size_t>(iPlace - 1);
      if (bit / 64 >= m_Bits.size()) return iPlace - m_iForgotten;
      const std::uint64_t below = (std::uint64_t{1} << (bit % 64)) - 1;
      return iPlace - m_Before[bit / 64] -
             std::popcount(m_Bits[bit / 64] & below);
    }

   private:
    const std::vector<std::uint64_t>& m_Bits;
    const int m_iForgotten;
    std::vector<int> m_Before;  // forgotten places before each word
  };

  // Drops the forgotten places, keeping the order of the others; calls
  // iMoved(decision, newPlace) for each decision whose place changed. The
  // names already copied follow their decisions; none is copied. Linear in
  // the places.
  template <class Moved>
  void DropForgotten(Moved&& iMoved) {
    if (m_iForgotten == 0) return;
    const int iNamed = m_Names.Size();
    int iKept = 0;
    int iKeptNamed = 0;
    for (int iPlace = 1; iPlace <= Places(); ++iPlace) {
      if (IsForgotten(iPlace)) continue;
      ++iKept;
      if (iPlace <= iNamed) ++iKeptNamed;
      if (iKept == iPlace) continue;
      m_Places[static_cast<std::size_t>(iKept - 1)] = At(iPlace);
      if (iPlace <= iNamed) {
        m_Names[iKept] = std::move(m_Names[iPlace]);
        m_Statuses[iKept] = m_Statuses[iPlace];
      }
      iMoved(At(iKept), iKept);
    }
    for (int iPlace = iNamed; iPlace > iKeptNamed; --iPlace) {
      m_Names.RemovePosition(iPlace);
      m_Statuses.RemovePosition(iPlace);
    }
    m_Places.erase(m_Places.begin() + iKept, m_Places.end());
    std::fill(m_ForgottenBits.begin(), m_ForgottenBits.end(), 0);
    m_iForgotten = 0;
  }
  // Copies the name (from iNames, whose Name(position) gives the name the
  // entries index) and the status of every decision not named yet, so that
  // Names() and Statuses() hold every decision in order; the forgotten
  // places were dropped first. Linear in the decisions not named yet.
  template <class Names>
  void NameAll(const Names& iNames) {
    for (int iPlace = m_Names.Size() + 1; iPlace <= Places(); ++iPlace) {
      m_Names.Append(ZYNString(iNames.Name(At(iPlace)._pEntry->Position())));
      m_Statuses.Append(At(iPlace)._Status);
    }
  }
  // The names and statuses of the decisions, in order, as the last NameAll
  // left them.
  const ZYNListValZYNString& Names() const { return m_Names; }
  const ZYNRawCollint& Statuses() const { return m_Statuses; }

  // Calls iVisit(decision) for each decision not forgotten, in order.
  // Linear in the places.
  template <class Visit>
  void ForEachKept(Visit&& iVisit) const {
    for (int iPlace = 1; iPlace <= Places(); ++iPlace)
      if (!IsForgotten(iPlace)) iVisit(At(iPlace));
  }
  // Forgets every decision. The names and statuses give their memory back;
  // the places keep their room, so that deciding as many again does not
  // size them anew.
  void Clear() {
    m_Places.clear();
    m_ForgottenBits.clear();
    m_iForgotten = 0;
    m_Names.RemoveAll(ZYNCollec::ReleaseAllocatedMemory);
    m_Statuses.RemoveAll(ZYNCollec::ReleaseAllocatedMemory);
  }

 private:
  // Fewer forgotten places than this wait until the log is read whole.
  static constexpr int kDropFloor = 16;

  std::vector<Decision> m_Places;
  // One bit per place, apart from the places so that forgetting writes a
  // small, cached bitset. Bits past the bitset are clear.
  std::vector<std::uint64_t> m_ForgottenBits;
  int m_iForgotten = 0;
  // The names and statuses of the first places, copied by NameAll.
  ZYNListValZYNString m_Names;
  ZYNRawCollint m_Statuses{0};
};
