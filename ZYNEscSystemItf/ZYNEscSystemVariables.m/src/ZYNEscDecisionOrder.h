// The order in which a dictionary's variables were decided: a log of the
// decisions in the order taken, each entry the variable's position and the
// owner's number for it (its slot in the dictionary's index). Deciding
// appends at the log's end, a line just written; forgetting one decision
// touches nothing here but a count. An entry counts while its variable is
// decided and no later entry names the same position (a variable forgotten,
// then decided again, leaves its earlier entry dead); the variable's own
// state, which the owner reads through iIsDecided(position), says which.
// Nothing is kept by position but a bit per variable, used while the log is
// read; the dead entries are dropped at once when they outnumber the live
// ones, so that deciding and forgetting one cost O(1) amortised, and
// reading the decisions in order O(decided), at every dictionary size.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

class ZYNEscDecisionOrder {
 public:
  // Takes the decision on the variable at iPos (1 to iSize, undecided yet;
  // iSlot: the owner's number for it) as the latest. The first decision
  // sizes the bits for the iSize positions once. O(1) amortised.
  template <class IsDecided>
  void Append(int iPos, std::uint32_t iSlot, int iSize,
              IsDecided&& iIsDecided) {
    if (m_Seen.empty()) m_Seen.resize(static_cast<std::size_t>(iSize) / 64 + 1);
    DropDeadIfMany(iIsDecided);
    m_Log.push_back(Decision{static_cast<std::uint32_t>(iPos), iSlot});
    ++m_iCount;
  }
  // Forgets one decision, whose variable is undecided already: its log
  // entry is dead from now on. O(1) amortised.
  template <class IsDecided>
  void Forget(IsDecided&& iIsDecided) {
    --m_iCount;
    DropDeadIfMany(iIsDecided);
  }

  // Calls iVisit(position, slot) for each decision, from the first taken to
  // the latest. O(decided). Uses the bits kept for the walk: one walk at a
  // time, as every other call here.
  template <class IsDecided, class Visit>
  void ForEach(IsDecided&& iIsDecided, Visit&& iVisit) const {
    for (std::uint32_t iEntry : LiveEntries(iIsDecided))
      iVisit(static_cast<int>(m_Log[iEntry]._Pos), m_Log[iEntry]._Slot);
  }
  // Forgets every decision, calling iVisit(position) once for each first,
  // which must leave its variable undecided. O(decided); the log keeps its
  // room.
  template <class IsDecided, class Visit>
  void Clear(IsDecided&& iIsDecided, Visit&& iVisit) {
    // A position named twice is visited once: its first visit undecides it.
    for (const Decision& decision : m_Log)
      if (iIsDecided(static_cast<int>(decision._Pos)))
        iVisit(static_cast<int>(decision._Pos));
    m_Log.clear();
    m_iCount = 0;
  }
  // Number of decisions. O(1).
  int Count() const { return m_iCount; }

 private:
  struct Decision {
    std::uint32_t _Pos;
    std::uint32_t _Slot;
  };
  // Dead entries allowed beyond the live ones before they are dropped, so
  // that a small order is not rewritten at every other call.
  static constexpr std::size_t kSlack = 16;

  // The indexes of the live entries, in the order of the log: from the
  // latest back, the first entry met for each decided position. Linear in
  // the log; the bits of the positions met are cleared again.
  template <class IsDecided>
  std::vector<std::uint32_t> LiveEntries(IsDecided& iIsDecided) const {
    std::vector<std::uint32_t> live;
    live.reserve(static_cast<std::size_t>(m_iCount));
    for (std::size_t k = m_Log.size(); k-- > 0;) {
      const std::uint32_t iPos = m_Log[k]._Pos;
      std::uint64_t& word = m_Seen[iPos / 64];
      const std::uint64_t bit = std::uint64_t{1} << (iPos % 64);
      if ((word & bit) || !iIsDecided(static_cast<int>(iPos))) continue;
      word |= bit;
      live.push_back(static_cast<std::uint32_t>(k));
    }
    for (std::uint32_t iEntry : live) {
      const std::uint32_t iPos = m_Log[iEntry]._Pos;
      m_Seen[iPos / 64] &= ~(std::uint64_t{1} << (iPos % 64));
    }
    std::reverse(live.begin(), live.end());
    return live;
  }
  // Drops the dead entries when they outnumber the live ones by kSlack,
  // keeping the others in order. Linear in the log, which then holds at
  // least as many dead entries as live ones: O(1) for each entry that died.
  template <class IsDecided>
  void DropDeadIfMany(IsDecided& iIsDecided) {
    const std::size_t live = static_cast<std::size_t>(m_iCount);
    if (m_Log.size() - live <= live + kSlack) return;
    std::size_t kept = 0;
    for (std::uint32_t iEntry : LiveEntries(iIsDecided))
      m_Log[kept++] = m_Log[iEntry];
    m_Log.resize(kept);
  }

  std::vector<Decision> m_Log;  // in the order decided
  // One bit per position (bit iPos), set only while the log is read.
  mutable std::vector<std::uint64_t> m_Seen;
  int m_iCount = 0;  // live entries of m_Log
};
