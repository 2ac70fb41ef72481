// The order in which a dictionary's variables were decided, and the reason
// of each decision: a log of the positions decided, in the order taken, and
// for each position of the dictionary's table a record of its reason and of
// its place in the log. Deciding appends at the log's end (a line just
// written) and writes the position's record; forgetting one decision
// touches nothing here but a count: the variable's own state says it is
// undecided, and a log entry counts only while its variable is decided and
// its record names that entry (a later decision of the same variable
// leaves the earlier entry dead). The dead entries are dropped at once when
// they outnumber the live ones, so that deciding and forgetting one cost
// O(1) amortised, and reading them all in order O(decided), at every
// dictionary size. The statuses are not kept here: they live in the
// variables' decision states alone (ZYNEscVariableDico.h), which each call
// that reads the log asks through iIsDecided(position).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class ZYNEscDecisionOrder {
 public:
  // Takes the decision on the variable at iPos (1 to iSize, undecided yet)
  // as the latest. The first decision sizes the records for the iSize
  // positions once. O(1) amortised.
  template <class IsDecided>
  void Append(int iPos, int iPackedReason, int iSize, IsDecided&& iIsDecided) {
    if (m_Records.empty()) m_Records.resize(static_cast<std::size_t>(iSize));
    DropDeadIfMany(iIsDecided);
    At(iPos) = Record{static_cast<std::uint32_t>(m_Log.size()), iPackedReason};
    m_Log.push_back(static_cast<std::uint32_t>(iPos));
    ++m_iCount;
  }
  // Forgets one decision, whose variable is undecided already: its log
  // entry is dead from now on. O(1) amortised.
  template <class IsDecided>
  void Forget(IsDecided&& iIsDecided) {
    --m_iCount;
    DropDeadIfMany(iIsDecided);
  }
  // The packed reason (ZYNEscDecisionRecord.h) of the decision on the
  // variable at iPos (decided). O(1).
  int Reason(int iPos) const { return At(iPos)._iReason; }

  // Calls iVisit(position) for each decision, from the first taken to the
  // latest. O(decided).
  template <class IsDecided, class Visit>
  void ForEach(IsDecided&& iIsDecided, Visit&& iVisit) const {
    for (std::size_t k = 0; k < m_Log.size(); ++k)
      if (IsLive(k, iIsDecided)) iVisit(static_cast<int>(m_Log[k]));
  }
  // Forgets every decision, calling iVisit(position) for each first (which
  // may leave its variable undecided). O(decided); the log and the records
  // keep their room.
  template <class IsDecided, class Visit>
  void Clear(IsDecided&& iIsDecided, Visit&& iVisit) {
    ForEach(iIsDecided, iVisit);
    m_Log.clear();
    m_iCount = 0;
  }
  // Number of decisions. O(1).
  int Count() const { return m_iCount; }

 private:
  struct Record {
    std::uint32_t _Place;  // index of its latest entry in m_Log
    std::int32_t _iReason;
  };
  // Dead entries allowed beyond the live ones before they are dropped, so
  // that a small order is not rewritten at every other call.
  static constexpr std::size_t kSlack = 16;

  Record& At(int iPos) { return m_Records[static_cast<std::size_t>(iPos - 1)]; }
  const Record& At(int iPos) const {
    return m_Records[static_cast<std::size_t>(iPos - 1)];
  }
  template <class IsDecided>
  bool IsLive(std::size_t iEntry, IsDecided& iIsDecided) const {
    const int iPos = static_cast<int>(m_Log[iEntry]);
    return iIsDecided(iPos) && At(iPos)._Place == iEntry;
  }
  // Drops the dead entries when they outnumber the live ones by kSlack,
  // keeping the others in order. Linear in the log, which then holds at
  // least as many dead entries as live ones: O(1) for each entry that died.
  template <class IsDecided>
  void DropDeadIfMany(IsDecided& iIsDecided) {
    const std::size_t live = static_cast<std::size_t>(m_iCount);
    if (m_Log.size() - live <= live + kSlack) return;
    std::size_t kept = 0;
    for (std::size_t k = 0; k < m_Log.size(); ++k) {
      if (!IsLive(k, iIsDecided)) continue;
      const std::uint32_t iPos = m_Log[k];
      At(static_cast<int>(iPos))._Place = static_cast<std::uint32_t>(kept);
      m_Log[kept++] = iPos;
    }
    m_Log.resize(kept);
  }

  std::vector<Record> m_Records;     // by position; empty until a decision
  std::vector<std::uint32_t> m_Log;  // positions, in the order decided
  int m_iCount = 0;                  // live entries of m_Log
};
