/// @file
/// Ordered list of texts by value. Positions count from 1; a position out of
/// range is a fatal error.
#pragma once

#include <vector>

#include "ZYNCollec.h"
#include "ZYNString.h"

/// An ordered list of texts by value, positions from 1. A copy copies every
/// text; appending is amortised O(1), removing shifts
/// the later elements.
class ZYN_PLATFORM_API ZYNListValZYNString : public ZYNCollecRoot {
 public:
  /// The empty list; no allocation.
  ZYNListValZYNString() = default;
  ///@{
  /// Copies copy every text (O(total length)); moves take the storage over
  /// and leave the source empty (O(1)).
  ZYNListValZYNString(const ZYNListValZYNString&) = default;
  ZYNListValZYNString(ZYNListValZYNString&&) noexcept = default;
  ~ZYNListValZYNString() = default;
  ZYNListValZYNString& operator=(const ZYNListValZYNString&) = default;
  ZYNListValZYNString& operator=(ZYNListValZYNString&&) noexcept = default;
  ///@}

  /// Appends; returns the new size.
  int Append(const ZYNString& iValue);
  /// Number of elements. O(1).
  int Size() const { return static_cast<int>(m_Items.size()); }
  /// Elements the storage holds without growing.
  int Capacity() const { return static_cast<int>(m_Items.capacity()); }
  ///@{
  /// The element at iPos (1 to Size()); stops the process out of range.
  ZYNString& operator[](int iPos);
  const ZYNString& operator[](int iPos) const;
  ///@}

  /// Position of the first element equal to iValue at or after iFrom, or 0.
  /// O(n).
  int Locate(const ZYNString& iValue, int iFrom = 1) const;
  /// Removes the element at iPos; later ones move down by one. Stops the
  /// process out of range.
  void RemovePosition(int iPos);
  /// Removes the first element equal to iValue and no other; returns its
  /// position, or 0.
  int RemoveValue(const ZYNString& iValue);
  /// Keeps the first element of each value, in order; returns how many were
  /// removed. O(n) expected.
  int RemoveDuplicates();
  /// Empties the list; ReleaseAllocatedMemory also gives the storage back.
  void RemoveAll(
      ZYNCollec::MemoryHandling iHandling = ZYNCollec::ReleaseAllocatedMemory);

  /// Same texts in the same order. O(n).
  bool operator==(const ZYNListValZYNString& iOther) const {
    return m_Items == iOther.m_Items;
  }

 private:
  std::vector<ZYNString> m_Items;
};
