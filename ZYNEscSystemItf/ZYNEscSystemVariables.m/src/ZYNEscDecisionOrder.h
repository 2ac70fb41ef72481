// The order in which a dictionary's variables were decided, and the reason
// of each decision: one record per position of the dictionary's table,
// linked in the order of decision, so that deciding, forgetting one
// decision and reading them all in order cost O(1), O(1) and O(decided),
// at every dictionary size. The statuses are not kept here: they live in
// the variables' decision states alone (ZYNEscVariableDico.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class ZYNEscDecisionOrder {
 public:
  // Takes the decision on the variable at iPos (1 to iSize, not decided
  // yet) as the latest. The first decision sizes the records for the iSize
  // positions once. O(1) amortised.
  void Append(int iPos, int iPackedReason, int iSize) {
    if (m_Links.empty()) m_Links.resize(static_cast<std::size_t>(iSize));
    Link& link = At(iPos);
    link = Link{m_iTail, 0, iPackedReason};
    if (m_iTail)
      At(static_cast<int>(m_iTail))._Next = static_cast<std::uint32_t>(iPos);
    else
      m_iHead = static_cast<std::uint32_t>(iPos);
    m_iTail = static_cast<std::uint32_t>(iPos);
    ++m_iCount;
  }
  // Forgets the decision on the variable at iPos (decided). O(1).
  void Remove(int iPos) {
    const Link link = At(iPos);
    if (link._Prev)
      At(static_cast<int>(link._Prev))._Next = link._Next;
    else
      m_iHead = link._Next;
    if (link._Next)
      At(static_cast<int>(link._Next))._Prev = link._Prev;
    else
      m_iTail = link._Prev;
    --m_iCount;
  }
  // The packed reason (ZYNEscDecisionRecord.h) of the decision on the
  // variable at iPos (decided). O(1).
  int Reason(int iPos) const { return At(iPos)._iReason; }

  // Calls iVisit(position) for each decision, from the first taken to the
  // latest. O(decided).
  template <class Visit>
  void ForEach(Visit&& iVisit) const {
    for (std::uint32_t iPos = m_iHead; iPos;) {
      const Link& link = At(static_cast<int>(iPos));
      const std::uint32_t iNext = link._Next;
      iVisit(static_cast<int>(iPos));
      iPos = iNext;
    }
  }
  // Forgets every decision, calling iVisit(position) for each first.
  // O(decided); the records keep their room.
  template <class Visit>
  void Clear(Visit&& iVisit) {
    ForEach(iVisit);
    m_iHead = m_iTail = 0;
    m_iCount = 0;
  }
  // Number of decisions. O(1).
  int Count() const { return m_iCount; }

 private:
  struct Link {
    std::uint32_t _Prev;  // position decided just before, 0 for none
    std::uint32_t _Next;  // position decided just after, 0 for none
    std::int32_t _iReason;
  };
  Link& At(int iPos) { return m_Links[static_cast<std::size_t>(iPos - 1)]; }
  const Link& At(int iPos) const {
    return m_Links[static_cast<std::size_t>(iPos - 1)];
  }

  std::vector<Link> m_Links;  // by position; empty until the first decision
  std::uint32_t m_iHead = 0;
  std::uint32_t m_iTail = 0;
  int m_iCount = 0;
};
