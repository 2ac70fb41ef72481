/// @file
/// Raw lists of ints and of untyped pointers. Positions count from 1; a
/// position out of range is a fatal error. A ZYNRawCollPV never deletes what
/// its elements point to.
#pragma once

#include <vector>

#include "ZYNCollec.h"
#include "ZYNPlatformExport.h"

/// A raw list of ints, positions from 1. Copies copy the elements; appending is
/// amortised O(1), removing shifts the later elements.
class ZYN_PLATFORM_API ZYNRawCollint : public ZYNCollecRoot {
 public:
  /// The initial size hint reserves storage; the list starts empty.
  explicit ZYNRawCollint(int iInitialSize = 0);
  ///@{
  /// Copies copy the elements, O(n).
  ZYNRawCollint(const ZYNRawCollint&) = default;
  ZYNRawCollint& operator=(const ZYNRawCollint&) = default;
  ///@}
  /// Frees the storage.
  virtual ~ZYNRawCollint();

  /// Appends; returns the new size.
  int Append(int iValue);
  /// Number of elements. O(1).
  int Size() const { return static_cast<int>(m_Items.size()); }
  /// Elements the storage holds without growing.
  int Capacity() const { return static_cast<int>(m_Items.capacity()); }
  ///@{
  /// The element at iPos (1 to Size()); stops the process out of range.
  int& operator[](int iPos);
  int operator[](int iPos) const;
  ///@}
  /// Position of the first element equal to iValue at or after iFrom, or 0.
  int Locate(int iValue, int iFrom = 1) const;
  /// Removes the element at iPos; later ones move down by one. Stops the
  /// process out of range.
  void RemovePosition(int iPos);
  /// Empties the list; ReleaseAllocatedMemory also gives the storage back.
  void RemoveAll(
      ZYNCollec::MemoryHandling iHandling = ZYNCollec::ReleaseAllocatedMemory);

  /// Same values in the same order. O(n).
  bool operator==(const ZYNRawCollint& iOther) const {
    return m_Items == iOther.m_Items;
  }

 private:
  std::vector<int> m_Items;
};

/// A raw list of untyped pointers, positions from 1; it never deletes what
/// they point to. Costs as ZYNRawCollint.
class ZYN_PLATFORM_API ZYNRawCollPV : public ZYNCollecRoot {
 public:
  /// The initial size hint reserves storage; the list starts empty.
  explicit ZYNRawCollPV(int iInitialSize = 0);
  ///@{
  /// Copies copy the pointers (never what they point to), O(n).
  ZYNRawCollPV(const ZYNRawCollPV&) = default;
  ZYNRawCollPV& operator=(const ZYNRawCollPV&) = default;
  ///@}
  /// Frees the storage; the pointed objects are left alone.
  virtual ~ZYNRawCollPV();

  /// Appends; returns the new size.
  int Append(void* ipValue);
  /// Number of elements. O(1).
  int Size() const { return static_cast<int>(m_Items.size()); }
  /// Elements the storage holds without growing.
  int Capacity() const { return static_cast<int>(m_Items.capacity()); }
  ///@{
  /// The element at iPos (1 to Size()); stops the process out of range.
  void*& operator[](int iPos);
  void* operator[](int iPos) const;
  ///@}
  /// Position of the first element equal to ipValue at or after iFrom, or 0.
  int Locate(void* ipValue, int iFrom = 1) const;
  /// Removes the element at iPos; later ones move down by one. Stops the
  /// process out of range.
  void RemovePosition(int iPos);
  /// Empties the list; ReleaseAllocatedMemory also gives the storage back.
  void RemoveAll(
      ZYNCollec::MemoryHandling iHandling = ZYNCollec::ReleaseAllocatedMemory);

 private:
  std::vector<void*> m_Items;
};

/// Walks a ZYNRawCollPV by position.
class ZYN_PLATFORM_API ZYNRawCollPVIterator {
 public:
  /// iAtStart true: first position; false: the end position (past the last).
  ZYNRawCollPVIterator(const ZYNRawCollPV& iList, bool iAtStart);
  /// Moves to the next position; false once past the last.
  bool MoveNext();
  /// True while the iterator designates an element.
  bool IsValid() const;
  /// The element at the current position (null past the end).
  void* Current() const;
  ///@{
  /// Same list and same position.
  bool operator==(const ZYNRawCollPVIterator& iOther) const {
    return m_pList == iOther.m_pList && m_iPos == iOther.m_iPos;
  }
  bool operator!=(const ZYNRawCollPVIterator& iOther) const {
    return !(*this == iOther);
  }
  ///@}

 private:
  const ZYNRawCollPV* m_pList;
  int m_iPos;
};
